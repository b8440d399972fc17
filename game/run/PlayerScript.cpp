#include "game/run/PlayerScript.h"

#include "engine/prefs/prefs.h"
#include "game/state/DataManager.h"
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
  float sound = DataManager::Instance ? DataManager::Instance->SoundGetSet() : engine::PlayerPrefs::GetFloat("Sound");
  bool on = sound > -70;
  if (auto* controller = GetComponent<kit::VehicleController>()) controller->SetEngineSounds(on);
  if (engine::Transform* sources = transform()->Find("All Audio Sources")) sources->gameObject()->SetActive(on);
}

}  // namespace game
