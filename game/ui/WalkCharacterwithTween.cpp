/*
 * Walks an object along its markers with one path tween at a time. GetPath collects the positions
 * and hands them to MovePath, whose completion calls NowIdle, and that calls GetPath again when
 * looping. The tween handle is kept so that a restart or a switch-off can kill the walk.
 */
#include "game/ui/WalkCharacterwithTween.h"

namespace game {

void WalkCharacterwithTween::OnEnable() {
  if (StartOnAwake) GetPath();
}

void WalkCharacterwithTween::OnDisable() {
  walk_.Kill();
  CancelInvoke("SetRotaion");
}

void WalkCharacterwithTween::GetPath() {
  if (isHuman && anim) anim->SetTrigger("Walk");
  // Rebuilt for each walk, so markers that have moved since the last one are followed.
  CurrentPath.clear();
  for (auto& p : PathPoints)
    if (p) CurrentPath.push_back(p->transform()->position());
  MovePath();
  // Looping comes through here again; the check keeps a single timer running.
  if (isRotationReset && !IsInvoking("SetRotaion")) InvokeRepeating("SetRotaion", 2, 2, [this] { SetRotaion(); });
}

void WalkCharacterwithTween::MovePath() {
  walk_.Kill();
  if (CurrentPath.empty()) return;
  engine::Handle<WalkCharacterwithTween> self = this;
  walk_ = engine::Tween::Path(transform(), CurrentPath, AnimationTime, pathMode, true).SetEase(ease).OnComplete([self] {
    if (self) self->NowIdle();
  });
}

void WalkCharacterwithTween::NowIdle() {
  if (isHuman && anim) anim->SetTrigger("Idle");
  if (doSomeAfterComplete && AfterComplete) AfterComplete();
  if (isLoop) GetPath();
}

void WalkCharacterwithTween::SetRotaion() {
  // Upright again: a turn about the vertical only.
  transform()->rotation(engine::Quaternion::Euler(0, transform()->rotation().y, 0));
}

}  // namespace game
