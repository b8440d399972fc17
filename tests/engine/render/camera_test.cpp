/*
 * Checks camera projection against hand-worked numbers, and which camera counts as the main one.
 * The first test maps world points to viewport fractions and pixels, with z as the distance ahead;
 * the second changes depth, activity and enabled state and asks again after each change.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class Cameras : public testsupport::EngineTest {};

TEST_F(Cameras, ProjectsAKnownPoint) {
  Screen::SetSize(1280, 720);
  GameObject* go = GameObject::Create("Main Camera");
  auto* cam = go->AddComponent<Camera>();
  cam->fieldOfView = 90;  // tan(45 deg) = 1: at 10 m the view is 20 m high
  go->transform()->position({0, 2, -10});
  Vector3 centre = cam->WorldToViewportPoint({0, 2, 0});
  EXPECT_NEAR(centre.x, 0.5f, 1e-5);
  EXPECT_NEAR(centre.y, 0.5f, 1e-5);
  EXPECT_NEAR(centre.z, 10, 1e-5);
  Vector3 top = cam->WorldToViewportPoint({0, 12, 0});
  EXPECT_NEAR(top.y, 1.0f, 1e-5);
  // At 10 m the half height is 10 m, so the half width is 10 * 1280 / 720 = 17.8 m and this point
  // sits on the right edge.
  Vector3 right = cam->WorldToScreenPoint({10 * 1280.0f / 720.0f, 2, 0});
  EXPECT_NEAR(right.x, 1280, 1e-2);
  // Turned to look along +x, a point ahead on x lands in the middle.
  go->transform()->eulerAngles({0, 90, 0});
  Vector3 ahead = cam->WorldToViewportPoint({5, 2, -10});
  EXPECT_NEAR(ahead.x, 0.5f, 1e-5);
  EXPECT_NEAR(ahead.z, 5, 1e-4);
  EXPECT_LT(cam->WorldToViewportPoint({-5, 2, -10}).z, 0);  // behind
}

TEST_F(Cameras, MainIsTheEnabledOneWithTheHighestDepth) {
  auto* a = GameObject::Create("a")->AddComponent<Camera>();
  auto* b = GameObject::Create("b")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), b);  // enabled last
  a->depth = 1;
  EXPECT_EQ(Camera::main(), a);
  // Here a still has the higher depth, so b wins only because inactive objects are skipped.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), b);
  b->enabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
