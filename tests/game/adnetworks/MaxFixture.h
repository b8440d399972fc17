// The MAX adapter with the AdMob adapter beside it (for fail-over and the shared ShowingAd),
// a hub stand-in that records what it is told, the dispatcher, the level timer, and both
// simulated SDKs with quick, certain fills.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "game/adnetworks/AdmobFixture.h"
#include "game/adnetworks/GoogleAdMobController.h"
#include "game/adnetworks/MaxMediationController.h"
#include "game/adnetworks/ThreadDispatcher.h"
#include "game/analytics/LevelTimeCalculation.h"
#include "sdk/ads/MaxSdk.h"
#include "sdk/ads/SimulatedPlayer.h"
#include "sdk/analytics/GameAnalytics.h"
#include "support/engine_fixture.h"

namespace maxtest {

using engine::json::Value;

// The base of the MAX tests. Tests act through max() and admob(), move time with Seconds or
// Frames, then read the results from the hub's log and from the SDK records in the engine's trace.
// Both build up over the whole test, so counts include what Ready caused.
class MaxTest : public testsupport::EngineTest {
 protected:
  MaxTest() {
    engine_.settings().Set(
        "AdmobSimulation",
        engine::json::Object{{"InitializeSeconds", 0.1},
                             {"RewardedSeconds", 3},
                             {"InterstitialCloseAfterSeconds", 2},
                             {"BannerRefreshSeconds", 0},
                             {"Default", engine::json::Object{{"FillRate", 1}, {"LatencySeconds", 0.2}}}});
    // The waits in the tests are sums of these times. A watched video closes after 3 s and its
    // replacement loads 0.2 s later, so 3.5 s covers both. Revenue and NetworkName come back in
    // the revenue test's expected parameters.
    engine_.settings().Set(
        "MaxSimulation", engine::json::Object{{"InitializeSeconds", 0.1},
                                              {"RewardedSeconds", 3},
                                              {"InterstitialCloseAfterSeconds", 2},
                                              {"CloseEarlySeconds", 1},
                                              {"Default", engine::json::Object{{"FillRate", 1},
                                                                               {"LatencySeconds", 0.2},
                                                                               {"Revenue", 0.25},
                                                                               {"NetworkName", "TestNet"}}}});
    engine_.settings().Set("MaxSdkKey", std::string(86, 'k'));
    game::ThreadDispatcher::Initialize();
    engine::GameObject* go = engine::GameObject::Create("RemoteValues");
    hub_ = go->AddComponent<admobtest::FakeHub>();
    admob_ = go->AddComponent<game::GoogleAdMobController>();
    max_ = go->AddComponent<game::MaxMediationController>();
    // Every id names its network and format, so a trace record shows which adapter an ad came
    // from.
    admob_->Admob_Rewarded_Id = "admob-rewarded";
    admob_->Admob_Interstitial_Id = "admob-inter";
    admob_->Admob_AppOpen_Id = "admob-appopen";
    max_->BannerAdUnitId = "max-banner";
    max_->InterstitialAdUnitId = "max-inter";
    max_->RewardedAdUnitId = "max-rewarded";
    max_->MRecAdUnitId = "max-mrec";
    max_->AppOpenAdUnitId = "max-appopen";
    hub_->admob = admob_;
    hub_->max = max_;
    admob_->BindHub(hub_, hub_);
    max_->BindHub(hub_, hub_);
    engine::GameObject::Create("LevelTimeCalculation")->AddComponent<game::LevelTimeCalculation>();
    sdk::GameAnalytics::Initialize();
    Frames(1);
  }
  // Both SDKs started, MAX set up and its full-screen ads loaded.
  void Ready() {
    admob().InitializeAdmob();
    max().InitializeAppLovin();
    // Start-up takes 0.1 s, the formats are set up 1.3 s after that, and a load takes 0.2 s: 1.6 s
    // in all, with a little to spare.
    Seconds(1.8);
  }
  // Replaces the simulation record of one ad unit and leaves the other units and the defaults as
  // they were. The nested values are changed as copies, so they have to be written back from the
  // inside out. A call made after Ready affects later loads only, not an ad already loaded.
  void Unit(const std::string& id, Value record) {
    Value sim = engine_.settings().root()["MaxSimulation"];
    Value units = sim["Units"];
    units.Set(id, std::move(record));
    sim.Set("Units", std::move(units));
    engine_.settings().Set("MaxSimulation", std::move(sim));
  }
  // Compares the whole line, so a prefix does not match.
  bool Logged(const std::string& line) const {
    return std::find(hub_->logs.begin(), hub_->logs.end(), line) != hub_->logs.end();
  }
  int CountLogged(const std::string& line) const {
    return static_cast<int>(std::count(hub_->logs.begin(), hub_->logs.end(), line));
  }
  // The SDK's records of one network's event, as "format unit detail".
  std::vector<std::string> Sdk(const std::string& event, const std::string& network = "MAX") const {
    // An event without a detail still ends in the separating space. Pass "Admob" as the network to
    // see the fail-over shows, which the default leaves out.
    std::vector<std::string> out;
    for (auto& r : engine_.trace().Select("adsdk"))
      if (r["network"].asString() == network && r["event"].asString() == event)
        out.push_back(r["format"].asString() + " " + r["unit"].asString() + " " + r["detail"].asString());
    return out;
  }
  // The unscaled times of one MAX event for one format.
  std::vector<double> Times(const std::string& event, const std::string& format) const {
    // Taken in trace order, so the difference between neighbours is the delay between two events.
    // An event that belongs to no format, such as "initialized", is found with an empty format.
    std::vector<double> out;
    for (auto& r : engine_.trace().Select("adsdk"))
      if (r["network"].asString() == "MAX" && r["event"].asString() == event &&
          r["format"].asString() == format)
        out.push_back(r["rt"].asDouble());
    return out;
  }
  game::MaxMediationController& max() { return *max_; }
  game::GoogleAdMobController& admob() { return *admob_; }
  game::LevelTimeCalculation& timer() { return *game::LevelTimeCalculation::Instance; }

  // Plain pointers to components that live on the game object made in the constructor; the fixture
  // does not delete them.
  admobtest::FakeHub* hub_ = nullptr;
  game::GoogleAdMobController* admob_ = nullptr;
  game::MaxMediationController* max_ = nullptr;
};

}  // namespace maxtest
