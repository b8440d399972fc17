/*
 * Runs ad requests through RemoteValues inside a real app runner and checks them by the trace they
 * leave. Each Launch boots a scene with recording ad adapters, applies a JSON configuration and
 * then clears what start-up recorded, so a test sees just its own requests. A request passes a
 * series of gates and leaves "placement" rows with its result; what reaches a network appears as
 * "ad" rows, which the Launch helpers flatten to strings. Delayed ads and rewards need the runner
 * to advance, so tests step it with Seconds or Frames before they look. The hub, the RAM check,
 * the simulated player and the time scale are global, so every test builds its own Launch first.
 */
#include "game/ads/AdPlacements.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "game/adnetworks/RecordingAdapters.h"
#include "game/ads/AdBreakPanelHandler.h"
#include "game/ads/DeviceRamCheck.h"
#include "game/ads/RemoteValues.h"
#include "game/state/DataManager.h"
#include "scenes/long_lived_objects.h"
#include "sdk/ads/SimulatedPlayer.h"
#include "support/temp_dir.h"

using engine::json::Value;
using game::AdmobPosition;
using game::AdPlacements;
using game::MaxPosition;
using game::RemoteValues;

namespace {

// Registered while statics are initialized, so the name is known before any test starts a runner.
// Launch names the same string as its first scene, so the two must change together. Building with
// kRecording is also what makes the adapter casts in Launch valid.
const engine::SceneRegistration kPlacementsScene("Test.Placements", [] {
  scenes::BuildLongLivedObjects(scenes::AdNetworks::kRecording);
});

// The pacing timers are off unless a test turns them on; the loading panel is on with a
// 2 s countdown, so delayed shows come 1.7 s after the request.
constexpr const char* kBaseConfig = R"({
  "DelayAds_Work": {"DelayTimer": false},
  "Initial_GearUpTimerWork": {"InitialTimer": false},
  "Interstitial_LoadingPanel": {"ShowPanel": true, "Interstitial_AdTimer": 2},
  "Other_Varibles": {"Min_Total_RAM": 1024, "Available_RAM_Threshold": 200}
})";

// A launch with the long-lived objects and the recording adapters, whose configuration is
// `config` applied over the offline one.
class Launch {
 public:
  // Boots the app and returns when requests can be made. `config` holds just the keys a test cares
  // about; it is wrapped in a "RemoteJsonValues" object and read from a file, so it takes the same
  // path as a fetched configuration. The memory size is a parameter because the low-RAM test needs
  // a small device.
  explicit Launch(const char* config = kBaseConfig, int64_t totalMemoryMB = 8192) {
    Value remote = engine::json::Parse(config).value;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the runner starts and reads it.
    std::ofstream(dir_.path() / "remote.json")
        << engine::json::Write(Value(engine::json::Object{{"RemoteJsonValues", remote}}));
    app::RunnerOptions o;
    o.dataDir = dir_.str();
    o.firstScene = "Test.Placements";
    // The trace has to be kept, because Placements, AdCalls, Logged and the other readers below
    // take all they report from it.
    o.keepTrace = true;
    o.echoLogs = false;
    // Memory is given in bytes: the shift by 20 turns the default 8192 MB into 8589934592, and 2
    // shifted by 30 is 2 GB available. The int64_t operands matter, since both values exceed a
    // 32-bit int.
    o.settingsOverride = engine::json::Object{{"RemoteConfigSource", (dir_.path() / "remote.json").string()},
                                              {"Reachability", "lan"},
                                              {"ShowDebugLogs", true},
                                              {"DeviceTotalMemoryBytes", totalMemoryMB << 20},
                                              {"DeviceAvailableMemoryBytes", int64_t(2) << 30}};
    runner_ = std::make_unique<app::Runner>(o);
    runner_->Start();
    runner_->Seconds(1);  // the configuration has been applied
    // The player's behaviour is static and outlives a Launch. Setting it here undoes a kClose left
    // by an earlier test, so full-screen ads are watched to the end unless a test says otherwise.
    sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kWatch);
    // Start-up may leave rows of its own. Dropping them lets tests compare whole lists and index
    // Placements from 0.
    ClearCalls();
  }
  // The time scale is global and some tests stop it at 0. Restoring it here, even when an
  // assertion ends the test early, keeps the next test's game time running.
  ~Launch() { engine::Time::timeScale(1); }

  void Seconds(double s) { runner_->Seconds(s); }
  bool Exec(const std::string& line) { return runner_->Exec(line); }
  const std::string& error() const { return runner_->error(); }
  void Frames(long n) { runner_->Frames(n); }
  // Dereferences the singleton that the scene created, so it is valid once the constructor has
  // started the runner. The reference gives tests direct write access to the switches the gates
  // read.
  RemoteValues& hub() { return *RemoteValues::Instance; }
  game::RemoteValuesLoad& record() { return hub().LoadRemoteValues; }
  game::DeviceRamCheck& ram() { return *game::DeviceRamCheck::Instance; }
  // An unchecked cast: it holds because the scene was built with the recording adapters. With
  // another adapter set it would be undefined behaviour.
  game::RecordingAdmobAdapter& admob() {
    return static_cast<game::RecordingAdmobAdapter&>(*hub().AdmobManager);
  }
  game::RecordingMaxAdapter& max() { return static_cast<game::RecordingMaxAdapter&>(*hub().MAXManager); }
  engine::Trace& trace() { return runner_->trace(); }

  // Empties the adapters' own call lists and the whole trace together, so every reader below
  // starts from nothing, including log, panel and analytics rows.
  void ClearCalls() {
    admob().calls.clear();
    max().calls.clear();
    trace().Clear();
  }
  // Calls an operation the way the script command does.
  void Call(const std::string& op, const std::string& name = {}, game::RewardCallback cb = {}) {
    // Looks the operation up in the same table the script command uses. An unknown name fails
    // fatally, but ASSERT_NE returns from this helper alone, so the calling test carries on.
    const game::PlacementOperation* row = AdPlacements::FindOperation(op);
    ASSERT_NE(row, nullptr) << op;
    row->call(hub(), name, std::move(cb));
  }
  std::vector<Value> Placements() const { return runner_->trace().Select("placement"); }
  std::string LastResult() {
    auto p = Placements();
    // With no rows this gives "(none)", so a comparison fails with a readable text where back() on
    // an empty vector would be undefined.
    return p.empty() ? std::string("(none)") : p.back()["result"].asString();
  }
  std::vector<std::string> Results() {
    std::vector<std::string> out;
    for (auto& p : Placements())
      out.push_back(p["result"].asString());
    return out;
  }
  // The shows and hides both networks were asked for, in order ("Admob RequestBannerAd Banner Top").
  std::vector<std::string> AdCalls() {
    std::vector<std::string> out;
    for (auto& r : trace().Select("ad")) {
      std::string line = r["network"].asString() + " " + r["call"].asString();
      // The detail is optional: hides such as "Admob DestroyBannerAd" carry none, while shows add
      // the size and position or the player's outcome, as in "MAX ShowInterstitial watch".
      if (auto* d = r.Find("detail")) line += " " + d->asString();
      out.push_back(line);
    }
    return out;
  }
  bool Logged(const std::string& text) {
    // Compares the whole message, not a part of it, so a changed word or full stop in the log text
    // fails the test.
    for (auto& r : trace().Select("log"))
      if (r["text"].asString() == text) return true;
    return false;
  }
  std::vector<std::string> AdPlacementEvents() {
    std::vector<std::string> out;
    // Keeps the JSON payload of "Ads_Placements" events and skips other analytics, so the expected
    // strings must match the written JSON exactly.
    for (auto& r : trace().Select("analytics"))
      if (r["name"].asString() == "Ads_Placements") out.push_back(r["params"]["json"].asString());
    return out;
  }

 private:
  testsupport::TempDir dir_{"placements"};
  // Declared after dir_, so it is destroyed first: the runner is gone before the directory with
  // its data and configuration is removed.
  std::unique_ptr<app::Runner> runner_;
};

// Returns a copy, so it can be given the temporary from AdCalls. Taking the last entry skips the
// hides that come before a banner show.
std::string Last(const std::vector<std::string>& v) {
  return v.empty() ? std::string("(none)") : v.back();
}

TEST(AdPlacements, MappingTables) {
  Launch launch;
  auto& hub = launch.hub();
  // Without a loaded MAX banner the "MAX" requests below would fail over to AdMob and the MAX
  // columns could not be checked.
  launch.max().BannerLoaded = true;
  launch.record().Other_Varibles.Collapsible_Banner_Level = 1000;  // the size stays as asked
  using A = AdmobPosition;
  using M = MaxPosition;
  // One row holds what a configured position becomes for each network and format. AdMob has no
  // side-centre positions, so "CenterLeft" gives TopLeft, or Top when the after-levels flag is on.
  // An unknown or empty string falls back too, and the fallback differs: TopCenter for a MAX
  // banner, TopLeft for a MAX square one.
  const struct {
    const char* position;
    A admobBanner, admobBannerAfterLevels, admobSquare;
    M maxBanner, maxSquare;
  } positions[] = {
      {"TopLeft", A::TopLeft, A::Top, A::TopLeft, M::TopLeft, M::TopLeft},
      {"TopCenter", A::Top, A::Top, A::Top, M::TopCenter, M::TopCenter},
      {"TopRight", A::TopRight, A::Top, A::TopRight, M::TopRight, M::TopRight},
      {"Center", A::Center, A::Center, A::Center, M::Centered, M::Centered},
      {"CenterLeft", A::TopLeft, A::Top, A::TopLeft, M::CenterLeft, M::CenterLeft},
      {"CenterRight", A::TopLeft, A::Top, A::TopLeft, M::CenterRight, M::CenterRight},
      {"BottomLeft", A::BottomLeft, A::Bottom, A::BottomLeft, M::BottomLeft, M::BottomLeft},
      {"BottomCenter", A::Bottom, A::Bottom, A::Bottom, M::BottomCenter, M::BottomCenter},
      {"BottomRight", A::BottomRight, A::Bottom, A::BottomRight, M::BottomRight, M::BottomRight},
      {"bottomright", A::TopLeft, A::Top, A::TopLeft, M::TopCenter, M::TopLeft},  // case matters
      {"", A::TopLeft, A::Top, A::TopLeft, M::TopCenter, M::TopLeft},
  };
  for (const auto& c : positions) {
    SCOPED_TRACE(c.position);
    // The flag narrows AdMob banners to Top, Bottom or Center: "BottomRight" gives BottomRight
    // with it off and Bottom with it on. It stays on for the square banner request below, whose
    // position must not follow it.
    launch.record().Other_Varibles.Collapsible_Banner_AfterLevels = false;
    hub.Call_Banner_Ad("Admob", "Banner", c.position, "T");
    EXPECT_EQ(hub.Admob_Banner_adPosition, c.admobBanner);
    EXPECT_EQ(Last(launch.AdCalls()),
              std::string("Admob RequestBannerAd Banner ") + game::Name(c.admobBanner));
    launch.record().Other_Varibles.Collapsible_Banner_AfterLevels = true;
    hub.Call_Banner_Ad("Admob", "Banner", c.position, "T");
    EXPECT_EQ(hub.Admob_Banner_adPosition, c.admobBannerAfterLevels);
    hub.Call_Square_Banner_Ad("Admob", c.position, "T");
    EXPECT_EQ(hub.Admob_SquareBanner_adPosition, c.admobSquare);
    EXPECT_EQ(Last(launch.AdCalls()),
              std::string("Admob RequestSquareBannerAd ") + game::Name(c.admobSquare));
    hub.Call_Banner_Ad("MAX", "Banner", c.position, "T");
    EXPECT_EQ(hub.Max_Banner_Position, c.maxBanner);
    EXPECT_EQ(Last(launch.AdCalls()), std::string("MAX Show_MAX_Banner ") + game::Name(c.maxBanner));
    hub.Call_Square_Banner_Ad("MAX", c.position, "T");
    EXPECT_EQ(hub.Max_SquareBanner_Position, c.maxSquare);
    EXPECT_EQ(Last(launch.AdCalls()), std::string("MAX ShowMaxSqaureBanner ") + game::Name(c.maxSquare));
  }

  // An unknown size, or a known one in the wrong case, becomes a plain Banner. "Collapsible" is
  // not a size of its own but a plain Banner plus the flag.
  const struct {
    const char* size;
    game::AdmobBannerSize banner;
    bool collapsible;
  } sizes[] = {{"Banner", game::AdmobBannerSize::Banner, false},
               {"Adaptive", game::AdmobBannerSize::AdaptiveLandscape, false},
               {"Smart", game::AdmobBannerSize::SmartBanner, false},
               {"Collapsible", game::AdmobBannerSize::Banner, true},
               {"adaptive", game::AdmobBannerSize::Banner, false},
               {"Large", game::AdmobBannerSize::Banner, false}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.size);
    // Preset to the opposite of the expected value, so the check passes only if the request writes
    // the flag both ways and does not just leave it as the previous row did.
    hub.Collapsible_Banner = !c.collapsible;
    // The after-levels flag is still on from the loop above; "TopCenter" maps to Top with it on or
    // off, so it does not disturb the expected string.
    hub.Call_Banner_Ad("Admob", c.size, "TopCenter", "T");
    EXPECT_EQ(hub.Banner_adSize, c.banner);
    EXPECT_EQ(hub.Collapsible_Banner, c.collapsible);
    EXPECT_EQ(Last(launch.AdCalls()), std::string("Admob RequestBannerAd ") + game::Name(c.banner) + " Top");
  }
}

// Each format's gates, closed all at once and opened one by one in the order they run: at
// every step the request must be refused by the next gate, and the placement name must be
// recorded as soon as the master switch let it through.
TEST(AdPlacements, GatesRunInTheirOrder) {
  using Gates = std::vector<std::string>;
  // The pointers to members let one loop drive formats whose switches and name fields differ.
  // `gates` lists the refusals in the order they are expected, and `shown` is the result once all
  // are open. The order is not shared: banners, square banners and rewarded ads ask the status
  // before the master switch, while app-open ads and interstitials ask the master switch first.
  const struct {
    const char* op;
    std::string RemoteValues::*nameField;
    bool RemoteValues::*master;
    std::function<void(game::RemoteValuesLoad&, bool)> status;
    Gates gates;
    const char* shown;
  } cases[] = {
      {"OnPause_AppOpen_Ad",
       &RemoteValues::AppOpen_PlacementName,
       &RemoteValues::All_AppOpen_Status,
       [](auto& r, bool on) { r.AppOpen.OnPause_AppOpen.AdStatus = on; },
       {"master", "status", "ram"},
       "network:Admob"},
      {"Show_GamePlay_Banner_Ad",
       &RemoteValues::Banner_PlacementName,
       &RemoteValues::All_Banners_Status,
       [](auto& r, bool on) {
         // MAX is chosen on purpose. Its banner is not loaded in a fresh launch, so the request
         // gets as far as the fail-over gate and, when that opens, ends at AdMob.
         r.Banner.GamePlay_Banner = {{on, "MAX", "Banner", "TopCenter"}};
       },
       {"status", "master", "ram", "failover"},
       "network:Admob"},
      {"Show_GameOver_SquareBanner_Ad",
       &RemoteValues::SquareBanner_PlacementName,
       &RemoteValues::All_SquareBanners_Status,
       [](auto& r, bool on) {
         r.SquareBanner.GameOver_SquareBanner = {{on, "MAX", "Center"}};
       },
       {"status", "master", "ram"},
       "network:MAX"},
      {"PauseButton_Interstitial_Ad",
       &RemoteValues::Intersitital_PlacementName,
       &RemoteValues::All_Intersitial_Status,
       [](auto& r, bool on) { r.Interstitial.PauseButton_Interstitial.AdStatus = on; },
       {"master", "level", "ram", "status", "gearup", "delay"},
       "delayed"},
      {"Revive_Rewarded_Ad",
       &RemoteValues::Rewarded_PlacementName,
       &RemoteValues::All_Rewarded_Status,
       [](auto& r, bool on) {
         r.Rewarded.Revive_Rewarded = {{on, "Admob"}};
       },
       {"status", "master", "ram"},
       "network:Admob"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    // A fresh launch per row, because the name fields start empty and the check below depends on
    // that.
    Launch launch;
    RemoteValues& hub = launch.hub();
    auto& r = launch.record();
    // A level gate at 3 that the "level" switch below closes with level 2 and opens with level 3.
    r.Interstitial.PauseButton_Interstitial.AdByLevel = true;
    r.Interstitial.PauseButton_Interstitial.AdByLevelNumber = 3;
    r.Other_Varibles.Check_Device_Internet = true;
    // The base configuration turns both pacing timers off. They are turned on in the record so
    // that the gear-up and delay gates have something to refuse.
    r.Initial_GearUpTimerWork.InitialTimer = true;
    r.DelayAds_Work.DelayTimer = true;
    std::map<std::string, std::function<void(bool open)>> gate{
        {"master", [&](bool open) { hub.*c.master = open; }},
        {"status", [&](bool open) { c.status(r, open); }},
        {"level", [&](bool open) { hub.User_Current_Level = open ? 3 : 2; }},
        {"ram",
         [&](bool open) {
           // Ram_Ok is false in both cases, so the outcome rests on the memory needed: 0 lets the
           // request through and 1e9 cannot be met.
           launch.ram().Ram_Ok = false;
           launch.ram().deviceMemNeeded = open ? 0 : 1e9f;
         }},
        {"gearup", [&](bool open) { hub.Initial_GearUp_Complete = open; }},
        {"delay", [&](bool open) { hub.ShowAdNow = open; }},
        {"failover", [&](bool open) { hub.Show_Banner_FailOver_Ads = open; }},
    };
    // Everything is closed before the first request. If a gate ran too early, its name would show
    // up in place of the expected one.
    for (const auto& g : c.gates)
      gate.at(g)(false);
    bool masterPassed = false;
    // Step i runs with the first i gates open, and one extra step runs with all of them open. For
    // the banner the results are refused:status, refused:master, refused:ram, refused:failover and
    // then network:Admob.
    for (size_t i = 0; i <= c.gates.size(); ++i) {
      launch.Call(c.op, "", [] {});
      std::string expected = i < c.gates.size() ? "refused:" + c.gates[i] : c.shown;
      EXPECT_EQ(launch.LastResult(), expected);
      EXPECT_EQ(launch.Placements().back()["op"].asString(), c.op);
      // Compares two booleans: the name must be empty exactly as long as the master switch has not
      // let a request through. For the banner, whose master gate is second, it is empty at steps 0
      // and 1 and set from step 2 on.
      EXPECT_EQ(hub.*c.nameField == "", !masterPassed) << "after " << expected;
      // Six gates identify the interstitial row. Its status gate has index 3, so step 4 is the
      // first request to get past it and switch CheckInternet on.
      if (c.gates.size() == 6) {  // the interstitial takes the no-internet switch after its status gate
        EXPECT_EQ(hub.CheckInternet, i > 3) << "after " << expected;
      }
      if (i == c.gates.size()) break;
      gate.at(c.gates[i])(true);
      // The gates before the master switch do not record the name.
      if (c.gates[i] == "master") masterPassed = true;
    }
  }
}

TEST(AdPlacements, LevelGateCountsMissionLevelsOutsideFreeMode) {
  Launch launch;
  auto& rec = launch.record().Interstitial.LevelSelection_Interstitial;
  // Enabled, with a level gate at 3. The bound is inclusive: 2 is refused and 3 passes. In free
  // mode the level is not asked, so even 0 passes.
  rec = {{true, "Admob", true, 3}};
  const struct {
    int level;
    bool freeMode;
    const char* result;
  } cases[] = {{0, false, "refused:level"}, {2, false, "refused:level"}, {3, false, "delayed"},
               {4, false, "delayed"},       {0, true, "delayed"},        {2, true, "delayed"}};
  for (auto c : cases) {
    launch.hub().User_Current_Level = c.level;
    launch.hub().Is_FreeMode = c.freeMode;
    // No time passes between these requests, so no wait runs out and the last result is the one
    // this request wrote.
    launch.hub().LevelSelection_Interstitial_Ad();
    EXPECT_EQ(launch.LastResult(), c.result) << "level " << c.level << (c.freeMode ? " free mode" : "");
  }
}

// Only the exact "Admob" means AdMob, and for app-open ads only the exact "MAX" means MAX.
TEST(AdPlacements, NetworkChoiceIsCaseSensitive) {
  // Each format has its own default for an unrecognised name: app-open ads go to AdMob, the other
  // formats to MAX. The square banner rows show a second effect: a name that reaches MAX by
  // default loses its position, so BottomRight comes out as TopLeft, and the exact "MAX" keeps it.
  const struct {
    const char* what;
    std::function<void(RemoteValues&)> request;
    const char* call;
  } cases[] = {
      {"banner admob", [](RemoteValues& h) { h.Call_Banner_Ad("admob", "Banner", "TopLeft", "T"); },
       "MAX Show_MAX_Banner TopLeft"},
      {"banner Admob", [](RemoteValues& h) { h.Call_Banner_Ad("Admob", "Banner", "TopLeft", "T"); },
       "Admob RequestBannerAd Banner TopLeft"},
      {"app-open admob", [](RemoteValues& h) { h.Call_AppOpen_Ad(true, "admob", "T"); },
       "Admob ShowAppOpenAd"},
      {"app-open max", [](RemoteValues& h) { h.Call_AppOpen_Ad(true, "max", "T"); }, "Admob ShowAppOpenAd"},
      {"app-open MAX", [](RemoteValues& h) { h.Call_AppOpen_Ad(true, "MAX", "T"); },
       "MAX Show_MAX_AppOpenAd"},
      {"square Unity", [](RemoteValues& h) { h.Call_Square_Banner_Ad("Unity", "BottomRight", "T"); },
       "MAX ShowMaxSqaureBanner TopLeft"},
      {"square admob", [](RemoteValues& h) { h.Call_Square_Banner_Ad("admob", "BottomRight", "T"); },
       "MAX ShowMaxSqaureBanner TopLeft"},
      {"square MAX", [](RemoteValues& h) { h.Call_Square_Banner_Ad("MAX", "BottomRight", "T"); },
       "MAX ShowMaxSqaureBanner BottomRight"},
      {"rewarded admob",
       [](RemoteValues& h) {
         h.Call_Rewarded_Ad(
             "admob", [] {}, "T");
       },
       "MAX ShowRewardedAd watch"},
      {"interstitial admob", [](RemoteValues& h) { h.Call_Interstitial_Ad(true, "admob", "T", false, 0); },
       "MAX ShowInterstitial watch"},
  };
  Launch launch;
  // Keeps the "banner admob" row on MAX; an unloaded banner would fail over and hide which network
  // was chosen.
  launch.max().BannerLoaded = true;
  for (const auto& c : cases) {
    launch.ClearCalls();
    c.request(launch.hub());
    // Long enough for the interstitial's 1.7 s wait. The other formats do not need it but share
    // the loop.
    launch.Seconds(2);
    EXPECT_EQ(Last(launch.AdCalls()), c.call) << c.what;
  }
}

TEST(AdPlacements, MaxBannerNotLoadedFailsOverToAdmob) {
  Launch launch;
  auto& hub = launch.hub();
  // MAX is configured and BannerLoaded is left off, which is what sends the request to the
  // fail-over. The size and position must survive the change of network.
  launch.record().Banner.GameComplete_Banner = {{true, "MAX", "Smart", "TopRight"}};
  hub.Show_GameComplete_Banner_Ad();
  EXPECT_EQ(launch.AdCalls(), (std::vector<std::string>{"Admob DestroyBannerAd", "MAX Hide_MAX_Banner",
                                                        "Admob RequestBannerAd SmartBanner TopRight"}));
  EXPECT_EQ(hub.Banner_PlacementName, "GameComplete_Banner");
  EXPECT_EQ(launch.admob().calls.back().placement, "GameComplete_Banner");
  EXPECT_TRUE(launch.Logged("Max Banner Not Loaded Till Now. Showing Admob Banner as failOver."));
  EXPECT_TRUE(launch.Placements().back()["failover"].asBool());

  // The fail-over keeps the configured size even where AdMob's own banners turn collapsible.
  launch.record().Other_Varibles.Collapsible_Banner_AfterLevels = true;
  // Level 9 is past the configured 5, so an ordinary AdMob banner would turn collapsible here. The
  // fail-over keeps SmartBanner, yet its position does follow the flag: TopRight becomes Top.
  launch.record().Other_Varibles.Collapsible_Banner_Level = 5;
  hub.User_Current_Level = 9;
  hub.Show_GameComplete_Banner_Ad();
  EXPECT_FALSE(hub.Collapsible_Banner);
  EXPECT_EQ(Last(launch.AdCalls()), "Admob RequestBannerAd SmartBanner Top");

  launch.ClearCalls();
  // With fail-over off the refusal comes before the hides, so no network is called at all and a
  // banner already on screen would stay.
  hub.Show_Banner_FailOver_Ads = false;
  hub.Show_GameComplete_Banner_Ad();
  EXPECT_TRUE(launch.AdCalls().empty());
  EXPECT_EQ(launch.LastResult(), "refused:failover");
  EXPECT_TRUE(launch.Logged("Banner FailOver Is Off."));
}

TEST(AdPlacements, AdmobBannersTurnCollapsibleFromTheConfiguredLevel) {
  Launch launch;
  auto& hub = launch.hub();
  launch.record().Other_Varibles.Collapsible_Banner_AfterLevels = true;
  launch.record().Other_Varibles.Collapsible_Banner_Level = 5;
  launch.record().Banner.GamePlay_Banner = {{true, "Admob", "Adaptive", "TopRight"}};
  // One below the threshold, so the configured Adaptive size holds. At 5 the banner turns
  // collapsible, which also replaces the size with a plain Banner: the bound is inclusive.
  hub.User_Current_Level = 4;
  hub.Show_GamePlay_Banner_Ad();
  EXPECT_FALSE(hub.Collapsible_Banner);
  EXPECT_EQ(hub.Banner_adSize, game::AdmobBannerSize::AdaptiveLandscape);
  EXPECT_EQ(hub.Admob_Banner_adPosition, AdmobPosition::Top);  // the position follows the flag alone
  hub.User_Current_Level = 5;
  hub.Show_GamePlay_Banner_Ad();
  EXPECT_TRUE(hub.Collapsible_Banner);
  EXPECT_EQ(hub.Banner_adSize, game::AdmobBannerSize::Banner);
  EXPECT_EQ(Last(launch.AdCalls()), "Admob RequestBannerAd Banner Top");
}

// Every banner request hides both networks' banners before it shows one, so whichever
// network answers, the screen never carries two.
TEST(AdPlacements, AScreenNeverShowsTwoBanners) {
  Launch launch;
  auto& hub = launch.hub();
  // The three records mix networks so that the requests below switch from AdMob to MAX and back,
  // through configured, direct and fail-over paths.
  launch.record().Banner.MainMenuScreen_Banner = {{true, "MAX", "Banner", "BottomCenter"}};
  launch.record().Banner.GamePlay_Banner = {{true, "Admob", "Banner", "TopCenter"}};
  launch.record().Banner.GameComplete_Banner = {{true, "MAX", "Banner", "BottomCenter"}};
  launch.max().BannerLoaded = true;
  hub.Show_GamePlay_Banner_Ad();
  hub.Show_MainMenuScreen_Banner_Ad();
  hub.Show_Admob_Banner_Top();
  hub.Show_MAX_Banner_Top();
  launch.max().BannerLoaded = false;
  hub.Show_GameComplete_Banner_Ad();  // fails over to AdMob
  launch.max().BannerLoaded = true;
  hub.Show_GameComplete_Banner_Ad();
  hub.Show_GamePlay_Banner_Ad();

  // Replays the ad rows in order as a small state machine: a show raises its network's flag and a
  // hide lowers it. Checking after each row also catches an overlap that a later hide would have
  // cleaned up by the end.
  bool admobUp = false, maxUp = false;
  int shows = 0;
  for (auto& r : launch.trace().Select("ad")) {
    std::string call = r["call"].asString();
    if (call == "RequestBannerAd" || call == "Show_MAX_Banner") ++shows;
    if (call == "RequestBannerAd" || call == "DestroyBannerAd") admobUp = call == "RequestBannerAd";
    if (call == "Show_MAX_Banner" || call == "Hide_MAX_Banner") maxUp = call == "Show_MAX_Banner";
    EXPECT_FALSE(admobUp && maxUp) << "after " << call << " #" << shows;
  }
  // One show for each of the seven requests above. Without this count the loop would also pass if
  // nothing had been shown.
  EXPECT_EQ(shows, 7);
  // Index 2 is the third request, the direct AdMob banner; it relies on each request leaving one
  // placement row.
  EXPECT_EQ(launch.Placements()[2]["placement"].asString(), "Direct_Banner");
}

TEST(AdPlacements, DirectControlledRewardedIgnoresTheRecordsStatus) {
  Launch launch;
  auto& hub = launch.hub();
  // The status is off, but the request below still shows an ad: this operation takes the network
  // from the record and does not ask its status. The master switch does apply, as the second half
  // checks.
  launch.record().Rewarded.DirectControlled_Rewarded = {{false, "Admob"}};
  int rewards = 0;
  hub.DirectControlled_Rewarded_Ad([&] { ++rewards; }, "Vehicle_Selection_WatchVideo _Unlock_Truck");
  // The reward is delivered through the running app, so a few frames pass before it is counted.
  launch.Frames(3);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(hub.Rewarded_PlacementName, "Vehicle_Selection_WatchVideo _Unlock_Truck_DC_Rewarded");
  EXPECT_EQ(Last(launch.AdCalls()), "Admob ShowRewardedAd watch");

  hub.All_Rewarded_Status = false;
  hub.DirectControlled_Rewarded_Ad([&] { ++rewards; }, "Gameplay_FreeCash");
  launch.Frames(3);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(launch.LastResult(), "refused:master");
  // The suffix is added to the caller's name before the refusal is traced, so refused requests can
  // be told apart by placement too.
  EXPECT_EQ(launch.Placements().back()["placement"].asString(), "Gameplay_FreeCash_DC_Rewarded");
}

TEST(AdPlacements, WithoutThePanelTheShowComesAtOnceUntilTheConfigurationIsApplied) {
  // The panel is off while the timer still says 2, so the wait starts at 1.7 s and has to be
  // dropped by the request itself.
  Launch launch(R"({"DelayAds_Work":{"DelayTimer":false},"Initial_GearUpTimerWork":{"InitialTimer":false},
                    "Interstitial_LoadingPanel":{"ShowPanel":false,"Interstitial_AdTimer":2}})");
  auto& hub = launch.hub();
  // The long-lived loading panel says when it goes on and off.
  auto panel = [&] {
    // Filters the panel rows to the loading panel, since other panels may write to the same
    // channel.
    std::vector<std::string> events;
    for (auto& r : launch.trace().Select("adpanel"))
      if (r["panel"].asString() == "loading") events.push_back(r["event"].asString());
    return events;
  };
  EXPECT_FLOAT_EQ(hub.TimeAfterShowAd, 1.7f);
  hub.MainMenuPlay_Interstitial_Ad();
  EXPECT_FLOAT_EQ(hub.TimeAfterShowAd, 0);
  // A wait of 0 is still not a call from inside the request: the ad comes on the next frame.
  EXPECT_TRUE(launch.AdCalls().empty());
  launch.Frames(1);
  EXPECT_EQ(launch.AdCalls().size(), 1u);
  launch.Seconds(5);
  // The request wrote 0 into the shared wait and nothing puts it back as time passes. Applying the
  // configuration again, below, is what restores 1.7.
  EXPECT_FLOAT_EQ(hub.TimeAfterShowAd, 0);
  EXPECT_TRUE(panel().empty());  // switched off, and it was off

  hub.GetConfigAgain();
  launch.Seconds(1);
  EXPECT_FLOAT_EQ(hub.TimeAfterShowAd, 1.7f);
  // The configuration just applied still has the panel off, so it is switched on by hand to see
  // the request bring it up.
  hub.ShowIntersititalPanel = true;
  hub.MainMenuPlay_Interstitial_Ad();
  EXPECT_EQ(panel(), std::vector<std::string>{"on"});
}

// The loading panel counts down in real time, so the ad must come on time while the game
// is paused; a burst of requests makes one ad.
TEST(AdPlacements, DelayedShowRunsOnRealTimeAndOneAdComesPerBurst) {
  Launch launch;
  auto& hub = launch.hub();
  hub.User_Current_Level = 5;  // past the pause interstitial's level gate
  // Stops game time; Seconds still advances real time, which this wait follows.
  engine::Time::timeScale(0);
  hub.PauseButton_Interstitial_Ad();
  launch.Seconds(0.5);
  hub.PauseHome_Interstitial_Ad();
  launch.Seconds(0.5);
  hub.Call_Interstitial_Ad(true, "MAX", "Late", false, 0);
  // 1.6 s after the first request, just short of its 1.7 s, so nothing may have been shown yet.
  launch.Seconds(0.6);
  EXPECT_TRUE(launch.AdCalls().empty());
  launch.Seconds(0.2);  // 1.8 s after the first request
  // The network is the latest request's; the record is the first wait's.
  EXPECT_EQ(launch.AdCalls(), std::vector<std::string>{"MAX ShowInterstitial watch"});
  // Three requests are accepted, then the first wait ends with the ad and the two others are
  // closed as superseded at that moment, not at their own 2.2 s and 2.7 s.
  EXPECT_EQ(launch.Results(), (std::vector<std::string>{"delayed", "delayed", "delayed", "network:MAX",
                                                        "superseded", "superseded"}));
  auto p = launch.Placements();
  EXPECT_EQ(p[3]["placement"].asString(), "PauseButton_Interstitial");
  EXPECT_EQ(p[4]["placement"].asString(), "PauseHome_Interstitial");
  EXPECT_EQ(p[5]["op"].asString(), "Call_Interstitial_Ad");
  // Runs past the times at which the second and third waits would have ended, to prove that they
  // bring no ad of their own.
  launch.Seconds(3);
  EXPECT_EQ(launch.AdCalls().size(), 1u);
}

TEST(AdPlacements, DirectInterstitialsWaitOnGameTime) {
  Launch launch;
  auto& hub = launch.hub();
  // The opposite of the loading-panel wait: with game time stopped, 3 s of real time bring no ad,
  // and the wait runs once the scale is 1 again.
  engine::Time::timeScale(0);
  hub.Show_Admob_Direct_Interstitial("ignored");
  EXPECT_TRUE(hub.Direct_Interstitial_Call);
  launch.Seconds(3);
  EXPECT_TRUE(launch.AdCalls().empty());
  engine::Time::timeScale(1);
  launch.Seconds(1.8);
  EXPECT_EQ(launch.AdCalls(), std::vector<std::string>{"Admob ShowInterstitialAd watch"});
  // The text passed in appears nowhere: analytics gets a fixed name, and the hub's interstitial
  // name stays empty because this path does not record one.
  EXPECT_EQ(launch.AdPlacementEvents(),
            std::vector<std::string>{R"({"Admob_Interstitial":"_Admob_Direct_Interstitial"})"});
  EXPECT_EQ(hub.Intersitital_PlacementName, "");
}

// One tap of restart makes one ad: the ordinary request's, after its wait. The show at once
// is for a tap whose ordinary request a dispatcher gate refused. (Both together made two ads.)
TEST(AdPlacements, GameCompleteRestartMakesOneAdPerTap) {
  Launch launch;
  auto& hub = launch.hub();
  // The show at once takes its status from this rewarded record, although the ad is an
  // interstitial. Turning that status off at the end of the test stops it.
  launch.record().Rewarded.GameCompleteRestart_Rewarded = {{true, "MAX"}};
  hub.GameCompleteRestart_Interstitial_Ad();
  EXPECT_TRUE(launch.AdCalls().empty());
  EXPECT_EQ(launch.Results(), std::vector<std::string>{"delayed"});
  launch.Seconds(3);
  EXPECT_EQ(launch.AdCalls(), std::vector<std::string>{"MAX ShowInterstitial watch"});

  // Refused by the master switch: the show at once, which does not ask it.
  launch.ClearCalls();
  hub.All_Intersitial_Status = false;
  hub.GameCompleteRestart_Interstitial_Ad();
  // One tap leaves two rows here, the ordinary request's refusal and then the immediate show, but
  // one ad.
  EXPECT_EQ(launch.Results(), (std::vector<std::string>{"refused:master", "network:MAX"}));
  EXPECT_EQ(launch.Placements()[1]["show"].asString(), "immediate");
  EXPECT_EQ(launch.AdPlacementEvents(),
            std::vector<std::string>{R"({"Max_Interstitial":"GameCompleteRestart_Interstitial"})"});
  // Outlasts the ordinary wait, so an ad still pending from the refused request would be counted.
  launch.Seconds(3);
  EXPECT_EQ(launch.AdCalls().size(), 1u);
  launch.record().Rewarded.GameCompleteRestart_Rewarded.AdStatus = false;
  hub.GameCompleteRestart_Interstitial_Ad();
  EXPECT_EQ(launch.AdCalls().size(), 1u);
}

TEST(AdPlacements, LowRamRefusesEveryFormatAndNeverRewards) {
  // 512 MB is below the configured Min_Total_RAM of 1024. The gate is set by a real start on a
  // small device, not by writing Ram_Ok.
  Launch launch(kBaseConfig, /*totalMemoryMB=*/512);
  ASSERT_FALSE(launch.ram().Ram_Ok);
  launch.hub().User_Current_Level = 10;  // past every level gate, which comes before the RAM gate
  launch.record().AdBreak_Interstitial.AdBreakBanner = true;  // the one switch the offline record leaves off
  int rewards = 0;
  // Walks the operation table, so a newly added operation is covered without touching this test.
  // Hides are left out because they request no ad, and the test rewarded calls are left out as
  // well.
  for (const auto& op : AdPlacements::Operations()) {
    std::string name = op.op;
    if (name.starts_with("Hide_") || name.starts_with("TestRewardedCall")) continue;
    launch.Call(name, "X", [&] { ++rewards; });
  }
  // Gives a delayed show or a late reward time to appear before the checks that there was none.
  launch.Seconds(3);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(launch.AdCalls().empty());
  std::map<std::string, int> formats;
  for (auto& p : launch.Placements()) {
    // Every row must name the RAM gate. An operation stopped by an earlier gate would fail here,
    // which is why levels and switches are opened above.
    EXPECT_EQ(p["result"].asString(), "refused:ram") << p["op"].asString();
    ++formats[p["format"].asString()];
  }
  // App-open, banner, square banner, interstitial and rewarded: the count proves that the loop
  // reached each format.
  EXPECT_EQ(formats.size(), 5u);
  EXPECT_TRUE(launch.Logged("Low Ram No Ads"));
}

TEST(AdPlacements, AdBreakInterstitialAlwaysRestartsTheCycle) {
  Launch launch;
  auto& hub = launch.hub();
  auto* breaks = engine::GameObject::Create("AdBreak")->AddComponent<game::AdBreakPanelHandler>();
  // Reports whether the cycle was restarted since the last call, then spoils both fields (off, 12
  // s) so that the next true can come only from a new restart.
  auto interval = [&] {
    bool restarted = breaks->AutoAdShow && breaks->currentTimeAdBreak == 0;
    breaks->AutoAdShow = false;
    breaks->currentTimeAdBreak = 12;
    return restarted;
  };
  // The result is dropped: this call just puts the handler into the spoiled state before the first
  // request.
  interval();
  launch.record().AdBreak_Interstitial.AdStatus = true;
  launch.record().AdBreak_Interstitial.AdType = "Admob";
  hub.ShowAdBreakInterstitial_Ad();
  EXPECT_TRUE(interval());
  launch.record().AdBreak_Interstitial.AdStatus = false;
  // A refused request must restart the cycle as well, though it shows no ad and sends no analytics
  // event.
  hub.ShowAdBreakInterstitial_Ad();
  EXPECT_TRUE(interval());
  EXPECT_EQ(launch.Results(), (std::vector<std::string>{"network:Admob", "refused:status"}));
  EXPECT_EQ(launch.AdPlacementEvents(),
            std::vector<std::string>{R"({"Admob_Interstitial":"AdBreak_Interstitial"})"});
}

TEST(AdPlacements, TestRewardedCallsCreditTenCoinsWhenWatched) {
  Launch launch;
  auto& data = *game::DataManager::Instance;
  // The balance is compared with its starting value, so the test does not depend on how many coins
  // a new profile holds.
  int before = data.TotalEarningGetSet();
  launch.hub().TestRewardedCallMAX();
  launch.Frames(3);
  EXPECT_EQ(data.TotalEarningGetSet(), before + 10);
  // Closing the ad early still counts as a show in AdCalls but must not pay, so the total stays at
  // 10 above the start.
  sdk::SimulatedPlayer::Set(sdk::FullScreenAdAction::kClose);
  launch.hub().TestRewardedCallAdmob();
  launch.Frames(3);
  EXPECT_EQ(data.TotalEarningGetSet(), before + 10);
  EXPECT_EQ(launch.AdCalls(),
            (std::vector<std::string>{"MAX ShowRewardedAd watch", "Admob ShowRewardedAd close"}));
}

TEST(AdPlacements, AppOpenOperations) {
  Launch launch;
  auto& hub = launch.hub();
  hub.RateUs_AppOpen_Ad();
  EXPECT_EQ(hub.AppOpen_PlacementName, "RateUs_AppOpen_Ad");
  // This operation sets no name, so the one from the rate-us request remains and later readers of
  // the field still see it.
  hub.ShowAppOpenAd();  // AdMob, and the name stays
  EXPECT_EQ(hub.AppOpen_PlacementName, "RateUs_AppOpen_Ad");
  EXPECT_EQ(launch.AdCalls(), (std::vector<std::string>{"Admob ShowAppOpenAd", "Admob ShowAppOpenAd"}));
  EXPECT_TRUE(hub.AppOpenFromBackGroundStatus());
  EXPECT_EQ(launch.AdPlacementEvents(), std::vector<std::string>{R"({"AppOpen":"AppOpen_FromBackGround"})"});
  // The return value follows this status. When it is off, no analytics event is sent either, so
  // the count stays at 1.
  launch.record().AppOpen.OnPause_AppOpen.AdStatus = false;
  EXPECT_FALSE(hub.AppOpenFromBackGroundStatus());
  EXPECT_EQ(launch.AdPlacementEvents().size(), 1u);
}

TEST(AdPlacements, ScriptCommandCallsOperationsByName) {
  Launch launch;
  EXPECT_TRUE(launch.Exec("placement Show_GamePlay_Banner_Ad"));
  EXPECT_EQ(launch.Placements().back()["op"].asString(), "Show_GamePlay_Banner_Ad");
  // The second word is passed as the operation's name argument and gets the suffix that
  // direct-controlled interstitials add.
  EXPECT_TRUE(launch.Exec("placement DirectControlled_Interstitial_Ad FreeMode_Pick_Mission"));
  EXPECT_EQ(launch.Placements().back()["placement"].asString(), "FreeMode_Pick_Mission_DC_Interstitial");
  EXPECT_TRUE(launch.Exec("placement FreeCoinsVehicleSelection_Rewarded_Ad"));
  launch.Frames(3);
  // A rewarded operation run from a script has no game callback to observe, so the reward shows up
  // as a trace row with the operation and placement.
  auto rewards = launch.trace().Select("reward");
  // Fatal on purpose: the lines below index element 0.
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0]["op"].asString(), "FreeCoinsVehicleSelection_Rewarded_Ad");
  EXPECT_EQ(rewards[0]["placement"].asString(), "FreeCoinsVehicleSelection_Rewarded");

  // An unknown operation, a missing one and one word too many. Each must be rejected with an error
  // that mentions the command.
  for (const char* bad :
       {"placement Show_Nothing_Ad", "placement", "placement Show_GamePlay_Banner_Ad extra"}) {
    // A new launch for each line, so the error text read below belongs to this command and not to
    // the one before.
    Launch fresh;
    EXPECT_FALSE(fresh.Exec(bad)) << bad;
    EXPECT_NE(fresh.error().find("placement"), std::string::npos) << fresh.error();
  }
}

}  // namespace

namespace {

// A direct interstitial that came while the 60 s delay wait ran used to leave
// Direct_Interstitial_Call on for good, and every later show that only the adapters' delay
// gate guards (the ad break, the restart's show at once) came through: four interstitials
// in ten seconds. Now the direct one passes and the wait goes on guarding the rest.
TEST(AdPlacements, ADirectInterstitialDuringTheDelayWaitLeavesTheGateClosedBehindIt) {
  // The delay wait is on at 60 s, far longer than the test, so it never runs out here. The 1 s
  // panel keeps each interstitial's own wait short enough to finish within one step.
  Launch launch(R"({"DelayAds_Work": {"DelayTimer": true, "AdsDelay_Timer": 60},
                    "Initial_GearUpTimerWork": {"InitialTimer": false},
                    "Interstitial_LoadingPanel": {"ShowPanel": true, "Interstitial_AdTimer": 1}})");
  auto& hub = launch.hub();
  // Enabled, on AdMob, with no level gate, so the first interstitial meets nothing but the panel's
  // wait.
  launch.record().Interstitial.MainMenuPlay_Interstitial = {true, "Admob", false, 0};
  launch.record().AdBreak_Interstitial.AdStatus = true;
  launch.record().AdBreak_Interstitial.AdType = "Admob";
  hub.MainMenuPlay_Interstitial_Ad();
  launch.Seconds(1);  // shown; the 60 s wait begins
  hub.Show_Admob_Direct_Interstitial("Direct");
  launch.Seconds(1);  // a direct interstitial passes the wait
  // Three tries at about 2, 4 and 6 s, all inside the 60 s wait, so a gate left open even once
  // would show as another "watch".
  for (int i = 0; i < 3; ++i) {
    hub.ShowAdBreakInterstitial_Ad();
    launch.Seconds(2);
  }
  EXPECT_FALSE(hub.Direct_Interstitial_Call);
  // The refusals appear as ad rows because the ad break gets through to the adapter and is stopped
  // there. The two watched ads are the menu's and the direct one.
  EXPECT_EQ(launch.AdCalls(),
            (std::vector<std::string>{"Admob ShowInterstitialAd watch", "Admob ShowInterstitialAd watch",
                                      "Admob ShowInterstitialAd refused:delay",
                                      "Admob ShowInterstitialAd refused:delay",
                                      "Admob ShowInterstitialAd refused:delay"}));
}

}  // namespace
