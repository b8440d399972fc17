#include "game/run/PlayerScript.h"

#include "game/state/SoundManager.h"
#include "kit/vehicle/VehicleController.h"

namespace game {

engine::Handle<PlayerScript> PlayerScript::instance;

void PlayerScript::Awake() { instance = this; }

void PlayerScript::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void PlayerScript::Start() {
  Invoke("SetTruckAudioONorOFF", 0.5f, [this] { SetTruckAudioONorOFF(); });
}

void PlayerScript::SetTruckAudioONorOFF() {
  bool on = SoundManager::StoredSound() > -70;
  if (auto* controller = GetComponent<kit::VehicleController>()) controller->SetEngineSounds(on);
  if (engine::Transform* sources = transform()->Find("All Audio Sources")) sources->gameObject()->SetActive(on);
}

}  // namespace game
