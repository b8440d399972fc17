/*
 * Carries what the world builder made over to the components that run the scene. BindRun first
 * completes the script of each level, then goes through the trucks, collecting handles into a
 * RunWorld as it goes. Spawned objects such as effects and second tankers are passed on as
 * factories that build them on demand. BuildRun comes last because it takes the filled RunWorld.
 */
#include "scenes/hud/run_binding.h"

#include "engine/render/particles.h"
#include "engine/render/visual.h"
#include "game/run/TrackCheckPoints.h"
#include "game/run/cutsceneparking.h"
#include "game/run/levelscript.h"
#include "game/run/trigger.h"
#include "kit/traffic/Traffic.h"
#include "scenes/hud/gameplay_hud.h"
#include "scenes/world/GameplayWorld.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Handle;

std::vector<Handle<GameObject>> Handles(const std::vector<GameObject*>& objects) {
  return {objects.begin(), objects.end()};
}

// A null transform becomes an empty handle, so a level without a second or third task simply
// leaves those positions unset.
Handle<GameObject> Of(engine::Transform* t) { return t ? t->gameObject() : nullptr; }

// The cutscene is a child of its level and starts switched off. The number tells the two apart: 1
// is the opening and 2 the closing.
GameObject* Cutscene(GameObject* level, const char* name, int number) {
  GameObject* go = GameObject::Create(name, level->transform());
  go->AddComponent<game::cutsceneparking>()->cutSceneNum = number;
  go->SetActive(false);
  return go;
}

// Reuses a levelscript that is already on the level, so there is no second one beside it. A level
// without a record gets false for the three record flags, while its positions and checkpoints are
// still bound.
void BindLevel(const world::LevelObjects& lo, bool parking) {
  auto* script = lo.level->GetComponent<game::levelscript>();
  if (!script) script = lo.level->AddComponent<game::levelscript>();
  const game::content::LevelRecord* r = lo.record;
  script->isJustTruck = r && r->isJustTruck;
  script->isDoubleTanker = r && r->isDoubleTanker;
  script->isPetrolFirstCutscene = r && r->isPetrolFirstCutscene;
  script->LineRenderFinalPos = Of(lo.lineRenderFinalPos);
  script->StartPos2 = Of(lo.startPos2);
  script->FinalPos2 = Of(lo.finalPos2);
  script->StartPos3 = Of(lo.startPos3);
  script->FinalPos3 = Of(lo.finalPos3);
  script->LevelsCheckPoints = Handles(lo.checkpoints);
  script->Task2CheckPoints = Handles(lo.task2CheckPoints);
  script->Task3CheckPoints = Handles(lo.task3CheckPoints);
  script->ExtraForTask1 = {lo.extraForTask1};
  script->ExtraForTask2 = {lo.extraForTask2};
  script->ExtraForTask3 = {lo.extraForTask3};
  script->extrathings = {lo.extrathings};
  for (auto* list : {&lo.checkpoints, &lo.task2CheckPoints, &lo.task3CheckPoints})
    for (GameObject* cp : *list)
      if (!cp->GetComponent<game::TrackCheckPoints>()) cp->AddComponent<game::TrackCheckPoints>();
  // A later task's checkpoints wait, off, for the task switch that shows them one by one.
  for (auto* list : {&lo.task2CheckPoints, &lo.task3CheckPoints})
    for (GameObject* cp : *list) cp->SetActive(false);
  if (parking) {
    // The lot's short opening and the closing at the bay.
    script->IsCutScene = true;
    script->CutScene = Cutscene(lo.level, "CutScene", 1);
    script->IsFinalCutScene = true;
    script->FinalCutScene = Cutscene(lo.level, "FinalCutScene", 2);
  }
}

// A one-shot effect that clears itself away.
engine::PrefabFactory Effect(const char* name, engine::ParticleSystem::Settings (*look)(), bool wreck) {
  // The factory keeps the name as a bare pointer, so callers must pass text that outlives it, as
  // string literals do. The look function runs at each spawn, giving every effect freshly made
  // settings.
  return [name, look, wreck]() -> GameObject* {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<engine::ParticleSystem>()->settings = look();
    if (wreck) {
      auto* v = go->AddComponent<engine::Visual>();
      v->size = {2.6f, 1.4f, 7};
      v->offset = {0, 0.7f, 0};
      v->color = {0.12f, 0.11f, 0.1f, 1};
    }
    // The delayed destroy is set at spawn, so whoever calls the factory need not clean up: a wreck
    // stays 6 seconds, other effects 2.
    engine::Destroy(go, wreck ? 6.0f : 2.0f);
    return go;
  };
}

}  // namespace

void BindRun(world::GameplayWorld& w) {
  // The first level decides for the whole scene. With no levels, or no record on the first one,
  // the scene counts as not parking and gets no cutscenes.
  bool parking = !w.levels.empty() && w.levels.front().record && w.levels.front().record->parking();
  RunWorld run;
  for (const world::LevelObjects& lo : w.levels) {
    BindLevel(lo, parking);
    run.levels.push_back(lo.level);
    // A level without a record still pushes a 0, which keeps the times at the same index as the
    // levels.
    run.levelTime.push_back(lo.record ? lo.record->levelTime : 0);
  }
  for (size_t i = 0; i < w.players.size(); ++i) {
    const world::TruckObjects& t = w.players[i];
    run.trucks.push_back(t.truck);
    // Pushed for every truck, even with an empty list, so that trucks and tankers share an index.
    run.tankers.push_back(Handles(t.tankers));
    // A truck without a ground sensor is still listed but gets no trigger and no effects.
    if (engine::Transform* sensor = t.truck->transform()->Find(world::kGroundSensor)) {
      auto* ground = sensor->gameObject()->GetComponent<game::trigger>();
      if (!ground) ground = sensor->gameObject()->AddComponent<game::trigger>();
      ground->coinParticle = Effect("CoinParticle", engine::ParticlePresets::Coins, false);
      ground->vehicleRagdollPrefab = Effect("VehicleWreck", engine::ParticlePresets::Explosion, true);
    }
  }
  // The index is captured by value because the factory runs after this loop has ended.
  for (int k = 0; k < 5; ++k)
    run.secondTankers.push_back([k]() -> GameObject* {
      // Behind the first tanker that is on: the chosen truck's.
      GameObject* point = GameObject::FindWithTag(world::kSecondTankerSpawnPoint);
      // The tag search happens at spawn time, when the truck has been chosen. The spawn point's
      // parent is the tanker to hang behind; if no point is found, BuildTanker gets null.
      engine::Transform* towing = point ? point->transform()->parent() : nullptr;
      return world::BuildTanker(k, towing ? towing->gameObject() : nullptr);
    });
  run.finishPoint = w.finishPoint;
  if (w.finishPoint && w.finishPoint->transform()->childCount() > 0) {
    GameObject* effect = w.finishPoint->transform()->GetChild(0)->gameObject();
    // A particle system that is already on the effect keeps its own settings.
    if (!effect->GetComponent<engine::ParticleSystem>())
      effect->AddComponent<engine::ParticleSystem>()->settings = engine::ParticlePresets::Success();
  }
  run.mapMarker = w.mapMarker;
  for (engine::Transform* p : w.freeModeSpawnPoints) run.freeModeSpawnPoints.push_back(p->gameObject());
  if (w.trafficSpawner) run.trafficSpawner = w.trafficSpawner->gameObject();
  if (w.trafficManager) run.trafficManager = w.trafficManager->gameObject();
  run.levelParent = w.levelParent;
  run.driveCamera = w.driveCameraObject;
  run.freeModeExtraThingsParent = w.freeModeExtraThingsParent;
  run.freeModeExtraThings = w.freeModeExtraThings;
  BuildRun(run);
}

}  // namespace scenes
