// What the simulated player does with a full-screen ad (the script's `ads` policy): watch it to
// the end, close it early (no reward), or the network fails to show it; and the ways real SDKs
// deliver a watched video's events: the reward before or after the close event, missing or
// twice, the paid event missing or twice.
//
//   ads watch|close|fail [reward-before-close|reward-after-close|reward-missing|reward-twice]
//                        [paid-once|paid-missing|paid-twice]
#pragma once

#include <string>
#include <vector>

namespace sdk {

enum class FullScreenAdAction { kWatch, kClose, kFail };
enum class RewardDelivery { kBeforeClose, kAfterClose, kMissing, kTwice };
enum class PaidDelivery { kOnce, kMissing, kTwice };

struct FullScreenAdPolicy {
  FullScreenAdAction action = FullScreenAdAction::kWatch;
  RewardDelivery reward = RewardDelivery::kBeforeClose;
  PaidDelivery paid = PaidDelivery::kOnce;
};

// Main thread only: an SDK thread that needs the answer is given it at the call.
struct SimulatedPlayer {
  // Applies to every following full-screen ad until changed; watch by default. Setting it
  // also hands the window's ads to the simulated player.
  static void Set(FullScreenAdAction action);
  static void Set(const FullScreenAdPolicy& policy);
  static FullScreenAdAction NextFullScreenAd();
  static FullScreenAdPolicy Policy();
  // Whether the simulated player answers full-screen ads: unless a person at the window was
  // handed them (the window without a script or the autoplay), and even then once a script
  // or a test chose a policy.
  static bool Answers();
  // The window's front end: a person plays, so the overlay waits for their clicks.
  static void LeaveToPerson(bool person);
  static const char* Name(FullScreenAdAction action);
  static const char* Name(RewardDelivery reward);
  static const char* Name(PaidDelivery paid);
  // Reads the `ads` command's words; the error text is empty when they parse.
  static std::string Parse(const std::vector<std::string>& words, FullScreenAdPolicy& out);
};

}  // namespace sdk
