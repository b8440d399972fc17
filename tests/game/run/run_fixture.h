// A small driving world for the run's tests: a straight road with a few checkpoints, the
// ten trucks, and the run's controllers and HUD as the gameplay scenes bind them. Tests
// launch the game through the runner into it with chosen stored values.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/visual.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "game/run/GamePlayManager.h"
#include "game/run/PlayerScript.h"
#include "game/run/TrackCheckPoints.h"
#include "game/run/UIManager.h"
#include "game/run/cutsceneparking.h"
#include "game/run/levelscript.h"
#include "game/run/trigger.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"
#include "kit/navigation/RoadNetwork.h"
#include "kit/traffic/Traffic.h"
#include "scenes/hud/gameplay_hud.h"
#include "scenes/long_lived_objects.h"
#include "scenes/world/TruckBuilder.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace runtest {

using engine::GameObject;
using engine::Handle;
using engine::Vector3;

// What the fixture's level holds; tests change it before they launch.
struct FixtureLevel {
  // One trigger per entry is made in every level, and this order becomes the order of the level's
  // LevelsCheckPoints.
  std::vector<float> checkpointsZ{60, 120, 180};
  float finishZ = 240;           // where "FPos" stands (the finish moves there)
  float levelTime = 120;         // every Mission level's countdown
  bool parkingCutscenes = true;  // Parking levels open and close with their cutscenes
  std::vector<float> hurdlesZ;
  std::vector<float> timersZ;
  std::vector<float> groundZonesZ;
  // Spawn points stand 40 apart from z = 20, so three of them are at 20, 60 and 100.
  int spawnPoints = 3;
  bool justTruck = true;
  bool doubleTanker = false;
  // Free mode's zones and cards, made as free roaming begins (none unless set).
  engine::PrefabFactory freeModeExtraThings;
  // Anything else a test puts in each level object (hazards, props).
  std::function<void(engine::Transform* level)> extras;
};

// One instance for the whole process, handed out by reference. A change lasts into later tests
// until someone assigns {} again, and it only counts if made before the scene is built.
inline FixtureLevel& Level() {
  static FixtureLevel level;
  return level;
}

// Makes a tagged box that reports overlaps and blocks nothing. `at` is a world position even when
// a parent is given.
inline GameObject* Trigger(const std::string& name, const std::string& tag, Vector3 at, Vector3 size,
                           engine::Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->tag(tag);
  go->transform()->position(at);
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->size(size);
  box->isTrigger(true);
  return go;
}

// Builds the parts, collects them in a RunWorld and passes that to BuildRun at the end. `parking`
// decides the level names, how many there are and whether cutscenes can be added.
inline void BuildFixtureWorld(bool parking) {
  const FixtureLevel& cfg = Level();
  GameObject* ground = GameObject::Create("Ground plane");
  auto* v = ground->AddComponent<engine::Visual>();
  v->shape = engine::Visual::Shape::kQuad;
  v->size = {1000, 0, 1000};
  v->color = {0.3f, 0.55f, 0.25f, 1};
  auto* roads = GameObject::Create("Roads")->AddComponent<kit::RoadNetwork>();
  // The road runs along z from -40 to 400, so the start at 0 and the default finish at 240 both
  // lie on it.
  roads->graph.AddRoad({{0, 0, -40}, {0, 0, 400}});
  roads->AddVisuals(9);

  scenes::RunWorld world;
  GameObject* trucks = GameObject::Create("Trucks");
  for (int i = 0; i < 10; ++i) {
    scenes::world::TruckObjects t = scenes::world::BuildTruck(i, {0, 0, 0}, 0, trucks->transform());
    // All ten trucks are built on the same spot, so each is switched off as soon as it is made.
    t.truck->SetActive(false);
    if (engine::Transform* sensor = t.truck->transform()->Find(scenes::world::kGroundSensor))
      sensor->gameObject()->AddComponent<game::trigger>();
    world.trucks.push_back(t.truck);
    std::vector<Handle<GameObject>> tankers(t.tankers.begin(), t.tankers.end());
    world.tankers.push_back(tankers);
  }
  // These are factories, not objects: a second tanker is built only when one is called. Each
  // closure copies k, so it keeps its own number after the loop has ended.
  for (int k = 0; k < 5; ++k)
    world.secondTankers.push_back([k] {
      // Looked up at the time of the call, since the towing object may not exist yet. Its parent
      // is what the new tanker is attached behind; without a tagged point the builder gets null.
      // The point must have a parent.
      GameObject* towing = engine::GameObject::FindWithTag("SecondTankerSpawnPoint");
      return scenes::world::BuildTanker(k, towing ? towing->transform()->parent()->gameObject() : nullptr);
    });

  // Starts 30 short of FPos, at 210 with the defaults, so a finish found at finishZ must have been
  // moved there.
  GameObject* finish = Trigger("FinishPoint", "Finish", {0, 0, cfg.finishZ - 30}, {10, 4, 4});
  GameObject* effect = GameObject::Create("SuccessEffect", finish->transform());
  effect->SetActive(false);
  world.finishPoint = finish;

  GameObject* markers = GameObject::Create("MapMarker");
  GameObject::Create("FinishMarker", markers->transform())->transform()->position({0, 0, cfg.finishZ});
  world.mapMarker = markers;

  for (int i = 0; i < cfg.spawnPoints; ++i) {
    GameObject* p = GameObject::Create("Spawn" + std::to_string(i));
    p->transform()->position({0, 0, 20.0f + 40.0f * static_cast<float>(i)});
    world.freeModeSpawnPoints.push_back(p);
  }

  GameObject* traffic = GameObject::Create("TrafficManager");
  auto* manager = traffic->AddComponent<kit::TrafficManager>();
  GameObject* spawnerObject = GameObject::Create("TrafficSpawner");
  auto* spawner = spawnerObject->AddComponent<kit::TrafficSpawner>();
  spawner->manager = manager;
  spawner->maxCars = 0;  // the road stays clear unless a test wants traffic
  spawnerObject->SetActive(false);
  world.trafficManager = traffic;
  world.trafficSpawner = spawnerObject;
  world.freeModeExtraThings = cfg.freeModeExtraThings;

  int levels = parking ? 10 : 20;
  // Always 20 entries, even though the parking world makes only 10 levels.
  world.levelTime.assign(20, cfg.levelTime);
  // Names count from 1 while world.levels counts from 0: Level4 sits at index 3.
  for (int n = 1; n <= levels; ++n) {
    GameObject* level = GameObject::Create((parking ? "ParkingLevel" : "Level") + std::to_string(n));
    GameObject* start = GameObject::Create("StartPos", level->transform());
    start->transform()->position({0, 0, 0});
    auto* script = level->AddComponent<game::levelscript>();
    script->isJustTruck = cfg.justTruck;
    script->isDoubleTanker = cfg.doubleTanker;
    for (size_t i = 0; i < cfg.checkpointsZ.size(); ++i) {
      GameObject* cp = Trigger("CheckPoint" + std::to_string(i + 1), "CheckPoint",
                               {0, 0, cfg.checkpointsZ[i]}, {12, 4, 3}, level->transform());
      cp->AddComponent<game::TrackCheckPoints>();
      script->LevelsCheckPoints.push_back(cp);
    }
    GameObject* fpos = GameObject::Create("FPos", level->transform());
    fpos->tag("FPos");
    fpos->transform()->position({0, 0, cfg.finishZ});
    script->LineRenderFinalPos = fpos;
    for (size_t i = 0; i < cfg.hurdlesZ.size(); ++i) {
      GameObject* h = GameObject::Create("Hurdle" + std::to_string(i + 1), level->transform());
      h->tag("Hurdle");
      h->transform()->position({0, 0, cfg.hurdlesZ[i]});
      // A plain collider, not a trigger, so a hurdle is something a truck can hit.
      h->AddComponent<engine::BoxCollider>()->size({3, 1, 1});
    }
    for (size_t i = 0; i < cfg.timersZ.size(); ++i)
      Trigger("Timer" + std::to_string(i + 1), "Timer", {0, 0, cfg.timersZ[i]}, {8, 3, 2},
              level->transform());
    for (size_t i = 0; i < cfg.groundZonesZ.size(); ++i)
      Trigger("Drop" + std::to_string(i + 1), "Ground", {0, 0, cfg.groundZonesZ[i]}, {20, 3, 6},
              level->transform());
    if (parking && cfg.parkingCutscenes) {
      GameObject* open = GameObject::Create("CutScene", level->transform());
      // 1 marks the opening cutscene and 2 the final one. Both start switched off and are reached
      // through the level script's fields.
      open->AddComponent<game::cutsceneparking>()->cutSceneNum = 1;
      open->SetActive(false);
      GameObject* close = GameObject::Create("FinalCutScene", level->transform());
      close->AddComponent<game::cutsceneparking>()->cutSceneNum = 2;
      close->SetActive(false);
      script->IsCutScene = true;
      script->CutScene = open;
      script->IsFinalCutScene = true;
      script->FinalCutScene = close;
    }
    // Runs last, while the level is still active, so a test's extras can build on everything
    // already placed under it.
    if (cfg.extras) cfg.extras(level->transform());
    // Every level starts off, which keeps their overlapping checkpoints from acting at once.
    level->SetActive(false);
    world.levels.push_back(level);
  }
  // Has to come after everything above, because it works from the lists and objects gathered in
  // `world`.
  scenes::BuildRun(world);
  GameObject::Create("SoundManager")->AddComponent<game::SoundManager>();
}

// The two gameplay scenes become the fixture's world, and a boot scene brings the
// long-lived objects before it loads the scene the stored mode plays in.
inline void RegisterFixtureScenes() {
  // The lambda runs when the scene loads, not here, so the level settings are read at that moment.
  engine::SceneManager::Register("Game Play", [] { BuildFixtureWorld(false); });
  engine::SceneManager::Register("GamePlayParking", [] { BuildFixtureWorld(true); });
  engine::SceneManager::Register("RunTest.Boot", [] {
    scenes::BuildLongLivedObjects();
    // A launch with no stored Mode counts as 0 and goes to the open-road scene; only 2 leads to
    // parking.
    int mode = engine::PlayerPrefs::GetInt("Mode", 0);
    engine::SceneManager::LoadScene(mode == 2 ? "GamePlayParking" : "Game Play");
  });
}

using PrefValue = std::variant<int, float, std::string>;

// A game launched into the fixture with the given stored values (a fresh install otherwise).
class RunLaunch {
 public:
  // `online` launches with reachability and quickly answering simulated ad networks.
  explicit RunLaunch(const std::map<std::string, PrefValue>& prefs, uint64_t seed = 1, bool online = false)
      : dir_("run") {
    RegisterFixtureScenes();
    engine::PrefStore store;
    store.Open(engine::PrefStore::PathIn(dir_.str()));
    // A variant holds one type at a time, so exactly one of the three branches writes each value,
    // with the type the test gave it.
    for (auto& [key, value] : prefs) {
      if (auto* i = std::get_if<int>(&value)) store.SetInt(key, *i);
      if (auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
      if (auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
    }
    // Committed and closed before the runner starts, so that the game opens a finished store from
    // the same folder.
    store.Commit();
    store.Close();
    app::RunnerOptions o = online ? testsupport::OnlineTestRun(dir_.str(), "RunTest.Boot")
                                  : testsupport::TestRun(dir_.str(), "RunTest.Boot");
    o.seed = seed;
    runner_ = std::make_unique<app::Runner>(o);
    runner_->Start();
    // Gives the boot scene time to hand over to the gameplay scene before the test gets control.
    runner_->Frames(3);
  }
  ~RunLaunch() { runner_->Finish(); }

  app::Runner& runner() { return *runner_; }
  engine::Engine& engine() { return runner_->engine(); }
  void Seconds(double s) { runner_->Seconds(s); }
  void Frames(long n) { runner_->Frames(n); }
  // Reports a failed command with the runner's own message and returns false. The test goes on
  // unless the caller wraps the call in an ASSERT.
  bool Exec(const std::string& line) {
    bool ok = runner_->Exec(line);
    if (!ok) ADD_FAILURE() << line << ": " << runner_->error();
    return ok;
  }
  // These four look the controller up afresh on each call and can return null while none exists,
  // so a pointer kept across a scene load may be stale.
  game::UIManager* ui() const { return game::UIManager::instance.get(); }
  game::GamePlayManager* gm() const { return game::GamePlayManager::instance.get(); }
  game::PlayerScript* player() const { return game::PlayerScript::instance.get(); }
  game::DataManager* data() const { return game::DataManager::Instance.get(); }
  std::string scene() { return engine::SceneManager::GetActiveScene()->name(); }
  // How many times `name` was loaded since the launch.
  int Loads(const std::string& name) {
    int n = 0;
    // Counts from the engine's trace, so loads that happened inside the constructor are included.
    for (auto& r : engine().trace().Select("scene"))
      if (r["name"].asString() == name && r["event"].asString() == "load") ++n;
    return n;
  }
  // Runs until the controls are the player's (the opening is over).
  void UntilDriving(double limit = 10) {
    double waited = 0;
    // Polls in steps of 0.1 s and stops early if the UI goes away; the limit keeps a stuck opening
    // from hanging the test.
    while (ui() && !ui()->controlsHandedOver() && waited < limit) {
      Seconds(0.1);
      waited += 0.1;
    }
    // A fatal failure here only leaves this helper, so the calling test carries on with its next
    // line.
    ASSERT_TRUE(ui() && ui()->controlsHandedOver()) << "the controls never came on";
  }

 private:
  // Declared before the runner, so it is destroyed after it and the folder outlasts the game that
  // uses it.
  testsupport::TempDir dir_;
  std::unique_ptr<app::Runner> runner_;
};

}  // namespace runtest
