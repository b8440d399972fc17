/*
 * Checks what the GameAnalytics calls leave in the engine's trace. Each test makes its calls and
 * then reads the "analytics" records back through the fixture's Records(), which keeps just type,
 * name and params. Order matters: a design event needs Initialize() first, and an impression needs
 * its subscription first, while error events pass at any time.
 */
#include "sdk/analytics/GameAnalytics.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/json.h"
#include "engine/settings.h"
#include "support/engine_fixture.h"

using engine::json::Object;
using engine::json::Value;
using namespace sdk;

namespace {

class GameAnalyticsTest : public testsupport::EngineTest {
 protected:
  // Rebuilding each record from three fields drops the rest, such as the frame number, so that
  // whole lists can be compared with ==.
  std::vector<Value> Records() {
    std::vector<Value> out;
    for (auto& r : engine_.trace().Select("analytics"))
      out.push_back(Object{{"type", r["type"]}, {"name", r["name"]}, {"params", r["params"]}});
    return out;
  }
};

TEST_F(GameAnalyticsTest, EventsBeforeInitialiseAreDroppedWithAWarningButErrorsGo) {
  // Comes before any Initialize(), so it leaves no record but a warning in the log that names the
  // event.
  GameAnalytics::NewDesignEvent("Game_Start");
  GameAnalytics::NewErrorEvent(GAErrorSeverity::kError, "boom");
  auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["type"].asString(), "error");
  bool warned = false;
  for (auto& line : LogTexts())
    warned |= line == "GameAnalytics is not initialised yet; design event \"Game_Start\" dropped";
  EXPECT_TRUE(warned);
}

TEST_F(GameAnalyticsTest, EventForms) {
  // The secret key is the one key this test sets, and the initialize record below still says
  // hasKeys false. The value also serves as the text to search the trace for at the end.
  engine_.settings().Set("GameAnalyticsSecretKey", "s3cret");
  GameAnalytics::Initialize();
  // The second call must add nothing; `expected` holds a single initialize record.
  GameAnalytics::Initialize();
  GameAnalytics::NewDesignEvent("Play_Button");
  GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "Level_1");
  // The longer form keeps "Task" as the name and puts the rest into params: "2.5" becomes
  // progression02 and 7 the score.
  GameAnalytics::NewProgressionEvent(GAProgressionStatus::Fail, "Task", "2.5", 7);
  // The empty item id must still show up in params as an empty string rather than be left out.
  GameAnalytics::NewResourceEvent(GAResourceFlowType::Sink, "Coins", 12.5f, "Shop", "");
  GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::RewardedVideo, "Admob", "Rewarded");
  std::vector<Value> expected{
      Object{{"type", "initialize"}, {"name", ""}, {"params", Object{{"hasKeys", false}}}},
      Object{{"type", "design"}, {"name", "Play_Button"}, {"params", Object{}}},
      Object{{"type", "progression"}, {"name", "Level_1"}, {"params", Object{{"status", "Start"}}}},
      Object{{"type", "progression"},
             {"name", "Task"},
             {"params", Object{{"status", "Fail"}, {"progression02", "2.5"}, {"score", 7}}}},
      Object{{"type", "resource"},
             {"name", "Coins"},
             {"params", Object{{"flow", "Sink"}, {"amount", 12.5f}, {"itemType", "Shop"}, {"itemId", ""}}}},
      Object{{"type", "ad"},
             {"name", "Show"},
             {"params",
              Object{{"adType", "RewardedVideo"}, {"adSdkName", "Admob"}, {"placement", "Rewarded"}}}}};
  // Compares the whole list, so a missing, extra or reordered record fails too.
  EXPECT_EQ(Records(), expected);
  // Keys are never written out, only whether they are set.
  for (auto& r : engine_.trace().records())
    EXPECT_EQ(engine::json::Write(r).find("s3cret"), std::string::npos);
}

TEST_F(GameAnalyticsTest, ImpressionsAreReportedOnlyOnceSubscribed) {
  MaxAdInfo info{0.01, "AppLovin", "max-inter-0001", "INTER"};
  AdValue value{"USD", 5000};
  // Neither source is subscribed yet, so these two reports must leave no trace.
  GameAnalytics::ReportMaxImpression(info);
  GameAnalytics::ReportAdMobImpression("unit-a", value);
  GameAnalytics::SubscribeMaxImpressions();
  // Subscribing again must neither add a second "impressions" record nor double the impressions
  // that follow.
  GameAnalytics::SubscribeMaxImpressions();
  GameAnalytics::SubscribeAdMobImpressions("unit-a");
  GameAnalytics::SubscribeAdMobImpressions("unit-a");
  GameAnalytics::ReportMaxImpression(info);
  GameAnalytics::ReportAdMobImpression("unit-a", value);
  // AdMob subscriptions count per ad unit; unit-b has none, so this report is dropped.
  GameAnalytics::ReportAdMobImpression("unit-b", value);
  std::vector<std::string> seen;
  for (auto& r : Records())
    seen.push_back(r["type"].asString() + ":" + r["name"].asString());
  EXPECT_EQ(seen, (std::vector<std::string>{"impressions:MAX", "impressions:AdMob", "impression:MAX",
                                            "impression:AdMob"}));
  // Index 3 is the AdMob impression, after two subscriptions and the MAX impression. The amount
  // stays in micros: 5000 is 0.005 USD.
  EXPECT_EQ(Records()[3]["params"]["valueMicros"], Value(5000));
}

}  // namespace
