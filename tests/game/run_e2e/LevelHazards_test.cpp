// Every Mission level's own hazards, set off by a clean drive of its first task: the rock
// fall has dropped its stone, the animal has bolted, the glass is broken, the boxes have
// burst, the trolley is hitched, each turn has been announced and each scripted car has
// pulled out, and none of it stopped
// the built-in driver or failed the run.
#include <gtest/gtest.h>

#include <string>

#include "e2e_launch.h"
#include "engine/physics/collider.h"
#include "game/run/levelscript.h"
#include "game/world/TrollyScript.h"
#include "kit/traffic/Traffic.h"
#include "kit/vehicle/VehicleController.h"

namespace e2e {
namespace {

bool Driving(Launch& run) {
  game::UIManager* ui = run.ui();
  return ui && !ui->isPause && ui->phase() == game::RunPhase::kCountdown &&
         kit::VehicleController::current() && engine::GameObject::FindWithTag("CheckPoint");
}

bool Named(engine::Transform* t, const char* prefix) {
  return t->gameObject()->name().rfind(prefix, 0) == 0;
}

class LevelHazards : public ::testing::TestWithParam<int> {};

TEST_P(LevelHazards, AreAllSetOffOnTheWayAndLeaveTheRoadOpen) {
  const int number = GetParam();
  Launch run({{"Mode", 0}, {"CurrentLevel", number}});
  for (double waited = 0; !Driving(run) && waited < 120; waited += 0.25)
    ASSERT_TRUE(run.Exec("wait 0.25"));
  ASSERT_TRUE(Driving(run)) << "level " << number << " never handed the truck over";
  if (run.gm()->trafficSpawner) run.gm()->trafficSpawner->SetActive(false);
  ASSERT_TRUE(run.Exec("autodrive 600"));
  game::levelscript* level = game::levelscript::instance.get();
  ASSERT_NE(level, nullptr);
  engine::Transform* hazards = level->transform()->Find("Hazards");
  ASSERT_NE(hazards, nullptr);
  int found = 0;
  for (engine::Transform* h : hazards->children()) {
    SCOPED_TRACE(h->gameObject()->name());
    if (Named(h, "StoneFall") || Named(h, "TurnLeftRight")) {
      EXPECT_FALSE(h->gameObject()->activeSelf());
    } else if (Named(h, "AnimalRun") || Named(h, "CarAI")) {
      EXPECT_FALSE(h->gameObject()->GetComponent<engine::BoxCollider>()->enabled());
    } else if (Named(h, "ShopWindow")) {
      EXPECT_FALSE(h->Find("Pane")->gameObject()->activeSelf());
    } else if (Named(h, "BoxStack")) {
      EXPECT_TRUE(h->Find("Burst")->gameObject()->activeSelf());
    } else if (Named(h, "Trolley")) {
      EXPECT_TRUE(h->gameObject()->GetComponent<game::TrollyScript>()->coupled());
    } else {
      continue;
    }
    ++found;
  }
  EXPECT_GT(found, 0) << "level " << number << " has hazards of its own";
  EXPECT_NE(run.ui()->phase(), game::RunPhase::kFailPending) << "level " << number;
}

INSTANTIATE_TEST_SUITE_P(All, LevelHazards, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "Level" + std::to_string(i.param);
                         });

}  // namespace
}  // namespace e2e
