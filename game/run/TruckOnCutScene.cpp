/*
 * Puts a look-only copy of the chosen truck or tanker into a cutscene and starts or stops its
 * wheels. Each Start reads the run's choices, turns them into an index and has StandIn create the
 * copy, then keeps the copy's truckTyreRotationOff. TyreOff and TyreOn work through that handle
 * and do nothing while it is null. Separately, the finish point switches on an effect object when
 * something tagged "Player" enters.
 */
#include "game/run/TruckOnCutScene.h"

#include "engine/time.h"
#include "game/run/GamePlayManager.h"
#include "game/run/RunChoices.h"

namespace game {

namespace {

// Places a copy from `models[index]` as the child of `host`, at its place, the placeholder
// (the host's first child) switched off.
engine::GameObject* StandIn(engine::Component& host, const std::vector<engine::PrefabFactory>& models, int index) {
  engine::Transform* t = host.transform();
  if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(false);
  // The placeholder is already off here, so a bad index or an empty entry leaves the host without
  // a model and the caller with null.
  if (index < 0 || static_cast<size_t>(index) >= models.size() || !models[static_cast<size_t>(index)]) return nullptr;
  engine::GameObject* copy = engine::Instantiate(models[static_cast<size_t>(index)], t);
  copy->transform()->position(t->position());
  copy->transform()->rotation(t->rotation());
  return copy;
}

void SetSpin(const engine::Handle<truckTyreRotationOff>& tyres, bool on) {
  if (!tyres) return;
  on ? tyres->TyreRotationOn() : tyres->TyreRotationOff();
}

}  // namespace

void WheelSpin::Update() {
  // Scaled by the frame time to keep the speed steady: 360 degrees a second is 6 degrees in a 1/60
  // s frame.
  transform()->localRotation(
      transform()->localRotation() * engine::Quaternion::Euler(speed * engine::Time::deltaTime(), 0, 0));
}

void truckTyreRotationOff::TyreRotationOff() {
  for (auto& c : objectrotationScript)
    if (c) c->enabled(false);
}

void truckTyreRotationOff::TyreRotationOn() {
  for (auto& c : objectrotationScript)
    if (c) c->enabled(true);
}

void TruckOnCutScene::Start() {
  // The choices as the run read them, clamped into range.
  RunChoices c = GamePlayManager::instance ? GamePlayManager::instance->choices : ReadRunChoices(false);
  int truck = c.vehicle;
  // Truck numbers start at 1 while Trucks starts at 0, so truck 3 uses entry 2; 0 or a number past
  // the end becomes truck 1.
  if (truck < 1 || truck > static_cast<int>(Trucks.size())) truck = 1;
  TruckPrefab = StandIn(*this, Trucks, truck - 1);
  if (TruckPrefab) tyreOffScript = TruckPrefab->GetComponentInChildren<truckTyreRotationOff>(true);
  if (OnStartTyreRotationOff) TyreOff();
}

void TruckOnCutScene::TyreOff() { SetSpin(tyreOffScript, false); }
void TruckOnCutScene::TyreOn() { SetSpin(tyreOffScript, true); }

void TankerOnCutScene::Start() {
  RunChoices c = GamePlayManager::instance ? GamePlayManager::instance->choices : ReadRunChoices(false);
  int tanker = c.tanker;
  if (tanker < 0 || tanker >= static_cast<int>(Tankers.size())) tanker = 0;
  TankerPrefab = StandIn(*this, Tankers, tanker);
  if (TankerPrefab) tyreOffScript = TankerPrefab->GetComponentInChildren<truckTyreRotationOff>(true);
  if (OnStartTyreRotationOff) TyreOff();
}

void TankerOnCutScene::TyreOff() { SetSpin(tyreOffScript, false); }
void TankerOnCutScene::TyreOn() { SetSpin(tyreOffScript, true); }

void CutSceneFinishPoint::OnTriggerEnter(engine::Component* other) {
  if (other && other->gameObject()->CompareTag("Player") && partical) partical->SetActive(true);
}

}  // namespace game
