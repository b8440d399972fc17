/*
 * Flies the HUD clock to the screen centre, then to the countdown, and credits the time on
 * landing. A flight takes three seconds: one in, one held, one out.
 */
#include "game/run/TimerCollectScript.h"

#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/run/UIManager.h"

namespace game {

void TimerCollectScript::Awake() {
  if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
}

void TimerCollectScript::Doanimate() {
  using engine::Tween;
  engine::Transform* t = transform();
  engine::Tween::KillTarget(t);
  // A clock still in flight has just had its tweens killed, so its landing will not credit it;
  // that is done here instead.
  if (flying_)
    if (auto ui = UIManager::instance) ui->PickTimer();
  flying_ = true;
  t->localScale(engine::Vector3::one());
  t->localEulerAngles({0, 0, 0});
  Tween::Scale(t, 2.4f, 1).SetEase(engine::Ease::kLinear);
  Tween::LocalMove(t, {0, 0, 0}, 1).SetEase(engine::Ease::kLinear);
  engine::Vector3 home{0, 0, 0};
  if (CollectCounterCard && rectTransform) {
    // The countdown's place, in the clock's parent's units.
    engine::Vector2 p = CollectCounterCard->position() - rectTransform->position() + rectTransform->localPosition();
    // With the countdown 300 to the right and the clock at local x 50, home is 350.
    home = {p.x, p.y, 0};
  }
  Tween::Scale(t, 0.4f, 1).SetDelay(2).SetEase(engine::Ease::kOutExpo);
  engine::Handle<TimerCollectScript> self = this;
  Tween::LocalMove(t, home, 1).SetDelay(2).SetEase(engine::Ease::kOutExpo).OnComplete([self] {
    if (!self) return;
    self->flying_ = false;
    self->transform()->localScale(engine::Vector3::one());
    if (self->rectTransform) self->rectTransform->localPosition(kParked);
    if (auto ui = UIManager::instance) ui->PickTimer();
  });
}

}  // namespace game
