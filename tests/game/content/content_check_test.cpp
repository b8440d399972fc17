// `fuelrun content check` on the game's content and on a copy with planted problems.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/json.h"
#include "engine/settings.h"
#include "game/content/Levels.h"
#include "support/temp_dir.h"

namespace game::content {
namespace {

using engine::json::Value;

struct CheckRun {
  int code = -1;
  std::string out;
};
CheckRun Check(const std::string& dir) {
  CheckRun r;
  std::string cmd = std::string(FUELRUN_BINARY) + " content check " + dir + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0)
    r.out.append(buf, n);
  int status = p ? pclose(p) : -1;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A member of an object, to change in place.
Value& Member(Value& v, const std::string& name) {
  for (auto& [k, m] : v.mutableObject())
    if (k == name) return m;
  return v.Set(name, nullptr);
}

// Edits one JSON file of a content folder in place.
void Edit(const std::string& dir, const std::string& file, const std::function<void(Value&)>& change) {
  std::string text;
  ASSERT_TRUE(engine::ReadFile(dir + "/" + file, text)) << file;
  engine::json::ParseResult parsed = engine::json::Parse(text);
  ASSERT_TRUE(parsed.ok) << file;
  change(parsed.value);
  std::ofstream(dir + "/" + file) << engine::json::Write(parsed.value, true);
}

TEST(ContentCheck, TheGamesContentIsClean) {
  CheckRun r = Check(engine::ContentDir());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("no problems"), std::string::npos) << r.out;
}

struct Planted {
  const char* file;
  const char* path;   // where the check must say it is
  const char* words;  // part of what it must say
  std::function<void(Value&)> plant;
};

TEST(ContentCheck, PrintsEachPlantedProblemWithItsFileAndPath) {
  testsupport::TempDir dir("content");
  std::filesystem::copy(engine::ContentDir(), dir.path(), std::filesystem::copy_options::recursive);
  const Planted planted[] = {
      {"levels/mission_02.json", "colour", "unknown member", [](Value& v) { v.Set("colour", 1); }},
      {"world/gameplay.json", "roads[0].width", "expected a number",
       [](Value& v) { Member(v, "roads").mutableArray()[0].Set("width", "wide"); }},
      {"levels/mission_05.json", "destinationPlace", "no place of the map",
       [](Value& v) { v.Set("destinationPlace", "Moon"); }},
      {"levels/mission_03.json", "checkpoints", "four checkpoints",
       [](Value& v) { v.Set("checkpoints", engine::json::Array{}); }},
      {"levels/mission_07.json", "levelTime", "cannot be met with 20 s left",
       [](Value& v) { v.Set("levelTime", 30); }},
      {"levels/mission_04.json", "tasks", "further task",
       [](Value& v) { v.Set("tasks", engine::json::Array{}); }},
      {"vehicles.json", "trucks[1].look.cab", "no cab type",
       [](Value& v) { Member(Member(v, "trucks").mutableArray()[1], "look").Set("cab", "bus"); }},
      // An island road nobody can drive to, and a checkpoint put on it.
      {"world/gameplay.json", "roads[", "is not joined",
       [](Value& v) {
         Value island;
         island.Set("name", "Island");
         island.Set("points", engine::json::Array{engine::json::Array{5000, 0, 5000},
                                                  engine::json::Array{5100, 0, 5000}});
         Member(v, "roads").Push(island);
       }},
      {"levels/mission_01.json", "hazards.stoneFalls[0].landing", "blocks the lane",
       [](Value& v) {
         Value& stone = Member(Member(v, "hazards"), "stoneFalls").mutableArray()[0];
         stone.Set("landing", Member(stone, "trigger"));
       }},
      {"levels/mission_08.json", "hazards.trolleys[0]", "without a tanker",
       [](Value& v) {
         engine::json::Object trolley;
         trolley.emplace_back("position", engine::json::Array{6.5, 0, -205.55});
         Member(Member(v, "hazards"), "trolleys") = engine::json::Array{Value(trolley)};
       }},
      {"levels/mission_10.json", "hazards", "hazard of its own",
       [](Value& v) { v.Set("hazards", engine::json::Object{}); }},
      {"world/gameplay.json", "hazards.boxStacks[0].position", "too near the road",
       [](Value& v) {
         Value& stack = Member(Member(v, "hazards"), "boxStacks").mutableArray()[0];
         stack.Set("position", Member(stack, "trigger"));
       }},
      {"world/gameplay.json", "propSets[0].items[0].kind", "no kind of prop",
       [](Value& v) {
         Value& set = Member(v, "propSets").mutableArray()[0];
         Member(set, "items").mutableArray()[0].Set("kind", "piano");
       }},
      {"levels/mission_06.json", "checkpoints", "no road joins",
       [](Value& v) {
         Member(v, "checkpoints").mutableArray()[1] = engine::json::Array{5050, 0, 5000};
       }},
  };
  for (const Planted& p : planted)
    Edit(dir.str(), p.file, p.plant);
  CheckRun r = Check(dir.str());
  EXPECT_EQ(r.code, 1);
  for (const Planted& p : planted) {
    SCOPED_TRACE(std::string(p.file) + " " + p.path);
    std::string expected = std::string(p.file) + ": " + p.path;
    size_t at = r.out.find(expected);
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    // The same file and path may carry more than one problem; one of them names this one.
    bool named = false;
    for (size_t from = 0; (from = r.out.find(expected, from)) != std::string::npos; ++from) {
      std::string l = r.out.substr(from, r.out.find('\n', from) - from);
      named = named || l.find(p.words) != std::string::npos;
    }
    EXPECT_TRUE(named) << line << "\n" << r.out;
  }
}

// Free mode's zones stand on a road at their places and play their levels; one vehicle's
// cards lie 150 m apart, three of them off the road and none in a building.
TEST(ContentCheck, FreeModeZonesAndCards) {
  testsupport::TempDir dir("content");
  std::filesystem::copy(engine::ContentDir(), dir.path(), std::filesystem::copy_options::recursive);
  auto zone = [](Value& v, size_t i) -> Value& { return Member(v, "missionZones").mutableArray()[i]; };
  auto card = [](Value& v, size_t i) -> Value& { return Member(v, "cards").mutableArray()[i]; };
  using engine::json::Array;
  Edit(dir.str(), "world/gameplay.json", [&](Value& v) {
    zone(v, 3).Set("level", 7);
    zone(v, 0).Set("position", Array{-150, 0, -75});   // the town square, far from the farm
    zone(v, 2).Set("position", Array{75, 0, -330});    // beside the road
    card(v, 3).Set("position", Array{-150, 0, 150});   // Card9_2, 90 m from Card9_1
    card(v, 11).Set("position", Array{-300, 0, 300});  // two of the three off-road cards back on it
    card(v, 7).Set("position", Array{0, 0, 380});      // (the card put in a building is off it too)
    Value& b = Member(v, "buildings").mutableArray()[0];
    card(v, 1).Set("position", Member(b, "position"));
  });
  CheckRun r = Check(dir.str());
  EXPECT_EQ(r.code, 1);
  const std::pair<const char*, const char*> expected[] = {
      {"missionZones[3].level", "must play level 6"},
      {"missionZones[0].position", "of the farm"},
      {"missionZones[2].position", "must stand on a road"},
      {"cards[3].position", "within 150 m of Card9_1"},
      {"cards: ", "at least 3 cards must lie off the road, 2 do"},
      {"cards[1].position", "inside a building"},
  };
  for (auto [path, words] : expected) {
    SCOPED_TRACE(path);
    EXPECT_NE(r.out.find(std::string("world/gameplay.json: ") + path), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(words), std::string::npos) << r.out;
  }
}

TEST(ContentCheck, BadUsageIsExitCodeTwo) {
  std::string cmd = std::string(FUELRUN_BINARY) + " content verify >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace game::content
