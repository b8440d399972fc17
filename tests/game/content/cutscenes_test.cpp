// The Mission cutscenes' data against their scripts: every description a script types is
// written, none is written for nothing, and each level's cutscenes are the ones its finishes
// and scripts reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/settings.h"
#include "game/content/Cutscenes.h"
#include "game/run/cutscene_script.h"
#include "support/temp_dir.h"

namespace game::content {
namespace {

TEST(CutscenesContent, EveryScriptThatTypesHasItsTextAndNoOtherHasOne) {
  Problems problems;
  CutscenesFile file;
  ASSERT_TRUE(LoadCutscenes(engine::ContentDir(), file, problems)) << problems.Text();
  int texts = 0;
  for (const LevelCutscenesRecord& level : file.levels)
    for (const CutsceneRecord& c : level.cutscenes) {
      SCOPED_TRACE("level " + std::to_string(level.level) + " " + c.role);
      bool types = ShowsText(FindCutsceneScript(level.level, c.number));
      EXPECT_EQ(types, !c.text.empty());
      texts += !c.text.empty();
      // Long enough to read in its five seconds, short enough to type in them.
      if (types) {
        EXPECT_LE(c.text.size() * 0.03, 4.0);
      }
    }
  EXPECT_EQ(texts, 34);
}

TEST(CutscenesContent, EachLevelHasTheCutscenesItsFlowReaches) {
  const CutscenesFile& file = Cutscenes();
  ASSERT_EQ(file.levels.size(), 20u);
  for (const LevelCutscenesRecord& level : file.levels) {
    SCOPED_TRACE("level " + std::to_string(level.level));
    const CutsceneRecord* opening = level.Find("opening");
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->number, 1);
    auto script = FindCutsceneScript(level.level, 1);
    bool startsAnother = game::SecondsUntil(script, CutsceneOp::kAnotherCutSceneOn) >= 0;
    // An opening that starts the second cutscene itself keeps the finish's flag clear, so
    // the first finish closes the level instead of replaying the opening's second half.
    if (startsAnother) {
      EXPECT_FALSE(level.isAnotherCutScene);
    }
    if (startsAnother || level.isAnotherCutScene) {
      ASSERT_TRUE(level.Find("another"));
    }
    if (const CutsceneRecord* another = level.Find("another")) {
      // Number 3 comes straight after number 2, or at the finish of the task 2 sets going.
      auto two = FindCutsceneScript(level.level, another->number);
      bool chains = game::SecondsUntil(two, CutsceneOp::kAnotherCutScene2On) >= 0 ||
                    game::SecondsUntil(two, CutsceneOp::kTask2WithTanker) >= 0;
      EXPECT_EQ(chains, level.Find("another2") != nullptr);
    }
    ASSERT_TRUE(level.Find("final"));
  }
}

TEST(CutscenesContent, AFileWithAMissingClosingOrAStrayRoleSaysWhere) {
  testsupport::TempDir dir("cutscenes");
  std::ofstream(std::filesystem::path(dir.str()) / kCutscenesFile)
      << R"({"levels": [{"level": 1, "cutscenes": [{"number": 1, "role": "opening"}, {"number": 5, "role": "ending"}]}]})";
  Problems problems;
  CutscenesFile file;
  EXPECT_FALSE(LoadCutscenes(dir.str(), file, problems));
  std::string text = problems.Text();
  EXPECT_NE(text.find("levels: has 1 levels"), std::string::npos) << text;
  EXPECT_NE(text.find("levels[0].cutscenes[1].role: unknown role \"ending\""), std::string::npos) << text;
  EXPECT_NE(text.find("levels[0]: has no \"final\""), std::string::npos) << text;
}

}  // namespace
}  // namespace game::content
