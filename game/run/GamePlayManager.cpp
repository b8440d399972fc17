/*
 * Sets up a run from the player's stored choices and hands it over to the driver. Awake reads the
 * choices; Start switches on the level, picks the truck, gives it to the camera, arrow, map and
 * traffic, and then branches by mode. Parking and Free place the truck and switch it on there, and
 * Free goes on in a timed routine. For a mission Start only logs, and ControlsOnWithoutCutscene
 * does the placing and switching on when it is called.
 */
#include "game/run/GamePlayManager.h"

#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/random.h"
#include "game/ads/RemoteValues.h"
#include "game/run/AnimationON.h"
#include "game/run/ArrowManager.h"
#include "game/run/DrawLineRenderer.h"
#include "game/run/FadeInFadeOutManager.h"
#include "game/run/PlayerScript.h"
#include "game/run/UIManager.h"
#include "game/run/finishpoint.h"
#include "game/run/levelscript.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"
#include "kit/minimap/Minimap.h"
#include "kit/traffic/Traffic.h"
#include "kit/vehicle/FollowCamera.h"
#include "kit/vehicle/VehicleController.h"

namespace game {

engine::Handle<GamePlayManager> GamePlayManager::instance;

namespace {
void SetActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void GamePlayManager::Awake() {
  instance = this;
  choices = ReadRunChoices(true);
}

void GamePlayManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

// Clears the speeds as well as setting the pose, so a truck moved while driving does not carry its
// motion to the new place. Does nothing without a truck or a target.
void GamePlayManager::PlaceTruck(engine::Transform* at) {
  if (!playerPrefab || !at) return;
  engine::Transform* t = playerPrefab->transform();
  t->position(at->position());
  t->rotation(at->rotation());
  if (auto* rb = playerPrefab->GetComponent<engine::Rigidbody>()) {
    rb->velocity({0, 0, 0});
    rb->angularVelocity(0);
  }
}

void GamePlayManager::Start() {
  levelNum = choices.level;
  CurrentMode = choices.mode;
  RemoteValues* hub = RemoteValues::Instance.get();

  if (CurrentMode != GameMode::Free) {
    // Levels count from 1, so level 1 is slot 0. Level 0 would give -1, which turns into a huge
    // size_t, fails the bounds check and ends in the error below.
    size_t i = static_cast<size_t>(levelNum - 1);
    if (i < levels.size() && levels[i]) {
      levelPrefab = levels[i];
      if (LevelParent) levelPrefab->transform()->SetParent(LevelParent->transform());
      levelPrefab->SetActive(true);
      // The level's first child marks where the truck starts, so the order of the children
      // matters. A level without children leaves playerPosition as it was.
      if (levelPrefab->transform()->childCount() > 0)
        playerPosition = levelPrefab->transform()->GetChild(0)->gameObject();
    } else {
      engine::Log::Error("GamePlayManager: the scene has no object for level " + std::to_string(levelNum) + " of " +
                         ModeName(CurrentMode));
    }
  }

  // The finish shows from the start, already where the level puts it, so a truck that starts
  // where the scene keeps the marker does not cross it; the map markers and the checkpoint
  // chain switch it from then on.
  if (CurrentMode != GameMode::Free && finishPoint) {
    if (finishpoint::MovesToFPos(CurrentMode, levelNum)) FinishPointSetPosition();
    finishPoint->SetActive(true);
  }

  // Vehicles count from 1 too: vehicle 3 is slot 2. A number past the array keeps the truck
  // already bound, while an empty slot replaces it with nothing and Start stops below, with the
  // level already on.
  size_t truck = static_cast<size_t>(choices.vehicle - 1);
  if (truck < players_Array.size()) playerPrefab = players_Array[truck];
  if (!playerPrefab) {
    engine::Log::Error("GamePlayManager: the scene has no truck " + std::to_string(choices.vehicle));
    return;
  }
  drivecarcontroller = playerPrefab->GetComponent<kit::VehicleController>();
  if (DriveCamera) DriveCamera->target(playerPrefab->transform());
  if (auto arrow = ArrowManager::instance) arrow->PositionToFollow = playerPrefab;
  if (miniMapScript) miniMapScript->target = playerPrefab;
  if (trafficSpawner)
    if (auto* spawner = trafficSpawner->GetComponent<kit::TrafficSpawner>()) spawner->player = playerPrefab;

  switch (CurrentMode) {
    case GameMode::Parking:
      SetActive(Arrow, false);
      // Placed before it is switched on, so the truck appears at its start point.
      if (playerPosition) PlaceTruck(playerPosition->transform());
      playerPrefab->SetActive(true);
      if (hub) hub->LogLevelStart("ParkingMode", levelNum);
      break;
    case GameMode::Free: {
      int count = static_cast<int>(FreeModePlayerSpawnPoints.size());
      // The last spawn point is never used.
      RandomPosNumForFreeMode = engine::Random::Range(0, count - 1);
      if (RandomPosNumForFreeMode < count && FreeModePlayerSpawnPoints[static_cast<size_t>(RandomPosNumForFreeMode)])
        PlaceTruck(FreeModePlayerSpawnPoints[static_cast<size_t>(RandomPosNumForFreeMode)]->transform());
      playerPrefab->SetActive(true);
      SetActive(Arrow, false);
      SetActive(finishPoint, false);
      if (miniMapScript) miniMapScript->SetHideMarkersOutsideRadius(true);
      SetActive(trafficSpawner, true);
      // Runs on the same half-second delay as the first wait in FreeModeStart, so the fade begins
      // about when the truck is placed again.
      Invoke("ScreenFadeOut", 0.5f, [this] { ScreenFadeOut(); });
      StartRoutine(FreeModeStart());
      if (hub) hub->LogLevelStart("FreeMode", 0);
      break;
    }
    // The truck is neither placed nor switched on here; ControlsOnWithoutCutscene does both for a
    // mission that opens without a cutscene.
    case GameMode::Mission:
      if (hub) {
        hub->LogLevelStart("MissionMode", levelNum);
        if (DataManager* dm = DataManager::Instance.get()) hub->User_Current_Level = dm->UnlockLevelGetSet();
      }
      break;
  }
}

// Runs beside the rest of Start. After 0.5 s it puts the truck back on the spawn point already
// drawn, with its speeds cleared, and only then enables the controls and starts the engine. The
// extra objects and the radio follow 1 s later, about 1.5 s after the start.
engine::Routine GamePlayManager::FreeModeStart() {
  co_await engine::Wait(0.5);
  size_t i = static_cast<size_t>(RandomPosNumForFreeMode);
  if (i < FreeModePlayerSpawnPoints.size() && FreeModePlayerSpawnPoints[i])
    PlaceTruck(FreeModePlayerSpawnPoints[i]->transform());
  if (drivecarcontroller) {
    drivecarcontroller->EnableControls(true);
    drivecarcontroller->SetEngineOffSounds(true);
    drivecarcontroller->StartEngine();
  }
  if (controlsBtn)
    if (auto* on = controlsBtn->GetComponent<AnimationON>()) on->IntrectableON();
  if (auto sm = SoundManager::instance) sm->LetsDriveStartSound();
  if (UiManagerScript) UiManagerScript->ControlsHandedOver();
  co_await engine::Wait(1);
  if (FreeModeExtraThings)
    engine::Instantiate(FreeModeExtraThings, FreeModeExtraThingsParent ? FreeModeExtraThingsParent->transform() : nullptr);
  if (UiManagerScript) UiManagerScript->RadioOn();
}

void GamePlayManager::ResetPositionOfPlayer() {
  if (playerPosition) PlaceTruck(playerPosition->transform());
}

void GamePlayManager::FinishPointSetPosition() {
  if (!finishPoint) return;
  if (auto* fp = finishPoint->GetComponent<finishpoint>()) fp->SetPosition();
}

void GamePlayManager::LineRendereCreat() {
  SetActive(LineRender, true);
  // The shared instance is used only when LineRender is unset. A LineRender without the component
  // ends the call here, before the refresh timer is set up.
  DrawLineRenderer* line = LineRender ? LineRender->GetComponent<DrawLineRenderer>() : DrawLineRenderer::instance.get();
  if (!line) return;
  line->doCreatePath = true;
  line->EnableLine(true);
  if (levelscript* level = levelscript::instance.get(); level && level->LineRenderFinalPos)
    line->DestinationPos = level->LineRenderFinalPos->transform()->position();
  // The check keeps a repeated call from adding a second timer; the first refresh comes after 5 s.
  if (!IsInvoking("LineRenderRefresh")) InvokeRepeating("LineRenderRefresh", 5, 5, [this] { LineRenderRefresh(); });
}

// When LineRender carries the DrawLineRenderer, going off clears its passRunning_ flag, so a pass
// that was cut short cannot hold up the next one.
void GamePlayManager::LineRenderRefresh() {
  SetActive(LineRender, false);
  SetActive(LineRender, true);
}

// Goes to black before it clears: FadeBoth(0.5) is black after 0.5 s and starts to clear 1 s after
// the call.
void GamePlayManager::ScreenFadeOut() {
  if (fadescript) fadescript->FadeBoth(0.5f);
}

void GamePlayManager::SetMapMarker() {
  Invoke("SetMapMarker", 0.7f, [this] {
    if (mapMarker)
      for (engine::Transform* child : mapMarker->transform()->children()) child->localScale({2, 2, 2});
    // A finish the checkpoint chain has already shown (a level without checkpoints, or one
    // driven through them this fast) stays on.
    PlayerScript* player = PlayerScript::instance.get();
    // Asked when the delay ends, not when SetMapMarker is called, so progress made during the 0.7
    // s counts.
    if (!player || !player->chainReachedFinish()) SetActive(finishPoint, false);
  });
}

// Writes the scale along with the active state, so switching on also restores a thing left at zero
// scale. The scale becomes exactly one, whatever it was before.
void GamePlayManager::SetGameThings(bool on) {
  for (auto& thing : gameThings) {
    if (!thing) continue;
    thing->SetActive(on);
    thing->transform()->localScale(on ? engine::Vector3::one() : engine::Vector3::zero());
  }
}

// Gives the player the run directly. Every mode gets its finish placed, the game things, the drive
// camera, the truck and its checkpoints; only a mission also resets the truck's position and gets
// the arrow, map marker, route line and traffic.
void GamePlayManager::ControlsOnWithoutCutscene() {
  bool mission = CurrentMode == GameMode::Mission;
  // What the openings of the levels that keep their finish do: place it now.
  FinishPointSetPosition();
  SetGameThings(true);
  if (DriveCamera) DriveCamera->enabled(true);
  // Comes before the truck is switched on, so a mission truck appears at its start point.
  if (mission) ResetPositionOfPlayer();
  if (playerPrefab) playerPrefab->SetActive(true);
  if (mission) SetActive(Arrow, true);
  if (auto* player = PlayerScript::instance.get()) player->GetAllCheckPoints();
  if (mission) {
    SetMapMarker();
    LineRendereCreat();
  }
  if (UiManagerScript) {
    UiManagerScript->isPause = false;
    UiManagerScript->RadioOn();
    UiManagerScript->EngineOn();
  }
  // Traffic comes on last, with the truck already at its start. Free mode switched its traffic on
  // in Start.
  if (mission) SetActive(trafficSpawner, true);
}

}  // namespace game
