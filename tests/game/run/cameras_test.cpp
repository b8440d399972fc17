// The game's own cameras: the smooth follow, the truck's view switcher, the orbiting
// cameras, the gyroscope camera and the water scroll; then the switcher in a run.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/visual.h"
#include "engine/time.h"
#include "game/menus/MenuCamRotate.h"
#include "game/run/CamRotateJustAround.h"
#include "game/run/CameraChanger.h"
#include "game/run/GamPlayCamRotate.h"
#include "game/run/SmoothFollowCSharp1.h"
#include "game/run/doomoffset.h"
#include "game/run/newcamrotate.h"
#include "kit/vehicle/FollowCamera.h"
#include "run_fixture.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::CamStates;

// Heading on the ground plane in degrees: +z is 0, +x is 90, and the result stays within -180 to
// 180. Pitch drops out, because only the x and z parts of the forward vector are used.
float Yaw(const engine::Transform* t) {
  Vector3 f = t->forward();
  return std::atan2(f.x, f.z) * engine::kRadToDeg;
}

class CamerasTest : public testsupport::EngineTest {};

TEST_F(CamerasTest, SmoothFollowKeepsItsDefaultsAndSettlesBehindThePlayer) {
  GameObject* truck = GameObject::Create("Truck");
  truck->tag("Player");
  truck->transform()->position({10, 2, 0});
  truck->transform()->localEulerAngles({0, 90, 0});  // facing +x
  GameObject* camera = GameObject::Create("Camera");
  auto* follow = camera->AddComponent<game::SmoothFollowCSharp1>();
  EXPECT_FLOAT_EQ(follow->distance, 6);
  EXPECT_FLOAT_EQ(follow->height, 1.5f);
  EXPECT_FLOAT_EQ(follow->heightDamping, 2);
  EXPECT_FLOAT_EQ(follow->rotationDamping, 3);
  // Long enough for the damped height and heading to come to rest inside the tolerances below.
  Seconds(5);
  // The test never assigned tempObj, so the follow has to have found the truck by itself.
  EXPECT_EQ(follow->tempObj.get(), truck);
  Vector3 p = camera->transform()->position();
  // The truck faces +x from x = 10, so 6 behind it is x = 4, and its height of 2 plus 1.5 gives y
  // = 3.5.
  EXPECT_NEAR(p.x, 4, 0.05);
  EXPECT_NEAR(p.y, 3.5, 0.05);
  EXPECT_NEAR(p.z, 0, 0.05);
  EXPECT_NEAR(Yaw(camera->transform()), 90, 0.5);
}

TEST_F(CamerasTest, SmoothFollowTurnsTheShorterWayRound) {
  GameObject* truck = GameObject::Create("Truck");
  truck->transform()->localEulerAngles({0, -170, 0});
  GameObject* camera = GameObject::Create("Camera");
  // Subtracting the negative offset puts the camera at z = +6, which is behind a truck that faces
  // almost straight along -z.
  camera->transform()->position(truck->transform()->position() - Vector3{0, 0, -6});  // yaw 180 side
  camera->transform()->localEulerAngles({0, 170, 0});
  auto* follow = camera->AddComponent<game::SmoothFollowCSharp1>();
  // This truck has no Player tag, so its target is given by hand.
  follow->tempObj = truck;
  Frames(1);
  // 20° apart across ±180: the camera swings past 180, never back through 0.
  float yaw = Yaw(camera->transform());
  // A step the short way reads, say, 172, or -178 once it is over the seam. A step the long way
  // would read something like 165 and fail both halves.
  EXPECT_TRUE(yaw > 170 || yaw < -170) << yaw;
}

// A truck with its switcher, anchors, skins and loads, and the camera the run drives.
struct Rig {
  GameObject* truck;
  GameObject* camera;
  game::CameraChanger* changer;
  game::SmoothFollowCSharp1* smooth;
  // Stays null when the rig is built without the run's camera, so only tests that pass true may
  // use it.
  kit::FollowCamera* drive = nullptr;
  engine::Visual* body;

  explicit Rig(bool withRunCamera) {
    truck = GameObject::Create("Truck");
    truck->tag("Player");
    body = truck->AddComponent<engine::Visual>();
    camera = GameObject::Create("Camera");
    // 18 behind and 8 above a truck at the origin, the offset that the Fixed view is later checked
    // against.
    camera->transform()->position({0, 8, -18});
    smooth = camera->AddComponent<game::SmoothFollowCSharp1>();
    // Starts off, so a test that finds it enabled knows the switcher did it.
    smooth->enabled(false);
    if (withRunCamera) {
      drive = camera->AddComponent<kit::FollowCamera>();
      drive->target(truck->transform());
    }
    changer = truck->AddComponent<game::CameraChanger>();
    changer->cam = camera;
    // Anchors are children of the truck and placed in its local space, so they move and turn with
    // it.
    auto anchor = [this](const char* name, Vector3 at) {
      GameObject* a = GameObject::Create(name, truck->transform());
      a->transform()->localPosition(at);
      return a;
    };
    changer->headCamPos = anchor("HeadCamPos", {-0.4f, 2.7f, 2});
    changer->leftCamPos = anchor("LeftCamPos", {-4, 1, 1});
    changer->rightCamPos = anchor("RightCamPos", {4, 1, 1});
    changer->isTruck = true;
    // One material for each index from 0 to 4 that the skin test can expect.
    for (int i = 0; i < 5; ++i)
      changer->truckSprites.push_back(engine::Material::Create(engine::Color::grey()));
    changer->mesh = {body};
    changer->trailler = GameObject::Create("Trailler", truck->transform());
    changer->trailler1 = GameObject::Create("Trailler1", truck->transform());
    // Both loads start off, so an active one was switched on by the switcher.
    changer->trailler->SetActive(false);
    changer->trailler1->SetActive(false);
  }
  // Changes the view as a caller would. The state must be stored first, because CamStateChangeFun
  // takes no argument that names the new view.
  void View(CamStates s) {
    changer->camState = s;
    changer->CamStateChangeFun();
  }
};

TEST_F(CamerasTest, HeadRidesInTheCabAndFixedHandsBackToTheRunsFollowCamera) {
  Rig rig(true);
  Frames(1);
  // One frame in, the switcher has registered itself and stands on Fixed. With the run's camera
  // present that view leaves the driving to it and keeps the smooth follow off.
  EXPECT_EQ(game::CameraChanger::instance.get(), rig.changer);
  EXPECT_EQ(rig.changer->camState, CamStates::Fixed);
  EXPECT_EQ(rig.drive->target(), rig.truck->transform());
  EXPECT_FALSE(rig.smooth->enabled());

  rig.View(CamStates::Head);
  Frames(2);
  EXPECT_EQ(rig.camera->transform()->parent(), rig.truck->transform());
  EXPECT_NEAR(Vector3::Distance(rig.camera->transform()->position(),
                                rig.changer->headCamPos->transform()->position()),
              0, 1e-4);
  EXPECT_FALSE(rig.smooth->enabled());
  // The follow camera has to lose its target here, or it would compete with the cab for the
  // camera's position.
  EXPECT_EQ(rig.drive->target(), nullptr);

  rig.View(CamStates::Fixed);
  Frames(1);
  EXPECT_EQ(rig.camera->transform()->parent(), nullptr);
  EXPECT_EQ(rig.drive->target(), rig.truck->transform());
  EXPECT_FALSE(rig.smooth->enabled());
  // The run's values still hold: 18 m back, 8 m up.
  EXPECT_NEAR(rig.camera->transform()->position().z, -18, 0.01);
  EXPECT_NEAR(rig.camera->transform()->position().y, 8, 0.01);
}

TEST_F(CamerasTest, WithoutTheRunsCameraFixedFollowsTheTruckSmoothly) {
  Rig rig(false);
  Frames(1);
  // With no FollowCamera on the camera object, Fixed falls back to the smooth follow aimed at the
  // truck itself, both at the start and after a trip through Head.
  EXPECT_TRUE(rig.smooth->enabled());
  EXPECT_EQ(rig.smooth->tempObj.get(), rig.truck);
  rig.View(CamStates::Head);
  Frames(1);
  EXPECT_FALSE(rig.smooth->enabled());
  rig.View(CamStates::Fixed);
  Frames(1);
  EXPECT_EQ(rig.camera->transform()->parent(), nullptr);
  EXPECT_TRUE(rig.smooth->enabled());
  EXPECT_EQ(rig.smooth->tempObj.get(), rig.truck);
}

TEST_F(CamerasTest, SideAndFreeViewsAndTheirFreeModeDistances) {
  struct Case {
    int mode;
    CamStates view;
    bool smoothOn;
    // Name of the anchor that the smooth follow should aim at, or null where the view leaves it
    // off and its target is not checked.
    const char* follows;
    float distance, height;
  };
  // Left is the odd one out: in mode 1 it keeps distance 8 and only rises to 5, while Right and
  // Free move out to 20 and 6.5.
  const Case cases[] = {
      {0, CamStates::Left, true, "LeftCamPos", 8, 4.5f},
      {1, CamStates::Left, true, "LeftCamPos", 8, 5},
      {0, CamStates::Right, true, "RightCamPos", 8, 4.5f},
      {1, CamStates::Right, true, "RightCamPos", 20, 6.5f},
      {0, CamStates::Free, false, nullptr, 8, 4.5f},
      {1, CamStates::Free, false, nullptr, 20, 6.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(game::CamStateName(c.view)) + " in mode " + std::to_string(c.mode));
    // Stored before the rig exists, so that the switcher finds the mode when it starts.
    engine::PlayerPrefs::SetInt("Mode", c.mode);
    Rig rig(true);
    Frames(1);
    // Going through Head first makes the camera a child of the truck, so the null parent below
    // shows that the next view detached it.
    rig.View(CamStates::Head);
    Frames(1);
    rig.View(c.view);
    Frames(1);
    EXPECT_EQ(rig.camera->transform()->parent(), nullptr);
    EXPECT_EQ(rig.smooth->enabled(), c.smoothOn);
    if (c.follows) {
      EXPECT_EQ(rig.smooth->tempObj->name(), c.follows);
    }
    EXPECT_EQ(rig.drive->target(), nullptr);
    // Distance and height are checked for Free as well, although the smooth follow is off there:
    // the values are set whether or not it runs.
    EXPECT_FLOAT_EQ(rig.smooth->distance, c.distance);
    EXPECT_FLOAT_EQ(rig.smooth->height, c.height);
    // The camera has no parent by now, so it needs its own Destroy. The frame after that lets both
    // go before the next case adds another Player and another switcher.
    engine::Destroy(rig.truck);
    engine::Destroy(rig.camera);
    Frames(1);
  }
}

TEST_F(CamerasTest, TheStoredVehicleChoosesTheSkinAndTheFreeModeLoad) {
  struct Case {
    bool stored;
    int vehicle;
    // Index into truckSprites; `second` below says whether trailler1 is expected in place of
    // trailler.
    int sprite;
    bool second;
  };
  // Vehicles 1, 2, 4 and 6 take skins 0 to 3. A missing value, 0 and 3 all end on skin 4 with the
  // first load; only 2 and 6 bring the second load.
  const Case cases[] = {{false, 0, 4, false}, {true, 1, 0, false}, {true, 2, 1, true}, {true, 4, 2, false},
                        {true, 6, 3, true},   {true, 3, 4, false}, {true, 0, 4, false}};
  for (int mode : {1, 0})
    for (const Case& c : cases) {
      SCOPED_TRACE("Vehicle " + (c.stored ? std::to_string(c.vehicle) : std::string("missing")) + ", mode " +
                   std::to_string(mode));
      // The keys outlive a case: when the mode 0 pass begins, Vehicle still holds the last value
      // of the mode 1 pass, so the missing case needs the key removed.
      engine::PlayerPrefs::DeleteKey("Vehicle");
      if (c.stored) engine::PlayerPrefs::SetInt("Vehicle", c.vehicle);
      engine::PlayerPrefs::SetInt("Mode", mode);
      Rig rig(true);
      Frames(1);
      EXPECT_EQ(rig.body->material, rig.changer->truckSprites[static_cast<size_t>(c.sprite)]);
      // Mode 1 shows exactly one of the two loads, and mode 0 shows neither.
      EXPECT_EQ(rig.changer->trailler->activeSelf(), mode == 1 && !c.second);
      EXPECT_EQ(rig.changer->trailler1->activeSelf(), mode == 1 && c.second);
      EXPECT_FLOAT_EQ(rig.smooth->distance, mode == 1 ? 20 : 8);
      EXPECT_FLOAT_EQ(rig.smooth->height, mode == 1 ? 6.5f : 4.5f);
      engine::Destroy(rig.truck);
      engine::Destroy(rig.camera);
      Frames(1);
    }
}

TEST_F(CamerasTest, ASwitchedOffTruckLetsGoOfTheCameraAndTakesItBackWhenOn) {
  Rig rig(true);
  Frames(1);
  rig.View(CamStates::Head);
  Frames(1);
  rig.truck->SetActive(false);  // the pause, a cutscene
  // No frame runs between the switch and these checks, so the release has to happen inside
  // SetActive. A camera still parented to the truck would go inactive with it and fail the next
  // check.
  EXPECT_EQ(rig.camera->transform()->parent(), nullptr);
  EXPECT_TRUE(rig.camera->activeInHierarchy());
  EXPECT_EQ(rig.drive->target(), rig.truck->transform());
  rig.truck->SetActive(true);
  Frames(1);
  // The view was still Head when the truck went off, so coming back on restores the cab and not
  // Fixed.
  EXPECT_EQ(rig.camera->transform()->parent(), rig.truck->transform());

  // A cutscene switches the run's follow camera off: the view lets go until it is back on.
  rig.View(CamStates::Left);
  Frames(1);
  rig.drive->enabled(false);
  Frames(1);
  EXPECT_FALSE(rig.smooth->enabled());
  rig.drive->enabled(true);
  Frames(1);
  EXPECT_TRUE(rig.smooth->enabled());
  EXPECT_EQ(rig.smooth->tempObj.get(), rig.changer->leftCamPos.get());
}

// Turns an orbit camera for `seconds` at `fps` and returns the angle it went round.
template <class Orbit>
float OrbitAngle(double fps, double seconds, float* settled) {
  GameObject* pivot = GameObject::Create("Pivot");
  pivot->tag("Player");
  // The pivot is away from the origin, so circling the world's centre would give a different
  // angle. The camera starts 10 behind it in z and 5 up.
  pivot->transform()->position({3, 0, 3});
  GameObject* camera = GameObject::Create("OrbitCam");
  camera->transform()->position({3, 5, -7});
  auto* orbit = camera->AddComponent<Orbit>();
  orbit->vehicleRoot = pivot;
  float total = 0;
  float last = std::atan2(camera->transform()->position().x - 3, camera->transform()->position().z - 3);
  // Adding 0.5 rounds to the nearest whole frame: 20 s at 60 fps gives 1200, even if the product
  // falls a hair short.
  auto frames = static_cast<int>(seconds * fps + 0.5);
  for (int i = 0; i < frames; ++i) {
    // Frames are stepped by hand so that the same number of seconds can be played at either rate.
    engine::Engine::Current()->Frame(1.0 / fps);
    float now = std::atan2(camera->transform()->position().x - 3, camera->transform()->position().z - 3);
    float d = (now - last) * engine::kRadToDeg;
    // Undoes the jump at the ±180 seam: going from 179.98 to -179.97 gives -359.95, which becomes
    // 0.05. The camera starts on that seam, so without this the total would be off by a full turn.
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    total += d;
    last = now;
  }
  *settled = orbit->x;
  // The orbit belongs to this camera, so its x had to be read out first.
  engine::Destroy(camera);
  engine::Destroy(pivot);
  engine::Engine::Current()->Frame(1.0 / fps);
  return total;
}

template <class T>
class OrbitTest : public testsupport::EngineTest {};
using Orbits = ::testing::Types<game::MenuCamRotate, game::GamPlayCamRotate>;
class OrbitNames {
 public:
  template <class T>
  static std::string GetName(int i) {
    // The index follows the order of the types in Orbits, so a change there needs the same change
    // here.
    return i == 0 ? "MenuCamRotate" : "GamPlayCamRotate";
  }
};
TYPED_TEST_SUITE(OrbitTest, Orbits, OrbitNames);

TYPED_TEST(OrbitTest, TurnsAFixedStepPerFrameSoHalfAsFastAtThirtyFps) {
  float settled60 = 0, settled30 = 0;
  float at60 = OrbitAngle<TypeParam>(60, 20, &settled60);
  float at30 = OrbitAngle<TypeParam>(30, 20, &settled30);
  // The step ends at the same size at both rates, which shows that it is not scaled by the frame's
  // length: 1200 frames turn twice as far as 600.
  EXPECT_NEAR(settled60, 0.05f, 1e-4);
  EXPECT_NEAR(settled30, 0.05f, 1e-4);
  // Settled, 0.05° a frame: about 60° in 20 s at 60 fps, 30° at 30 fps (less the easing in).
  EXPECT_NEAR(at60, 60, 1.5);
  EXPECT_NEAR(at30 * 2, at60, 1.5);
}

TEST_F(CamerasTest, TheFinishShotOrbitsTheFinishFromItsStandOff) {
  for (bool bound : {false, true}) {
    SCOPED_TRACE(bound ? "bound to a switched-off finish" : "found by its tag");
    GameObject* finish = GameObject::Create("FinishPoint");
    finish->tag("Finish");
    finish->transform()->position({50, 0, 80});
    GameObject* camera = GameObject::Create("FinishShot");
    auto* orbit = camera->AddComponent<game::CamRotateJustAround>();
    // The horizontal part of this offset has length 10 and the vertical part is 6; both must
    // survive the orbit.
    orbit->standOff = {10, 6, 0};
    orbit->lookAbove = 2;
    if (bound) {
      orbit->vehicleRoot = finish;
      finish->SetActive(false);  // a crossed finish switches itself off
    }
    Frames(1);
    EXPECT_EQ(orbit->vehicleRoot.get(), finish);
    Seconds(10);
    Vector3 off = camera->transform()->position() - finish->transform()->position();
    EXPECT_NEAR(std::sqrt(off.x * off.x + off.z * off.z), 10, 1e-3);
    EXPECT_NEAR(off.y, 6, 1e-4);
    // The stand-off starts with z = 0, so a z offset can only come from turning.
    EXPECT_GT(std::abs(off.z), 0.1f);  // it has gone round
    engine::Destroy(camera);
    engine::Destroy(finish);
    Frames(1);
  }
}

TEST_F(CamerasTest, TheMenuOrbitSwitchesItsTestAnimatorOff) {
  GameObject* camera = GameObject::Create("MenuCamera");
  auto* anim = camera->AddComponent<engine::Animator>();
  auto* orbit = camera->AddComponent<game::MenuCamRotate>();
  orbit->test = true;
  orbit->testAnim = anim;
  Frames(1);
  EXPECT_FALSE(anim->enabled());
}

// Counts physics steps, so the turn can be checked against the steps that really ran and not
// against an assumed rate.
struct StepCounter : engine::Component {
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

TEST_F(CamerasTest, TheGyroscopeCameraTurnsByTheNegatedRatePerPhysicsStep) {
  GameObject* camera = GameObject::Create("GyroCam");
  camera->AddComponent<game::newcamrotate>();
  engine::Input::FeedGyro({0, 0.5f, 0});
  Frames(1);
  EXPECT_TRUE(engine::Input::gyro().enabled);
  EXPECT_TRUE(engine::Input::compensateSensors());
  // Added after the first frame, with heading and count read together, so that both differences
  // cover the same span.
  auto* counter = camera->AddComponent<StepCounter>();
  float before = Yaw(camera->transform());
  int from = counter->steps;
  Seconds(1);
  int steps = counter->steps - from;
  // Keeps the next check from passing on a run with hardly any steps.
  EXPECT_GE(steps, 49);
  // Each step turns by the fed rate with its sign flipped: 50 steps at 0.5 make -25 degrees.
  EXPECT_NEAR(Yaw(camera->transform()) - before, -0.5f * static_cast<float>(steps), 1e-2);
}

TEST_F(CamerasTest, TheWaterScrollsItsMaterialFromWhenItStarted) {
  Seconds(1);  // the scroll counts from its own start, not the game's
  GameObject* pond = GameObject::Create("Pond");
  auto* quad = pond->AddComponent<engine::Visual>();
  quad->material =
      engine::Material::Create(engine::Color{0.2f, 0.4f, 0.7f, 1}, engine::Material::Pattern::kStripes);
  auto* water = pond->AddComponent<game::doomoffset>();
  EXPECT_FLOAT_EQ(water->scrollSpeed, 0.5f);
  Frames(1);
  EXPECT_EQ(water->waterMaterial, quad->material);
  Seconds(2);
  // Two seconds at 0.5 give 1.0. Counting from the game's start would add the earlier second and
  // give about 1.5.
  EXPECT_NEAR(quad->material->mainTextureOffset.x, 1.0, 0.02);
  EXPECT_FLOAT_EQ(quad->material->mainTextureOffset.y, 0);
}

// ---- in a run -------------------------------------------------------------------------

TEST(CamerasRun, TheCameraButtonCyclesTheViewsAndFixedKeepsTheTasksCamera) {
  runtest::RunLaunch run({{"Mode", 1}, {"CurrentVehicle", 3}});
  run.UntilDriving();
  game::CameraChanger* changer = game::CameraChanger::instance.get();
  ASSERT_NE(changer, nullptr);
  GameObject* truck = run.player()->gameObject();
  EXPECT_EQ(changer->gameObject(), truck);
  kit::FollowCamera* drive = run.gm()->DriveCamera.get();
  EXPECT_FLOAT_EQ(drive->distance, 18);  // the free roam's camera

  // The run begins on Fixed, so the first press gives Head and the fifth comes back to Fixed.
  const CamStates order[] = {CamStates::Head, CamStates::Left, CamStates::Right, CamStates::Free,
                             CamStates::Fixed};
  for (CamStates s : order) {
    ASSERT_TRUE(run.Exec("click Canvas/HUD/CameraBtn"));
    run.Frames(2);
    EXPECT_EQ(changer->camState, s);
  }
  EXPECT_EQ(drive->target(), truck->transform());
  // A full round through the views must leave the run's own distance and height as they were.
  EXPECT_FLOAT_EQ(drive->distance, 18);
  EXPECT_FLOAT_EQ(drive->height, 8);

  // Head, then the pause: the camera leaves the switched-off truck and the pause view circles it.
  ASSERT_TRUE(run.Exec("click Canvas/HUD/CameraBtn"));
  run.Frames(2);
  EXPECT_EQ(run.gm()->DriveCameraObject->transform()->parent(), truck->transform());
  ASSERT_TRUE(run.Exec("click Canvas/HUD/PauseBtn"));
  run.Frames(2);
  EXPECT_EQ(run.gm()->DriveCameraObject->transform()->parent(), nullptr);
  auto* pauseOrbit = run.ui()->ExtraCamForPauseWhenPlayerOff->GetComponent<game::GamPlayCamRotate>();
  ASSERT_NE(pauseOrbit, nullptr);
  // The pause camera circles the truck although the truck is switched off meanwhile.
  EXPECT_EQ(pauseOrbit->vehicleRoot.get(), truck);
  ASSERT_TRUE(run.Exec("click Canvas/HUD/PauseMenu/Box/Resume"));
  run.Frames(2);
  // Resuming switches the truck on again, and the camera returns to the cab because Head was still
  // the chosen view.
  EXPECT_EQ(run.gm()->DriveCameraObject->transform()->parent(), truck->transform());
}

}  // namespace

namespace {

TEST(CamerasRun, TheFinishShotComesOnWithTheCompletedTextAndCirclesTheFinish) {
  // The level settings are shared by all tests in the process, so changes made by an earlier test
  // are cleared before launching.
  runtest::Level() = {};
  runtest::RunLaunch run({{"Mode", 2}, {"CurrentLevel", 4}});
  run.UntilDriving();
  GameObject* shot = run.ui()->FinishShot.get();
  ASSERT_NE(shot, nullptr);
  // The pointer is kept from here on, so the button can still be checked once the HUD is hidden.
  GameObject* button = engine::GameObject::FindIncludingInactive("Canvas/HUD/CameraBtn");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->activeInHierarchy());
  ASSERT_TRUE(run.Exec("autodrive 120"));
  run.Seconds(0.5);
  EXPECT_FALSE(button->activeInHierarchy()) << "the closing cutscene hides the camera button with the HUD";
  EXPECT_FALSE(shot->activeSelf()) << "the closing cutscene keeps its own camera";
  // The shot has to stay off during the closing cutscene and come on together with the completed
  // text, so the state is checked on both sides of this wait.
  run.Seconds(5.1);
  ASSERT_TRUE(run.ui()->comFailTextImage[0]->activeSelf());
  EXPECT_TRUE(shot->activeSelf());
  EXPECT_EQ(engine::Camera::main(), shot->GetComponent<engine::Camera>());
  Vector3 finish = run.gm()->finishPoint->transform()->position();
  Vector3 before = shot->transform()->position() - finish;
  run.Seconds(1);
  Vector3 after = shot->transform()->position() - finish;
  float turned = std::abs(std::atan2(after.x, after.z) - std::atan2(before.x, before.z)) * engine::kRadToDeg;
  EXPECT_GT(turned, 3);
  // An equal radius before and after shows a circle round the finish, not a drift past it.
  EXPECT_NEAR(std::hypot(after.x, after.z), std::hypot(before.x, before.z), 1e-2);
}

}  // namespace
