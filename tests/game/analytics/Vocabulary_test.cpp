// The event vocabulary as the back-ends receive it, in a launch with every analytics object.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analytics_launch.h"
#include "game/ads/RemoteValues.h"
#include "game/analytics/HubAnalytics.h"

using analyticstest::AnalyticsLaunch;
using analyticstest::Short;
using engine::json::Object;
using engine::json::Value;
using game::RemoteValues;

namespace {

// Builds an expected record with the same four fields that Short() keeps, so a received record and
// an expected one can be compared as whole values. Leaving out params means an empty object, which
// still has to match: a record that carries an unexpected parameter fails.
Value Record(const char* backend, const char* type, const std::string& name, Object params = {}) {
  return Object{{"backend", backend}, {"type", type}, {"name", name}, {"params", std::move(params)}};
}
// A design event carries everything in its id, so level numbers, modes and times are part of the
// name and the params stay empty.
Value Design(const std::string& id) {
  return Record("GameAnalytics", "design", id);
}
// An absent score or second name leaves its key out instead of storing null. Level results use
// score, which is a whole number cut toward zero: 149.9 becomes 149 and -3.7 becomes -3. Task
// results put their score into progression02 as text instead, so 12.5 stays "12.5" and no score
// key is expected.
Value Progression(const char* status, const std::string& name, std::optional<int> score = {},
                  std::optional<std::string> second = {}) {
  Object params{{"status", status}};
  if (second) params.emplace_back("progression02", *second);
  if (score) params.emplace_back("score", *score);
  return Record("GameAnalytics", "progression", name, std::move(params));
}
// The amount keeps its fraction here, unlike a progression score: spending 2.5 coins is expected
// as 2.5. It is a float on purpose, to match the precision that the calls pass in. The item id is
// expected to be present but empty.
Value Resource(const char* flow, const char* currency, float amount, const char* itemType) {
  return Record("GameAnalytics", "resource", currency,
                {{"flow", flow}, {"amount", amount}, {"itemType", itemType}, {"itemId", ""}});
}
// The nested path is sent as one JSON string inside the params, under a fixed event name. It is
// compared as text, so key order, spacing and escaping all count, and numbers inside it are
// quoted, as in {"Design":{"Selected_Level":"12"}}.
Value Path(const std::string& json) {
  return Record("AppMetrica", "event", "GameEvents", {{"json", json}});
}
// Firebase gets the details flattened into the event name, without parameters.
Value Firebase(const std::string& name) {
  return Record("Firebase", "event", name);
}

// One hub call with the complete list of records it must cause. The label appears only in the
// failure message, so it should tell the rows apart. The call takes the hub as an argument because
// the launch does not exist yet when the table is built.
struct Case {
  const char* what;
  std::function<void(RemoteValues&)> call;
  std::vector<Value> expected;  // in the order the back-ends must receive them
};

// Each row lists GameAnalytics first, then AppMetrica, then Firebase where it takes part. The
// average-time, first-launch, FTUX start and custom FTUX rows end without a Firebase record, and
// adding one would fail the test. Spellings differ between back-ends and must be kept per row: a
// mode start is Start_Level_3 for GameAnalytics but Start_Level3 for Firebase, while mode
// completions and failures use Level_7 style in both. Caller text goes through unchanged, so {n}
// is not filled in, and a quote is escaped only inside the JSON.
const Case kCases[] = {
    {"mission start",
     [](RemoteValues& h) { h.LogLevelStart("MissionMode", 3); },
     {Progression("Start", "Mode_MissionMode_Start_Level_3"),
      Path(R"({"Progression":{"Mode_MissionMode":{"MissionMode_Level_3":"Start Level3"}}})"),
      Firebase("Mode_MissionMode_Start_Level3")}},
    {"parking fail truncates the score",
     [](RemoteValues& h) { h.LogLevelCompleteFailed("ParkingMode", 7, 149.9); },
     {Progression("Fail", "Mode_ParkingMode_Failed_Level_7", 149),
      Path(R"({"Progression":{"Mode_ParkingMode":{"ParkingMode_Level_7":"Fail Level7"}}})"),
      Firebase("Mode_ParkingMode_Failed_Level_7")}},
    {"negative scores truncate toward zero",
     [](RemoteValues& h) { h.LogLevelCompleteSuccessful(2, -3.7f); },
     {Progression("Complete", "Complete_Level_2", -3),
      Path(R"({"Progression":{"Complete_Level_2":"Complete"}})"), Firebase("Complete_Level_2")}},
    {"free mode names level 0",
     [](RemoteValues& h) { h.LogLevelStart("FreeMode", 0); },
     {Progression("Start", "Mode_FreeMode_Start_Level_0"),
      Path(R"({"Progression":{"Mode_FreeMode":{"FreeMode_Level_0":"Start Level0"}}})"),
      Firebase("Mode_FreeMode_Start_Level0")}},
    {"negative level",
     [](RemoteValues& h) { h.LogLevelStart(-2); },
     {Progression("Start", "Start_Level_-2"), Path(R"({"Progression":{"Start_Level_-2":"Start"}})"),
      Firebase("Start_Level_-2")}},
    {"selected level",
     [](RemoteValues& h) { h.LogSelectedLevel(12); },
     {Design("Selected_Level_12"), Path(R"({"Design":{"Selected_Level":"12"}})"),
      Firebase("Selected_Level_12")}},
    {"mode and level selection",
     [](RemoteValues& h) { h.LogModeNSelectedLevel("ParkingMode", 4); },
     {Design("Mode_ParkingMode_Selected_Level_4"),
      Path(R"({"Design":{"Mode_ParkingMode":"Selected_Level4"}})"),
      Firebase("Mode_ParkingMode_Selected_Level_4")}},
    {"environment complete names the level once",
     [](RemoteValues& h) { h.LogLevelCompleteSuccessful("MissionMode", "Desert", 3, 250); },
     {Progression("Complete", "Mode_MissionMode_Env_Desert_Complete_Level_3", 250),
      Path(
          R"({"Progression":{"Mode_MissionMode":{"Env_Desert":{"Desert_MissionMode_Level_3":"Complete Level3"}}}})"),
      Firebase("Mode_MissionMode_Env_Desert_Complete_Level_3")}},
    {"environment level selection",
     [](RemoteValues& h) { h.LogSelectedEnviornmentModeLevel("MissionMode", "Snow", 5); },
     {Design("Mode_MissionMode_Env_Snow_Selected_Level_5"),
      Path(R"({"Design":{"Mode_MissionMode":{"EnvSnow":"Selected_Level5"}}})"),
      Firebase("Mode_MissionMode_Env_Snow_Selected_Level_5")}},
    {"environment selection",
     [](RemoteValues& h) { h.LogSelectedEnviornmentMode("Snow", "FreeMode"); },
     {Design("Selected_EnvSnow_Mode_FreeMode"), Path(R"({"Design":{"Selected_EnvSnow":"Mode_FreeMode"}})"),
      Firebase("Selected_EnvSnow_Mode_FreeMode")}},
    {"first-launch event has no Firebase event",
     [](RemoteValues& h) { h.LogOpenFirst_FTUX(); },
     {Design("Open_First_FTUX"), Path(R"({"Design":"Open_First_FTUX"})")}},
    {"FTUX start has no Firebase event",
     [](RemoteValues& h) { h.LogLevelStart_FTUX("Tutorial", 1); },
     {Progression("Start", "FTUX_Tutorial1"), Path(R"({"Progression":{"Start_FTUX":{"Tutorial":"1"}}})")}},
    {"task success carries its score as second name",
     [](RemoteValues& h) { h.LogTaskSuccessful("Refuel", 12.5f); },
     {Progression("Complete", "Refuel", std::nullopt, "12.5"),
      Path(R"({"Progression":{"Task_Complete":"Refuel"}})"), Firebase("Task_Complete_Refuel")}},
    {"coins earned",
     [](RemoteValues& h) { h.LogResourceEvent(true, 100, "Level"); },
     {Resource("Source", "Coins", 100, "Level"), Path(R"({"Design":{"Source_Coins":"100"}})"),
      Firebase("Source_Coins_100")}},
    {"reward",
     [](RemoteValues& h) { h.LogRewardEvent(12.5f, "Coins"); },
     {Resource("Sink", "VirtualCurrency", 12.5f, "Coins"),
      Path(R"({"ShopPurchase":"VirtualCurrency_12.5_Reward Type_Coins_"})"),
      Firebase("VirtualCurrency_12.5_Reward Type_Coins_")}},
    {"environment average time has no Firebase event",
     [](RemoteValues& h) { h.LogAverageTimeEvent("ParkingMode", "City", 2, 41); },
     {Design("AverageTime:_Env_City:Mode_ParkingMode:_Level_2:_Time_41_Sec"),
      Path(
          R"({"AverageTime":{"City":{"ParkingMode":{"AverageTime_City_ParkingMode_Level_2":"AverageTime_41_Sec"}}}})")}},
    {"callers' texts are taken as they are",
     [](RemoteValues& h) { h.LogSelectedMode("{n}\"x"); },
     {Design("Selected_Mode_{n}\"x"), Path(R"({"Design":{"Selected_Mode":"{n}\"x"}})"),
      Firebase("Selected_Mode_{n}\"x")}},
    {"environment start",
     [](RemoteValues& h) { h.LogLevelStart("MissionMode", "Desert", 4); },
     {Progression("Start", "Mode_MissionMode_Env_Desert_Start_Level_4"),
      Path(
          R"({"Progression":{"Mode_MissionMode":{"Env_Desert":{"Desert_MissionMode_Level_4":"Start Level4"}}}})"),
      Firebase("Mode_MissionMode_Env_Desert_Start_Level_4")}},
    {"mode complete",
     [](RemoteValues& h) { h.LogLevelCompleteSuccessful("FreeMode", 8, 320.6f); },
     {Progression("Complete", "Mode_FreeMode_Complete_Level_8", 320),
      Path(R"({"Progression":{"Mode_FreeMode":{"FreeMode_Level_8":"Complete Level8"}}})"),
      Firebase("Mode_FreeMode_Complete_Level_8")}},
    {"level fail",
     [](RemoteValues& h) { h.LogLevelCompleteFailed(9, 40); },
     {Progression("Fail", "Failed_Level_9", 40), Path(R"({"Progression":{"Failed_Level_9":"Fail"}})"),
      Firebase("Failed_Level_9")}},
    {"environment fail",
     [](RemoteValues& h) { h.LogLevelCompleteFailed("ParkingMode", "City", 6, 15); },
     {Progression("Fail", "Mode_ParkingMode_Env_City_Failed_Level_6", 15),
      Path(R"({"Progression":{"Mode_ParkingMode":{"Env_City":{"City_ParkingMode_Level_6":"Fail Level6"}}}})"),
      Firebase("Mode_ParkingMode_Env_City_Failed_Level_6")}},
    {"FTUX fail",
     [](RemoteValues& h) { h.LogLevelCompleteFailed_FTUX("Tutorial", 2, 5.9f); },
     {Progression("Fail", "FTUX_Tutorial2", 5), Path(R"({"Progression":{"Fail_FTUX":{"Tutorial":"2"}}})"),
      Firebase("Fail_FTUX_Tutorial2")}},
    {"FTUX complete",
     [](RemoteValues& h) { h.LogLevelCompleteSuccessful_FTUX("Tutorial", 3, 60); },
     {Progression("Complete", "FTUX_Tutorial3", 60),
      Path(R"({"Progression":{"Complete_FTUX":{"Tutorial":"3"}}})"), Firebase("Complete_FTUX_Tutorial3")}},
    {"task start",
     [](RemoteValues& h) { h.LogTaskStart("Refuel"); },
     {Progression("Start", "Refuel"), Path(R"({"Progression":{"Task_Start":"Refuel"}})"),
      Firebase("Task_Start_Refuel")}},
    {"task fail",
     [](RemoteValues& h) { h.LogTaskFailed("Deliver", 3); },
     {Progression("Fail", "Deliver", std::nullopt, "3"), Path(R"({"Progression":{"Task_Fail":"Deliver"}})"),
      Firebase("Task_Fail_Deliver")}},
    {"coins spent",
     [](RemoteValues& h) { h.LogResourceEvent(false, 2.5f, "Truck"); },
     {Resource("Sink", "Coins", 2.5f, "Truck"), Path(R"({"Design":{"Sink_Coins":"2.5"}})"),
      Firebase("Sink_Coins_2.5")}},
    {"environment selected",
     [](RemoteValues& h) { h.LogSelectedEnviornment("Snow"); },
     {Design("Selected_Env_Snow"), Path(R"({"Design":"Selected_EnvSnow"})"), Firebase("Selected_Env_Snow")}},
    {"average time",
     [](RemoteValues& h) { h.LogAverageTimeEvent(5, 73); },
     {Design("AverageTime:_Level_5:_Time_73_Sec"),
      Path(R"({"AverageTime":{"AverageTime_Level_5":"AverageTime_73_Sec"}})")}},
    {"mode average time",
     [](RemoteValues& h) { h.LogAverageTimeEvent("TestMode", 1, 0); },
     {Design("AverageTime:_Mode_TestMode:_Level_1:_Time_0_Sec"),
      Path(R"({"AverageTime":{"TestMode":{"AverageTime_TestMode_Level_1":"AverageTime_0_Sec"}}})")}},
    {"custom FTUX event has no Firebase event",
     [](RemoteValues& h) { h.LogCustomFTUXEvent("Tutorial_Seen"); },
     {Design("Tutorial_Seen"), Path(R"({"Design":"Tutorial_Seen"})")}},
    {"custom event",
     [](RemoteValues& h) { h.LogCustomEvent("Shop_Opened"); },
     {Design("Shop_Opened"), Path(R"({"Design":"Shop_Opened"})"), Firebase("Shop_Opened")}},
};

// Screen and button events: one id, the same in every back-end.
struct ScreenCase {
  // A pointer to a member of HubAnalytics that takes no arguments, so operations with a level or a
  // mode belong in the other table.
  void (game::HubAnalytics::*call)();
  const char* id;
};
// These rows need only an id because the expected records are derived from it in the test. An
// event that skips a back-end or spells its name differently for one cannot be listed here.
const ScreenCase kScreens[] = {
    {&game::HubAnalytics::LogOpenFirst, "Open_First"},
    {&game::HubAnalytics::LogGameStart, "Game_Start"},
    {&game::HubAnalytics::LogPlayerProfile, "Player_Profile"},
    {&game::HubAnalytics::LogPlayButton, "Play_Button"},
    {&game::HubAnalytics::LogCharacterSelected, "Character_Selected"},
    {&game::HubAnalytics::LogVehicle_Selected, "Vehicle_Selected"},
    {&game::HubAnalytics::LogWeapon_Selected, "Weapon_Selected"},
    {&game::HubAnalytics::LogGameCompleteHome, "Game_Complete_Home"},
    {&game::HubAnalytics::LogGameCompleteRestart, "Game_Complete_Restart"},
    {&game::HubAnalytics::LogGameCompleteNext, "Game_Complete_Next"},
    {&game::HubAnalytics::LogGameFailedHome, "Game_Failed_Home"},
    {&game::HubAnalytics::LogGameFailedRestart, "Game_Failed_Restart"},
    {&game::HubAnalytics::LogGamePauseHome, "Game_Pause_Home"},
    {&game::HubAnalytics::LogGamePauseRestart, "Game_Pause_Restart"},
    {&game::HubAnalytics::LogGamePauseResume, "Game_Pause_Resume"},
};

// One launch serves all rows, and the scoped trace adds the id to a failure, since the comparison
// itself would not tell which row broke.
TEST(Vocabulary, EachScreenEventSendsItsIdToEveryBackEnd) {
  AnalyticsLaunch launch;
  launch.Seconds(1);
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(c.id);
    // Taken anew for each row, so records of earlier rows and of the start-up stay out of the
    // comparison.
    size_t mark = launch.Mark();
    // The hub is used through its HubAnalytics part because the table's member pointers belong to
    // that type.
    game::HubAnalytics& hub = launch.hub();
    (hub.*c.call)();
    std::vector<Value> got;
    for (const Value& r : launch.Analytics(mark))
      got.push_back(Short(r));
    // For Game_Start this gives the design id Game_Start, the path {"Design":"Game_Start"} and the
    // Firebase event Game_Start, in that order. The id is pasted into the JSON without escaping,
    // which works as long as no id holds a quote or a backslash.
    std::vector<Value> expected{Design(c.id), Path(std::string(R"({"Design":")") + c.id + "\"}"),
                                Firebase(c.id)};
    EXPECT_EQ(got, expected);
  }
}

// The rows run one after another in the same launch, so a row must not depend on a fresh hub. A
// mismatch does not stop the loop, and each failing row is reported by its label.
TEST(Vocabulary, EachOperationReachesTheBackEndsInOrderWithItsNames) {
  AnalyticsLaunch launch;
  launch.Seconds(1);  // Firebase is initialised by now
  for (const Case& c : kCases) {
    size_t mark = launch.Mark();
    c.call(launch.hub());
    std::vector<Value> got;
    // Flush records are left out by default; otherwise each row would also have to list the flush
    // that follows its AppMetrica event.
    for (const Value& r : launch.Analytics(mark))
      got.push_back(Short(r));
    // Comparing the whole lists checks order, count and content together, so a missing, doubled or
    // additional record fails as well as a misspelt name.
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(Vocabulary, EveryPathEventIsFlushedAtOnce) {
  AnalyticsLaunch launch;
  launch.Seconds(1);
  size_t mark = launch.Mark();
  launch.hub().LogGameStart();
  // This call sends its argument as the event name itself with an empty json text, while the hub's
  // other events in these tables arrive under GameEvents.
  launch.hub().Log_CustomAppMatrica_Event("Shop_Opened");
  std::vector<Value> got;
  // Flushes are asked for here, and only AppMetrica's records are read, since the first call also
  // reaches the other two back-ends.
  for (const Value& r : launch.Analytics(mark, "AppMetrica", /*flushes=*/true))
    got.push_back(Short(r));
  // Each flush directly follows its event and counts 1. If the events were gathered first, a
  // single flush counting 2 would come after both.
  std::vector<Value> expected{
      Record("AppMetrica", "event", "GameEvents", {{"json", R"({"Design":"Game_Start"})"}}),
      Record("AppMetrica", "flush", "", {{"events", 1}}),
      Record("AppMetrica", "event", "Shop_Opened", {{"json", ""}}),
      Record("AppMetrica", "flush", "", {{"events", 1}})};
  EXPECT_EQ(got, expected);
}

}  // namespace
