/*
 * Sets the player's truck up for the chosen run, then turns what it touches into progress,
 * pick-ups or damage. Start copies the choices and, outside Free mode, schedules
 * cameravaluechange, which switches on the tanker the level calls for; from then on FixedUpdate
 * adjusts that tanker's drag. The physics hooks hand the touched object to public handlers that
 * branch on its tag. GetAllCheckPoints starts the chain, and touching a checkpoint reveals the
 * next one or, after the last, the finish. Crossing the finish and FailOver can compete, so both
 * consult the outcome held by UIManager.
 */
#include "game/run/PlayerScript.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/visual.h"
#include "engine/ui/canvas.h"
#include "game/freemode/CardScript.h"
#include "game/freemode/CardScriptOfWorldCard.h"
#include "game/freemode/FreeModeMissionNo.h"
#include "game/run/ArrowManager.h"
#include "game/run/CarAITrigger.h"
#include "game/run/GamePlayManager.h"
#include "game/run/OnHit.h"
#include "game/run/TimerCollectScript.h"
#include "game/run/TrunLeftRightScript.h"
#include "game/run/UIManager.h"
#include "game/run/levelscript.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"
#include "kit/vehicle/FollowCamera.h"
#include "kit/vehicle/VehicleController.h"

namespace game {

engine::Handle<PlayerScript> PlayerScript::instance;

namespace {

// Traffic hits drain their own bar, not the one obstacles drain. From a full bar six hits leave
// 0.1, the seventh uses up the rest, and the damage panel and smoke come with the eighth.
constexpr float kTrafficHit = 0.15f;
constexpr float kObstacleHit = 0.2f;
constexpr float kObstacleFailBelow = 0.3f;  // a hit at or under this bar schedules the failure
constexpr int kLastForgivingLevel = 3;      // levels 1..3 never fail by obstacles

SoundManager* Sounds() {
  return SoundManager::instance.get();
}

// A hit marker that hangs over the obstacle for a moment.
engine::GameObject* DefaultHitMarker() {
  engine::GameObject* go = engine::GameObject::Create("HurdleHitAlert");
  auto* v = go->AddComponent<engine::Visual>();
  v->shape = engine::Visual::Shape::kSphere;
  v->size = {1.2f, 1.2f, 1.2f};
  v->color = {1, 0.2f, 0.1f, 1};
  v->unlit = true;
  // The destruction is delayed, so the caller can still position the marker it gets back.
  engine::Destroy(go, 1.5f);
  return go;
}

}  // namespace

void PlayerScript::Awake() {
  instance = this;
}

void PlayerScript::OnDestroy() {
  // Cleared only while it still points here, so that another truck which has since registered
  // itself is not wiped out.
  if (instance.get() == this) instance = nullptr;
}

void PlayerScript::Start() {
  instance = this;
  DataMangr = DataManager::Instance;
  UiManage = UIManager::instance;
  RunChoices c = GamePlayManager::instance ? GamePlayManager::instance->choices : ReadRunChoices(false);
  levelNum = c.level;
  CurrentMode = c.mode;
  driveController = GetComponent<kit::VehicleController>();
  // The truck idles until the run hands the controls over; a truck first switched on by
  // that hand-over keeps the engine it was just given.
  if (driveController && !(UiManage && UiManage->controlsHandedOver())) {
    driveController->fuelInput(0);
    driveController->KillEngine();
  }
  if (GamePlayManager::instance) MainCamera = GamePlayManager::instance->DriveCamera;
  Invoke("SetTruckAudioONorOFF", 0.5f, [this] { SetTruckAudioONorOFF(); });
  if (CurrentMode == GameMode::Free) {
    SetCamera(25, 18, 8);
    if (driveController) driveController->engineTorque = 20000;
  } else {
    // The level is looked up when this fires, not now. If no levelscript is registered by then,
    // the truck counts as driving alone and gets no tanker.
    Invoke("cameravaluechange", 0.1f, [this] { cameravaluechange(); });
  }
}

void PlayerScript::SetTruckAudioONorOFF() {
  bool on = SoundManager::StoredSound() > -70;
  if (auto* controller = GetComponent<kit::VehicleController>()) controller->SetEngineSounds(on);
  if (engine::Transform* sources = transform()->Find("All Audio Sources"))
    sources->gameObject()->SetActive(on);
}

void PlayerScript::SetCamera(float pitch, float distance, float height) {
  if (!MainCamera) return;
  MainCamera->pitch = pitch;
  MainCamera->distance = distance;
  MainCamera->height = height;
}

// ---- tankers and camera ---------------------------------------------------------------

void PlayerScript::cameravaluechange() {
  levelscript* level = levelscript::instance.get();
  if (!level || level->isJustTruck) {
    SetCamera(25, 18, 8);
    if (driveController) driveController->engineTorque = 20000;
    return;
  }
  int tanker = GamePlayManager::instance ? GamePlayManager::instance->choices.tanker : 0;
  // A negative index would turn into a huge unsigned value and fail the size check below, so one
  // comparison covers both ends of the list.
  size_t i = static_cast<size_t>(tanker);
  if (i < tankerpref.size() && tankerpref[i]) {
    tankerpref[i]->SetActive(true);
    SpawnedTank = tankerpref[i];
  }
  // The longer the rig, the further back the camera: distance 18 for the truck alone, 40 with one
  // tanker, 50 with two.
  SetCamera(28, 40, 13);
  if (level->isDoubleTanker && SpawnedTank) {
    engine::GameObject* point = engine::GameObject::FindWithTag("SecondTankerSpawnPoint");
    if (point && i < tankerprefSecond.size() && tankerprefSecond[i]) {
      engine::GameObject* second = engine::Instantiate(tankerprefSecond[i], transform());
      // The copy is moved to the spawn point before its joint is connected, so the two tankers are
      // linked where they should stand and not where the copy first appeared.
      second->transform()->position(point->transform()->position());
      second->transform()->rotation(point->transform()->rotation());
      if (auto* joint = second->GetComponent<engine::Joint>())
        joint->connectedBody(SpawnedTank->GetComponent<engine::Rigidbody>());
      SpawnedTankSecond = second;
    }
    SetCamera(30, 50, 15);
  }
  if (SpawnedTank) spawnedTankerdRigidbody = SpawnedTank->GetComponent<engine::Rigidbody>();
  // Opens the gate in FixedUpdate. Only the first tanker's body is stored, so the second one keeps
  // its own drag.
  tankerDragValueChange = true;
}

// Applies the same views as cameravaluechange without switching on or creating a tanker, so it
// does not add a second one to a rig that is already coupled. A truck alone gets half the torque
// here, 10000 instead of 20000; with a tanker the torque is left as it is.
void PlayerScript::cameravaluechange1() {
  levelscript* level = levelscript::instance.get();
  if (!level || level->isJustTruck) {
    SetCamera(25, 18, 8);
    if (driveController) driveController->engineTorque = 10000;
    return;
  }
  if (level->isDoubleTanker)
    SetCamera(30, 50, 15);
  else
    SetCamera(28, 40, 13);
}

// The drag holds its value between the two cases. Steering 0.5 at 60 km/h gives 0.5; easing the
// wheel back to 0.2 keeps 0.5, and only a steer of exactly 0 drops it to 0.05.
float PlayerScript::TankerDrag(float steer, float speedKmh, float current) {
  if ((steer > 0.4f || steer < -0.4f) && speedKmh > 50) return 0.5f;
  if (steer == 0) return 0.05f;
  return current;
}

void PlayerScript::FixedUpdate() {
  if (!tankerDragValueChange || !spawnedTankerdRigidbody || !driveController) return;
  spawnedTankerdRigidbody->drag(TankerDrag(driveController->steerInput(), driveController->speedKmh(),
                                           spawnedTankerdRigidbody->drag()));
}

// ---- checkpoint chain -----------------------------------------------------------------

void PlayerScript::GetAllCheckPoints() {
  // Restarts the chain from its first checkpoint. All of them are switched off first, so that only
  // the one shown by the last call can be touched. With no level the list stays empty and that
  // call goes straight to the finish.
  checkPoints.clear();
  if (levelscript* level = levelscript::instance.get()) checkPoints = level->LevelsCheckPoints;
  for (auto& cp : checkPoints)
    if (cp) cp->SetActive(false);
  checkpointNumber = 0;
  finishShown_ = false;
  SetNextCheckPointForArrow();
}

// checkpointNumber is the index of the next checkpoint to show, so it runs one ahead of the active
// one. With three checkpoints the first call shows index 0 and leaves 1, and the fourth call finds
// 3 and shows the finish. The count goes up before the null test, which is what lets the repeated
// call move past a missing entry and end.
void PlayerScript::SetNextCheckPointForArrow() {
  ArrowManager* arrow = ArrowManager::instance.get();
  if (checkpointNumber < static_cast<int>(checkPoints.size())) {
    engine::GameObject* cp = checkPoints[static_cast<size_t>(checkpointNumber)].get();
    ++checkpointNumber;
    if (cp) {
      cp->SetActive(true);
      if (arrow) arrow->setCurrentTarget(cp);
      return;
    }
    SetNextCheckPointForArrow();  // a checkpoint that is gone: on to the next
    return;
  }
  finishShown_ = true;
  engine::GameObject* finish =
      GamePlayManager::instance ? GamePlayManager::instance->finishPoint.get() : nullptr;
  if (finish) {
    finish->SetActive(true);
    if (arrow) arrow->setCurrentTarget(finish);
  }
}

// ---- triggers -------------------------------------------------------------------------

void PlayerScript::OnTriggerEnter(engine::Component* other) {
  TriggerEntered(other->gameObject());
}

void PlayerScript::OnTriggerStay(engine::Component* other) {
  TriggerStayed(other->gameObject());
}

void PlayerScript::OnTriggerExit(engine::Component* other) {
  TriggerLeft(other->gameObject());
}

void PlayerScript::TriggerStayed(engine::GameObject* hit) {
  if (hit->tag() != "FreeModeCheckPoint" || insideMissionZone_) return;
  UIManager* ui = UiManage ? UiManage.get() : UIManager::instance.get();
  if (!ui) return;
  // Makes the repeated stay events act once per visit, until TriggerLeft clears it. It is set only
  // after the UI has been found, so a visit that begins without one is tried again on the next
  // event.
  insideMissionZone_ = true;
  ui->SetFreeModeMissionPanelThings(hit->GetComponent<FreeModeMissionNo>());
  ui->RandomMissionShow = true;
  if (ui->FreeModeRandomMissionPanel) ui->FreeModeRandomMissionPanel->SetActive(false);
}

void PlayerScript::TriggerLeft(engine::GameObject* hit) {
  if (hit->tag() != "FreeModeCheckPoint") return;
  insideMissionZone_ = false;
  if (UIManager* ui = UiManage ? UiManage.get() : UIManager::instance.get()) ui->LeftFreeModeMissionZone();
}

void PlayerScript::PickCard(engine::GameObject* hit) {
  auto* card = hit->GetComponent<CardScriptOfWorldCard>();
  if (!card) return;
  engine::Vector3 world = hit->transform()->position();
  // Counted once, when its key goes from 0 to 1: another of the truck's colliders touching
  // it in the same step finds it collected.
  if (!card->SetCollected()) return;
  if (auto* sm = Sounds()) sm->PlayCheckPointSound();
  CardScript* hud = card->TruckNo == 9                                 ? Truck9CanvasCard.get()
                    : card->TruckNo == 10                              ? Truck10CanvasCard.get()
                    : card->TruckNo == CardScriptOfWorldCard::kTanker5 ? Tanker5CanvasCard.get()
                                                                       : nullptr;
  // The card is already stored as collected by now; without a HUD card only the flight is skipped.
  if (!hud) return;
  engine::Camera* cam = engine::Camera::main();
  engine::Canvas* canvas = DriveCanvas ? DriveCanvas.get() : engine::Canvas::RootOf(hud->gameObject());
  if (cam && canvas && hud->rectTransform) {
    // Viewport coordinates run from 0 to 1 from the bottom left, while the position set below is
    // measured from the canvas centre. On a canvas 1000 wide, x 0.75 becomes 750 - 500 = 250 to
    // the right.
    engine::Vector3 vp = cam->WorldToViewportPoint(world);
    engine::Vector2 size = canvas->size();
    // A card behind the camera would map to a mirrored point: it rises from the bottom edge.
    engine::Vector2 at = vp.z > 0
                             ? engine::Vector2{vp.x * size.x - size.x * 0.5f, vp.y * size.y - size.y * 0.5f}
                             : engine::Vector2{0, -size.y * 0.5f};
    hud->rectTransform->anchoredPosition(at);
  }
  hud->Doanimate();
}

void PlayerScript::TriggerEntered(engine::GameObject* hit) {
  UIManager* ui = UiManage ? UiManage.get() : UIManager::instance.get();
  const std::string& tag = hit->tag();

  if (tag == "Finish") {
    // Switched off before the outcome is checked, so that the truck's other colliders do not set
    // off the same finish again, even when the run has already failed.
    if (auto* box = hit->GetComponent<engine::BoxCollider>()) box->enabled(false);
    if (ui && ui->decided() == RunOutcome::kFailed) return;  // too late: the run has failed
    if (!finishlineCross) {
      finishlineCross = true;
      // Unparented, so that the camera no longer moves with whatever carried it.
      if (MainCamera) MainCamera->transform()->SetParent(nullptr);
      levelscript* level = levelscript::instance.get();
      if (level) {
        if (level->IsAnotherCutScene) {
          // IsAnotherCutScene2 counts only while IsAnotherCutScene is set; it picks which of the
          // two in-between cutscenes plays. Neither path claims completion here.
          level->IsAnotherCutScene2 ? level->AnotherCutScene2Fun() : level->AnotherCutSceneFun();
        } else if (level->IsFinalCutScene && level->FinalCutScene) {
          // The outcome is claimed before the cutscene starts. A FailOver still waiting out its
          // one second then finds the run decided and does nothing.
          if (ui) ui->BeginCompletion();
          level->FinalCutSceneFun();
          // For 0.3 s the truck rolls on into the bay, then JeepFreez stops it.
          if (CurrentMode == GameMode::Parking) Invoke("JeepFreez", 0.3f, [this] { JeepFreez(); });
        } else {
          // A level with no closing cutscene completes at its finish.
          level->ParticlesOn();
          level->GameCompleteFun();
        }
      }
    }
    hit->SetActive(false);
  } else if (tag == "Card") {
    PickCard(hit);
  } else if (tag == "CoinsBox") {
    if (ui) ui->PickGiftPack();
    engine::Destroy(hit);
  } else if (tag == "CheckPoint") {
    if (auto* sm = Sounds()) sm->PlayCheckPointSound();
    SetNextCheckPointForArrow();
    hit->SetActive(false);
  } else if (tag == "TurnLeftRight") {
    auto* turn = hit->GetComponent<TrunLeftRightScript>();
    if (auto* sm = Sounds())
      (turn && turn->LeftTrueRightFalse) ? sm->PlayTurnLeftSound() : sm->PlayTurnRightSound();
    hit->SetActive(false);
  } else if (tag == "Timer") {
    hit->SetActive(false);
    if (!Clock) return;
    engine::Camera* cam = engine::Camera::main();
    engine::Canvas* canvas = DriveCanvas ? DriveCanvas.get() : engine::Canvas::RootOf(Clock->gameObject());
    if (cam && canvas && Clock->rectTransform) {
      engine::Vector3 vp = cam->WorldToViewportPoint(hit->transform()->position());
      engine::Vector2 size = canvas->size();
      // The clock starts where the pick-up was seen on screen, using the same centre offset as the
      // cards. Doanimate then flies it to the countdown and credits the time when it lands.
      Clock->rectTransform->anchoredPosition({vp.x * size.x - size.x * 0.5f, vp.y * size.y - size.y * 0.5f});
    }
    Clock->Doanimate();
  } else if (tag == "CarAI") {
    if (auto* car = hit->GetComponent<CarAITrigger>())
      if (car->CarTweenScript) car->CarTweenScript->Play();
    // With the box off, driving through again does not restart the car's tween.
    if (auto* box = hit->GetComponent<engine::BoxCollider>()) box->enabled(false);
  }
}

// ---- collisions -----------------------------------------------------------------------

void PlayerScript::HitMarker(engine::Vector3 at) {
  engine::GameObject* marker = HurdleHitAlert ? engine::Instantiate(HurdleHitAlert) : DefaultHitMarker();
  marker->transform()->position(at);
}

void PlayerScript::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject) Collided(collision.gameObject);
}

void PlayerScript::Collided(engine::GameObject* hit) {
  UIManager* ui = UiManage ? UiManage.get() : UIManager::instance.get();
  const std::string& tag = hit->tag();
  if (tag == "Hurdle") {
    if (auto* look = hit->GetComponent<OnHit>()) look->Hit();
    engine::Vector3 p = hit->transform()->position();
    HitMarker({p.x, 5, p.z});
    // Losing the tag makes an obstacle count once: a later contact with it matches no branch here.
    // Traffic cars keep theirs, so every new contact with one drains the bar again.
    hit->tag("Untagged");
    ObstacleDamage();
  } else if (tag == "HurdleCar") {
    engine::Vector3 p = hit->transform()->position();
    HitMarker({p.x, 6, p.z});
    hit->tag("Untagged");
    ObstacleDamage();
  } else if (tag == "TrafficCar") {
    engine::Image* bar = ui ? ui->_busHealthBar.get() : nullptr;
    if (bar && bar->fillAmount() > 0) {
      bar->fillAmount(bar->fillAmount() - kTrafficHit);
      ++trafficHitCount;
      if (auto* sm = Sounds()) sm->HitVoiceOverSound();
    } else if (!GameOverOnetimeCheck) {
      if (ui && ui->damagePanel) ui->damagePanel->SetActive(true);
      if (TruckDamageSmoke) TruckDamageSmoke->SetActive(true);
      if (auto* sm = Sounds()) sm->PlayTruckDamgedSound();
    }
    engine::Handheld::Vibrate();
  }
}

// From a full bar four hits go 0.8, 0.6, 0.4, 0.2. The fifth finds 0.2, which is not above 0.3, so
// it schedules FailOver and takes the rest. On levels 1 to 3 the bar stays at 0.2 and further hits
// only flash and vibrate.
void PlayerScript::ObstacleDamage() {
  UIManager* ui = UiManage ? UiManage.get() : UIManager::instance.get();
  if (ui && ui->HitScreenEffect) ui->HitScreenEffect->SetActive(true);
  engine::Image* bar = ui ? ui->_FreeModeHealthBar.get() : nullptr;
  if (bar) {
    if (bar->fillAmount() > kObstacleFailBelow) {
      bar->fillAmount(bar->fillAmount() - kObstacleHit);
    } else if (!GameOverOnetimeCheck && levelNum > kLastForgivingLevel) {
      Invoke("FailOver", 1, [this] { FailOver(); });
      // Keeps hits during the one-second wait from scheduling a second failure, and also holds
      // back the traffic damage signs.
      GameOverOnetimeCheck = true;
      bar->fillAmount(bar->fillAmount() - kObstacleHit);
    }
  }
  engine::Handheld::Vibrate();
}

void PlayerScript::FailOver() {
  UIManager* ui = UiManage ? UiManage.get() : UIManager::instance.get();
  if (!ui || !ui->BeginFailure()) return;  // the level was completed first
  if (auto* sm = Sounds()) sm->PlayFail();
  ui->deadDely = true;
  ui->controlsOff();
}

void PlayerScript::JeepFreez() {
  // A kinematic body ignores forces and collisions, so neither momentum nor the engine can push
  // the truck on.
  if (auto* rb = GetComponent<engine::Rigidbody>()) rb->isKinematic(true);
}

}  // namespace game
