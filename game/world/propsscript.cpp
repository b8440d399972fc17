/*
 * Collisions and triggers both lead to Touched, which acts on the first ground contact only and
 * then calls the scene's hook. FailOver is a separate entry point that the hook can be wired to.
 */
#include "game/world/propsscript.h"

#include "engine/application.h"
#include "engine/physics/physics.h"
#include "game/run/UIManager.h"
#include "game/state/SoundManager.h"

namespace game {

void propsscript::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject) Touched(collision.gameObject);
}

void propsscript::OnTriggerEnter(engine::Component* other) {
  Touched(other->gameObject());
}

void propsscript::Touched(engine::GameObject* other) {
  if (GroundTrigg || !other->CompareTag("Ground")) return;
  engine::Handheld::Vibrate();
  // It stays where it fell; the carrier goes on without it.
  transform()->SetParent(nullptr, true);
  // Only the height changes, to 0; it is set after detaching, so the carrier no longer moves the
  // prop.
  transform()->position({transform()->position().x, 0, transform()->position().z});
  enabled(false);
  // Set before the callback, so a contact raised from within it is ignored.
  GroundTrigg = true;
  if (onGroundTouched) onGroundTouched();
}

void propsscript::FailOver() {
  UIManager* ui = UIManager::instance.get();
  // If BeginFailure refuses, no text is shown, no sound plays and the controls stay as they are.
  if (!ui || !ui->BeginFailure()) return;
  if (ui->comFailTextImage.size() > 2 && ui->comFailTextImage[2]) ui->comFailTextImage[2]->SetActive(true);
  if (auto sm = SoundManager::instance) sm->PlayFail();
  ui->deadDely = true;
  ui->controlsOff();
}

}  // namespace game
