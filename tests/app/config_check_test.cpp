/*
 * Feeds remote ad configuration documents to the lint and checks the problem lines and exit code
 * that come back. A table drives most of it, one document per case, with 0 for no problems, 1 for
 * problems found and 2 for a document that is not a JSON object. Separate tests cover the summary
 * built over a baseline and the command's own exit codes. The log's echo is a global switch, so
 * each test turns it off before calling the lint.
 */
#include "app/config_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings.h"

namespace {

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores. An empty problem list with a non-zero exit code leaves the
// wording unchecked.
struct LintCase {
  const char* name;
  const char* document;
  int exitCode;
  std::vector<std::string> problems;  // each expected as a whole line, in order
};
// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const LintCase& c, std::ostream* os) {
  *os << c.name;
}

class ConfigCheck : public ::testing::TestWithParam<LintCase> {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }
};

// The record may be an object or JSON text inside a string, and both forms appear. Problems are
// listed in the lint's order, not the document's: the banner case writes AdType before AdSize but
// expects AdSize first. That case gives 1 of 11 placements, so its last line names the other 10;
// adding a placement to the record changes both the count and the list.
const LintCase kCases[] = {
    {"Clean", R"({"RemoteJsonValues": {"Main_Control_Switch": {"All_Banner_Status": false}}})", 0, {}},
    {"RecordAsText", R"({"RemoteJsonValues": "{\"DelayAds_Work\": {\"AdsDelay_Timer\": 45}}"})", 0, {}},
    {"UnknownMemberWithItsSuggestion",
     R"({"RemoteJsonValues": {"Main_Control_Switch": {"All_Intersitial_Satus": true}}})",
     1,
     {"Main_Control_Switch.All_Intersitial_Satus: unknown member, ignored (did you mean "
      "\"All_Intersitial_Status\"?)"}},
    {"UnknownTopLevelRecord",
     R"({"RemoteJsonValues": {"Other_Variables": {}}})",
     1,
     {"Other_Variables: unknown member, ignored (did you mean \"Other_Varibles\"?)"}},
    {"WrongType",
     R"({"RemoteJsonValues": {"DelayAds_Work": {"DelayTimer": "yes", "AdsDelay_Timer": 30}}})",
     1,
     {"DelayAds_Work.DelayTimer: should be true or false, not a string"}},
    {"NegativeTimer",
     R"({"RemoteJsonValues": {"Initial_GearUpTimerWork": {"InitialTimer": true, "InitialDelay_Timer": -5}}})",
     1,
     {"Initial_GearUpTimerWork.InitialDelay_Timer: negative time -5"}},
    {"UnknownNetworkAndPosition",
     R"({"RemoteJsonValues": {"Banner": {
         "GamePlay_Banner": {"AdStatus": true, "AdType": "Applovin", "AdSize": "Huge", "BannerPosition": "Middle"}}}})",
     1,
     {"Banner.GamePlay_Banner.AdSize: unknown size \"Huge\" (Banner, Adaptive, Smart or Collapsible)",
      "Banner.GamePlay_Banner.AdType: unknown AdType \"Applovin\" (\"Admob\" or \"MAX\"): the hub would call "
      "MAX",
      "Banner.GamePlay_Banner.BannerPosition: unknown position \"Middle\": AdMob would show it at TopLeft, "
      "MAX at TopCenter",
      "Banner: 1 of the record's 11 placements; missing (they keep the hub's values): PrivacyPolicy_Banner, "
      "MainMenuScreen_Banner, VehicleSelection_Banner, ModeSelection_Banner, LevelSelection_Banner, "
      "IAPScreen_Banner, "
      "GameComplete_Banner, GameFail_Banner, GameTimeUp_Banner, PauseMenu_Banner"}},
    {"PositionAdmobHasNot",
     R"({"RemoteJsonValues": {"AdBreak_Interstitial": {"AdBreakSqaureBannerType": "Admob", "SquareBannerPosition": "CenterLeft"}}})",
     1,
     {"AdBreak_Interstitial.SquareBannerPosition: AdMob has no CenterLeft position: it would show at "
      "TopLeft"}},
    {"NoRemoteJsonValues",
     R"({"Main_Control_Switch": {"All_Banner_Status": true}})",
     1,
     {"RemoteJsonValues: not found: the hub would keep its offline configuration",
      "document: looks like the ad record itself; it should sit under \"RemoteJsonValues\" (checked as such "
      "below)"}},
    {"RecordTextNotJson", R"({"RemoteJsonValues": "{nope"})", 1, {}},
    {"NotJson", "{\"RemoteJsonValues\": ", 2, {}},
    {"NotAnObject", "[1, 2]", 2, {"document: should be a JSON object"}},
};

TEST_P(ConfigCheck, ProblemsAndExitCode) {
  const LintCase& c = GetParam();
  app::ConfigLint lint = app::LintRemoteConfig(c.document);
  EXPECT_EQ(lint.exitCode, c.exitCode);
  // Cases that fail on malformed JSON list no text, so the comparison is skipped for them. The
  // last check still requires at least one problem whenever the exit code is not 0, and none when
  // it is.
  if (!c.problems.empty()) {
    EXPECT_EQ(lint.problems, c.problems);
  }
  EXPECT_EQ(lint.problems.empty(), c.exitCode == 0);
}

INSTANTIATE_TEST_SUITE_P(Documents, ConfigCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LintCase>& info) {
                           // Yields names such as
                           // Documents/ConfigCheck.ProblemsAndExitCode/NegativeTimer, so a single
                           // document can be picked with a test filter.
                           return std::string(info.param.name);
                         });

TEST(ConfigCheckSummary, SaysWhatTheHubEndsUpWithOverItsBaseline) {
  engine::Log::SetEcho(false);
  std::string baseline;
  // Uses the real bundled baseline, so the expectations below depend on its content: its banner
  // switch has to be on.
  ASSERT_TRUE(engine::ReadFile(engine::ContentPath("ads_offline.json"), baseline));
  app::ConfigLint lint = app::LintRemoteConfig(
      R"({"RemoteJsonValues": {"Main_Control_Switch": {"All_Rewarded_Status": false},
          "Interstitial": {"PauseButton_Interstitial": {"AdStatus": false}}}})",
      baseline);
  // Stops the test here if the summary is too short, since summary[0] is read next.
  ASSERT_GE(lint.summary.size(), 5u);
  // The document sets only the rewarded switch. Rewarded off together with banner on shows that it
  // is merged over the baseline, member by member, and does not replace the whole record.
  EXPECT_NE(lint.summary[0].find("rewarded off"), std::string::npos) << lint.summary[0];
  EXPECT_NE(lint.summary[0].find("banner on"), std::string::npos) << "the baseline's switch stays";
  // Without this flag the loop would pass silently if the interstitial line vanished or its prefix
  // changed.
  bool sawInterstitials = false;
  for (const std::string& line : lint.summary)
    if (line.starts_with("Interstitial placements:")) {
      sawInterstitials = true;
      EXPECT_NE(line.find("1 off"), std::string::npos) << line;
    }
  EXPECT_TRUE(sawInterstitials);
}

TEST(ConfigCheckCommand, AnUnreadableFileExitsTwo) {
  engine::Log::SetEcho(false);
  EXPECT_EQ(app::ConfigCommand({"config", "check", "/nonexistent/remote.json"}), 2);
  EXPECT_EQ(app::ConfigCommand({"config"}), 2);
  // The bundled remote configuration has to pass the lint, so an edit to that file that introduces
  // a problem fails this test.
  EXPECT_EQ(app::ConfigCommand({"config", "check", engine::ContentPath("remote_config.json")}), 0);
}

}  // namespace
