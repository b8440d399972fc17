// The AdMob adapter on its own: a hub stand-in that answers what the adapter asks of the hub
// and records what it is told, the recording MAX adapter beside it, the dispatcher, the level
// timer and the simulated SDK with quick, certain fills.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "game/adnetworks/GoogleAdMobController.h"
#include "game/adnetworks/RecordingAdapters.h"
#include "game/adnetworks/ThreadDispatcher.h"
#include "game/analytics/LevelTimeCalculation.h"
#include "sdk/ads/GoogleMobileAds.h"
#include "sdk/ads/SimulatedPlayer.h"
#include "sdk/analytics/GameAnalytics.h"
#include "support/engine_fixture.h"

namespace admobtest {

using engine::json::Value;

// Tests write the public fields to choose the hub's answers: view for the remote values, gateOpen
// for the interstitial delay and placement for the name in reports. The adapter's calls back are
// kept as counters and log lines for the tests to read.
class FakeHub : public engine::Component, public game::IAdHub {
 public:
  game::AdHubView view;
  bool gateOpen = true;
  int consumed = 0, panelHidden = 0;
  std::vector<std::string> logs;
  std::string placement = "Test_Placement";
  game::IAdmobAdapter* admob = nullptr;
  game::IMaxAdapter* max = nullptr;

  game::AdHubView AdapterView() const override { return view; }
  std::string PlacementName(game::AdFormat) const override { return placement; }
  bool InterstitialDelayGateOpen() const override { return gateOpen; }
  void ConsumeInterstitialDelay() override { ++consumed; }
  // Everything the adapter does, it does on the main thread: its log lines say where.
  std::thread::id mainThread = std::this_thread::get_id();
  // mutable because DebugLog is const and still has to count; the const_cast below serves the same
  // end for logs.
  mutable int offMainThread = 0;
  void DebugLog(const std::string& message) const override {
    if (std::this_thread::get_id() != mainThread) ++offMainThread;
    const_cast<FakeHub*>(this)->logs.push_back(message);
  }
  bool AppOpenFromBackGroundStatus() override { return view.OnPause_AppOpen_AdStatus; }
  game::IAdmobAdapter* AdmobAdapter() const override { return admob; }
  game::IMaxAdapter* MaxAdapter() const override { return max; }
  void HideInterstitialLoadingPanel() override { ++panelHidden; }
};

// The constructor builds the whole scene and runs one frame, but leaves the SDK uninitialised. A
// test can therefore still change settings, unit records or view before it calls Ready, which
// starts the SDK and loads the ads.
class AdmobTest : public testsupport::EngineTest {
 protected:
  AdmobTest() {
    // These figures set the waits used in the tests: loads take 0.2 s, a rewarded video 3 s, and
    // an interstitial closes after 2 s. 1234567 micros is the 1.234567 expected in the revenue
    // reports.
    Value sim = engine::json::Object{
        {"InitializeSeconds", 0.1},
        {"RewardedSeconds", 3},
        {"InterstitialCloseAfterSeconds", 2},
        {"BannerRefreshSeconds", 0},
        {"Default",
         engine::json::Object{{"FillRate", 1}, {"LatencySeconds", 0.2}, {"RevenueMicros", 1234567}}}};
    engine_.settings().Set("AdmobSimulation", sim);
    engine_.settings().Set("AdmobTestRewardedId", "test-rewarded");
    game::ThreadDispatcher::Initialize();
    engine::GameObject* go = engine::GameObject::Create("RemoteValues");
    hub_ = go->AddComponent<FakeHub>();
    admob_ = go->AddComponent<game::GoogleAdMobController>();
    max_ = go->AddComponent<game::RecordingMaxAdapter>();
    admob_->Admob_Banner_Id = "banner-unit";
    admob_->Admob_SquareBanner_Id = "square-unit";
    admob_->Admob_Interstitial_Id = "inter-unit";
    admob_->Admob_Rewarded_Id = "rewarded-unit";
    admob_->Admob_AppOpen_Id = "appopen-unit";
    // The hub and both adapters are joined in both directions before the first frame runs. FakeHub
    // is a component and an IAdHub at once, so the same pointer serves for both arguments of
    // BindHub.
    hub_->admob = admob_;
    hub_->max = max_;
    admob_->BindHub(hub_, hub_);
    max_->BindHub(hub_, hub_);
    engine::GameObject::Create("LevelTimeCalculation")->AddComponent<game::LevelTimeCalculation>();
    sdk::GameAnalytics::Initialize();
    Frames(1);
  }
  // Initialised, with the three full-screen ads loaded.
  void Ready() {
    admob().InitializeAdmob();
    // 0.1 s of initialising and 0.2 s of load latency fit well within this wait.
    Seconds(0.6);
  }
  // Sets the simulation record of one ad unit. The settings are copied out, changed and put back,
  // so records of other units stay, while a second call for the same id replaces its whole record.
  // It also works between two requests: the next one uses the new record.
  void Unit(const std::string& id, Value record) {
    Value sim = engine_.settings().root()["AdmobSimulation"];
    Value units = sim["Units"];
    units.Set(id, std::move(record));
    sim.Set("Units", std::move(units));
    engine_.settings().Set("AdmobSimulation", std::move(sim));
  }
  // Compares whole lines, so the text must match to the last character, trailing spaces included.
  bool Logged(const std::string& line) const {
    for (const std::string& l : hub_->logs)
      if (l == line) return true;
    return false;
  }
  int CountLogged(const std::string& line) const {
    return static_cast<int>(std::count(hub_->logs.begin(), hub_->logs.end(), line));
  }
  // The SDK's records of one event, as "format unit detail".
  std::vector<std::string> Sdk(const std::string& event) const {
    std::vector<std::string> out;
    for (auto& r : engine_.trace().Select("adsdk"))
      if (r["event"].asString() == event)
        out.push_back(r["format"].asString() + " " + r["unit"].asString() + " " + r["detail"].asString());
    return out;
  }
  // Counts from the last Clear of the trace, so a test that shares the trace between cases has to
  // compare with an earlier count.
  int Toasts() const { return static_cast<int>(engine_.trace().Select("toast").size()); }
  game::GoogleAdMobController& admob() { return *admob_; }
  // Instance is dereferenced unchecked; it relies on the component the constructor creates.
  game::LevelTimeCalculation& timer() { return *game::LevelTimeCalculation::Instance; }

  FakeHub* hub_ = nullptr;
  game::GoogleAdMobController* admob_ = nullptr;
  game::RecordingMaxAdapter* max_ = nullptr;
};

}  // namespace admobtest
