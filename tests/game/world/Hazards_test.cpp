// The living world on the test road: what the truck sets off as it drives by (stones, an
// animal, glass, a stack of boxes, a trolley, turn voices, a scripted car), the platform that
// carries it, a lost load, and the stone and explosion rules themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/physics/joint.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "game/run/CarAITrigger.h"
#include "game/run/run_fixture.h"
#include "game/world/BoxExplosion.h"
#include "game/world/DayNightLight.h"
#include "game/world/FallFromHeight.h"
#include "game/world/TrollyScript.h"
#include "game/world/animalruntrigger.h"
#include "game/world/firefightertrigger.h"
#include "game/world/propsscript.h"
#include "game/world/stonefalltrigger.h"
#include "game/world/waterSplashScript.h"
#include "kit/vehicle/FollowCamera.h"
#include "scenes/world/HazardBuilder.h"

namespace runtest {
namespace {

namespace content = game::content;
using engine::Vector3;

float Flat(Vector3 a, Vector3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// Every hazard of the test road, in the order the truck meets them (the road runs up +z).
content::HazardsRecord RoadHazards() {
  content::HazardsRecord h;
  h.turns.push_back({{0, 0, 20}, false});
  h.stoneFalls.push_back({{0, 0, 30}, {-3.6f, 0, 80}});
  h.animals.push_back({"deer", {0, 0, 90}, {14, 0, 140}, {-14, 0, 146}, 10});
  h.glass.push_back({{8.5f, 0, 110}, -90, {0, 0, 100}});
  h.boxStacks.push_back({{13, 0, 150}, {0, 0, 125}, true, {18.5f, 0, 150}, {7, 1, 7}});
  h.scriptedCars.push_back({{0, 0, 160}, {{9, 0, 215}, {0, 0, 225}, {-9, 0, 235}}, 2});
  h.trolleys.push_back({{6.5f, 0, 200}, -90, 2});
  h.firefighters.push_back({{{-9, 0, 10}, {-9, 0, 16}, {-10, 0, 22}}});
  return h;
}

class HazardRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    Level() = {};
    Level().checkpointsZ = {};
    Level().finishZ = 390;
    Level().levelTime = 300;
    Level().extras = [](engine::Transform* level) {
      scenes::world::BuildHazards(RoadHazards(), level);
      GameObject::Create("DriveEnd", level)->transform()->position({0, 0, 300});
    };
  }
  void TearDown() override { Level() = {}; }
};

TEST_F(HazardRoad, ADriveThroughSetsOffEveryHazardAndTheRoadStaysOpen) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}});
  run.UntilDriving();
  // The script a designer runs on a level: one drive, then what it must have set off.
  std::string script;
  ASSERT_TRUE(
      engine::ReadFile(std::string(FUELRUN_SOURCE_DIR) + "/tests/game/world/hazard_drive.fuelrun", script));
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') {
      ASSERT_TRUE(run.Exec(line));
    }

  GameObject* truck = run.gm()->playerPrefab.get();
  auto sounds = [&] {
    std::vector<std::string> clips;
    for (auto& r : run.engine().trace().Select("sound"))
      if (r["op"].asString() == "one-shot") clips.push_back(r["clip"].asString());
    return clips;
  };
  auto heard = [&](const std::string& clip) {
    auto all = sounds();
    return std::find(all.begin(), all.end(), clip) != all.end();
  };
  EXPECT_TRUE(heard("TurnRightSound"));
  EXPECT_TRUE(heard("GlassSound"));
  EXPECT_TRUE(heard("JointSound"));

  // The stone came down onto the far edge and is solid now.
  GameObject* stone = GameObject::Find("Stone");
  ASSERT_NE(stone, nullptr);
  EXPECT_LT(Flat(stone->transform()->position(), {-3.6f, 0, 80}), 0.01f);
  EXPECT_TRUE(stone->GetComponent<game::FallFromHeight>()->landed());
  EXPECT_TRUE(stone->GetComponent<engine::SphereCollider>()->enabled());
  EXPECT_TRUE(stone->CompareTag("Hurdle"));

  // The deer crossed and stands idle at its end point.
  GameObject* deer = GameObject::Find("Animal0");
  auto* run0 = GameObject::Find("AnimalRun0")->GetComponent<game::animalruntrigger>();
  EXPECT_FALSE(run0->runcheck);
  EXPECT_LE(Flat(deer->transform()->position(), {-14, 0, 146}), game::animalruntrigger::kArrivedWithin);
  EXPECT_TRUE(deer->GetComponent<engine::Animator>()->IsInState("Idle"));

  // The pane is in pieces: every part loose and solid.
  GameObject* broken = GameObject::Find("BrokenGlass");
  for (engine::Transform* part : broken->transform()->children()) {
    EXPECT_FALSE(part->gameObject()->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(part->gameObject()->GetComponent<engine::BoxCollider>()->enabled());
  }

  // The scripted car pulled across and off the road ahead.
  GameObject* car = GameObject::Find("ScriptedCar0");
  EXPECT_LT(Flat(car->transform()->position(), {-9, 0, 235}), 0.2f);

  // The trolley hitched on and follows; the camera closed in.
  auto* trolley = GameObject::Find("Trolley0")->GetComponent<game::TrollyScript>();
  ASSERT_TRUE(trolley->coupled());
  EXPECT_EQ(trolley->cJoint->connectedBody(), truck->GetComponent<engine::Rigidbody>());
  EXPECT_TRUE(trolley->cJoint->connected());
  EXPECT_FALSE(trolley->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_EQ(run.player()->MainCamera->distance, game::TrollyScript::kCoupledCameraDistance);
  EXPECT_LT(Flat(trolley->transform()->position(), truck->transform()->position()), 8.0f)
      << "the trolley rolls along behind the truck";
  // The firefighter reached the first spot of the walk and went on to spraying.
  ASSERT_TRUE(game::firefightertrigger::instance);
  EXPECT_TRUE(game::firefightertrigger::instance->anim);
  EXPECT_FALSE(run.ui()->deadDely) << "nothing on the road failed the run";
}

TEST_F(HazardRoad, TheBurstThrowsTheBoxesOutwardWithItsForceAndSplashesThePond) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}});
  run.UntilDriving();
  GameObject* burst = GameObject::FindIncludingInactive("LevelParent/Level1/Hazards/BoxStack0/Burst");
  ASSERT_NE(burst, nullptr);
  auto* explosion = burst->GetComponent<game::BoxExplosion>();
  EXPECT_EQ(game::BoxExplosion::kForce, 400);
  EXPECT_EQ(game::BoxExplosion::kRadius, 10);
  EXPECT_EQ(game::BoxExplosion::kUpwardsModifier, 3);
  Vector3 centre = burst->transform()->position();
  std::vector<Vector3> before;
  for (engine::Transform* c : burst->transform()->children())
    before.push_back(c->position());

  // A probe of the same body beside the stack, pushed by hand with the same explosion in
  // the same step: the crate on the road side must move exactly like it.
  GameObject* probe = GameObject::Create("Probe");
  Vector3 offset = before[0] - centre;
  probe->transform()->position(Vector3{-500, 0, 0} + offset);
  auto* probeBody = probe->AddComponent<engine::Rigidbody>();
  probeBody->mass(1);
  probeBody->drag(1.2f);
  probeBody->angularDrag(1);
  probe->AddComponent<engine::BoxCollider>()->size({1.2f, 1.2f, 1.2f});
  run.Frames(1);
  burst->SetActive(true);
  probeBody->AddExplosionForce(400, {-500, 0, 0}, 10, 3);
  run.Frames(2);
  ASSERT_TRUE(explosion->blast);
  EXPECT_LT((explosion->blast->transform()->position() - (centre + Vector3{0, 1, 5})).magnitude(), 1e-4f);
  Vector3 crateVelocity =
      burst->transform()->children()[0]->gameObject()->GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_GT(crateVelocity.magnitude(), 0.5f);
  EXPECT_LT((crateVelocity - probeBody->velocity()).magnitude(), 0.05f)
      << crateVelocity.x << " vs " << probeBody->velocity().x;

  // The crate on the pond side lands in it at once: it stops there with a splash.
  const auto& crates = burst->transform()->children();
  auto* wet = crates[2]->gameObject()->GetComponent<game::waterSplashScript>();
  run.Seconds(0.3);
  ASSERT_TRUE(wet->splash) << "no splash";
  EXPECT_LT(Flat(wet->splash->transform()->position(), crates[2]->position()), 1.5f);
  EXPECT_TRUE(crates[2]->gameObject()->GetComponent<engine::Rigidbody>()->isKinematic());
  int catches = 0;
  for (engine::Transform* c : GameObject::Find("Pond")->transform()->children())
    catches += c->gameObject()->CompareTag("water") && !c->gameObject()->destroyed();
  EXPECT_LT(catches, 4) << "a used catch is gone";

  run.Seconds(3);
  for (size_t i = 0; i < crates.size(); ++i) {
    Vector3 out = before[i] - centre;
    Vector3 moved = crates[i]->position() - before[i];
    if (Flat(before[i], centre) > 1) {
      EXPECT_GT(out.x * moved.x + out.z * moved.z, 0) << "crate " << i;
    }
  }
}

TEST(Hazards, AStoneFallNeverDropsTheLastStone) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}});
  for (int count : {1, 2, 3, 5}) {
    SCOPED_TRACE(count);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
      seen.insert(game::stonefalltrigger::ChooseStone(count));
    int last = count > 1 ? count - 2 : 0;
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), last) << "every stone but the last comes down";
    EXPECT_EQ(static_cast<int>(seen.size()), last + 1);
  }
  EXPECT_EQ(game::stonefalltrigger::ChooseStone(0), 0);
}

TEST(Hazards, APlatformCarriesTheTruckParkedOnIt) {
  Level() = {};
  Level().extras = [](engine::Transform* level) {
    content::HazardsRecord h;
    h.platforms.push_back({{0, 0, 0}, {0, 0, 30}, {8, 0.4f, 14}, 6, 0});
    scenes::world::BuildHazards(h, level);
  };
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}});
  run.UntilDriving();
  run.Seconds(1.2);  // the platform takes the run's truck a second after it starts
  engine::Transform* truck = run.player()->transform();
  engine::Transform* deck = GameObject::Find("Platform0")->transform();
  Vector3 truck0 = truck->position(), deck0 = deck->position();
  run.Seconds(2.5);
  float carried = truck->position().z - truck0.z, moved = deck->position().z - deck0.z;
  EXPECT_GT(moved, 5);
  EXPECT_NEAR(carried, moved, 0.3f) << "the truck rides with the deck";
  Level() = {};
}

TEST(Hazards, ALoadThatTouchesTheGroundFallsOffAndFailsTheRun) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 4}});
  run.UntilDriving();
  GameObject* carrier = GameObject::Create("Carrier");
  carrier->transform()->position({40, 0, 0});
  carrier->AddComponent<engine::Rigidbody>();
  GameObject* load = GameObject::Create("Load", carrier->transform());
  load->transform()->localPosition({0, 1, 0});
  auto* box = load->AddComponent<engine::BoxCollider>();
  box->isTrigger(true);
  box->size({0.6f, 0.6f, 0.6f});
  auto* prop = load->AddComponent<game::propsscript>();
  prop->onGroundTouched = [prop] { prop->FailOver(); };
  Trigger("Ditch", "Ground", {40, 0, 20}, {6, 2, 6});
  run.Frames(2);
  EXPECT_FALSE(prop->GroundTrigg);
  carrier->transform()->position({40, 0, 20});
  run.Frames(2);
  EXPECT_TRUE(prop->GroundTrigg);
  EXPECT_FALSE(prop->enabled());
  EXPECT_EQ(load->transform()->parent(), nullptr) << "it stays where it fell";
  EXPECT_EQ(load->transform()->position().y, 0);
  EXPECT_EQ(run.ui()->phase(), game::RunPhase::kFailPending);
  EXPECT_TRUE(run.ui()->comFailTextImage[2]->activeSelf()) << "the lost-load text";
  EXPECT_FALSE(run.engine().trace().Select("vibrate").empty());
  // A second touch changes nothing.
  carrier->transform()->position({40, 0, 0});
  run.Frames(2);
  EXPECT_TRUE(prop->GroundTrigg);
}

TEST(Hazards, TruckLightsShowOnlyOnANightDrive) {
  for (int night : {0, 1}) {
    SCOPED_TRACE(night);
    RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}, {"DayNight", night}});
    run.UntilDriving();
    run.Frames(2);  // the truck has just come on: its parts start in the next frame
    engine::Transform* lights = run.gm()->playerPrefab->transform()->Find(scenes::world::kTruckLights);
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->gameObject()->activeSelf(), night == 1);
  }
}

}  // namespace
}  // namespace runtest
