// The event vocabulary as the back-ends receive it, in a launch with every analytics object.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analytics_launch.h"
#include "game/ads/RemoteValues.h"

using analyticstest::AnalyticsLaunch;
using analyticstest::Short;
using engine::json::Object;
using engine::json::Value;
using game::RemoteValues;

namespace {

Value Record(const char* backend, const char* type, const std::string& name, Object params = {}) {
  return Object{{"backend", backend}, {"type", type}, {"name", name}, {"params", std::move(params)}};
}
Value Design(const std::string& id) { return Record("GameAnalytics", "design", id); }
Value Progression(const char* status, const std::string& name, std::optional<int> score = {},
                  std::optional<std::string> second = {}) {
  Object params{{"status", status}};
  if (second) params.emplace_back("progression02", *second);
  if (score) params.emplace_back("score", *score);
  return Record("GameAnalytics", "progression", name, std::move(params));
}
Value Resource(const char* flow, const char* currency, float amount, const char* itemType) {
  return Record("GameAnalytics", "resource", currency,
                {{"flow", flow}, {"amount", amount}, {"itemType", itemType}, {"itemId", ""}});
}
Value Path(const std::string& json) { return Record("AppMetrica", "event", "GameEvents", {{"json", json}}); }
Value Firebase(const std::string& name) { return Record("Firebase", "event", name); }

struct Case {
  const char* what;
  std::function<void(RemoteValues&)> call;
  std::vector<Value> expected;  // in the order the back-ends must receive them
};

const Case kCases[] = {
    {"mission start", [](RemoteValues& h) { h.LogLevelStart("MissionMode", 3); },
     {Progression("Start", "Mode_MissionMode_Start_Level_3"),
      Path(R"({"Progression":{"Mode_MissionMode":{"MissionMode_Level_3":"Start Level3"}}})"),
      Firebase("Mode_MissionMode_Start_Level3")}},
    {"parking fail truncates the score", [](RemoteValues& h) { h.LogLevelCompleteFailed("ParkingMode", 7, 149.9); },
     {Progression("Fail", "Mode_ParkingMode_Failed_Level_7", 149),
      Path(R"({"Progression":{"Mode_ParkingMode":{"ParkingMode_Level_7":"Fail Level7"}}})"),
      Firebase("Mode_ParkingMode_Failed_Level_7")}},
    {"negative scores truncate toward zero", [](RemoteValues& h) { h.LogLevelCompleteSuccessful(2, -3.7f); },
     {Progression("Complete", "Complete_Level_2", -3), Path(R"({"Progression":{"Complete_Level_2":"Complete"}})"),
      Firebase("Complete_Level_2")}},
    {"free mode names level 0", [](RemoteValues& h) { h.LogLevelStart("FreeMode", 0); },
     {Progression("Start", "Mode_FreeMode_Start_Level_0"),
      Path(R"({"Progression":{"Mode_FreeMode":{"FreeMode_Level_0":"Start Level0"}}})"),
      Firebase("Mode_FreeMode_Start_Level0")}},
    {"negative level", [](RemoteValues& h) { h.LogLevelStart(-2); },
     {Progression("Start", "Start_Level_-2"), Path(R"({"Progression":{"Start_Level_-2":"Start"}})"),
      Firebase("Start_Level_-2")}},
    {"selected level", [](RemoteValues& h) { h.LogSelectedLevel(12); },
     {Design("Selected_Level_12"), Path(R"({"Design":{"Selected_Level":"12"}})"), Firebase("Selected_Level_12")}},
    {"mode and level selection", [](RemoteValues& h) { h.LogModeNSelectedLevel("ParkingMode", 4); },
     {Design("Mode_ParkingMode_Selected_Level_4"), Path(R"({"Design":{"Mode_ParkingMode":"Selected_Level4"}})"),
      Firebase("Mode_ParkingMode_Selected_Level_4")}},
    {"environment complete names the level once",
     [](RemoteValues& h) { h.LogLevelCompleteSuccessful("MissionMode", "Desert", 3, 250); },
     {Progression("Complete", "Mode_MissionMode_Env_Desert_Complete_Level_3", 250),
      Path(R"({"Progression":{"Mode_MissionMode":{"Env_Desert":{"Desert_MissionMode_Level_3":"Complete Level3"}}}})"),
      Firebase("Mode_MissionMode_Env_Desert_Complete_Level_3")}},
    {"environment level selection", [](RemoteValues& h) { h.LogSelectedEnviornmentModeLevel("MissionMode", "Snow", 5); },
     {Design("Mode_MissionMode_Env_Snow_Selected_Level_5"),
      Path(R"({"Design":{"Mode_MissionMode":{"EnvSnow":"Selected_Level5"}}})"),
      Firebase("Mode_MissionMode_Env_Snow_Selected_Level_5")}},
    {"environment selection", [](RemoteValues& h) { h.LogSelectedEnviornmentMode("Snow", "FreeMode"); },
     {Design("Selected_EnvSnow_Mode_FreeMode"), Path(R"({"Design":{"Selected_EnvSnow":"Mode_FreeMode"}})"),
      Firebase("Selected_EnvSnow_Mode_FreeMode")}},
    {"first-launch event has no Firebase event", [](RemoteValues& h) { h.LogOpenFirst_FTUX(); },
     {Design("Open_First_FTUX"), Path(R"({"Design":"Open_First_FTUX"})")}},
    {"FTUX start has no Firebase event", [](RemoteValues& h) { h.LogLevelStart_FTUX("Tutorial", 1); },
     {Progression("Start", "FTUX_Tutorial1"), Path(R"({"Progression":{"Start_FTUX":{"Tutorial":"1"}}})")}},
    {"task success carries its score as second name", [](RemoteValues& h) { h.LogTaskSuccessful("Refuel", 12.5f); },
     {Progression("Complete", "Refuel", std::nullopt, "12.5"), Path(R"({"Progression":{"Task_Complete":"Refuel"}})"),
      Firebase("Task_Complete_Refuel")}},
    {"coins earned", [](RemoteValues& h) { h.LogResourceEvent(true, 100, "Level"); },
     {Resource("Source", "Coins", 100, "Level"), Path(R"({"Design":{"Source_Coins":"100"}})"),
      Firebase("Source_Coins_100")}},
    {"reward", [](RemoteValues& h) { h.LogRewardEvent(12.5f, "Coins"); },
     {Resource("Sink", "VirtualCurrency", 12.5f, "Coins"),
      Path(R"({"ShopPurchase":"VirtualCurrency_12.5_Reward Type_Coins_"})"),
      Firebase("VirtualCurrency_12.5_Reward Type_Coins_")}},
    {"environment average time has no Firebase event",
     [](RemoteValues& h) { h.LogAverageTimeEvent("ParkingMode", "City", 2, 41); },
     {Design("AverageTime:_Env_City:Mode_ParkingMode:_Level_2:_Time_41_Sec"),
      Path(R"({"AverageTime":{"City":{"ParkingMode":{"AverageTime_City_ParkingMode_Level_2":"AverageTime_41_Sec"}}}})")}},
    {"callers' texts are taken as they are", [](RemoteValues& h) { h.LogSelectedMode("{n}\"x"); },
     {Design("Selected_Mode_{n}\"x"), Path(R"({"Design":{"Selected_Mode":"{n}\"x"}})"),
      Firebase("Selected_Mode_{n}\"x")}},
};

TEST(Vocabulary, EachOperationReachesTheBackEndsInOrderWithItsNames) {
  AnalyticsLaunch launch;
  launch.Seconds(1);  // Firebase is initialised by now
  for (const Case& c : kCases) {
    size_t mark = launch.Mark();
    c.call(launch.hub());
    std::vector<Value> got;
    for (const Value& r : launch.Analytics(mark)) got.push_back(Short(r));
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(Vocabulary, EveryPathEventIsFlushedAtOnce) {
  AnalyticsLaunch launch;
  launch.Seconds(1);
  size_t mark = launch.Mark();
  launch.hub().LogGameStart();
  launch.hub().Log_CustomAppMatrica_Event("Shop_Opened");
  std::vector<Value> got;
  for (const Value& r : launch.Analytics(mark, "AppMetrica", /*flushes=*/true)) got.push_back(Short(r));
  std::vector<Value> expected{Record("AppMetrica", "event", "GameEvents", {{"json", R"({"Design":"Game_Start"})"}}),
                              Record("AppMetrica", "flush", "", {{"events", 1}}),
                              Record("AppMetrica", "event", "Shop_Opened", {{"json", ""}}),
                              Record("AppMetrica", "flush", "", {{"events", 1}})};
  EXPECT_EQ(got, expected);
}

}  // namespace
