/*
 * Holds the policy that answers full-screen ads and decides whether the simulated player or a
 * person answers them. A script line goes through Parse to Set, which offers the choice to the
 * recording before storing it in the engine's PlayerState; a replayed action enters through the
 * same setters. Reading the policy does not use it up, so it stays in force until the next Set.
 * All access goes through the checked engine lookup, and without an engine the setters do nothing.
 */
#include "sdk/ads/SimulatedPlayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/replay/recording.h"
#include "engine/script.h"

namespace sdk {

namespace {
// `chosen` turns true with the first stored policy and is not reset here; `person` says that
// somebody is at the window. Answers combines the two.
struct PlayerState : engine::EngineSystem {
  FullScreenAdPolicy policy;
  bool chosen = false;
  bool person = false;
};

PlayerState* State(const char* call) {
  engine::Engine* e = engine::Engine::CurrentChecked(call);
  return e ? &e->System<PlayerState>() : nullptr;
}

constexpr const char* kUsage =
    "usage: ads watch|close|fail [reward-before-close|reward-after-close|reward-missing|reward-twice] "
    "[paid-once|paid-missing|paid-twice]";

const engine::ScriptCommandRegistration kAds("ads",
                                             [](engine::ScriptContext&, const std::vector<std::string>& a) {
                                               FullScreenAdPolicy policy;
                                               // Parse may have changed the policy before it finds
                                               // a bad word, so the policy is applied only when the
                                               // error text is empty. That text is also the
                                               // command's result.
                                               std::string error = SimulatedPlayer::Parse(a, policy);
                                               if (error.empty()) SimulatedPlayer::Set(policy);
                                               return error;
                                             });

struct Word {
  const char* name;
  RewardDelivery reward;
};
// These tables serve both directions: Parse looks up words in them, and Name turns the values back
// into the same words.
constexpr Word kRewards[] = {{"reward-before-close", RewardDelivery::kBeforeClose},
                             {"reward-after-close", RewardDelivery::kAfterClose},
                             {"reward-missing", RewardDelivery::kMissing},
                             {"reward-twice", RewardDelivery::kTwice}};
struct PaidWord {
  const char* name;
  PaidDelivery paid;
};
constexpr PaidWord kPaids[] = {{"paid-once", PaidDelivery::kOnce},
                               {"paid-missing", PaidDelivery::kMissing},
                               {"paid-twice", PaidDelivery::kTwice}};
}  // namespace

std::string SimulatedPlayer::Parse(const std::vector<std::string>& a, FullScreenAdPolicy& out) {
  // One action plus at most one word from each of the two groups makes three words the limit.
  if (a.empty() || a.size() > 3) return kUsage;
  // Resets the output so that options left out get the policy's defaults, not what the caller had
  // in it.
  out = {};
  if (a[0] == "watch")
    out.action = FullScreenAdAction::kWatch;
  else if (a[0] == "close")
    out.action = FullScreenAdAction::kClose;
  else if (a[0] == "fail")
    out.action = FullScreenAdAction::kFail;
  else
    return kUsage;
  bool rewardSet = false, paidSet = false;
  // The option words may come in either order, but each group counts once. "close paid-twice
  // reward-missing" is accepted; in "watch reward-twice reward-missing" the second reward word
  // finds rewardSet true, stays unknown and returns the usage text.
  for (size_t i = 1; i < a.size(); ++i) {
    bool known = false;
    for (const Word& w : kRewards)
      if (a[i] == w.name && !rewardSet) out.reward = w.reward, rewardSet = known = true;
    for (const PaidWord& w : kPaids)
      if (!known && a[i] == w.name && !paidSet) out.paid = w.paid, paidSet = known = true;
    if (!known) return kUsage;
  }
  return {};
}

void SimulatedPlayer::Set(FullScreenAdAction action) {
  FullScreenAdPolicy policy;
  policy.action = action;
  Set(policy);
}
void SimulatedPlayer::Set(const FullScreenAdPolicy& requested) {
  PlayerState* s = State("SimulatedPlayer::Set");
  if (!s) return;
  // The order action, reward, paid is the recorded format; the read-back below and the "ads"
  // replay action index the array the same way.
  engine::json::Value v =
      engine::json::Array{static_cast<int>(requested.action), static_cast<int>(requested.reward),
                          static_cast<int>(requested.paid)};
  // When Take refuses, the current policy and `chosen` stay as they were.
  if (!engine::Recording::Take("ads", v)) return;
  FullScreenAdPolicy policy = requested;
  // The policy is rebuilt from `v` after Take, so the values left there count rather than the
  // request. Clamping keeps each number within its range before the cast: a reward of 7 becomes 3.
  // If the array does not have three entries, the requested policy stands.
  if (const auto& a = v.asArray(); a.size() == 3) {
    policy.action = static_cast<FullScreenAdAction>(std::clamp<int64_t>(a[0].asInt(), 0, 2));
    policy.reward = static_cast<RewardDelivery>(std::clamp<int64_t>(a[1].asInt(), 0, 3));
    policy.paid = static_cast<PaidDelivery>(std::clamp<int64_t>(a[2].asInt(), 0, 2));
  }
  s->policy = policy;
  s->chosen = true;
}
namespace {
// Off the main thread (a contract failure) nothing is watched and nothing is paid.
FullScreenAdPolicy PolicyFor(const char* call) {
  PlayerState* s = State(call);
  return s ? s->policy
           : FullScreenAdPolicy{FullScreenAdAction::kClose, RewardDelivery::kMissing, PaidDelivery::kMissing};
}
}  // namespace

FullScreenAdAction SimulatedPlayer::NextFullScreenAd() {
  return PolicyFor("SimulatedPlayer::NextFullScreenAd").action;
}
FullScreenAdPolicy SimulatedPlayer::Policy() {
  return PolicyFor("SimulatedPlayer::Policy");
}
bool SimulatedPlayer::Answers() {
  engine::Engine* e = engine::Engine::CurrentChecked("SimulatedPlayer::Answers");
  if (!e) return false;
  PlayerState& s = e->System<PlayerState>();
  // An explicit policy outranks the person: with `person` true the answer is false until a policy
  // is set, and true from then on.
  return !s.person || s.chosen;
}
void SimulatedPlayer::LeaveToPerson(bool person) {
  PlayerState* s = State("SimulatedPlayer::LeaveToPerson");
  if (!s) return;
  engine::json::Value v = person;
  // The flag is read back from `v`, so the value Take leaves there is the one stored.
  if (engine::Recording::Take("adplayer", v)) s->person = v.asBool();
}

namespace {
// How a replay hands the ads to the same player (engine/replay/recording.h).
const engine::RecordedActionRegistration kAdsAction("ads", [](const engine::json::Value& v) {
  const auto& a = v.asArray();
  // An entry of any other length is ignored, which keeps the three index reads below in bounds.
  if (a.size() != 3) return;
  SimulatedPlayer::Set(
      FullScreenAdPolicy{static_cast<FullScreenAdAction>(std::clamp<int64_t>(a[0].asInt(), 0, 2)),
                         static_cast<RewardDelivery>(std::clamp<int64_t>(a[1].asInt(), 0, 3)),
                         static_cast<PaidDelivery>(std::clamp<int64_t>(a[2].asInt(), 0, 2))});
});
const engine::RecordedActionRegistration kAdPlayerAction("adplayer", [](const engine::json::Value& v) {
  SimulatedPlayer::LeaveToPerson(v.asBool());
});
}  // namespace

const char* SimulatedPlayer::Name(FullScreenAdAction a) {
  switch (a) {
    case FullScreenAdAction::kWatch:
      return "watch";
    case FullScreenAdAction::kClose:
      return "close";
    case FullScreenAdAction::kFail:
      return "fail";
  }
  return "watch";
}
const char* SimulatedPlayer::Name(RewardDelivery r) {
  for (const Word& w : kRewards)
    if (w.reward == r) return w.name;
  // Reached only by a value that is not in the table.
  return "reward-before-close";
}
const char* SimulatedPlayer::Name(PaidDelivery p) {
  for (const PaidWord& w : kPaids)
    if (w.paid == p) return w.name;
  return "paid-once";
}

}  // namespace sdk
