#include "kit/vehicle/FollowCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/application.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

class FollowCameras : public VehicleTest {
 protected:
  FollowCameras() {
    Screen::SetSize(1280, 720);
    GameObject* go = GameObject::Create("Main Camera");
    camera = go->AddComponent<Camera>();
    follow = go->AddComponent<kit::FollowCamera>();
    target = GameObject::Create("Target");
  }
  Camera* camera;
  kit::FollowCamera* follow;
  GameObject* target;
};

TEST_F(FollowCameras, SitsBehindAndAboveLookingDown) {
  // The follow settings the runs use: truck alone, with a tanker, with two tankers.
  struct Case {
    float pitch, distance, height;
  } cases[] = {{25, 18, 8}, {28, 40, 13}, {30, 50, 15}};
  target->transform()->position({10, 1, 5});
  target->transform()->eulerAngles({0, 90, 0});  // facing +x
  follow->target(target->transform());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    follow->pitch = c.pitch;
    follow->distance = c.distance;
    follow->height = c.height;
    follow->SnapToTarget();
    Vector3 p = camera->transform()->position();
    EXPECT_NEAR(p.x, 10 - c.distance, 1e-3f);
    EXPECT_NEAR(p.y, 1 + c.height, 1e-3f);
    EXPECT_NEAR(p.z, 5, 1e-3f);
    Vector3 look = camera->transform()->forward();
    EXPECT_NEAR(std::asin(-look.y) * kRadToDeg, c.pitch, 1e-2f) << "looking down by the pitch";
    EXPECT_GT(look.x, 0) << "along the target's heading";
    // The truck sits on the picture's middle line, above the centre by as much as the pitch
    // is steeper than the line of sight down to it.
    Vector3 seen = camera->WorldToViewportPoint(target->transform()->position());
    EXPECT_NEAR(seen.x, 0.5f, 1e-4f);
    float sight = std::atan2(c.height, c.distance);
    float above = std::tan(c.pitch * kDegToRad - sight) / std::tan(camera->fieldOfView / 2 * kDegToRad);
    EXPECT_NEAR(seen.y, 0.5f + 0.5f * above, 1e-3f);
  }
}

TEST_F(FollowCameras, SwingsRoundSmoothlyOnGameTime) {
  follow->target(target->transform());
  Frames(1);  // a new target starts from its resting place
  EXPECT_NEAR(camera->transform()->position().z, -follow->distance, 1e-3f);

  target->transform()->eulerAngles({0, 90, 0});
  Frames(1);
  float yaw = camera->transform()->eulerAngles().y;
  EXPECT_GT(yaw, 1);
  EXPECT_LT(yaw, 20) << "it does not cut round at once";
  Seconds(3);
  EXPECT_NEAR(camera->transform()->eulerAngles().y, 90, 1);
  EXPECT_NEAR(camera->transform()->position().x, -follow->distance, 0.3f);

  // Paused game: the camera holds still; a cut snaps it behind at once.
  Time::timeScale(0);
  target->transform()->eulerAngles({0, 180, 0});
  Seconds(1);
  EXPECT_NEAR(camera->transform()->eulerAngles().y, 90, 1);
  follow->SnapToTarget();
  EXPECT_NEAR(camera->transform()->position().z, follow->distance, 1e-3f);
  Time::timeScale(1);

  // Off for a cutscene that flies the camera elsewhere; back on, it cuts in behind at once.
  follow->enabled(false);
  camera->transform()->position({500, 50, 500});
  target->transform()->eulerAngles({0, 0, 0});
  Frames(1);
  follow->enabled(true);
  Frames(1);
  EXPECT_NEAR(camera->transform()->position().z, -follow->distance, 1e-3f);
  EXPECT_NEAR(camera->transform()->eulerAngles().y, 0, 1e-3f);

  // A destroyed target leaves the camera where it is.
  Vector3 before = camera->transform()->position();
  Destroy(target);
  Frames(2);
  EXPECT_EQ(follow->target(), nullptr);
  EXPECT_EQ(camera->transform()->position(), before);
}

}  // namespace
}  // namespace vehicletest
