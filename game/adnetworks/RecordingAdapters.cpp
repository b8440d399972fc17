#include "game/adnetworks/RecordingAdapters.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "game/adnetworks/ThreadDispatcher.h"
#include "game/ads/RemoteValues.h"
#include "sdk/ads/SimulatedPlayer.h"

namespace game {

namespace {
void Trace(std::vector<RecordedAdCall>& calls, RecordedAdCall c) {
  engine::json::Object fields{{"network", c.network}, {"call", c.call}, {"format", c.format}, {"placement", c.placement}};
  if (!c.detail.empty()) fields.emplace_back("detail", c.detail);
  engine::Engine::Current()->trace().Record("ad", std::move(fields));
  calls.push_back(std::move(c));
}

std::string Placement(std::string RemoteValues::*field) {
  RemoteValues* hub = RemoteValues::Instance.get();
  return hub ? hub->*field : std::string();
}

// The network side of the delay timer: refuse while it runs, consume it when it was open.
bool PassInterstitialGate() {
  RemoteValues* hub = RemoteValues::Instance.get();
  if (!hub) return true;
  if (!hub->InterstitialDelayGateOpen()) return false;
  hub->ConsumeInterstitialDelay();
  return true;
}

void Reward(RewardCallback callback) {
  if (sdk::SimulatedPlayer::NextFullScreenAd() != sdk::FullScreenAdAction::kWatch || !callback) return;
  ThreadDispatcher::Enqueue(std::move(callback));
}
}  // namespace

void RecordingAdmobAdapter::Record(std::string call, std::string format, std::string placement, std::string detail) {
  Trace(calls, {"Admob", std::move(call), std::move(format), std::move(placement), std::move(detail)});
}

void RecordingAdmobAdapter::InitializeAdmob() {
  if (initialized) {
    engine::Log::Info("Admob SDK Already Initialized");
    return;
  }
  initialized = true;
  Record("InitializeAdmob", "", "");
}
void RecordingAdmobAdapter::RequestBannerAd(AdmobBannerSize size, AdmobPosition position) {
  Record("RequestBannerAd", "banner", Placement(&RemoteValues::Banner_PlacementName),
         std::string(Name(size)) + " " + Name(position));
}
void RecordingAdmobAdapter::DestroyBannerAd() { Record("DestroyBannerAd", "banner", ""); }
void RecordingAdmobAdapter::RequestSquareBannerAd(AdmobPosition position) {
  Record("RequestSquareBannerAd", "square-banner", Placement(&RemoteValues::SquareBanner_PlacementName),
         Name(position));
}
void RecordingAdmobAdapter::DestroySquareBannerAd() { Record("DestroySquareBannerAd", "square-banner", ""); }
void RecordingAdmobAdapter::ShowInterstitialAd() {
  bool shown = PassInterstitialGate();
  Record("ShowInterstitialAd", "interstitial", Placement(&RemoteValues::Intersitital_PlacementName),
         shown ? sdk::SimulatedPlayer::Name(sdk::SimulatedPlayer::NextFullScreenAd()) : "refused:delay");
}
void RecordingAdmobAdapter::ShowRewardedAd(RewardCallback callback) {
  Record("ShowRewardedAd", "rewarded", Placement(&RemoteValues::Rewarded_PlacementName),
         sdk::SimulatedPlayer::Name(sdk::SimulatedPlayer::NextFullScreenAd()));
  Reward(std::move(callback));
}
void RecordingAdmobAdapter::ShowAppOpenAd() {
  Record("ShowAppOpenAd", "app-open", Placement(&RemoteValues::AppOpen_PlacementName));
}

void RecordingMaxAdapter::Record(std::string call, std::string format, std::string placement, std::string detail) {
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
  Record("Show_MAX_Banner", "banner", Placement(&RemoteValues::Banner_PlacementName), Name(position));
}
void RecordingMaxAdapter::Hide_MAX_Banner() { Record("Hide_MAX_Banner", "banner", ""); }
void RecordingMaxAdapter::ShowMaxSqaureBanner(MaxPosition position) {
  Record("ShowMaxSqaureBanner", "square-banner", Placement(&RemoteValues::SquareBanner_PlacementName),
         Name(position));
}
void RecordingMaxAdapter::HideMaxSqaureBanner() { Record("HideMaxSqaureBanner", "square-banner", ""); }
void RecordingMaxAdapter::ShowInterstitial() {
  bool shown = PassInterstitialGate();
  Record("ShowInterstitial", "interstitial", Placement(&RemoteValues::Intersitital_PlacementName),
         shown ? sdk::SimulatedPlayer::Name(sdk::SimulatedPlayer::NextFullScreenAd()) : "refused:delay");
}
void RecordingMaxAdapter::ShowRewardedAd(RewardCallback callback) {
  Record("ShowRewardedAd", "rewarded", Placement(&RemoteValues::Rewarded_PlacementName),
         sdk::SimulatedPlayer::Name(sdk::SimulatedPlayer::NextFullScreenAd()));
  Reward(std::move(callback));
}
void RecordingMaxAdapter::Show_MAX_AppOpenAd() {
  Record("Show_MAX_AppOpenAd", "app-open", Placement(&RemoteValues::AppOpen_PlacementName));
}

}  // namespace game
