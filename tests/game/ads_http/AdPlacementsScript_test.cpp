// A headless script asks for placements the way screens do, against a configuration served
// over HTTP from 127.0.0.1, and the trace says what became of each request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/json.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "scenes/long_lived_objects.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace {

using engine::json::Value;

// The recording networks stand in for real ad SDKs and write each call to the trace, which the
// last check of the test reads.
const engine::SceneRegistration kScene("Test.PlacementsOverHttp",
                                       [] { scenes::BuildLongLivedObjects(scenes::AdNetworks::kRecording); });

// Each placement is set up for one outcome: GameOver_SquareBanner is off, PauseButton_Interstitial
// is limited by level, and the play interstitial has neither limit. Gear-up is off so that it
// cannot refuse interstitials, while the 30 s delay is on to refuse the second one.
constexpr const char* kServedConfig = R"({"RemoteJsonValues":{
  "Banner":{"GamePlay_Banner":{"AdStatus":true,"AdType":"Admob","AdSize":"Adaptive","BannerPosition":"BottomLeft"}},
  "SquareBanner":{"GameOver_SquareBanner":{"AdStatus":false,"AdType":"MAX","SqaureBannerPosition":"Center"}},
  "Rewarded":{"DirectControlled_Rewarded":{"AdStatus":false,"AdType":"MAX"},
              "UnlockMission_Rewarded":{"AdStatus":true,"AdType":"Admob"},
              "Revive_Rewarded":{"AdStatus":true,"AdType":"MAX"}},
  "Interstitial":{"PauseButton_Interstitial":{"AdStatus":true,"AdType":"MAX","AdByLevel":true,"AdByLevelNumber":3},
                  "MainMenuPlay_Interstitial":{"AdStatus":true,"AdType":"MAX","AdByLevel":false,"AdByLevelNumber":0}},
  "DelayAds_Work":{"DelayTimer":true,"AdsDelay_Timer":30},
  "Initial_GearUpTimerWork":{"InitialTimer":false},
  "Interstitial_LoadingPanel":{"ShowPanel":true,"Interstitial_AdTimer":1.5}
}})";

// The first wait lets the configuration arrive. The ads command sets how later videos end, so the
// first two rewarded ads are watched and whatever follows is closed. The wait after the first play
// interstitial covers its loading panel, and the second request then comes well inside the 30 s
// delay.
constexpr const char* kScript = R"(
wait 1
placement Show_GamePlay_Banner_Ad
placement Show_GameOver_SquareBanner_Ad
ads watch
placement DirectControlled_Rewarded_Ad "Vehicle_Selection_WatchVideo _Unlock_Truck"
placement UnlockMission_Rewarded_Ad
ads close
placement Revive_Rewarded_Ad
placement PauseButton_Interstitial_Ad
placement MainMenuPlay_Interstitial_Ad
wait 2
placement MainMenuPlay_Interstitial_Ad
wait 2
)";

TEST(AdPlacementsScript, PlacementsRequestedByAScriptAgainstAServedConfiguration) {
  testsupport::LocalHttpServer server;
  // The route is added before Start, so the address handed to the launch already answers.
  server.server().Get("/config", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kServedConfig, "application/json");
  });
  std::string base = server.Start();
  testsupport::TempDir dir("placements-http");
  app::RunnerOptions o;
  o.dataDir = dir.str();
  o.firstScene = "Test.PlacementsOverHttp";
  // The trace has to be kept, since the checks read it after the run has ended.
  o.keepTrace = true;
  o.echoLogs = false;
  o.scriptText = kScript;
  // The device reports 4 GB in total and 1 GB free, so that the memory gate does not refuse the
  // placements under test.
  o.settingsOverride = engine::json::Object{{"RemoteConfigSource", base + "/config"},
                                            {"Reachability", "lan"},
                                            {"DeviceTotalMemoryBytes", int64_t(4) << 30},
                                            {"DeviceAvailableMemoryBytes", int64_t(1) << 30}};
  app::Runner runner(o);
  ASSERT_EQ(runner.Run(), 0) << runner.error();

  std::vector<std::string> placements;
  for (auto& r : runner.trace().Select("placement"))
    placements.push_back(r["op"].asString() + " " + r["placement"].asString() + " " + r["result"].asString());
  // There are nine results for eight requests, because the first play interstitial is traced
  // twice: delayed while the loading panel shows, then again when it reaches MAX.
  // DirectControlled_Rewarded goes through although its served AdStatus is false, and its traced
  // name is the script's argument with _DC_Rewarded added.
  EXPECT_EQ(
      placements,
      (std::vector<std::string>{
          "Show_GamePlay_Banner_Ad GamePlay_Banner network:Admob",
          "Show_GameOver_SquareBanner_Ad GameOver_SquareBanner refused:status",
          "DirectControlled_Rewarded_Ad Vehicle_Selection_WatchVideo _Unlock_Truck_DC_Rewarded network:MAX",
          "UnlockMission_Rewarded_Ad UnlockMission_Rewarded network:Admob",
          "Revive_Rewarded_Ad Revive_Rewarded network:MAX",
          "PauseButton_Interstitial_Ad PauseButton_Interstitial refused:level",
          "MainMenuPlay_Interstitial_Ad MainMenuPlay_Interstitial delayed",
          "MainMenuPlay_Interstitial_Ad MainMenuPlay_Interstitial network:MAX",
          // the delay timer's 30 s have not passed since the first show
          "MainMenuPlay_Interstitial_Ad MainMenuPlay_Interstitial refused:delay",
      }));

  // Watched videos reward; the closed one does not.
  std::vector<std::string> rewards;
  // Revive_Rewarded is missing because it ran after ads close: it reached the network but earned
  // nothing.
  for (auto& r : runner.trace().Select("reward"))
    rewards.push_back(r["placement"].asString());
  EXPECT_EQ(rewards, (std::vector<std::string>{"Vehicle_Selection_WatchVideo _Unlock_Truck_DC_Rewarded",
                                               "UnlockMission_Rewarded"}));

  std::vector<std::string> shows;
  for (auto& r : runner.trace().Select("ad")) {
    std::string call = r["call"].asString();
    // Keeps only the calls that put an ad on screen, so other adapter calls do not enter the
    // comparison.
    if (call.starts_with("Show") || call.starts_with("Request"))
      shows.push_back(r["network"].asString() + " " + call + " " + r["detail"].asString());
  }
  // Refused placements leave no entry here, which shows they were stopped before reaching a
  // network. The two requests for the play interstitial produce a single show.
  EXPECT_EQ(shows, (std::vector<std::string>{"Admob RequestBannerAd AdaptiveLandscape BottomLeft",
                                             "MAX ShowRewardedAd watch", "Admob ShowRewardedAd watch",
                                             "MAX ShowRewardedAd close", "MAX ShowInterstitial close"}));
}

}  // namespace
