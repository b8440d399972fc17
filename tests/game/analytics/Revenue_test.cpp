// Ad revenue as AppMetrica and Adjust receive it, and the consent Adjust and Firebase get.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/object.h"
#include "game/analytics/AdjustHandler.h"
#include "game/analytics/AppmetricaAnalytics.h"
#include "game/analytics/FirebaseHandler.h"
#include "support/engine_fixture.h"

using engine::json::Object;
using engine::json::Value;
using game::AdjustHandler;
using game::AppmetricaAnalytics;
using Format = game::AppmetricaAnalytics::AdFormat;

namespace {

class Revenue : public testsupport::EngineTest {
 protected:
  // Returns only the params of the matching records, in the order they were sent. Selecting by
  // type as well keeps the two services' revenue records apart, since Adjust calls its type
  // adrevenue and AppMetrica revenue.
  std::vector<Value> Records(const std::string& backend, const std::string& type) {
    std::vector<Value> out;
    for (auto& r : engine_.trace().Select("analytics"))
      if (r["backend"].asString() == backend && r["type"].asString() == type) out.push_back(r["params"]);
    return out;
  }
};

// The formats are plain integers cast to the enum, so the table can also try values such as -1 and
// 6, which must fall back to Other. Format 4 gives Other too, while 5 gives Native, so the mapping
// is not a simple range check.
TEST(AppmetricaAnalytics, AdTypesFollowTheTableAndUnknownFormatsAreOther) {
  using sdk::AppMetricaAdType;
  const struct {
    int format;
    AppMetricaAdType type;
  } cases[] = {{0, AppMetricaAdType::Banner},       {1, AppMetricaAdType::Mrec},
               {2, AppMetricaAdType::Interstitial}, {3, AppMetricaAdType::Rewarded},
               {4, AppMetricaAdType::Other},        {5, AppMetricaAdType::Native},
               {6, AppMetricaAdType::Other},        {-1, AppMetricaAdType::Other}};
  for (auto c : cases)
    EXPECT_EQ(AppmetricaAnalytics::GetAdType(static_cast<Format>(c.format)), c.type) << c.format;
}

// The value is given in EUR, yet both services must report USD with the amount unconverted:
// 1234567 micros become about 1.234567.
TEST_F(Revenue, AdMobMicrosAreSinglePrecisionDollarsWhateverTheCurrency) {
  sdk::AdValue value{"EUR", 1234567};
  AdjustHandler::SendAdmobRevEvent(value);
  AppmetricaAnalytics::ReportRevenue_Admob(&value, Format::Interstitial, "ca-app-pub-1/2",
                                           "MainMenuScreen_Banner");
  // The division is done in float and only then widened. 1234567 fits a float exactly, but the
  // quotient is rounded, so dividing in double would give a slightly different number and fail the
  // exact comparisons below.
  const double expected = static_cast<double>(1234567.0f / 1000000.0f);
  auto adjust = Records("Adjust", "adrevenue");
  ASSERT_EQ(adjust.size(), 1u);
  EXPECT_NEAR(adjust[0]["revenue"].asDouble(), 1.234567, 1e-6);
  EXPECT_EQ(adjust[0]["revenue"].asDouble(), expected);
  EXPECT_EQ(adjust[0]["currency"].asString(), "USD");
  auto appmetrica = Records("AppMetrica", "revenue");
  ASSERT_EQ(appmetrica.size(), 1u);
  // The whole object is compared, so an additional field fails as well. The placement arrives in
  // lower case although the caller passed MainMenuScreen_Banner.
  EXPECT_EQ(appmetrica[0], Value(Object{{"adRevenue", expected},
                                        {"currency", "USD"},
                                        {"adType", "Interstitial"},
                                        {"adNetwork", "Admob_Native"},
                                        {"adUnitId", "ca-app-pub-1/2"},
                                        {"adPlacementName", "mainmenuscreen_banner"}}));
  // The Adjust call was made first, so its record is the first one in the trace.
  EXPECT_EQ(engine_.trace().Select("analytics")[0]["name"].asString(), "admob_sdk");
}

// Adjust's unit is the format and the unit id joined by an underscore, here
// APPOPEN_max-appopen-0001, and the separately passed "ignored-unit" appears nowhere. The revenue
// stays a double, so 0.0042 compares exactly, unlike the AdMob amount.
TEST_F(Revenue, MaxRevenueKeepsTheNetworkAndNamesTheUnitByFormat) {
  sdk::MaxAdInfo info{0.0042, "AppLovin", "max-appopen-0001", "APPOPEN"};
  AdjustHandler::SendMaxRevEvent("ignored-unit", info);
  AppmetricaAnalytics::ReportRevenue_Applovin(&info, Format::AppOpen, "Resume_AppOpen");
  auto adjust = Records("Adjust", "adrevenue");
  ASSERT_EQ(adjust.size(), 1u);
  EXPECT_EQ(adjust[0], Value(Object{{"revenue", 0.0042},
                                    {"currency", "USD"},
                                    {"network", "AppLovin"},
                                    {"unit", "APPOPEN_max-appopen-0001"},
                                    {"placement", ""}}));
  auto appmetrica = Records("AppMetrica", "revenue");
  ASSERT_EQ(appmetrica.size(), 1u);
  // App-open ads have no type of their own in this mapping and are reported as Other, whatever
  // format text the ad info holds.
  EXPECT_EQ(appmetrica[0]["adType"].asString(), "Other");
  EXPECT_EQ(appmetrica[0]["adNetwork"].asString(), "AppLovin");
  EXPECT_EQ(appmetrica[0]["adUnitId"].asString(), "max-appopen-0001");
  EXPECT_EQ(appmetrica[0]["adPlacementName"].asString(), "resume_appopen");
}

// A null value must be dropped before anything is sent, so the trace is checked for analytics
// records of every back-end.
TEST_F(Revenue, NoValueMeansNoAppMetricaReport) {
  AppmetricaAnalytics::ReportRevenue_Admob(nullptr, Format::Banner, "unit", "P");
  AppmetricaAnalytics::ReportRevenue_Applovin(nullptr, Format::Banner, "P");
  EXPECT_TRUE(engine_.trace().Select("analytics").empty());
}

TEST_F(Revenue, AdjustSharingOptionsFollowTheConsentFlags) {
  auto* handler = engine::GameObject::Create("AdjustHandler")->AddComponent<AdjustHandler>();
  // Instance must already point to the new component when AddComponent returns; no frame has run
  // at this point.
  EXPECT_EQ(AdjustHandler::Instance.get(), handler);
  handler->AdjustUpdateOption("1", '1', '0');
  // The flags are characters: '1' is stored as 1, while 'y' counts as 0 just as '0' does. The
  // fields hold the latest call's values.
  handler->AdjustUpdateOption("0", 'y', '1');
  EXPECT_EQ(handler->AdsPersonalized, 0);
  EXPECT_EQ(handler->AdUserData, 1);
  auto sharing = Records("Adjust", "thirdpartysharing");
  // Each call sends its own record, so the first keeps its values after the second. The first
  // argument is passed on as the eea text, and enabled stays null.
  ASSERT_EQ(sharing.size(), 2u);
  EXPECT_EQ(sharing[0], Value(Object{{"enabled", nullptr},
                                     {"granular", Object{{"google_dma", Object{{"eea", "1"},
                                                                               {"ad_personalization", "1"},
                                                                               {"ad_user_data", "0"}}}}}}));
  EXPECT_EQ(sharing[1]["granular"]["google_dma"],
            Value(Object{{"eea", "0"}, {"ad_personalization", "0"}, {"ad_user_data", "1"}}));
}

TEST_F(Revenue, FirebaseConsentSetsAllFourTypesAndALaterCallReplacesThem) {
  auto* firebase = engine::GameObject::Create("FirebaseHandler")->AddComponent<game::FirebaseHandler>();
  firebase->SendFirebaseConsentDetail('1');
  firebase->SendFirebaseConsentDetail('0');
  // The loop alone would pass on an empty map, so the size check after it is needed to prove that
  // all four types were set.
  for (auto& [type, status] : firebase->consent())
    EXPECT_EQ(status, sdk::ConsentStatus::Denied) << sdk::Name(type);
  EXPECT_EQ(firebase->consent().size(), 4u);
  auto consent = Records("Firebase", "consent");
  ASSERT_EQ(consent.size(), 2u);
  EXPECT_EQ(consent[1], Value(Object{{"AnalyticsStorage", "Denied"},
                                     {"AdStorage", "Denied"},
                                     {"AdUserData", "Denied"},
                                     {"AdPersonalization", "Denied"}}));
  // The first record still says Granted, which shows that the second call sent a new record and
  // did not alter the earlier one.
  EXPECT_EQ(consent[0]["AdPersonalization"].asString(), "Granted");
}

}  // namespace
