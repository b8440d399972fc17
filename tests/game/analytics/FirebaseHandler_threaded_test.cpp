// Firebase start-up in a launch: the dependency check's continuation runs on the SDK's
// worker thread, the remote values follow on the main thread, and the delay-ads timer takes
// the Firebase length only when the values come after the hub applied its configuration.
#include "game/analytics/FirebaseHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "analytics_launch.h"
#include "engine/json.h"

using analyticstest::AnalyticsLaunch;
using engine::json::Object;
using engine::json::Value;
using game::FirebaseHandler;

namespace {

// Leaves out the start-up records, such as dependencies and remoteconfig, so tests compare only
// the events that were sent.
std::vector<std::string> FirebaseEvents(AnalyticsLaunch& launch) {
  std::vector<std::string> out;
  for (const Value& r : launch.Analytics(0, "Firebase"))
    if (r["type"].asString() == "event") out.push_back(r["name"].asString());
  return out;
}

// A text that was never logged gives records.size(), which ranks after every real record. In the
// order checks below, a missing first text therefore fails the comparison.
size_t LogIndex(AnalyticsLaunch& launch, const std::string& text) {
  const auto& records = launch.trace().records();
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i]["kind"].asString() == "log" && records[i]["text"].asString() == text) return i;
  return records.size();
}

TEST(FirebaseHandler, EventsBeforeInitialisationAreDroppedAndTheRemoteValuesAreRead) {
  AnalyticsLaunch launch;
  // Two frames are enough for the hub to exist but not for Firebase to finish starting, which is
  // the window this test needs.
  launch.Frames(2);
  FirebaseHandler& firebase = *FirebaseHandler::Instance;
  EXPECT_FALSE(firebase.firebaseInitialized());
  launch.hub().Log_CustomFireBase_Event("Early");
  launch.hub().LogGameStart();  // GameAnalytics and AppMetrica still get theirs
  // Lets the dependency check and the remote fetch complete, after which events are accepted.
  launch.Seconds(1);
  ASSERT_TRUE(firebase.firebaseInitialized());
  EXPECT_NE(firebase.app(), nullptr);
  launch.hub().Log_CustomFireBase_Event("Late");
  // Early is gone for good: it was not queued and sent once Firebase came up.
  EXPECT_EQ(FirebaseEvents(launch), std::vector<std::string>{"Late"});
  EXPECT_EQ(launch.Analytics(0, "GameAnalytics").back()["name"].asString(), "Game_Start");

  std::vector<std::string> steps;
  for (const Value& r : launch.Analytics(0, "Firebase"))
    steps.push_back(r["type"].asString() + ":" + r["name"].asString());
  // The order matters: defaults are set before the fetch, and fetched values are activated before
  // they are read. Neither Early nor Game_Start appears among the steps.
  EXPECT_EQ(steps, (std::vector<std::string>{"dependencies:Available", "collection:", "remoteconfig:defaults",
                                             "remoteconfig:fetch", "remoteconfig:activate", "event:Late"}));
  // No source is configured in this launch, so these are the values read after a fetch that
  // succeeded.
  EXPECT_FLOAT_EQ(FirebaseHandler::adTimer, 30);
  EXPECT_FALSE(FirebaseHandler::variationB);
  EXPECT_TRUE(launch.Logged("RemoteFireBase variationB BoolFalse"));
  EXPECT_TRUE(launch.Logged("RemoteFireBase Timer Float30"));
}

TEST(FirebaseHandler, RemoteValuesFromTheConfiguredSource) {
  testsupport::TempDir dir("firebase");
  // variationB is served as the text "true" instead of a JSON boolean, and must still be read as
  // true.
  std::ofstream(dir.path() / "values.json") << R"({"variationB": "true", "adTimer": 12.5})";
  AnalyticsLaunch launch(Object{{"FirebaseRemoteSource", (dir.path() / "values.json").string()}});
  launch.Seconds(1);
  EXPECT_TRUE(FirebaseHandler::variationB);
  EXPECT_FLOAT_EQ(FirebaseHandler::adTimer, 12.5f);
  EXPECT_TRUE(launch.Logged("RemoteFireBase variationB BoolTrue"));
  EXPECT_TRUE(launch.Logged("RemoteFireBase Timer Float12.5"));
}

TEST(FirebaseHandler, AFailedFetchKeepsTheDefaultsAndEventsStillGo) {
  // Two ways to fail: an empty entry leaves the file missing, and the other is valid JSON but an
  // array where an object is needed.
  for (const char* contents : {"", "[1, 2]"}) {
    testsupport::TempDir dir("firebase");
    std::string path = (dir.path() / "values.json").string();
    if (*contents) std::ofstream(path) << contents;  // else the file is missing
    AnalyticsLaunch launch(Object{{"FirebaseRemoteSource", path}});
    launch.Seconds(1);
    EXPECT_TRUE(FirebaseHandler::Instance->firebaseInitialized()) << contents;
    // The values are read only after a successful fetch, so the timer stays at 0 and does not take
    // the 30 seen in the launch without a source. The absent log line below confirms that the
    // reading step did not run.
    EXPECT_FLOAT_EQ(FirebaseHandler::adTimer, 0) << contents;
    EXPECT_FALSE(launch.Logged("RemoteFireBase Timer Float0")) << contents;
    launch.hub().LogGameStart();
    EXPECT_EQ(FirebaseEvents(launch), std::vector<std::string>{"Game_Start"}) << contents;
  }
}

TEST(FirebaseHandler, UnavailableDependenciesLeaveFirebaseOffForTheRun) {
  // The setting makes the dependency check itself fail, which is a step earlier than a failed
  // fetch.
  AnalyticsLaunch launch(Object{{"FirebaseDependencies", "unavailable"}});
  launch.Seconds(2);
  EXPECT_FALSE(FirebaseHandler::Instance->firebaseInitialized());
  EXPECT_EQ(FirebaseHandler::Instance->app(), nullptr);
  EXPECT_TRUE(launch.Logged("Could not resolve all Firebase dependencies: UnavailableOther"));
  launch.hub().LogGameStart();
  EXPECT_TRUE(FirebaseEvents(launch).empty());
  EXPECT_FLOAT_EQ(FirebaseHandler::adTimer, 0);
  std::vector<std::string> types;
  for (const Value& r : launch.Analytics(0, "Firebase"))
    types.push_back(r["type"].asString());
  // One record for the whole run: after the failed check there is no collection, no remote
  // configuration and no event.
  EXPECT_EQ(types, std::vector<std::string>{"dependencies"});
}

// The hub's configuration asks for the Firebase length; Firebase serves 12 s.
class AdTimerOrder : public ::testing::Test {
 protected:
  // The two latencies decide which side arrives first, and that is the only difference between the
  // tests below. The values file is written here, before the launch that reads it is constructed.
  Value Settings(double firebaseLatency, double hubLatency) {
    std::ofstream(dir_.path() / "values.json") << R"({"variationB": false, "adTimer": 12})";
    return Object{{"FirebaseRemoteSource", (dir_.path() / "values.json").string()},
                  {"FirebaseLatencySeconds", firebaseLatency},
                  {"RemoteConfigLatencySeconds", hubLatency}};
  }
  Value Remote() {
    // The hub's own delay of 20 s differs from Firebase's 12 s on purpose, so the length found
    // later tells which source won. Gear-up is off to keep it out of the interstitial gate.
    return engine::json::Parse(R"({"Other_Varibles":{"FireBase_AB_Test":true},
                                   "DelayAds_Work":{"DelayTimer":true,"AdsDelay_Timer":20},
                                   "Initial_GearUpTimerWork":{"InitialTimer":false}})")
        .value;
  }
  testsupport::TempDir dir_{"adtimer"};
};

TEST_F(AdTimerOrder, ValuesAfterTheHubsApplyStartTheDelayTimerWithTheirLength) {
  // Firebase answers after 0.1 s and the hub's configuration after 0.05 s, so the hub applies
  // first.
  AnalyticsLaunch launch(Settings(0.1, 0.05), Remote());
  launch.Seconds(2);
  auto& hub = launch.hub();
  // Confirms the intended order before anything else, as the checks below would prove nothing
  // about it otherwise.
  ASSERT_LT(LogIndex(launch, "Initialize remote call: Ended"),
            LogIndex(launch, "RemoteFireBase Timer Float12"));
  EXPECT_TRUE(hub.FireBase_Quorl_Ad_Timer);
  EXPECT_TRUE(hub.timerStartedDelayAdTimer);
  EXPECT_FLOAT_EQ(hub.timeToCompleteDelayAdTimer, 12);
  // Only 2 s have passed, so the 12 s timer has not completed: the gate is open because nothing
  // has consumed it yet.
  EXPECT_TRUE(hub.ShowAdNow);
  // From here the count starts again: 11.5 s is short of 12 and 12.1 s is past it, which pins the
  // length to Firebase's value, not the hub's 20.
  hub.ConsumeInterstitialDelay();
  launch.Seconds(11.5);
  EXPECT_FALSE(hub.ShowAdNow);
  launch.Seconds(0.6);
  EXPECT_TRUE(hub.ShowAdNow);
}

// Values that came before the hub applied its configuration used to start nothing, leaving
// the timer off (and, once an interstitial consumed the construction value, every ordinary
// interstitial refused) for the whole launch. Now the apply starts it with their length.
TEST_F(AdTimerOrder, ValuesBeforeTheHubsApplyStartItWhenTheConfigurationComes) {
  // The order is reversed: Firebase's values are in after 0.01 s, long before the hub's
  // configuration at 0.5 s.
  AnalyticsLaunch launch(Settings(0.01, 0.5), Remote());
  launch.Seconds(3);
  auto& hub = launch.hub();
  ASSERT_LT(LogIndex(launch, "RemoteFireBase Timer Float12"),
            LogIndex(launch, "Initialize remote call: Start"));
  EXPECT_TRUE(hub.FireBase_Quorl_Ad_Timer);
  EXPECT_TRUE(hub.timerStartedDelayAdTimer);
  EXPECT_FLOAT_EQ(hub.timeToCompleteDelayAdTimer, 12);
  EXPECT_TRUE(hub.ShowAdNow);
  // Closing the gate and seeing it open again after 12.5 s shows that the timer is really running.
  // With the hub's 20 s it would still be shut at that point.
  hub.ConsumeInterstitialDelay();
  EXPECT_FALSE(hub.InterstitialDelayGateOpen());
  launch.Seconds(12.5);
  EXPECT_TRUE(hub.ShowAdNow);
  EXPECT_TRUE(hub.InterstitialDelayGateOpen());
}

}  // namespace
