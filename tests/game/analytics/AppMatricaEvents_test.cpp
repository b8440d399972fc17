/*
 * Checks how analytics events are turned into nested JSON and what reaches the trace under the
 * AppMetrica backend. The GetJsonFromParams tests call the converter directly and need no engine.
 * The fixture tests send events through the public log calls and read the resulting records back
 * from the engine's trace.
 */
#include "game/analytics/AppMatricaEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json.h"
#include "support/engine_fixture.h"

using engine::json::Value;
using game::AppMatricaEvents;

namespace {

class AppMetricaEvents : public testsupport::EngineTest {
 protected:
  // The analytics trace carries a backend name on each record, so others are filtered out here.
  std::vector<Value> Records() {
    std::vector<Value> out;
    for (auto& r : engine_.trace().Select("analytics"))
      if (r["backend"].asString() == "AppMetrica") out.push_back(r);
    return out;
  }
};

TEST(GetJsonFromParams, NestsEveryTextButTheLastAsAKey) {
  // The last text becomes the innermost value and those before it become keys, outermost first: A,
  // B, C gives A holding B holding C. A single text has no key and comes out as a bare JSON
  // string.
  const struct {
    std::vector<std::string> data;
    const char* json;
  } cases[] = {
      {{"Design", "Game_Start"}, R"({"Design":"Game_Start"})"},
      {{"A", "B", "C"}, R"({"A":{"B":"C"}})"},
      {{"A"}, R"("A")"},
      {{"Progression", "Mode_MissionMode", "MissionMode_Level_3", "Start Level3"},
       R"({"Progression":{"Mode_MissionMode":{"MissionMode_Level_3":"Start Level3"}}})"},
      {{"Say \"hi\"", "C:\\dir\\"}, R"({"Say \"hi\"":"C:\\dir\\"})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AppMatricaEvents::GetJsonFromParams(c.data), c.json);
}

TEST(GetJsonFromParams, QuotesBackslashesAndControlsReadBackUnchanged) {
  std::vector<std::string> data{"a\"b", "back\\slash\\", "new\nline\t\x01", "\xC3\xA9t\xC3\xA9\"}"};
  auto parsed = engine::json::Parse(AppMatricaEvents::GetJsonFromParams(data));
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const Value* level = &parsed.value;
  // Walks down one object per key and stops before the last text, which is the value. Requiring
  // exactly one member at each level catches a quote that ended a string early and created another
  // key.
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    ASSERT_TRUE(level->isObject());
    ASSERT_EQ(level->size(), 1u);
    EXPECT_EQ(level->asObject()[0].first, data[i]);
    level = &level->asObject()[0].second;
  }
  EXPECT_EQ(level->asString(), data.back());
}

TEST_F(AppMetricaEvents, AnEmptyListSendsNoEventButStillFlushes) {
  AppMatricaEvents::Log_Design_Event({});
  auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["type"].asString(), "flush");
  EXPECT_EQ(records[0]["params"]["events"], Value(0));
}

TEST_F(AppMetricaEvents, PlacementEventNamesFormatAndPlacementUnchanged) {
  AppMatricaEvents::Log_AppMatrica_Ad_Event(AppMatricaEvents::AdFormat::Max_Interstitial, "P");
  AppMatricaEvents::Log_AppMatrica_Ad_Event(AppMatricaEvents::AdFormat::Max_Banner, "MainMenuScreen_Banner");
  AppMatricaEvents::Log_AppMatrica_Ad_Event(AppMatricaEvents::AdFormat::AppOpen, "");
  std::vector<std::string> json;
  // Flush records share the backend, so only those of type event are compared. The empty placement
  // must still produce an event, with an empty string as its value.
  for (auto& r : Records())
    if (r["type"].asString() == "event") {
      EXPECT_EQ(r["name"].asString(), "Ads_Placements");
      json.push_back(r["params"]["json"].asString());
    }
  EXPECT_EQ(json,
            (std::vector<std::string>{R"({"Max_Interstitial":"P"})",
                                      R"({"Max_Banner":"MainMenuScreen_Banner"})", R"({"AppOpen":""})"}));
}

}  // namespace
