// The pieces a cutscene is made of, each on its own: the camera movers, the walking driver,
// the effect player, the stand-in truck and the cutscene's finish line.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "game/run/CamLerpWithTween.h"
#include "game/run/TruckOnCutScene.h"
#include "game/ui/EffectsManager.h"
#include "game/ui/WalkCharacterwithTween.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class CutscenePieces : public testsupport::EngineTest {
 protected:
  GameObject* Points(std::initializer_list<Vector3> at) {
    GameObject* parent = GameObject::Create("Points");
    int i = 0;
    for (Vector3 p : at) GameObject::Create("P" + std::to_string(i++), parent->transform())->transform()->position(p);
    return parent;
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
};

TEST_F(CutscenePieces, TheCameraPathFliesEveryLegAndStaysAtTheLastPoint) {
  GameObject* path = Points({{10, 0, 0}, {10, 0, 10}, {0, 5, 10}});
  GameObject* cam = GameObject::Create("Camera");
  cam->SetActive(false);
  auto* lerp = cam->AddComponent<game::CamLerpWithTween>();
  lerp->Parent = path;
  lerp->Duration = 1;
  cam->SetActive(true);
  Seconds(0.5);
  EXPECT_LT(Distance(cam->transform()->position(), {5, 0, 0}), 0.3f) << "half the first leg";
  EXPECT_EQ(lerp->num, 0);
  Seconds(0.6);
  EXPECT_EQ(lerp->num, 1);
  Seconds(2);
  EXPECT_LT(Distance(cam->transform()->position(), {0, 5, 10}), 0.01f);
  EXPECT_EQ(lerp->num, 2);
  Seconds(2);
  EXPECT_LT(Distance(cam->transform()->position(), {0, 5, 10}), 0.01f) << "it stays";
  // Off and on again: the path starts over from where the camera is.
  lerp->enabled(false);
  lerp->enabled(true);
  EXPECT_EQ(lerp->num, 0);
}

TEST_F(CutscenePieces, ThePointToPointCameraClampsNextAndPreviousAndWrapsTheNextPosition) {
  GameObject* points = Points({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  auto* lerp = GameObject::Create("Camera")->AddComponent<game::CamLerp>();
  lerp->parent = points;
  lerp->time2reach = 1;
  for (int i = 0; i < 4; ++i) lerp->OnNext();
  EXPECT_EQ(lerp->childNum, 2);
  for (int i = 0; i < 4; ++i) lerp->OnPrevious();
  EXPECT_EQ(lerp->childNum, 0);
  lerp->childNum = 2;
  EXPECT_EQ(lerp->GetNextPosition(), points->transform()->GetChild(0)->gameObject());
  lerp->childNum = 2;
  lerp->SetPosObject();
  Seconds(1.1);
  EXPECT_LT(Distance(lerp->transform()->position(), {10, 0, 0}), 0.01f);
}

TEST_F(CutscenePieces, AWalkerWithoutALoopStopsAtItsLastPoint) {
  GameObject* path = Points({{2, 0, 0}, {2, 0, 2}});
  GameObject* driver = GameObject::Create("driver");
  driver->SetActive(false);
  auto* walk = driver->AddComponent<game::WalkCharacterwithTween>();
  walk->AnimationTime = 1;
  for (engine::Transform* p : path->transform()->children()) walk->PathPoints.push_back(p->gameObject());
  driver->SetActive(true);
  Frames(2);
  EXPECT_TRUE(walk->walking());
  Seconds(1.2);
  EXPECT_FALSE(walk->walking());
  EXPECT_LT(Distance(driver->transform()->position(), {2, 0, 2}), 0.01f);
  Seconds(1);
  EXPECT_LT(Distance(driver->transform()->position(), {2, 0, 2}), 0.01f) << "no loop";
}

TEST_F(CutscenePieces, PlayEffectMovesAndRestartsTheEffectAndIgnoresAnIndexItLacks) {
  GameObject* fx = GameObject::Create("EffectsManager");
  GameObject* spray = GameObject::Create("Spray", fx->transform());
  auto* ps = spray->AddComponent<engine::ParticleSystem>();
  auto* manager = fx->AddComponent<game::EffectsManager>();
  manager->effects = {ps};  // no clips: created empty
  Frames(2);
  EXPECT_EQ(game::EffectsManager::Instance.get(), manager);
  EXPECT_FALSE(ps->isPlaying()) << "stopped at start";
  ASSERT_EQ(manager->effectClips.size(), 1u);
  manager->PlayEffect(0, 3, 4, 5);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_LT(Distance(spray->transform()->position(), {3, 4, 5}), 1e-4f);
  manager->PlayEffect(7, 0, 0, 0);
  manager->PlayEffect(-1, 0, 0, 0);
  manager->StopEffects();
  EXPECT_FALSE(ps->isEmitting());
}

TEST_F(CutscenePieces, TheStandInTruckHidesItsPlaceholderAndItsWheelsStandStill) {
  GameObject* host = GameObject::Create("CutsceneTruck");
  host->transform()->position({4, 0, 7});
  GameObject* placeholder = GameObject::Create("Placeholder", host->transform());
  auto* truck = host->AddComponent<game::TruckOnCutScene>();
  engine::Handle<game::WheelSpin> wheel;
  truck->Trucks.assign(10, [&wheel]() -> GameObject* {
    GameObject* model = GameObject::Create("Model");
    auto* tyres = model->AddComponent<game::truckTyreRotationOff>();
    wheel = GameObject::Create("Wheel", model->transform())->AddComponent<game::WheelSpin>();
    tyres->objectrotationScript = {wheel.get()};
    return model;
  });
  truck->OnStartTyreRotationOff = true;
  Frames(2);
  ASSERT_TRUE(truck->TruckPrefab);
  EXPECT_FALSE(placeholder->activeSelf());
  EXPECT_LT(Distance(truck->TruckPrefab->transform()->position(), {4, 0, 7}), 1e-4f);
  ASSERT_TRUE(wheel);
  EXPECT_FALSE(wheel->enabled());
  truck->TyreOn();
  EXPECT_TRUE(wheel->enabled());
}

TEST_F(CutscenePieces, TheCutscenesFinishLineSetsOffItsEffectWhenTheTruckCrossesIt) {
  GameObject* line = GameObject::Create("CutSceneFinishPoint");
  auto* box = line->AddComponent<engine::BoxCollider>();
  box->isTrigger(true);
  box->size({6, 3, 2});
  GameObject* effect = GameObject::Create("partical");
  effect->SetActive(false);
  line->AddComponent<game::CutSceneFinishPoint>()->partical = effect;

  GameObject* truck = GameObject::Create("Truck");
  truck->tag("Player");
  truck->transform()->position({0, 0, -10});
  auto* rb = truck->AddComponent<engine::Rigidbody>();
  truck->AddComponent<engine::BoxCollider>()->size({2, 2, 4});
  Frames(1);
  rb->velocity({0, 0, 10});
  Seconds(1.5);
  EXPECT_TRUE(effect->activeSelf());
}

}  // namespace
