// Builds the run from the stored choices when a gameplay scene starts: the level, the
// chosen truck and its follow camera, the free-mode spawn, and the guidance (checkpoint
// chain, arrow, route line, finish point, map markers).
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/run/RunChoices.h"

namespace kit {
class VehicleController;
class FollowCamera;
class Minimap;
}  // namespace kit

namespace game {

class UIManager;
class FadeInFadeOutManager;

class GamePlayManager : public engine::Component {
 public:
  static engine::Handle<GamePlayManager> instance;

  // ---- scene data ----
  // Level objects, switched off, index = level - 1; the chosen one is moved under
  // LevelParent and switched on.
  std::vector<engine::Handle<engine::GameObject>> levels;
  // The ten truck objects, switched off, index = truck number - 1.
  std::vector<engine::Handle<engine::GameObject>> players_Array;
  engine::Handle<engine::GameObject> LineRender;
  engine::Handle<kit::FollowCamera> DriveCamera;
  engine::Handle<engine::GameObject> DriveCameraObject;
  engine::Handle<UIManager> UiManagerScript;
  engine::Handle<engine::GameObject> finishPoint;
  engine::Handle<engine::GameObject> miniMap;
  engine::Handle<kit::Minimap> miniMapScript;
  engine::Handle<engine::GameObject> Arrow;
  engine::Handle<engine::GameObject> mapMarker;
  engine::Handle<engine::GameObject> trafficSpawner, trafficManager;
  engine::Handle<engine::GameObject> controlsBtn;
  std::vector<engine::Handle<engine::GameObject>> FreeModePlayerSpawnPoints;
  engine::Handle<engine::GameObject> FreeModeExtraThingsParent;
  engine::PrefabFactory FreeModeExtraThings;
  engine::Handle<engine::GameObject> LevelParent;
  std::vector<engine::Handle<engine::GameObject>> gameThings;
  engine::Handle<engine::GameObject> Discription;
  engine::Handle<engine::Text> DiscriptionText;
  engine::Handle<FadeInFadeOutManager> fadescript;
  engine::Handle<engine::GameObject> PetrolBar;

  // ---- set at start ----
  engine::Handle<engine::GameObject> playerPosition;
  engine::Handle<engine::GameObject> playerPrefab;
  engine::Handle<engine::GameObject> levelPrefab;
  engine::Handle<kit::VehicleController> drivecarcontroller;
  int levelNum = 1;
  GameMode CurrentMode = GameMode::Mission;
  int RandomPosNumForFreeMode = 0;
  RunChoices choices;

  // ---- operations (cutscenes and the scene's wiring) ----
  void ResetPositionOfPlayer();
  void FinishPointSetPosition();
  void LineRendereCreat();
  void LineRenderRefresh();
  void ScreenFadeOut();
  void SetMapMarker();
  // A level without an opening cutscene: the controls come on at once, as the cutscene's
  // last step would give them.
  void ControlsOnWithoutCutscene();
  // Every HUD object of `gameThings` on (scale 1) or off (scale 0).
  void SetGameThings(bool on);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine FreeModeStart();
  void PlaceTruck(engine::Transform* at);
};

}  // namespace game
