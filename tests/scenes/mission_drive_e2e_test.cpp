// The built-in driver drives every Mission level of the "Game Play" world with truck 1 (the
// slowest) and the level's tankers, task after task, and arrives with 25 to 60 s of the
// level's countdown left, refuelling bars included.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/object.h"
#include "kit/vehicle/Autopilot.h"
#include "kit/vehicle/VehicleController.h"
#include "scenes/world/GameplayWorld.h"
#include "support/engine_fixture.h"

namespace scenes::world {
namespace {

using engine::GameObject;

class MissionDrive : public testsupport::EngineTest, public ::testing::WithParamInterface<int> {
 protected:
  // Drives to the finish through the active checkpoints; the simulated seconds it took.
  double DriveTask(kit::Autopilot* ap, double limit) {
    double start = engine_.clock().time;
    ap->Engage();
    Frames(2);
    // The status is looked at once every 30 frames, so the measured time can run past the arrival
    // by up to that many. The limit ends a drive that got stuck, and the check below then names
    // the status and the obstacle.
    while (ap->status() != kit::AutopilotStatus::kArrived && engine_.clock().time - start < limit)
      Frames(30);
    EXPECT_EQ(ap->status(), kit::AutopilotStatus::kArrived)
        << kit::AutopilotStatusName(ap->status()) << " " << ap->obstacle();
    ap->Disengage();
    return engine_.clock().time - start;
  }
  // Switching off comes first, so an object that is in both lists ends up active.
  static void Show(std::vector<GameObject*>& on, std::vector<GameObject*>& off) {
    for (GameObject* g : off)
      g->SetActive(false);
    for (GameObject* g : on)
      g->SetActive(true);
  }
};

TEST_P(MissionDrive, TheBuiltInDriverArrivesWithTwentyFiveToSixtySecondsLeft) {
  int number = GetParam();
  GameplayWorld w = BuildGameplayWorld();
  PreviewLevel(w, number);
  LevelObjects& level = w.levels[static_cast<size_t>(number - 1)];
  const game::content::LevelRecord& r = *level.record;
  // The driver goes through whichever checkpoints are active, so those of the later tasks must be
  // off before the first drive. The second call leaves the first task's markers on and only clears
  // the third's.
  Show(level.checkpoints, level.task2CheckPoints);
  Show(level.checkpoints, level.task3CheckPoints);
  TruckObjects& truck = w.players[0];
  truck.controller->StartEngine();
  auto* ap = truck.truck->AddComponent<kit::Autopilot>();
  double seconds = DriveTask(ap, 600);

  // The pointers refer to objects and lists inside `w`, which has to stay alive and unmoved while
  // the tasks run.
  struct Next {
    engine::Transform* start;
    engine::Transform* finish;
    std::vector<GameObject*>* checkpoints;
  };
  std::vector<Next> tasks;
  // Entry i here must match r.tasks[i]. That holds because a level with startPos3 also has
  // startPos2; a gap would shift the indices.
  if (level.startPos2) tasks.push_back({level.startPos2, level.finalPos2, &level.task2CheckPoints});
  if (level.startPos3) tasks.push_back({level.startPos3, level.finalPos3, &level.task3CheckPoints});
  std::vector<GameObject*>* done = &level.checkpoints;
  for (size_t i = 0; i < tasks.size(); ++i) {
    Show(*tasks[i].checkpoints, *done);
    done = tasks[i].checkpoints;
    // Nothing switches the tankers on again, so they stay off for the tasks that follow as well.
    if (r.tasks[i].isJustTruck)
      for (GameObject* t : truck.tankers)
        t->SetActive(false);
    // The truck is placed straight at the next start and the one finish point is moved along.
    // Neither this nor the frame after it counts as driving time, since DriveTask() reads the
    // clock later.
    truck.truck->transform()->position(tasks[i].start->position());
    truck.truck->transform()->rotation(tasks[i].start->rotation());
    w.finishPoint->transform()->position(tasks[i].finish->position());
    Frames(1);
    seconds += DriveTask(ap, 600);
  }
  // Refuelling is not simulated, only added. With a countdown of 200 s, 140 s of driving and 20 s
  // of bars leave 40 s, which passes.
  seconds += game::content::kRefuelBarSeconds * r.refuelStops;
  double left = r.levelTime - seconds;
  RecordProperty("seconds_left", std::to_string(left));
  std::printf("level %d: %.1f s driven of %.0f, %.1f s left\n", number, seconds,
              static_cast<double>(r.levelTime), left);
  EXPECT_GE(left, 25) << "level " << number << " took " << seconds << " s of " << r.levelTime;
  EXPECT_LE(left, 60) << "level " << number << " took " << seconds << " s of " << r.levelTime;
}

// The upper end of Range is exclusive, so this runs levels 1 to 20.
INSTANTIATE_TEST_SUITE_P(Levels, MissionDrive, ::testing::Range(1, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace scenes::world
