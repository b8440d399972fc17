/*
 * Turns ad requests into records instead of showing ads. A public method looks up the placement
 * through the bound hub, works out a detail text and calls its adapter's Record, which adds the
 * network name and hands the result to Trace. Interstitials first ask the hub's delay gate, and
 * the outcome of a full-screen ad comes from SimulatedPlayer. Rewards leave through
 * ThreadDispatcher, so a callback runs when that queue is drained and not inside the show call.
 */
#include "game/adnetworks/RecordingAdapters.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "game/adnetworks/ThreadDispatcher.h"
#include "sdk/ads/SimulatedPlayer.h"

namespace game {

namespace {
void Trace(std::vector<RecordedAdCall>& calls, RecordedAdCall c) {
  TraceAdCall(c.network, c.call, c.format, c.placement, c.detail);
  // This moves the strings out of c, so TraceAdCall has to read them first.
  calls.push_back(std::move(c));
}

// Without a bound hub the placement is recorded as an empty string.
std::string Placement(const IAdNetworkAdapter& adapter, AdFormat format) {
  IAdHub* hub = adapter.hub();
  return hub ? hub->PlacementName(format) : std::string();
}

// The network side of the delay timer: refuse while it runs; a request that got through
// consumes it (a refused one leaves it as it was).
bool PassInterstitialGate(const IAdNetworkAdapter& adapter) {
  IAdHub* hub = adapter.hub();
  // An adapter with no hub has no delay to respect, so the request passes and nothing is consumed.
  if (!hub) return true;
  if (!hub->InterstitialDelayGateOpen()) return false;
  hub->ConsumeInterstitialDelay();
  return true;
}

// Queues the callback only when the simulated action is kWatch; an empty callback is dropped here
// and never reaches the queue.
void Reward(RewardCallback callback) {
  if (sdk::SimulatedPlayer::NextFullScreenAd() != sdk::FullScreenAdAction::kWatch || !callback) return;
  ThreadDispatcher::Enqueue(std::move(callback));
}
}  // namespace

void RecordingAdmobAdapter::Record(std::string call, std::string format, std::string placement,
                                   std::string detail) {
  Trace(calls, {"Admob", std::move(call), std::move(format), std::move(placement), std::move(detail)});
}

void RecordingAdmobAdapter::InitializeAdmob() {
  // While the flag is set, a repeated call is only logged: it adds nothing to calls or to the
  // trace.
  if (initialized) {
    engine::Log::Info("Admob SDK Already Initialized");
    return;
  }
  initialized = true;
  Record("InitializeAdmob", "", "");
}
void RecordingAdmobAdapter::RequestBannerAd(AdmobBannerSize size, AdmobPosition position) {
  Record("RequestBannerAd", "banner", Placement(*this, AdFormat::Banner),
         std::string(Name(size)) + " " + Name(position));
}
void RecordingAdmobAdapter::DestroyBannerAd() {
  Record("DestroyBannerAd", "banner", "");
}
void RecordingAdmobAdapter::RequestSquareBannerAd(AdmobPosition position) {
  Record("RequestSquareBannerAd", "square-banner", Placement(*this, AdFormat::SquareBanner), Name(position));
}
void RecordingAdmobAdapter::DestroySquareBannerAd() {
  Record("DestroySquareBannerAd", "square-banner", "");
}
void RecordingAdmobAdapter::ShowInterstitialAd() {
  // The gate runs before the record because its answer decides the detail. With the gate closed,
  // the call is still recorded, as "refused:delay", and the delay is kept. With it open, the delay
  // is consumed and the detail names the simulated action, so even a kFail outcome uses up the
  // delay.
  bool shown = PassInterstitialGate(*this);
  Record("ShowInterstitialAd", "interstitial", Placement(*this, AdFormat::Interstitial),
         shown ? sdk::SimulatedPlayer::Name(sdk::SimulatedPlayer::NextFullScreenAd()) : "refused:delay");
}
void RecordingAdmobAdapter::ShowRewardedAd(RewardCallback callback) {
  // Recorded before the reward is queued, so the show precedes whatever the callback itself
  // records.
  Record("ShowRewardedAd", "rewarded", Placement(*this, AdFormat::Rewarded),
         sdk::SimulatedPlayer::Name(sdk::SimulatedPlayer::NextFullScreenAd()));
  Reward(std::move(callback));
}
void RecordingAdmobAdapter::ShowAppOpenAd() {
  Record("ShowAppOpenAd", "app-open", Placement(*this, AdFormat::AppOpen));
}

bool RecordingAdmobAdapter::CanShowRewardedAd() {
  // Every action but kFail counts as ready, while Reward pays only for kWatch, so true does not
  // promise a reward.
  return sdk::SimulatedPlayer::NextFullScreenAd() != sdk::FullScreenAdAction::kFail;
}
void RecordingAdmobAdapter::ShowingAdStatus() {
  // Clears the flag through a delayed call, so ShowingAd keeps its value for another 1.0 s; no
  // record is made.
  Invoke("OffAdNow", 1.0, [this] { ShowingAd = false; });
}
void RecordingAdmobAdapter::AdmobInspector() {
  engine::Log::Info("Opening ad Inspector.");
  Record("AdmobInspector", "", "");
}

void RecordingMaxAdapter::Record(std::string call, std::string format, std::string placement,
                                 std::string detail) {
  Trace(calls, {"MAX", std::move(call), std::move(format), std::move(placement), std::move(detail)});
}

void RecordingMaxAdapter::InitializeAppLovin() {
  if (initialized) {
    engine::Log::Info("MAX SDK Already Initialized");
    return;
  }
  initialized = true;
  Record("InitializeAppLovin", "", "");
}
void RecordingMaxAdapter::Show_MAX_Banner(MaxPosition position) {
  Record("Show_MAX_Banner", "banner", Placement(*this, AdFormat::Banner), Name(position));
}
void RecordingMaxAdapter::Hide_MAX_Banner() {
  Record("Hide_MAX_Banner", "banner", "");
}
void RecordingMaxAdapter::ShowMaxSqaureBanner(MaxPosition position) {
  Record("ShowMaxSqaureBanner", "square-banner", Placement(*this, AdFormat::SquareBanner), Name(position));
}
void RecordingMaxAdapter::HideMaxSqaureBanner() {
  Record("HideMaxSqaureBanner", "square-banner", "");
}
void RecordingMaxAdapter::ShowInterstitial() {
  // Uses the same gate as the Admob adapter: when both are bound to one hub, an interstitial
  // passed by either consumes the delay they share.
  bool shown = PassInterstitialGate(*this);
  Record("ShowInterstitial", "interstitial", Placement(*this, AdFormat::Interstitial),
         shown ? sdk::SimulatedPlayer::Name(sdk::SimulatedPlayer::NextFullScreenAd()) : "refused:delay");
}
void RecordingMaxAdapter::ShowRewardedAd(RewardCallback callback) {
  Record("ShowRewardedAd", "rewarded", Placement(*this, AdFormat::Rewarded),
         sdk::SimulatedPlayer::Name(sdk::SimulatedPlayer::NextFullScreenAd()));
  // The callback is moved away here, so it must stay the last use of it.
  Reward(std::move(callback));
}
void RecordingMaxAdapter::Show_MAX_AppOpenAd() {
  Record("Show_MAX_AppOpenAd", "app-open", Placement(*this, AdFormat::AppOpen));
}

bool RecordingMaxAdapter::CanShowRewardedAd() {
  return sdk::SimulatedPlayer::NextFullScreenAd() != sdk::FullScreenAdAction::kFail;
}
void RecordingMaxAdapter::Show_Max_Debugger() {
  Record("Show_Max_Debugger", "", "");
}

}  // namespace game
