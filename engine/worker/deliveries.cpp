/*
 * Brings work finished on other threads back to the main thread at its announced time. Add files
 * each item in a sorted list; OnDeliver takes out the due ones, asks Await what became of each,
 * and lets Run call the matching callback. A replay skips the due times and follows the recorded
 * list instead. The list belongs to the main thread and has no lock, while the items' delivered,
 * orphaned and abandoned flags are shared with workers under the hub's mutex. Callbacks run with
 * that mutex released, so they may announce or deliver more work.
 */
#include "engine/worker/deliveries.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/replay/recording.h"
#include "engine/settings.h"

namespace engine {

namespace detail {

namespace {
// Same tolerance as routine waits: float frame deltas add up to a hair under round numbers.
constexpr double kTimeEpsilon = 1e-5;
constexpr double kDefaultTimeoutSeconds = 60;
using SteadyClock = std::chrono::steady_clock;
}  // namespace

class DeliverySystem : public EngineSystem {
 public:
  // The hub is held by shared pointer because worker-side handles can outlive this system and
  // still lock its mutex.
  DeliverySystem() : hub_(std::make_shared<DeliveryHub>()) {
    Engine* e = Engine::Current();
    repeatable_ = e->config().headless;
  }

  // Work still in flight is given up without running anything: its workers see abandoned().
  ~DeliverySystem() override {
    {
      // The flags are set under the lock before any callback is dropped: from then on a worker's
      // Deliver returns false, and Drop destroys the callbacks on this thread.
      std::lock_guard lock(hub_->mutex);
      hub_->closed = true;
      for (auto& p : pending_)
        p.item->abandoned_ = true;
    }
    hub_->changed.notify_all();
    for (auto& p : pending_)
      p.item->Drop();
  }

  void Add(std::shared_ptr<DeliveryItem> item, double delaySeconds, DeliveryOptions options) {
    Engine* e = Engine::Current();
    double timeout = options.timeoutSeconds;
    if (timeout <= 0)
      timeout = e->settings().GetDouble("DeliveryTimeoutSeconds", kDefaultTimeoutSeconds, 0,
                                        kMaxDeliveryTimeoutSeconds);
    // The setting itself may be 0, which would give up each item at once.
    if (timeout <= 0) timeout = kDefaultTimeoutSeconds;
    // The deadline below counts in nanoseconds: beyond the cap it would overflow.
    timeout = std::min(timeout, kMaxDeliveryTimeoutSeconds);
    Pending p;
    p.due = e->clock().unscaledTime + std::max(0.0, delaySeconds);
    p.seq = nextSeq_++;
    // Kept so that even a delay of 0 waits for a later frame than the announcing one.
    p.frame = e->clock().frame;
    p.timeoutSeconds = timeout;
    // Real time counted from the announcement, unlike due, which follows the engine's clock. An
    // item whose limit has already run out when it comes due gets no further wait.
    p.deadline = SteadyClock::now() +
                 std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(timeout));
    p.what = std::move(options.what);
    p.item = std::move(item);
    Insert(std::move(p));
  }

  void OnDeliver() override {
    if (Recording::replaying()) {
      Replay();
      return;
    }
    Engine* e = Engine::Current();
    const double now = e->clock().unscaledTime;
    const uint64_t frame = e->clock().frame;
    // Sorted by due time: most frames have nothing due and stop here.
    if (pending_.empty() || pending_.front().due > now + kTimeEpsilon) return;

    // Take the due ones out first: completions may announce more work as they run.
    std::vector<Pending> due;
    std::vector<Pending> rest;
    rest.reserve(pending_.size());
    // Both halves keep the order of the sorted list, so rest needs no new sort and due runs in
    // due-time order.
    for (auto& p : pending_) {
      if (p.frame < frame && now + kTimeEpsilon >= p.due)
        due.push_back(std::move(p));
      else
        rest.push_back(std::move(p));
    }
    pending_ = std::move(rest);

    std::vector<Pending> late;
    for (auto& p : due) {
      Outcome outcome = Await(p, repeatable_);
      // Comes up only in live runs: a waiting Await ends with an answer or a passed deadline.
      if (outcome == Outcome::kLate) {
        late.push_back(std::move(p));
        continue;
      }
      // Noted before Run, because Arrive moves the value out of the item and nothing would be left
      // to encode.
      if (Recording::recording()) {
        json::Object entry{{"s", p.seq}, {"o", OutcomeName(outcome)}};
        if (outcome == Outcome::kArrived)
          if (json::Value v = p.item->Encoded(); !v.isNull()) entry.emplace_back("v", std::move(v));
        Recording::NoteDelivery(std::move(entry));
      }
      Run(p, outcome);
    }
    // Put back with their old due time and number, so they are tried again next frame and stay
    // ahead of later announcements due at the same time.
    for (auto& p : late)
      Insert(std::move(p));
  }

  std::shared_ptr<DeliveryHub> hub() const { return hub_; }
  size_t pendingCount() const { return pending_.size(); }
  bool repeatable() const { return repeatable_; }
  void SetRepeatable(bool r) { repeatable_ = r; }

 private:
  enum class Outcome { kArrived, kOrphaned, kTimedOut, kLate };
  static const char* OutcomeName(Outcome o) {
    // Replay compares against these same words, so a change here must be made there too.
    return o == Outcome::kArrived ? "arrived" : o == Outcome::kOrphaned ? "orphaned" : "timeout";
  }

  struct Pending {
    double due = 0;
    uint64_t seq = 0;
    uint64_t frame = 0;
    double timeoutSeconds = 0;
    SteadyClock::time_point deadline;
    std::string what;
    std::shared_ptr<DeliveryItem> item;
  };

  // Waits for the worker (when `wait`, up to the item's deadline) and says what became of it.
  Outcome Await(Pending& p, bool wait) {
    std::unique_lock lock(hub_->mutex);
    DeliveryItem& item = *p.item;
    // The wait releases the mutex while it sleeps, which lets the worker take it to deliver. The
    // condition is checked first, so an item that is already finished does not block.
    if (wait) hub_->changed.wait_until(lock, p.deadline, [&] { return item.delivered_ || item.orphaned_; });
    Outcome outcome;
    // Checked before the deadline: a value that came in after 61 s on a 60 s limit still counts if
    // no earlier step gave the item up.
    if (item.delivered_)
      outcome = Outcome::kArrived;
    else if (item.orphaned_)
      outcome = Outcome::kOrphaned;
    else if (SteadyClock::now() >= p.deadline)
      outcome = Outcome::kTimedOut;
    else
      outcome = Outcome::kLate;
    // Set under the same lock as the verdict, so no worker can deliver between the decision and
    // the loss callback. A late item is left open for its worker.
    if (outcome == Outcome::kOrphaned || outcome == Outcome::kTimedOut) item.abandoned_ = true;
    return outcome;
  }

  void Abandon(Pending& p) {
    {
      std::lock_guard lock(hub_->mutex);
      p.item->abandoned_ = true;
    }
    hub_->changed.notify_all();
  }

  void Run(Pending& p, Outcome outcome) {
    switch (outcome) {
      case Outcome::kArrived:
        p.item->Arrive();
        break;
      case Outcome::kOrphaned:
        Log::Warning(p.what + " was dropped by its worker before it finished; it is delivered as a failure");
        p.item->Lose();
        break;
      case Outcome::kTimedOut:
      case Outcome::kLate: {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", p.timeoutSeconds);
        Log::Warning(p.what + " gave no answer within " + seconds + " s; it is delivered as a failure");
        p.item->Lose();
        break;
      }
    }
  }

  // A replay runs what the recording ran in this frame, in its order, with its outcome: the
  // recorded value where it kept one, else the worker's, waited for as in a repeatable run.
  void Replay() {
    const json::Value* list = Recording::DeliveriesFor(Engine::Current()->clock().frame);
    if (!list) return;
    for (const json::Value& entry : list->asArray()) {
      // Numbers match between sessions only if work is announced in the same order, since each
      // announcement takes the next one.
      auto seq = static_cast<uint64_t>(entry["s"].asInt());
      auto it =
          std::find_if(pending_.begin(), pending_.end(), [&](const Pending& q) { return q.seq == seq; });
      if (it == pending_.end()) {
        Recording::Diverged("work number " + std::to_string(seq) +
                            " from another thread was never asked for");
        continue;
      }
      // Taken out of the list before any callback runs, because a callback may announce work, and
      // inserting it would invalidate the iterator.
      Pending p = std::move(*it);
      pending_.erase(it);
      const std::string& outcome = entry["o"].asString();
      if (outcome != "arrived") {
        // Closes the item to its worker first, so a value arriving now is refused and only the
        // recorded outcome takes effect.
        Abandon(p);
        Run(p, outcome == "orphaned" ? Outcome::kOrphaned : Outcome::kTimedOut);
        continue;
      }
      if (const json::Value* v = entry.Find("v")) {
        Abandon(p);
        // A value that does not decode leaves both callbacks in place, so Lose can still report
        // the failure.
        if (!p.item->ArriveFrom(*v)) {
          Recording::Diverged("the recorded answer of " + p.what + " does not read");
          p.item->Lose();
        }
        continue;
      }
      // Waits whatever repeatable_ says, as the recording has this item arriving in this very
      // frame.
      Outcome got = Await(p, true);
      if (got != Outcome::kArrived)
        Recording::Diverged(p.what + " did not arrive as it did in the recording");
      // Runs with the actual outcome even after a mismatch, so the caller still gets its answer or
      // its loss.
      Run(p, got);
    }
  }

  // Kept sorted by due time, then announcement order.
  void Insert(Pending p) {
    // With items due at 1.0 (number 1) and 2.0 (number 2), a new one due at 1.0 (number 3) goes
    // between them.
    auto at = std::upper_bound(pending_.begin(), pending_.end(), p, [](const Pending& a, const Pending& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    pending_.insert(at, std::move(p));
  }

  std::shared_ptr<DeliveryHub> hub_;
  std::vector<Pending> pending_;
  // Doubles as the tie-breaker in Insert and as the identity of an item in recordings.
  uint64_t nextSeq_ = 1;
  bool repeatable_ = true;
};

}  // namespace detail

namespace {
detail::DeliverySystem& System() {
  return Engine::Current()->System<detail::DeliverySystem>();
}
}  // namespace

std::shared_ptr<detail::DeliveryHub> Deliveries::Hub() {
  return System().hub();
}

void Deliveries::Add(std::shared_ptr<detail::DeliveryItem> item, double delaySeconds,
                     DeliveryOptions options) {
  System().Add(std::move(item), delaySeconds, std::move(options));
}

size_t Deliveries::pendingCount() {
  return System().pendingCount();
}
bool Deliveries::replaying() {
  return Recording::replaying();
}
bool Deliveries::repeatable() {
  return System().repeatable();
}
void Deliveries::SetRepeatable(bool repeatable) {
  System().SetRepeatable(repeatable);
}

}  // namespace engine
