// A headless script against the game: a first launch in the consent region where the player
// refuses consent, then a rewarded video through MAX and one through the fail-over to AdMob.
// The trace shows the consent each SDK got and one reward per video.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/json.h"
#include "engine/trace.h"
#include "sdk/ads/SimulatedPlayer.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

TEST(MaxScripts, RefusedConsentThenAVideoThroughMaxAndOneThroughTheFailOver) {
  testsupport::TempDir dir("max-script");
  app::RunnerOptions o = testsupport::TestRun(dir.str(), "Splash", false);
  o.settingsOverride = engine::json::Object{
      {"Reachability", "lan"},
      {"DeviceTotalMemoryBytes", int64_t(8) << 30},
      {"DeviceAvailableMemoryBytes", int64_t(2) << 30},
      {"AdmobSimulation", engine::json::Object{{"Default", engine::json::Object{{"FillRate", 1}}}}},
      // MAX's rewarded unit takes 20 s to fill: the second video finds none ready.
      {"MaxSimulation",
       engine::json::Object{{"Default", engine::json::Object{{"FillRate", 1}}},
                            {"Units", engine::json::Object{{"max-rewarded-0001",
                                                            engine::json::Object{{"LatencySeconds", 20}}}}}}},
      {"ConsentSimulation", engine::json::Object{{"Region", "EEA"}, {"Choice", "reject-all"}}}};
  o.scriptText = R"(
wait 25
expect pref Consent_isEurArea 1
expect pref Consent_isPersonalized 0
ads watch
placement ShopPanelFreeCoins_Rewarded_Ad
wait 16
placement ShopPanelFreeCoins_Rewarded_Ad
wait 17
)";
  app::Runner runner(o);
  ASSERT_EQ(runner.Run(), 0) << runner.error();

  std::vector<std::string> consent;
  for (auto& r : runner.trace().records()) {
    std::string kind = r["kind"].asString();
    if (kind == "adsdk" && r["event"].asString() == "consent")
      consent.push_back("MAX " + r["detail"].asString());
    if (kind == "analytics" && r["type"].asString() == "consent")
      consent.push_back("Firebase " + r["params"]["AdPersonalization"].asString());
    if (kind == "analytics" && r["type"].asString() == "thirdpartysharing")
      consent.push_back("Adjust " + r["params"]["granular"]["google_dma"]["ad_personalization"].asString());
  }
  EXPECT_EQ(consent, (std::vector<std::string>{"Firebase Denied", "Adjust 0", "MAX denied"}));

  std::vector<std::string> shows;
  for (auto& r : runner.trace().Select("ad"))
    if (r["call"].asString() == "ShowRewardedAd")
      shows.push_back(r["network"].asString() + " " + r["detail"].asString());
  EXPECT_EQ(shows, (std::vector<std::string>{"MAX shown", "MAX fail-over", "Admob shown"}));
  EXPECT_EQ(runner.trace().Select("reward").size(), 2u) << "one reward each";
}

// A person at the window answers a MAX video: closed after its end it pays, closed early not.
TEST(MaxWindow, APersonClosesTheVideoAndOnlyAWatchedOnePays) {
  testsupport::TempDir dir("max-window");
  app::RunnerOptions o = testsupport::TestRun(dir.str(), "Splash", false);
  o.settingsOverride = engine::json::Object{
      {"Reachability", "lan"},
      {"DeviceTotalMemoryBytes", int64_t(8) << 30},
      {"DeviceAvailableMemoryBytes", int64_t(2) << 30},
      {"MaxSimulation", engine::json::Object{{"Default", engine::json::Object{{"FillRate", 1}}}}}};
  app::Runner runner(o);
  runner.Start();
  sdk::SimulatedPlayer::LeaveToPerson(true);
  runner.Seconds(4);
  auto exec = [&](const std::string& line) {
    ASSERT_TRUE(runner.Exec(line)) << line << ": " << runner.error();
  };
  exec("placement ShopPanelFreeCoins_Rewarded_Ad");
  runner.Seconds(1.5);
  exec("expect active MaxFullScreen/Ad");
  exec("expect text MaxFullScreen/Ad/Card/Countdown \"Reward in 14 s\"");
  runner.Seconds(14);
  exec("expect active MaxFullScreen/Ad");  // the person closes it
  exec("click MaxFullScreen/Ad/Close");
  runner.Frames(2);
  exec("expect active MaxFullScreen/Ad false");
  EXPECT_EQ(runner.trace().Select("reward").size(), 1u);

  runner.Seconds(2);
  exec("placement ShopPanelFreeCoins_Rewarded_Ad");
  runner.Seconds(1);
  exec("click MaxFullScreen/Ad/Close");
  runner.Seconds(16);
  EXPECT_EQ(runner.trace().Select("reward").size(), 1u) << "closed early: no reward";
}

// A person at the window answers the form: switching every purpose on and saving is the same
// as accepting all; the form waits for them meanwhile.
TEST(ConsentForm, APersonSwitchesEachPurposeAndSaves) {
  testsupport::TempDir dir("consent-form");
  app::RunnerOptions o = testsupport::TestRun(dir.str(), "Splash", false);
  o.settingsOverride = engine::json::Object{{"Reachability", "lan"},
                                            {"ConsentSimulation", engine::json::Object{{"Region", "EEA"}}}};
  app::Runner runner(o);
  runner.Start();
  sdk::SimulatedPlayer::LeaveToPerson(true);
  runner.Seconds(5);
  auto exec = [&](const std::string& line) {
    ASSERT_TRUE(runner.Exec(line)) << line << ": " << runner.error();
  };
  exec("expect active ConsentFormCanvas/ConsentForm");
  exec("expect text ConsentFormCanvas/ConsentForm/Box/Purpose1/Toggle/Text Off");
  for (int purpose : {1, 2, 3, 4, 7, 9, 10, 10})
    exec("click ConsentFormCanvas/ConsentForm/Box/Purpose" + std::to_string(purpose) + "/Toggle");
  runner.Frames(1);
  exec("expect text ConsentFormCanvas/ConsentForm/Box/Purpose1/Toggle/Text On");
  exec("expect text ConsentFormCanvas/ConsentForm/Box/Purpose10/Toggle/Text Off");
  exec("click ConsentFormCanvas/ConsentForm/Box/Purpose10/Toggle");
  exec("click ConsentFormCanvas/ConsentForm/Box/Save");
  runner.Frames(2);
  exec("expect active ConsentFormCanvas/ConsentForm false");
  exec("expect pref IABTCF_PurposeConsents 11110010110");
  std::vector<std::string> firebase;
  for (auto& r : runner.trace().Select("analytics"))
    if (r["type"].asString() == "consent") firebase.push_back(r["params"]["AdPersonalization"].asString());
  EXPECT_EQ(firebase, std::vector<std::string>{"Granted"});
}

}  // namespace
