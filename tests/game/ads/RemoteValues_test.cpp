/*
 * Starts whole headless launches whose remote configuration is a temporary JSON file, then
 * inspects the ads hub, the memory gate and the connection checker that the launch built.
 * HubLaunch writes the file, starts the runner and gives access to the hub, its two recording ad
 * adapters and the trace. Tests first let simulated time pass so that the configuration is fetched
 * and applied, and then read fields or logged lines. The hub is reached through a static instance,
 * so launches run one after another. The advertising id tests at the end need only a bare engine
 * on a data directory.
 */
#include "game/ads/RemoteValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <memory>
#include <string>

#include "app/runner.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "game/adnetworks/RecordingAdapters.h"
#include "game/ads/DeviceRamCheck.h"
#include "game/ads/NetCheckerUser.h"
#include "scenes/long_lived_objects.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

using engine::json::Value;
using game::RemoteValues;

namespace {

// Registered during static initialisation, so the name exists by the time a runner asks for it as
// its first scene. The recording adapters are what the casts in HubLaunch depend on.
const engine::SceneRegistration kHubScene("Test.Hub", [] {
  scenes::BuildLongLivedObjects(scenes::AdNetworks::kRecording);
});

// A launch whose remote configuration service serves `remoteJson` (the RemoteJsonValues
// member; a string is served as text, so it can be broken JSON).
class HubLaunch {
 public:
  // The file has to be complete before Start, because the launch reads it through the served
  // configuration path. Extra settings are set last, so a test can override anything that
  // ServedConfig or the lines before it put there.
  explicit HubLaunch(const Value& remoteJson, bool offline = false,
                     Value extraSettings = engine::json::Object{}) {
    std::string doc = engine::json::Write(Value(engine::json::Object{{"RemoteJsonValues", remoteJson}}));
    std::ofstream(dir_.path() / "remote.json") << doc;
    app::RunnerOptions o = testsupport::TestRun(dir_.str(), "Test.Hub", offline);
    o.settingsOverride = testsupport::ServedConfig((dir_.path() / "remote.json").string());
    for (auto& [k, v] : extraSettings.asObject())
      o.settingsOverride.Set(k, v);
    runner_ = std::make_unique<app::Runner>(o);
    runner_->Start();
  }
  void Seconds(double s) { runner_->Seconds(s); }
  RemoteValues& hub() { return *RemoteValues::Instance; }
  // The cast is unchecked. It holds because the test scene is built with AdNetworks::kRecording; a
  // scene with other adapters would make it undefined behaviour.
  game::RecordingAdmobAdapter& admob() {
    return static_cast<game::RecordingAdmobAdapter&>(*hub().AdmobManager);
  }
  game::RecordingMaxAdapter& max() { return static_cast<game::RecordingMaxAdapter&>(*hub().MAXManager); }
  engine::Trace& trace() { return runner_->trace(); }
  std::vector<std::string> Logs() {
    std::vector<std::string> out;
    for (auto& r : trace().Select("log"))
      out.push_back(r["text"].asString());
    return out;
  }
  // Compares whole lines and ignores order, so it proves that a step happened but not when.
  bool Logged(const std::string& text) {
    for (auto& l : Logs())
      if (l == text) return true;
    return false;
  }

 private:
  // Declared before runner_, so it is destroyed after it: the directory outlives the launch that
  // uses it.
  testsupport::TempDir dir_{"hub"};
  std::unique_ptr<app::Runner> runner_;
};

// The record as the offline configuration leaves it, for comparisons.
Value OfflineRecord() {
  // Starts from the record's own defaults and lays the offline file over them. Reading the real
  // file keeps the comparison valid when someone edits its values.
  game::RemoteValuesLoad r;
  std::string text;
  engine::ReadFile(engine::ContentPath("ads_offline.json"), text);
  engine::json::OverwriteFromText(r, text);
  return engine::json::ToValue(r);
}

// The parse status is dropped, so callers pass well-formed text here. Deliberately broken text is
// given to HubLaunch as a string Value instead.
Value Doc(const std::string& text) {
  return engine::json::Parse(text).value;
}

TEST(RemoteValues, AMemberChangesOnlyItsField) {
  HubLaunch launch(Doc(R"({"Main_Control_Switch":{"All_Banner_Status":false}})"));
  launch.Seconds(1);
  EXPECT_FALSE(launch.hub().All_Banners_Status);
  EXPECT_TRUE(launch.hub().All_Intersitial_Status);
  // The whole record is compared, not just the switch, so a member that was reset because the
  // served JSON left it out would fail here.
  Value expected = OfflineRecord();
  Value sw = expected["Main_Control_Switch"];
  sw.Set("All_Banner_Status", false);
  expected.Set("Main_Control_Switch", sw);
  EXPECT_EQ(engine::json::ToValue(launch.hub().LoadRemoteValues), expected);
}

TEST(RemoteValues, WakeSequenceLogsAppliesAndInitialisesBothNetworks) {
  HubLaunch launch(Doc(R"({"Interstitial_LoadingPanel":{"ShowPanel":true,"Interstitial_AdTimer":2}})"));
  launch.Seconds(1);
  for (const char* line :
       {"Initializing services...", "InitializeServices: Start", "InitializeServices: End",
        "Services initialized.", "Signing in anonymously...", "SignInAnonymously: Start",
        "SignInAnonymously: End", "Sign-in complete.", "Subscribing to FetchCompleted event.",
        "Initialize remote call: Start", "Initialize remote call: Ended", "Initialize ads: Start",
        "Initialize ads: End", "Config fetch completed.", "ThreadDispatcher init Started."})
    EXPECT_TRUE(launch.Logged(line)) << line;
  // The hub's wait comes out 0.3 s shorter than the served panel time: 2 gives 1.7.
  EXPECT_FLOAT_EQ(launch.hub().TimeAfterShowAd, 1.7f);
  EXPECT_TRUE(launch.admob().initialized);
  EXPECT_TRUE(launch.max().initialized);

  // A second fetch applies again and both networks say they already run.
  launch.hub().GetConfigAgain();
  // The repeated fetch needs time to arrive before its log lines can be looked for.
  launch.Seconds(1);
  EXPECT_TRUE(launch.Logged("Admob SDK Already Initialized"));
  EXPECT_TRUE(launch.Logged("MAX SDK Already Initialized"));
}

TEST(RemoteValues, OfflineAtWakeAppliesNothing) {
  HubLaunch launch(Doc(R"({"Main_Control_Switch":{"All_Banner_Status":false}})"), /*offline=*/true);
  launch.Seconds(1);
  // The file does serve false for this switch, so a true value here means that it was not applied.
  EXPECT_TRUE(launch.hub().All_Banners_Status);
  EXPECT_FALSE(launch.admob().initialized);
  EXPECT_FALSE(launch.max().initialized);
  EXPECT_FALSE(launch.hub().timerStartedDelayAdTimer);
  EXPECT_FALSE(launch.Logged("Initializing services..."));
  // The hub still survives scene loads.
  EXPECT_EQ(launch.hub().gameObject()->scene(), engine::Engine::Current()->dontDestroyScene());
}

TEST(RemoteValues, AdIdsFollowTheRecordUnlessEmptyAndTestAdsKeepsAdmobIds) {
  const char* ids = R"({"AdIds":{"AdmobIds":{"AdmobBannerId":"remote-admob-banner"},
                                 "MaxIds":{"MaxBannerId":"","MaxIntersitialId":"remote-max-inter"}}})";
  {
    // The inner scope ends this launch before the next one starts, so the static hub instance
    // belongs to one launch at a time.
    HubLaunch launch(Doc(ids));
    launch.Seconds(1);
    EXPECT_EQ(launch.admob().Admob_Banner_Id, "remote-admob-banner");
    EXPECT_EQ(launch.max().BannerAdUnitId, "max-banner-0001");  // empty keeps the adapter's own
    EXPECT_EQ(launch.max().InterstitialAdUnitId, "remote-max-inter");
  }
  HubLaunch test(Doc(ids), false, engine::json::Object{{"TestAds", true}});
  test.Seconds(1);
  // With TestAds on, the served Admob id is ignored and the adapter keeps its own, while the MAX
  // id is still taken from the record. The same setting turns on the debug logs.
  EXPECT_EQ(test.admob().Admob_Banner_Id, "ca-app-pub-0000000000000000/1000000001");
  EXPECT_EQ(test.max().InterstitialAdUnitId, "remote-max-inter");
  EXPECT_TRUE(test.hub().ShowDebugLogs);
}

TEST(RemoteValues, BrokenTextStopsTheApplyPathAndWrongTypesAreSkipped) {
  {
    // The object is never closed, so parsing fails between the Start and Ended lines. Neither
    // Ended nor the network initialisation that follows it is reached.
    HubLaunch launch(Value("{\"Main_Control_Switch\": {"));
    launch.Seconds(1);
    EXPECT_TRUE(launch.Logged("Initialize remote call: Start"));
    EXPECT_FALSE(launch.Logged("Initialize remote call: Ended"));
    EXPECT_FALSE(launch.admob().initialized);
  }
  // The text "no" stands where a boolean belongs, so that member is skipped and the switch keeps
  // true. Its sibling false is still applied and the networks still start, so one bad member does
  // not spoil the rest.
  HubLaunch launch(Doc(R"({"Main_Control_Switch":{"All_Banner_Status":"no","All_Rewarded_Status":false}})"));
  launch.Seconds(1);
  EXPECT_TRUE(launch.hub().All_Banners_Status);
  EXPECT_FALSE(launch.hub().All_Rewarded_Status);
  EXPECT_TRUE(launch.admob().initialized);
}

TEST(RemoteValues, RateUsTrigger) {
  HubLaunch launch(Doc("{}"));
  launch.Seconds(0.5);
  auto& hub = launch.hub();
  // Stands in for the real prompt and counts how often the hub opens it.
  struct Prompt : game::RateUsPrompt {
    int opened = 0;
    void RateUs() override { ++opened; }
  };
  auto* prompt = engine::GameObject::Create("RateUs")->AddComponent<Prompt>();
  RemoteValues::RateUsController = prompt;
  // A level is due when it is a multiple of the interval and the panel is enabled: 6 is due for 3,
  // 4 is not. An interval of 0 makes only level 0 due instead of dividing by zero. The sign does
  // not matter, so -3 accepts 6 and refuses 7. The last row matters because INT_MIN % -1 overflows
  // in C++, so that pair needs handling without a plain remainder.
  const struct {
    bool show;
    int every;
    int level;
    bool due;
  } cases[] = {{true, 3, 3, true},
               {true, 3, 6, true},
               {true, 3, 9, true},
               {true, 3, 4, false},
               {true, 5, 5, true},
               {true, 5, 10, true},
               {true, 5, 3, false},
               {true, 0, 0, true},
               {true, 0, 3, false},
               {true, -3, 6, true},
               {true, -3, 7, false},
               {false, 3, 3, false},
               // The most negative interval has no magnitude in an int: no overflow on the way.
               {true, INT_MIN, 5, false},
               {true, INT_MIN, 0, true},
               {true, INT_MIN, INT_MIN, true},
               {true, -1, INT_MIN, true}};
  for (auto c : cases) {
    hub.LoadRemoteValues.RateUs_Panel.ShowPanel = c.show;
    hub.LoadRemoteValues.RateUs_Panel.ShowAfterLevel = c.every;
    EXPECT_EQ(hub.RateUsDue(c.level), c.due) << c.every << " at " << c.level;
  }
  // With an interval of 3, level 6 opens the prompt and level 7 does not, hence one opening.
  hub.LoadRemoteValues.RateUs_Panel = {true, 3};
  hub.RateUs(6);
  hub.RateUs(7);
  EXPECT_EQ(prompt->opened, 1);
  engine::Destroy(prompt->gameObject());
  // Gives the destruction time to take effect before the registration is checked.
  launch.Seconds(0.1);
  EXPECT_FALSE(RemoteValues::RateUsController);  // the registration left with its object
  hub.RateUs(6);                                 // no controller: nothing happens
}

TEST(RemoteValues, DelayTimerCountsUnpausedGameTimeAndRestartsAfterConsumption) {
  HubLaunch launch(Doc(R"({"DelayAds_Work":{"DelayTimer":true,"AdsDelay_Timer":20},
                           "Initial_GearUpTimerWork":{"InitialTimer":false}})"));
  launch.Seconds(1);
  auto& hub = launch.hub();
  // The gate is open before any interstitial was shown, so the first one does not have to wait.
  EXPECT_TRUE(hub.ShowAdNow);
  EXPECT_TRUE(hub.InterstitialDelayGateOpen());
  // Consuming closes the gate and starts the 20 s count. The waits below add 10 s and 10.1 s of
  // running time, just over 20, and the 30 s between them would have opened the gate if paused
  // time counted.
  hub.ConsumeInterstitialDelay();
  EXPECT_FALSE(hub.ShowAdNow);
  EXPECT_FALSE(hub.InterstitialDelayGateOpen());
  launch.Seconds(10);
  engine::Time::timeScale(0);
  launch.Seconds(30);  // paused: does not count
  EXPECT_FALSE(hub.ShowAdNow);
  engine::Time::timeScale(1);
  launch.Seconds(10.1);
  EXPECT_TRUE(hub.ShowAdNow);
  // The count is back at zero once it completes, ready for the next consumption.
  EXPECT_FLOAT_EQ(hub.currentTimeDelayAdTimer, 0);
  // A direct call passes the closed gate.
  hub.ConsumeInterstitialDelay();
  hub.Direct_Interstitial_Call = true;
  EXPECT_TRUE(hub.InterstitialDelayGateOpen());
}

TEST(RemoteValues, GearUpStaysOffForItsLengthAndNeverReArms) {
  HubLaunch launch(Doc(R"({"Initial_GearUpTimerWork":{"InitialTimer":true,"InitialDelay_Timer":45}})"));
  launch.Seconds(1);  // the configuration arrives within the first second
  auto& hub = launch.hub();
  EXPECT_TRUE(hub.timerStartedInitialAdTimer);
  // The timer starts somewhere within the first second. At 45 s since launch it has therefore run
  // less than 45 s, and at 46.5 s at least 45.5 s, so both checks hold wherever in that second it
  // began.
  launch.Seconds(44);
  EXPECT_FALSE(hub.Initial_GearUp_Complete);
  launch.Seconds(1.5);
  EXPECT_TRUE(hub.Initial_GearUp_Complete);
  // Applying the same configuration again must not put a finished gear-up back to waiting.
  hub.GetConfigAgain();
  launch.Seconds(1);
  EXPECT_TRUE(hub.Initial_GearUp_Complete);
}

// Before any configuration (here: never, the launch is offline) the gate judges with the
// offline record's thresholds. It used to start at 0/0 and pass for good at the first request.
TEST(DeviceRamCheck, ABannerBeforeTheConfigurationMeetsTheOfflineThresholds) {
  HubLaunch launch(Doc("{}"), /*offline=*/true,
                   engine::json::Object{{"DeviceTotalMemoryBytes", int64_t(512) << 20}});
  launch.Seconds(0.5);
  auto& gate = *game::DeviceRamCheck::Instance;
  EXPECT_FLOAT_EQ(gate.deviceMemNeeded, launch.hub().LoadRemoteValues.Other_Varibles.Min_Total_RAM);
  // Guards the test itself: if the offline threshold fell to 512 or below, the refusal checked
  // next would no longer follow from the total.
  EXPECT_GT(gate.deviceMemNeeded, 512);
  launch.hub().Show_GamePlay_Banner_Ad();
  EXPECT_FALSE(gate.Ram_Ok);
  auto placements = launch.trace().Select("placement");
  // Stops here on an empty list, because calling back() on one is undefined.
  ASSERT_FALSE(placements.empty());
  EXPECT_EQ(placements.back()["result"].asString(), "refused:ram");
}

TEST(DeviceRamCheck, ThresholdsAndOncePassedStaysPassed) {
  // 2^33 bytes divided by 2^20 is 2^13, so a megabyte here is 1048576 bytes.
  EXPECT_FLOAT_EQ(game::DeviceRamCheck::BytesToMB(int64_t(1) << 33), 8192.0f);
  HubLaunch launch(Doc(R"({"Other_Varibles":{"Min_Total_RAM":3000,"Available_RAM_Threshold":500}})"), false,
                   engine::json::Object{{"DeviceTotalMemoryBytes", int64_t(2899) << 20},
                                        {"DeviceAvailableMemoryBytes", int64_t(4000) << 20}});
  launch.Seconds(1);
  auto* gate = game::DeviceRamCheck::Instance.get();
  ASSERT_NE(gate, nullptr);
  EXPECT_FLOAT_EQ(gate->deviceMemNeeded, 3000);
  // 2899 MB total is below the served 3000, so the gate stays shut although 4000 MB are free.
  EXPECT_FALSE(gate->Ram_Ok);
  EXPECT_FLOAT_EQ(gate->totalMemoryMB, 2899);

  auto& s = engine::Engine::Current()->settings();
  s.Set("DeviceTotalMemoryBytes", int64_t(4096) << 20);
  // Now the total passes at 4096 but 450 free is under 500, so the next check still fails. Raising
  // the free figure to 600 satisfies both.
  s.Set("DeviceAvailableMemoryBytes", int64_t(450) << 20);
  gate->Native_RAM_Check();
  EXPECT_FALSE(gate->Ram_Ok);
  s.Set("DeviceAvailableMemoryBytes", int64_t(600) << 20);
  gate->Native_RAM_Check();
  EXPECT_TRUE(gate->Ram_Ok);
  s.Set("DeviceAvailableMemoryBytes", int64_t(10) << 20);
  gate->Native_RAM_Check();
  EXPECT_TRUE(gate->Ram_Ok);
  EXPECT_FLOAT_EQ(gate->availableMemoryMB, 600);  // no measurement once passed
  // Judges the kept figures, 4096 and 600, against 3000 and 500. The 10 MB setting was never
  // measured, so the gate remains open.
  gate->RamCheck();                               // the figures alone can still close it
  EXPECT_TRUE(gate->Ram_Ok);
}

TEST(NetCheckerUser, PanelIsDrivenOnlyOnceArmedAndFreezesTheGame) {
  HubLaunch launch(Doc(R"({"Other_Varibles":{"Check_Device_Internet":true}})"));
  launch.Seconds(1);
  auto* panel = engine::GameObject::FindIncludingInactive("NoInternet");
  ASSERT_NE(panel, nullptr);
  // The connection is lost before the panel is armed, which separates knowing about the loss from
  // showing it.
  engine::Application::SetOffline(true);
  launch.Seconds(6);                  // the checker has probed: no connection
  EXPECT_FALSE(panel->activeSelf());  // not armed yet
  launch.hub().CheckInternet = true;  // an interstitial request passed its early gates
  launch.Seconds(0.1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  engine::Application::SetOffline(false);
  // The panel has set the time scale to 0 by now, yet the checker must still notice the
  // connection, so its probing cannot depend on scaled game time.
  launch.Seconds(6);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(game::NetCheckerUser::Instance->InternetAccess);
}

}  // namespace

namespace {
TEST(RemoteValues, AdvertisingIdIsCreatedOnceAndKept) {
  testsupport::TempDir dir("adid");
  std::string first;
  // Each round builds a new engine on the same directory and destroys it at the end of the round,
  // so the second can know the first id only from what was stored.
  for (int launch = 0; launch < 2; ++launch) {
    engine::EngineConfig cfg;
    cfg.dataDir = dir.str();
    engine::Engine e(cfg);
    auto id = RemoteValues::GetAdvertisingID();
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->size(), 36u);
    if (launch == 0)
      first = *id;
    else
      EXPECT_EQ(*id, first);
  }
  // Without a data directory there is nowhere to keep an id, and the result is empty instead of an
  // id that changes each run.
  engine::Engine noData;
  EXPECT_FALSE(RemoteValues::GetAdvertisingID().has_value());
}

// A fresh device's id comes from the run's seed: the same seed gives the same id.
TEST(RemoteValues, AFreshAdvertisingIdFollowsTheSeed) {
  // Each call uses a new directory, so no stored id can be found and the seed is the only thing
  // that differs between calls. A missing id becomes an empty string, which the length check below
  // catches.
  auto idFor = [](uint64_t seed) {
    testsupport::TempDir dir("adid");
    engine::EngineConfig cfg;
    cfg.dataDir = dir.str();
    cfg.seed = seed;
    engine::Engine e(cfg);
    return RemoteValues::GetAdvertisingID().value_or("");
  };
  std::string first = idFor(5);
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(idFor(5), first);
  EXPECT_NE(idFor(6), first);
}
}  // namespace
