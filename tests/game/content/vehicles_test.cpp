#include "game/content/Vehicles.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/settings.h"

namespace game::content {
namespace {

TEST(Vehicles, TheGamesFileReadsWithoutProblems) {
  VehiclesFile file;
  Problems problems;
  EXPECT_TRUE(LoadVehicles(engine::ContentDir(), file, problems)) << problems.Text();
  EXPECT_EQ(file.trucks.size(), 10u);
  EXPECT_EQ(file.tankers.size(), 5u);
}

TEST(Vehicles, FullerBarsTuneEveryFieldBetter) {
  const VehiclesFile& file = Vehicles();
  VehicleTuning first = TuningOf(file, file.trucks.front()), last = TuningOf(file, file.trucks.back());
  EXPECT_GT(last.engineTorque, first.engineTorque);
  EXPECT_GT(last.topSpeedScale, first.topSpeedScale);
  EXPECT_GT(last.torqueToForce, first.torqueToForce);
  EXPECT_GT(last.grip, first.grip);
  EXPECT_GT(last.steerSpeed, first.steerSpeed);
  EXPECT_GT(last.brakeDeceleration, first.brakeDeceleration);
}

TEST(Vehicles, TheGaragesBarsAreTheTrucksOwn) {
  // The bars the garage shows for trucks 1, 5 and 10.
  const VehiclesFile& file = Vehicles();
  EXPECT_EQ(file.trucks[0].specs, (std::vector<float>{0.40f, 0.60f, 0.55f, 0.68f}));
  EXPECT_EQ(file.trucks[4].specs, (std::vector<float>{0.70f, 0.65f, 0.71f, 0.82f}));
  EXPECT_EQ(file.trucks[9].specs, (std::vector<float>{0.95f, 0.95f, 0.95f, 0.99f}));
}

struct BrokenCase {
  const char* name;
  const char* edit;  // replaces the first occurrence of `from` in the game's file
  const char* from;
  const char* path;   // the problem's path
  const char* words;  // part of its message
};

class BrokenVehicles : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenVehicles, NamesThePathOfThePlantedProblem) {
  const BrokenCase& c = GetParam();
  std::string text;
  ASSERT_TRUE(engine::ReadFile(engine::ContentPath(kVehiclesFile), text));
  size_t at = text.find(c.from);
  ASSERT_NE(at, std::string::npos) << c.from;
  text.replace(at, std::string(c.from).size(), c.edit);
  VehiclesFile file;
  Problems problems;
  if (ReadDocument(text, file, kVehiclesFile, problems)) ValidateVehicles(file, kVehiclesFile, problems);
  ASSERT_EQ(problems.size(), 1u) << problems.Text();
  EXPECT_EQ(problems.items()[0].file, kVehiclesFile);
  EXPECT_EQ(problems.items()[0].path, c.path);
  EXPECT_NE(problems.items()[0].message.find(c.words), std::string::npos) << problems.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenVehicles,
    ::testing::Values(
        BrokenCase{"UnknownMember", R"("name": "Hauler", "colour": 1,)", R"("name": "Hauler",)",
                   "trucks[1].colour", "unknown member"},
        BrokenCase{"WrongType", R"("axles": "two")", R"("axles": 2)", "trucks[0].look.axles", "whole number"},
        BrokenCase{"UnknownCab", R"("cab": "bus")", R"("cab": "cabover")", "trucks[0].look.cab",
                   "no cab type"},
        BrokenCase{"BarOutOfRange", R"("specs": [1.40,)", R"("specs": [0.40,)", "trucks[0].specs[0]",
                   "outside"},
        BrokenCase{"SameSilhouette",
                   R"("cab": "cabover", "length": 8.2, "width": 2.45, "height": 3.1, "axles": 3)",
                   R"("cab": "cabover", "length": 7.0, "width": 2.45, "height": 3.1, "axles": 2)",
                   "trucks[2].look", "silhouette of trucks[0]"},
        BrokenCase{"CardTruckWithPrice", R"("name": "Goliath", "unlock": "cards", "price": 500)",
                   R"("name": "Goliath", "unlock": "cards", "price": 0)", "trucks[8].price",
                   "only vehicles bought"},
        BrokenCase{"FallingPrice", R"("price": 900)", R"("price": 6000)", "trucks[2].price", "climb"},
        BrokenCase{"UnknownTuningField", R"("field": "turbo")", R"("field": "grip")", "tuning[3].field",
                   "no tuning field"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::content
