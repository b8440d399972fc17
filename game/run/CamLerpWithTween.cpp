/*
 * Moves cameras along the children of a parent object in two ways. CamLerpWithTween chains linear
 * tweens, each completed move starting the next until the last child. CamLerp eases in Update
 * towards CurrentPos, which its stepping methods choose while resetting t.
 */
#include "game/run/CamLerpWithTween.h"

#include <algorithm>

#include "engine/time.h"
#include "engine/tween/tween.h"

namespace game {

engine::Handle<CamLerp> CamLerp::instance;

void CamLerpWithTween::OnEnable() {
  num = 0;
  LerpCam();
}

void CamLerpWithTween::OnDisable() {
  // A path switched off stops where it is; the next switching on starts it from there.
  engine::Tween::KillTarget(transform());
}

void CamLerpWithTween::LerpCam() {
  if (!Parent || num >= Parent->transform()->childCount()) return;
  engine::Transform* point = Parent->transform()->GetChild(num);
  engine::Tween::KillTarget(transform());
  // The tween holds a handle, not a bare pointer, so completion after this component is destroyed
  // does nothing.
  engine::Handle<CamLerpWithTween> self = this;
  engine::Tween::Move(transform(), point->position(), Duration)
      .SetEase(engine::Ease::kLinear)
      .SetIgnoreTimeScale(true)
      .OnComplete([self] {
        if (self) self->AgainLerp();
      });
  engine::Tween::Rotate(transform(), point->eulerAngles(), Duration)
      .SetEase(engine::Ease::kLinear)
      .SetIgnoreTimeScale(true);
}

void CamLerpWithTween::AgainLerp() {
  if (!Parent || !isActiveAndEnabled()) return;
  // With 3 children num goes 0, 1, 2 and the chain ends there.
  if (num < Parent->transform()->childCount() - 1) {
    ++num;
    LerpCam();
  }
}

void CamLerp::Awake() { instance = this; }

void CamLerp::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

int CamLerp::lastChild() const { return parent ? parent->transform()->childCount() - 1 : -1; }

engine::GameObject* CamLerp::Child(int i) const {
  if (!parent || i < 0 || i > lastChild()) return nullptr;
  return parent->transform()->GetChild(i)->gameObject();
}

void CamLerp::Update() {
  if (!CurrentPos) return;
  // The floor on time2reach prevents division by zero. Once t reaches 1 the camera sits exactly on
  // the target and follows it.
  t += engine::Time::deltaTime() / std::max(1e-3f, time2reach);
  float k = std::clamp(t, 0.0f, 1.0f);
  engine::Transform* target = CurrentPos->transform();
  // Eased from wherever the camera is now, so the approach slows as it nears the point.
  transform()->position(engine::Vector3::Lerp(transform()->position(), target->position(), k));
  transform()->rotation(engine::Quaternion::Slerp(transform()->rotation(), target->rotation(), k));
}

void CamLerp::SetPosObject() {
  t = 0;
  CurrentPos = Child(childNum);
}

void CamLerp::OnNext() {
  t = 0;
  // The inner max keeps childNum at 0 when there are no children; Child then returns null and
  // Update idles.
  childNum = std::min(childNum + 1, std::max(0, lastChild()));
  CurrentPos = Child(childNum);
}

void CamLerp::OnPrevious() {
  t = 0;
  childNum = std::max(childNum - 1, 0);
  CurrentPos = Child(childNum);
}

// Returns the child at childNum without stepping on or touching CurrentPos; only an index at the
// last child wraps, so with 4 children 3 becomes 0 and 1 stays 1.
engine::GameObject* CamLerp::GetNextPosition() {
  if (childNum >= lastChild()) childNum = 0;
  t = 0;
  return Child(childNum);
}

}  // namespace game
