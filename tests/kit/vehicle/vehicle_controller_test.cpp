/*
 * Drives a simulated truck through its controller and checks speed, engine state, input schemes,
 * braking, steering limits, towing and engine sounds. Inputs come in by keys, touch state, tilt or
 * direct drive input, frames are then stepped, and the results are read from the controller, the
 * rigid body or the engine's trace. Touch state, key state and the chosen input type outlive a
 * single truck, so a test that loops over cases has to put them back itself. Each new truck
 * becomes the one that the fixture's helpers refer to.
 */
#include "kit/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/trace.h"
#include "kit/vehicle/Trailer.h"
#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

using kit::MobileInputType;
using kit::VehicleController;

class Vehicle : public VehicleTest {};

TEST_F(Vehicle, SpeedIsReportedInKmh) {
  VehicleController* v = NewTruck();
  // A 3-4-5 triangle: 6 and 8 make 10 m/s, which is 36 km/h. Only the 8 along the truck's heading
  // counts as forward speed.
  rb()->velocity({6, 0, 8});  // 10 m/s
  EXPECT_NEAR(v->speedKmh(), 36, 1e-3f);
  EXPECT_NEAR(v->forwardSpeed(), 8, 1e-4f);
  rb()->velocity({0, 0, -5});
  EXPECT_NEAR(v->speedKmh(), 18, 1e-3f) << "a speed, whatever the direction";
  EXPECT_NEAR(v->forwardSpeed(), -5, 1e-4f);
}

TEST_F(Vehicle, EngineOffMeansNoDrive) {
  VehicleController* v = NewTruck();
  Hold(1, 0, 3);
  EXPECT_LT(v->speedKmh(), 0.1f);
  EXPECT_EQ(v->fuelInput(), 0);

  v->StartEngine();
  Hold(1, 0, 3);
  float driven = v->speedKmh();
  EXPECT_GT(driven, 15);
  EXPECT_GT(truck->transform()->position().z, 5);

  // Killed while rolling: it coasts and slows, with nothing pushing it.
  v->KillEngine();
  EXPECT_FALSE(v->engineRunning());
  // Full throttle is held for the whole coast, so the loss of speed shows that the dead engine
  // ignores the pedal.
  kit::DriveInput flatOut;
  flatOut.throttle = 1;
  v->SetDirectInput(flatOut);
  Seconds(2);
  EXPECT_LT(v->speedKmh(), driven);
  EXPECT_EQ(v->fuelInput(), 0);
  v->fuelInput(0.5f);
  Seconds(0.1);
  EXPECT_EQ(v->fuelInput(), 0) << "a dead engine takes no fuel";
}

TEST_F(Vehicle, ControlsOffIgnoreEveryInput) {
  VehicleController* v = NewTruck();
  v->StartEngine();
  v->EnableControls(false);
  // The keys ask for left while Hold asks for right, so both input paths are in use while the
  // controls are off.
  Input::FeedKey(KeyCode::kUpArrow, true);
  Input::FeedKey(KeyCode::kLeftArrow, true);
  Hold(1, 1, 2);
  EXPECT_LT(v->speedKmh(), 0.1f);
  EXPECT_EQ(v->throttleInput(), 0);
  EXPECT_EQ(v->steerInput(), 0);
  v->EnableControls(true);
  // The arrow keys are still down from before, so switching the controls back on is enough to set
  // the truck moving and steering left.
  Seconds(2);
  EXPECT_GT(v->speedKmh(), 5);
  EXPECT_LT(v->steerInput(), -0.9f);
}

// Each scheme feeds the steering; the keyboard steers alongside whichever is chosen.
TEST_F(Vehicle, InputSchemesFeedTheSteering) {
  // A reference to state shared by all vehicles, so whatever a case presses stays pressed until it
  // is cleared at the end of the loop.
  auto& touch = VehicleController::touchControls();
  struct Case {
    const char* name;
    MobileInputType type;
    std::function<void()> press;
    // Steering from -1, full left, to 1, full right. Tilt counts double: -0.3 gives -0.6. The
    // keyboard adds to the chosen scheme, so a tilt of 0.2 with the left arrow held gives 0.4 - 1
    // = -0.6.
    float want;
  } cases[] = {
      {"wheel widget", MobileInputType::SteeringWheel, [&] { touch.wheel = 0.5f; }, 0.5f},
      {"touch buttons", MobileInputType::TouchButtons, [&] { touch.left = true; }, -1},
      {"tilt", MobileInputType::Gyroscope,
       [] {
         Input::FeedAcceleration({-0.3f, 0, -1});
       },
       -0.6f},
      {"buttons while the wheel is chosen", MobileInputType::SteeringWheel, [&] { touch.right = true; }, 0},
      {"tilt while the buttons are chosen", MobileInputType::TouchButtons,
       [] {
         Input::FeedAcceleration({0.4f, 0, -1});
       },
       0},
      {"keyboard with the wheel", MobileInputType::SteeringWheel, [] { Input::FeedKey(KeyCode::kD, true); },
       1},
      {"keyboard with tilt", MobileInputType::Gyroscope,
       [] {
         Input::FeedAcceleration({0.2f, 0, -1});
         Input::FeedKey(KeyCode::kLeftArrow, true);
       },
       -0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleController::SetMobileInputType(c.type);
    VehicleController* v = NewTruck();
    v->StartEngine();
    Input::FeedKey(KeyCode::kUpArrow, true);
    c.press();
    // Three seconds give the steering time to settle on its value and the truck time to build up a
    // yaw that can be measured.
    Seconds(3);
    EXPECT_NEAR(v->steerInput(), c.want, 0.02f);
    EXPECT_EQ(v->throttleInput(), 1);
    float yaw = YawOf(truck->transform());
    // Multiplying the yaw by the wanted steering makes a turn to the correct side positive in both
    // directions: a yaw of -30 with -1 wanted gives 30.
    if (c.want == 0)
      EXPECT_NEAR(yaw, 0, 0.5f);
    else
      EXPECT_GT(yaw * c.want, 5) << "turned the way it steered, yaw " << yaw;
    // Touch, keys and tilt all go back to rest. A leftover right button, for example, would add
    // itself to a later case that steers by touch.
    touch = {};
    for (KeyCode k : {KeyCode::kUpArrow, KeyCode::kD, KeyCode::kLeftArrow})
      Input::FeedKey(k, false);
    Input::FeedAcceleration({0, 0, -1});
    Frames(1);
  }
}

TEST_F(Vehicle, PedalsBrakeThenReverse) {
  VehicleController* v = NewTruck();
  v->StartEngine();
  Hold(1, 0, 4);
  ASSERT_GT(v->forwardSpeed(), 5);
  float before = v->forwardSpeed();
  // Half a second is short enough that the truck is still rolling forward, so the back pedal must
  // act as a brake here.
  Hold(-1, 0, 0.5);
  EXPECT_EQ(v->appliedBrake(), 1) << "back while rolling forward brakes";
  EXPECT_LT(v->forwardSpeed(), before - 2);
  // The same pedal held on: once the truck has stopped, it turns into reverse, and 15 s is enough
  // to reach the reverse top speed.
  Hold(-1, 0, 15);
  EXPECT_LT(v->forwardSpeed(), -2) << "then it backs up";
  EXPECT_NEAR(v->speedKmh(), v->reverseTopSpeedKmh, 1.5f);
  Hold(0, 0, 1, 1);
  EXPECT_LT(v->speedKmh(), 0.1f) << "the brake holds it";
}

TEST_F(Vehicle, TorqueRaisesTheTopSpeed) {
  struct Case {
    // Twice the torque gives √2 times the speed, 70 × 1.414 ≈ 99, as it does when a constant push
    // meets a drag that grows with the square of the speed.
    float torque, wantKmh;
  } cases[] = {{10000, 70}, {20000, 99}};
  float previous = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.torque);
    VehicleController* v = NewTruck();
    v->engineTorque = c.torque;
    v->StartEngine();
    EXPECT_NEAR(v->topSpeedKmh(), c.wantKmh, 0.5f);
    Hold(1, 0, 60);
    EXPECT_NEAR(v->speedKmh(), c.wantKmh, 3);
    // Asks for a clear gain over the previous case, so two speeds that merely fall within their
    // tolerances can't pass as a difference.
    EXPECT_GT(v->speedKmh(), previous + 20);
    previous = v->speedKmh();
  }
}

TEST_F(Vehicle, SteeringNarrowsWithSpeedAndGripHolds) {
  VehicleController* v = NewTruck();
  EXPECT_FLOAT_EQ(v->currentMaxSteerAngle(), v->maxSteerAngle);
  rb()->velocity({0, 0, 25});  // 90 km/h: the lock that turns the truck at the limit sideways
  float lock = v->currentMaxSteerAngle();
  // Sideways acceleration in a turn is speed squared over the turning radius, and the radius is
  // the wheelbase over the tangent of the steering angle. The lock must bring that to exactly the
  // limit.
  EXPECT_NEAR(25 * 25 * std::tan(lock * kDegToRad) / v->wheelbase(), v->steerLimitAcceleration, 1e-3f);
  EXPECT_LT(lock, 3);
  rb()->velocity({0, 0, 5});
  // At a fifth of the speed the same limit would allow a tangent 25 times as large, but
  // maxSteerAngle caps it, so the test asks only for five times the angle.
  EXPECT_GT(v->currentMaxSteerAngle(), lock * 5);

  // Full lock at speed: the tyres hold what they can and the truck neither spins nor flies off.
  v->engineTorque = 20000;
  v->StartEngine();
  Hold(1, 0, 20);
  float speed = v->forwardSpeed();
  ASSERT_GT(speed, 20);
  kit::DriveInput in;
  in.throttle = 1;
  in.steer = 1;
  v->SetDirectInput(in);
  float worstSideways = 0;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    // The angular velocity is in degrees per second. In radians, times the speed in m/s, it gives
    // the sideways acceleration: 10 degrees per second at 25 m/s is about 4.4 m/s².
    float turnRate = rb()->angularVelocity() * kDegToRad;
    worstSideways = std::max(worstSideways, std::fabs(turnRate) * v->speedKmh() / 3.6f);
  }
  EXPECT_GT(v->steerAngle(), 0);
  EXPECT_LE(v->steerAngle(), 5) << "the lock is narrow at this speed";
  EXPECT_LT(worstSideways, v->steerLimitAcceleration * 1.15f)
      << "a full turn of the wheel stays within the grip";
  EXPECT_GT(worstSideways, 3) << "and it did turn";

  // Sideways slip dies out; the roll along the heading stays.
  VehicleController* fresh = NewTruck();
  // 4 m/s sideways and 15 forward on a fresh truck whose engine is off, so nothing but the tyres
  // and drag changes the speed.
  rb()->velocity({4, 0, 15});
  Seconds(0.5);
  EXPECT_LT(std::fabs(rb()->velocity().x), 0.3f);
  EXPECT_GT(fresh->forwardSpeed(), 13);
}

TEST_F(Vehicle, TankerSwingsOutInBendsAndDrags) {
  // Time to 40 km/h alone, then with a tanker behind.
  auto timeTo40 = [&](bool tanker) {
    VehicleController* v = NewTruck();
    if (tanker) AddTanker();
    v->StartEngine();
    kit::DriveInput in;
    in.throttle = 1;
    v->SetDirectInput(in);
    double start = engine_.clock().time;
    // The 60 s cap keeps a truck that never reaches 40 km/h from hanging the test.
    while (v->speedKmh() < 40 && engine_.clock().time - start < 60)
      Frames(1);
    return engine_.clock().time - start;
  };
  double alone = timeTo40(false);
  double towing = timeTo40(true);
  EXPECT_GT(towing, alone * 1.5) << alone << " s alone, " << towing << " s towing";

  // The truck and tanker from the second timing run are still in the scene, already rolling, and
  // the rest of the test uses them.
  GameObject* tanker = GameObject::Find("Tanker");
  ASSERT_NE(tanker, nullptr);
  auto* hinge = tanker->GetComponent<HingeJoint>();
  ASSERT_TRUE(hinge->connected());
  EXPECT_EQ(tanker->GetComponent<kit::Trailer>()->towingVehicle(), vc());
  // Gentle throttle with a lasting right turn, which makes yaw grow. The tanker follows later, so
  // its yaw stays the smaller of the two.
  Hold(0.4f, 0.6f, 4);
  float bend = hinge->angle();
  float truckYaw = YawOf(truck->transform()), tankerYaw = YawOf(tanker->transform());
  EXPECT_GT(std::fabs(bend), 5) << "the tanker swings behind the turning truck";
  EXPECT_GT(truckYaw, tankerYaw + 5) << "and lags its heading";
  Hold(0.4f, 0, 10);
  EXPECT_LT(std::fabs(hinge->angle()), 2) << "straightens out behind it";
  // Still hitched: the tanker's anchor sits on the truck.
  Vector3 anchor = tanker->transform()->TransformPoint(hinge->anchor());
  // The hitch is 1.5 m in from the truck's rear end, which lies 3.5 m behind its origin: z -2.
  Vector3 hitch = truck->transform()->TransformPoint({0, 0, -3.5f + 1.5f});
  EXPECT_LT(kit::PlanarDistance(anchor, hitch), 0.1f);
}

// Reduces the sound trace to "operation clip" strings, in order, for clips whose names begin with
// "Engine". Music and other sounds can't disturb the comparisons.
std::vector<std::string> EngineSoundOps(const Trace& trace) {
  std::vector<std::string> out;
  for (auto& r : trace.Select("sound")) {
    std::string clip = r["clip"].asString();
    if (clip.rfind("Engine", 0) == 0) out.push_back(r["op"].asString() + " " + clip);
  }
  return out;
}

TEST_F(Vehicle, EngineSoundsFollowTheEngineAndTheSwitch) {
  VehicleController* v = NewTruck();
  v->SetEngineOffSounds(true);
  v->StartEngine();
  Frames(2);
  EXPECT_EQ(EngineSoundOps(engine_.trace()),
            (std::vector<std::string>{"one-shot EngineStart", "play EngineIdle", "play EngineRun"}));
  Transform* audio = truck->transform()->Find("Engine Audio");
  ASSERT_NE(audio, nullptr);
  auto sources = audio->gameObject()->GetComponents<AudioSource>();
  ASSERT_EQ(sources.size(), 3u);
  // The sources keep a fixed order, with the idle loop at 0 and the running loop at 1. The pitch
  // and volume checks below depend on it.
  EXPECT_EQ(sources[0]->outputAudioMixerGroup(), AudioMixer::FindGroup("sounds"));
  float idlePitch = sources[0]->pitch();
  Hold(1, 0, 5);
  EXPECT_GT(sources[0]->pitch(), idlePitch + 0.2f) << "the revs rise with the speed";
  EXPECT_GT(sources[1]->volume(), sources[0]->volume()) << "under load the running loop leads";

  // Clearing the trace first leaves only what the switch itself causes in the next comparison.
  engine_.trace().Clear();
  v->SetEngineSounds(false);
  Frames(2);
  EXPECT_EQ(EngineSoundOps(engine_.trace()), (std::vector<std::string>{"stop EngineIdle", "stop EngineRun"}));
  EXPECT_EQ(Audio::playingVoiceCount(), 0);
  // Stopping and starting the engine while sounds are off must not bring the loops back.
  v->KillEngine();
  v->StartEngine();
  Frames(5);
  EXPECT_EQ(Audio::playingVoiceCount(), 0) << "switched off, the engine is silent";

  v->SetEngineSounds(true);
  Frames(1);
  // Cleared only after a frame with the sounds back on, so the loops starting again are not
  // counted. The two stops expected below show that they were indeed playing.
  engine_.trace().Clear();
  v->KillEngine();
  Frames(2);
  EXPECT_EQ(EngineSoundOps(engine_.trace()),
            (std::vector<std::string>{"stop EngineIdle", "stop EngineRun", "one-shot EngineOff"}));
}

}  // namespace
}  // namespace vehicletest
