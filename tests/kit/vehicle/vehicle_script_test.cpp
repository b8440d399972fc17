// The `drive` and `autodrive` commands through the headless runner, on a small level with
// checkpoints and a finish that switch themselves off as the truck enters them, as the
// game's markers do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "kit/vehicle/VehicleController.h"
#include "support/temp_dir.h"
#include "vehicle_fixture.h"

namespace vehicletest {
namespace {

// What the next test level holds.
struct Layout {
  bool truck = true;
  bool wall = false;
  bool finishOnIsland = false;
  bool markers = true;
};
// The scene builder takes no arguments, so Run() stores the wanted layout here before the runner
// builds the level. The fixture's destructor puts the defaults back, which keeps one test's level
// from leaking into the next.
Layout gLayout;

// Counts the player's entries and then switches its object off. `entered` stays readable on the
// inactive object, so the tests look markers up with FindIncludingInactive().
struct Marker : Component {
  int entered = 0;
  void OnTriggerEnter(Component* other) override {
    if (!other->gameObject()->CompareTag("Player")) return;
    ++entered;
    gameObject()->SetActive(false);
  }
};

struct EngineStarter : Component {
  void Start() override { GetComponent<kit::VehicleController>()->StartEngine(); }
};

GameObject* Trigger(const std::string& name, const std::string& tag, Vector3 at) {
  GameObject* go = GameObject::Create(name);
  go->tag(tag);
  go->transform()->position(at);
  auto* box = go->AddComponent<BoxCollider>();
  box->size({8, 3, 2});
  box->isTrigger(true);
  go->AddComponent<Marker>();
  return go;
}

const SceneRegistration kLevel("Test.VehicleLevel", [] {
  MakeGround();
  // From the truck at the origin the road runs along +z to z 100, turns to x 100 and goes on to z
  // 200, with both bends rounded to a radius of 20.
  auto* roads = MakeRoad({{0, 0, -20}, {0, 0, 100}, {100, 0, 100}, {100, 0, 200}}, 20);
  if (gLayout.truck) {
    GameObject* truck = kit::CreateTruck();
    truck->AddComponent<EngineStarter>();
    kit::AttachTanker(truck);
  }
  // The wall is 12 m wide on a road drawn 8 m wide, and at z 40 it stands before CP1 at z 60, so
  // the driver meets it ahead of any marker.
  if (gLayout.wall) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->position({0, 0, 40});
    wall->AddComponent<BoxCollider>()->size({12, 3, 1});
  }
  GameObject* bay = GameObject::Create("Bay");
  // The road's centre line is at x 100 and its edge at x 104, which puts the bay 10 m off the
  // road. It has no collider or marker and is only a place to drive to.
  bay->transform()->position({114, 0, 150});  // beside the road
  // Leaving here skips the finish as well, so `finishOnIsland` has no effect once `markers` is
  // false.
  if (!gLayout.markers) return;
  Trigger("CP1", "CheckPoint", {0, 0, 60});
  Trigger("CP2", "CheckPoint", {100, 0, 140});
  // The first road never goes beyond x 100 and this one starts at x 400 with no link between them,
  // so the graph holds no route to the finish.
  if (gLayout.finishOnIsland) {
    roads->graph.AddRoad({{400, 0, 0}, {500, 0, 0}});
    Trigger("Finish", "Finish", {450, 0, 0});
  } else {
    Trigger("Finish", "Finish", {100, 0, 190});
  }
});

class VehicleScript : public ::testing::Test {
 protected:
  ~VehicleScript() override { gLayout = {}; }
  // Builds the level anew in its own runner. The returned reference, and every object found in
  // that level, is good only until the next call, which destroys the runner.
  app::Runner& Run(Layout layout) {
    gLayout = layout;
    app::RunnerOptions o;
    o.dataDir = dir.str();
    o.firstScene = "Test.VehicleLevel";
    o.keepTrace = true;
    o.echoLogs = false;
    runner.reset();  // engines nest: the old one goes before the new one starts
    runner = std::make_unique<app::Runner>(o);
    runner->Start();
    // These two frames are part of the clock the tests read: a 4 s command afterwards ends at 4 +
    // 2/60 s.
    runner->Frames(2);
    return *runner;
  }
  testsupport::TempDir dir{"vehicle-script"};
  std::unique_ptr<app::Runner> runner;
};

TEST_F(VehicleScript, DriveHoldsThePedalsForThatLongThenLetsGo) {
  app::Runner& r = Run({});
  GameObject* truck = GameObject::Find("Truck");
  ASSERT_TRUE(r.Exec("drive 1 0 4"));
  float z = truck->transform()->position().z;
  EXPECT_GT(z, 8);
  // Exec() comes back only once the whole drive has been simulated. The tolerance of 0.02 s is a
  // little more than one frame of 1/60 s.
  EXPECT_NEAR(r.engine().clock().unscaledTime, 4 + 2.0 / 60, 0.02);
  auto* v = truck->GetComponent<kit::VehicleController>();
  EXPECT_FALSE(v->hasDirectInput());
  ASSERT_TRUE(r.Exec("drive -1 0.5 1"));
  EXPECT_GT(v->appliedBrake(), 0.9f) << "still rolling forward, the pedal brakes";
  EXPECT_EQ(v->steerInput(), 0.5f);

  // Covers missing arguments, throttle and steer outside -1 to 1, a negative time, a word and
  // infinity. A new runner each time means error() cannot hold the previous message; `r`, `truck`
  // and `v` must not be used from here on.
  for (const char* bad :
       {"drive", "drive 1 0", "drive 1.5 0 1", "drive 1 -2 1", "drive 1 0 -1", "drive x 0 1", "drive 1 0 inf"}) {
    app::Runner& again = Run({});
    EXPECT_FALSE(again.Exec(bad)) << bad;
    EXPECT_NE(again.error().find("usage: drive THROTTLE STEER SECONDS"), std::string::npos) << again.error();
  }
}

TEST_F(VehicleScript, AutodriveFollowsTheCheckpointsToTheFinish) {
  app::Runner& r = Run({});
  ASSERT_TRUE(r.Exec("autodrive 120")) << r.error();
  for (const char* name : {"CP1", "CP2", "Finish"}) {
    GameObject* marker = GameObject::FindIncludingInactive(name);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetComponent<Marker>()->entered, 1) << name;
  }
  auto records = r.trace().Select("autodrive");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["result"].asString(), "arrived");
  EXPECT_LT(records[0]["seconds"].asDouble(), 60);
  EXPECT_FALSE(GameObject::Find("Truck")->GetComponent<kit::VehicleController>()->hasDirectInput());
}

TEST_F(VehicleScript, AutodriveSaysWhyItCannotGetThere) {
  // The layout values are truck, wall, finishOnIsland and markers in that order, and omitted ones
  // keep their defaults. The route to the normal finish is about 270 m, which is why 5 s is
  // certain to run out. A lone word such as `soon` is taken as an object's path, while after a
  // path the second word must be a number.
  struct Case {
    Layout layout;
    std::string command, message;
  } cases[] = {
      {{true, true, false}, "autodrive 60", "blocked by \"Wall\""},
      {{true, false, true}, "autodrive 60", "no road leads from the truck to the target at (x 450.0, z 0.0)"},
      {{}, "autodrive 5", "did not reach the target within 5 s"},
      {{true, false, false, false}, "autodrive", "nothing to drive to"},
      {{false, false, false}, "autodrive", "no vehicle to drive"},
      {{false, false, false}, "drive 1 0 1", "no vehicle to drive"},
      {{}, "autodrive Bay soon", "usage: autodrive [PATH] [SECONDS]"},
      {{}, "autodrive soon", "no active object \"soon\" to drive to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " / " + c.message);
    app::Runner& r = Run(c.layout);
    EXPECT_FALSE(r.Exec(c.command));
    EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
  }
}

}  // namespace
}  // namespace vehicletest

namespace vehicletest {
namespace {

TEST_F(VehicleScript, AutodriveToANamedObjectLeavesTheRoadForTheLastStretch) {
  app::Runner& r = Run({true, false, false, false});
  ASSERT_TRUE(r.Exec("autodrive Bay 120")) << r.error();
  Vector3 at = GameObject::Find("Truck")->transform()->position();
  // The bay lies 14 m from the centre line, so a truck that stopped on the road beside it would
  // fail the 5 m limit.
  EXPECT_LT(kit::PlanarDistance(at, {114, 0, 150}), 5) << at.x << " " << at.z;
  EXPECT_EQ(r.trace().Select("autodrive").back()["result"].asString(), "arrived");

  app::Runner& markers = Run({});
  // No time limit is given, as SECONDS is optional. CP2 switches itself off on contact, and the
  // finish 50 m further on has to stay untouched.
  ASSERT_TRUE(markers.Exec("autodrive CP2")) << markers.error();
  EXPECT_EQ(GameObject::FindIncludingInactive("CP2")->GetComponent<Marker>()->entered, 1)
      << "a target that goes away as the truck reaches it counts as reached";
  EXPECT_EQ(GameObject::FindIncludingInactive("Finish")->GetComponent<Marker>()->entered, 0);

  for (auto [command, message] : {std::pair{"autodrive Nowhere", "no active object \"Nowhere\""},
                                  std::pair{"autodrive Bay 10 20", "usage: autodrive [PATH] [SECONDS]"},
                                  std::pair{"autodrive Bay -1", "usage: autodrive [PATH] [SECONDS]"}}) {
    app::Runner& again = Run({});
    EXPECT_FALSE(again.Exec(command)) << command;
    EXPECT_NE(again.error().find(message), std::string::npos) << again.error();
  }
}

}  // namespace
}  // namespace vehicletest
