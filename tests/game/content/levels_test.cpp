// Every level of the game against the rules its route must keep, as one table.
#include "game/content/Levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/settings.h"
#include "kit/navigation/RoadGraph.h"
#include "kit/vehicle/Autopilot.h"

namespace game::content {
namespace {

class ContentLevels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Problems problems;
    ASSERT_TRUE(LoadWorld(engine::ContentDir(), kGameplayWorldFile, gameplay_, problems)) << problems.Text();
    ASSERT_TRUE(LoadWorld(engine::ContentDir(), kParkingWorldFile, parking_, problems)) << problems.Text();
    ASSERT_TRUE(LoadLevels(engine::ContentDir(), gameplay_, parking_, levels_, problems)) << problems.Text();
    BuildRoadGraph(gameplay_, graph_);
    BuildRoadGraph(parking_, parkingGraph_);
  }
  // The road pieces a level drives over (rounded to the decimetre), with their lengths.
  static std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, float> Pieces(const LevelRecord& l) {
    std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, float> out;
    auto leg = [&](engine::Vector3 a, engine::Vector3 b) {
      std::vector<engine::Vector3> corners;
      if (!graph_.CalculatePath(a, b, corners)) return;
      for (size_t i = 1; i < corners.size(); ++i) {
        std::pair<int, int> p{static_cast<int>(std::lround(corners[i - 1].x * 10)),
                              static_cast<int>(std::lround(corners[i - 1].z * 10))};
        std::pair<int, int> q{static_cast<int>(std::lround(corners[i].x * 10)),
                              static_cast<int>(std::lround(corners[i].z * 10))};
        if (q < p) std::swap(p, q);
        out[{p, q}] = kit::PlanarDistance(corners[i - 1], corners[i]);
      }
    };
    auto task = [&](const Pose& s, const std::vector<engine::Vector3>& cps, const Pose& f) {
      std::vector<engine::Vector3> stops{s.position};
      stops.insert(stops.end(), cps.begin(), cps.end());
      stops.push_back(f.position);
      for (size_t i = 1; i < stops.size(); ++i)
        leg(stops[i - 1], stops[i]);
    };
    task(l.start, l.checkpoints, l.finish);
    for (const TaskRecord& t : l.tasks)
      task(t.start, t.checkpoints, t.finish);
    return out;
  }
  static WorldFile gameplay_, parking_;
  static LevelSet levels_;
  static kit::RoadGraph graph_, parkingGraph_;
};
WorldFile ContentLevels::gameplay_, ContentLevels::parking_;
LevelSet ContentLevels::levels_;
kit::RoadGraph ContentLevels::graph_, ContentLevels::parkingGraph_;

TEST_F(ContentLevels, EveryMissionRouteIsJoinedLongAndTimedForTheBuiltInDriver) {
  ASSERT_EQ(levels_.mission.size(), 20u);
  float cruise = kit::Autopilot::kDefaultCruiseSpeedKmh / 3.6f;
  for (const LevelRecord& l : levels_.mission) {
    SCOPED_TRACE("mission level " + std::to_string(l.number));
    LevelRoute route;
    std::string error;
    ASSERT_TRUE(MeasureRoute(graph_, l, route, error)) << error;
    EXPECT_EQ(route.taskMetres.size(), 1 + l.tasks.size());
    EXPECT_GE(route.metres, kMinimumMissionRoute);
    EXPECT_GE(l.checkpoints.size(), 4u);
    // At cruise speed the driver would have between 25 and 60 s left plus what bends and
    // checkpoints cost it; the check's rule (20 s at cruise speed) holds with room.
    float atCruise = route.metres / cruise + kRefuelBarSeconds * static_cast<float>(l.refuelStops);
    EXPECT_GE(l.levelTime - atCruise, 25 + kLevelTimeSpareSeconds * 0) << "route " << route.metres << " m";
    EXPECT_LE(l.levelTime - atCruise, 60 + route.metres / cruise * 0.3f) << "route " << route.metres << " m";
    EXPECT_GE(l.levelTime, MinimumLevelTime(route, l));
  }
}

TEST_F(ContentLevels, EachMissionRouteSharesUnderHalfItsRoadsWithAnyOther) {
  std::vector<std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, float>> pieces;
  for (const LevelRecord& l : levels_.mission)
    pieces.push_back(Pieces(l));
  for (size_t a = 0; a < pieces.size(); ++a) {
    float own = 0;
    for (auto& [k, len] : pieces[a])
      own += len;
    for (size_t b = 0; b < pieces.size(); ++b) {
      if (a == b) continue;
      float shared = 0;
      for (auto& [k, len] : pieces[a])
        if (pieces[b].count(k)) shared += len;
      EXPECT_LT(shared, own * 0.5f) << "level " << a + 1 << " drives " << shared << " of its " << own
                                    << " m on the roads of level " << b + 1;
    }
  }
}

TEST_F(ContentLevels, TheTasksAndRefuellingFollowTheLevelsScripts) {
  const std::set<int> refuel{3, 10, 13, 17, 19};
  for (const LevelRecord& l : levels_.mission) {
    SCOPED_TRACE("mission level " + std::to_string(l.number));
    EXPECT_EQ(l.refuelStops > 0, refuel.count(l.number) == 1);
    if (l.number == 4 || l.number == 14 || l.number == 20) {
      ASSERT_EQ(l.tasks.size(), 1u);
      EXPECT_TRUE(l.tasks[0].isJustTruck);
    } else if (l.number == 13) {
      ASSERT_EQ(l.tasks.size(), 2u);
      EXPECT_FALSE(l.tasks[0].isJustTruck);
    } else {
      EXPECT_TRUE(l.tasks.empty());
    }
  }
}

TEST_F(ContentLevels, ParkingLevelsEndInABayAndGetHarder) {
  ASSERT_EQ(levels_.parking.size(), 10u);
  size_t lastObstacles = 0;
  for (const LevelRecord& l : levels_.parking) {
    SCOPED_TRACE("parking level " + std::to_string(l.number));
    LevelRoute route;
    std::string error;
    EXPECT_TRUE(MeasureRoute(parkingGraph_, l, route, error)) << error;
    EXPECT_LE(kit::PlanarDistance(l.finish.position, l.bay.position), 3);
    size_t obstacles = l.obstacles.size() + l.hurdleCars.size();
    EXPECT_GE(obstacles, lastObstacles);
    lastObstacles = obstacles;
  }
}

}  // namespace
}  // namespace game::content
