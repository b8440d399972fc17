/*
 * Turns on-screen input into the one set of touch controls shared through kit::VehicleController.
 * The wheel writes its value and a hold button writes the flag of its kind on every Update, and
 * each clears what it wrote when disabled, so a hidden control does not stay pressed.
 * DrivingControls shows the group that fits the current input type and resets the whole set when
 * it goes off itself.
 */
#include "game/run/DrivingControls.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "game/run/UIManager.h"
#include "kit/vehicle/VehicleController.h"

namespace game {

namespace {
// A pointer passing from 175 to -175 degrees gives a difference of -350, which becomes 10: a small
// turn to the right.
float Wrap180(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}
}  // namespace

float SteeringWheel::PointerAngle(engine::Vector2 px) const {
  auto* rt = GetComponent<engine::RectTransform>();
  engine::Vector2 c = rt ? rt->ScreenRect().center() : engine::Vector2{0, 0};
  // Clockwise from straight up, as a wheel turns to the right.
  return std::atan2(px.x - c.x, px.y - c.y) * engine::kRadToDeg;
}

void SteeringWheel::OnPointerDown(engine::Vector2 px) {
  grabbedAt_ = PointerAngle(px);
  angleAtGrab_ = angle_;
}

void SteeringWheel::OnDrag(engine::Vector2 px) {
  float now = PointerAngle(px);
  // Follow the finger round by the shortest turn since the last reading, so a finger that
  // goes once round the wheel keeps turning it.
  float step = Wrap180(now - grabbedAt_);
  grabbedAt_ = now;
  // The stored angle itself is clamped, so turning past the stop builds up no slack: at 270 with a
  // maxAngle of 270 another 40 is dropped, and a step of -10 gives 260 at once.
  angleAtGrab_ = std::clamp(angleAtGrab_ + step, -maxAngle, maxAngle);
  angle_ = angleAtGrab_;
}

void SteeringWheel::Update() {
  if (!pressed() && angle_ != 0) {
    float back = returnSpeed * engine::Time::unscaledDeltaTime();
    // The last step lands on 0 instead of swinging past it. At 540 degrees per second a frame of
    // 0.02 s takes off 10.8, so -30 becomes -19.2 and 8 becomes 0.
    angle_ = std::fabs(angle_) <= back ? 0 : angle_ - std::copysign(back, angle_);
  }
  transform()->localEulerAngles({0, 0, -angle_});
  kit::VehicleController::touchControls().wheel = value();
}

void SteeringWheel::OnDisable() {
  Selectable::OnDisable();
  angle_ = 0;
  kit::VehicleController::touchControls().wheel = 0;
}

void HoldButton::Update() {
  // A button that stops being interactable counts as let go, even with the finger still on it.
  bool now = pressed() && IsInteractable();
  kit::TouchControls& t = kit::VehicleController::touchControls();
  switch (kind) {
    case Kind::kGas: t.gas = now; break;
    case Kind::kBrake: t.brake = now; break;
    case Kind::kLeft: t.left = now; break;
    case Kind::kRight: t.right = now; break;
  }
  // The flag is written every frame, but the UI is called only when the brake's state has changed
  // since the last Update.
  if (kind == Kind::kBrake && now != held_)
    if (auto ui = UIManager::instance) now ? ui->BrakeDown() : ui->BrakeUp();
  held_ = now;
}

void HoldButton::OnDisable() {
  Selectable::OnDisable();
  kit::TouchControls& t = kit::VehicleController::touchControls();
  switch (kind) {
    case Kind::kGas: t.gas = false; break;
    case Kind::kBrake: t.brake = false; break;
    case Kind::kLeft: t.left = false; break;
    case Kind::kRight: t.right = false; break;
  }
  held_ = false;
}

void DrivingControls::Update() {
  auto type = kit::VehicleController::mobileInputType();
  if (wheelGroup) wheelGroup->SetActive(type == kit::MobileInputType::SteeringWheel);
  if (buttonsGroup) buttonsGroup->SetActive(type == kit::MobileInputType::TouchButtons);
  if (tiltGroup) tiltGroup->SetActive(type == kit::MobileInputType::Gyroscope);
  if (tiltNeedle && type == kit::MobileInputType::Gyroscope) {
    // Clamping keeps the needle within 90 degrees either way; a reading of 0.5 turns it to -45.
    float x = std::clamp(engine::Input::acceleration().x, -1.0f, 1.0f);
    tiltNeedle->transform()->localEulerAngles({0, 0, -x * 90});
  }
}

void DrivingControls::OnDisable() { kit::VehicleController::touchControls() = {}; }

}  // namespace game
