// The player's truck: its set-up for the run (tanker, camera, engine), the checkpoint
// chain it follows, and everything it touches, dispatched by tag.
#pragma once

#include <vector>

#include "engine/object.h"
#include "game/run/RunChoices.h"

namespace engine {
class Rigidbody;
class Canvas;
class Camera;
}  // namespace engine
namespace kit {
class VehicleController;
class FollowCamera;
}  // namespace kit

namespace game {

class DataManager;
class UIManager;
class TimerCollectScript;
class CardScript;

class PlayerScript : public engine::Component {
 public:
  static engine::Handle<PlayerScript> instance;

  // ---- scene data ----
  // Per tanker index: the first tanker, placed with the truck and switched off, and the
  // template of the second one.
  std::vector<engine::Handle<engine::GameObject>> tankerpref;
  std::vector<engine::PrefabFactory> tankerprefSecond;
  engine::Handle<engine::GameObject> lineranderpos;  // where the route line starts
  engine::Handle<engine::GameObject> TruckDamageSmoke;
  engine::Handle<engine::Canvas> DriveCanvas;
  engine::Handle<TimerCollectScript> Clock;
  engine::PrefabFactory HurdleHitAlert;  // the hit marker (a default one when unset)
  // The HUD cards of the three card vehicles.
  engine::Handle<CardScript> Truck9CanvasCard, Truck10CanvasCard, Tanker5CanvasCard;

  // ---- set at start ----
  engine::Handle<DataManager> DataMangr;
  engine::Handle<UIManager> UiManage;
  engine::Handle<kit::FollowCamera> MainCamera;
  engine::Handle<kit::VehicleController> driveController;
  std::vector<engine::Handle<engine::GameObject>> checkPoints;
  int checkpointNumber = 0;
  engine::Handle<engine::GameObject> SpawnedTank, SpawnedTankSecond;
  engine::Handle<engine::Rigidbody> spawnedTankerdRigidbody;
  bool tankerDragValueChange = false;
  int levelNum = 1;
  GameMode CurrentMode = GameMode::Mission;

  // ---- vehicle events ----
  bool GameOverOnetimeCheck = false;  // an obstacle failure is scheduled
  bool finishlineCross = false;       // the current finish has been crossed
  int trafficHitCount = 0;

  // Stored "Sound" at -70 dB or lower: the engine sounds and the truck's child
  // "All Audio Sources" are off; otherwise on.
  void SetTruckAudioONorOFF();
  void GetAllCheckPoints();
  void SetNextCheckPointForArrow();
  // The chain has passed its last checkpoint and shown the finish.
  bool chainReachedFinish() const { return finishShown_; }
  void cameravaluechange();
  void cameravaluechange1();
  // An obstacle failure lands (1 s after the hit that exhausted the bar).
  void FailOver();
  // Parking: the truck stops dead at the bay while the closing cutscene plays.
  void JeepFreez();

  // What touching `other` does, by its tag: a trigger entered, a solid thing hit. The
  // physics hooks call these.
  void TriggerEntered(engine::GameObject* other);
  void TriggerStayed(engine::GameObject* other);
  void TriggerLeft(engine::GameObject* other);
  bool insideMissionZone() const { return insideMissionZone_; }
  void Collided(engine::GameObject* other);

  // Tanker drag for a steering input and speed: 0.5 in hard bends above 50 km/h, 0.05 with
  // the wheel straight, else unchanged (returns `current`).
  static float TankerDrag(float steer, float speedKmh, float current);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Component* other) override;
  void OnTriggerStay(engine::Component* other) override;
  void OnTriggerExit(engine::Component* other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void ObstacleDamage();
  void HitMarker(engine::Vector3 at);
  void SetCamera(float pitch, float distance, float height);
  void PickCard(engine::GameObject* card);
  bool finishShown_ = false;
  bool insideMissionZone_ = false;
};

}  // namespace game
