#include "kit/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"
#include "engine/ui/navigation.h"
#include "kit/vehicle/Trailer.h"

namespace kit {

using engine::Vector3;

namespace {

constexpr float kGravity = 9.81f;
constexpr float kKmh = 3.6f;
// Top speed at the reference torque; it grows with the square root of the torque.
constexpr float kReferenceTorque = 10000, kReferenceTopKmh = 70;
// The governor closes the throttle over the last metres per second below the top speed.
constexpr float kGovernorBand = 1.5f;
// Below this speed a pedal against the motion reverses instead of braking.
constexpr float kStandstill = 0.5f;
// A thumb on a key or button: the steering builds up and lets go over a fraction of a second.
constexpr float kDigitalSteerRise = 4, kDigitalSteerFall = 6;
// Tilting the phone by half a g is full lock; a hair of tilt is nothing.
constexpr float kTiltGain = 2, kTiltDeadZone = 0.03f;
// A pad's stick rests a little off centre and its triggers a little off zero: readings
// inside these count as nothing, and the rest of the travel is spread over the full range.
constexpr float kStickDeadZone = 0.15f, kTriggerDeadZone = 0.05f;

float BeyondDeadZone(float v, float zone) {
  float a = std::fabs(v);
  if (a <= zone) return 0;
  return std::copysign(std::min(1.0f, (a - zone) / (1 - zone)), v);
}
constexpr float kFuelRise = 3, kFuelFall = 6;
constexpr float kHandbrakeRearGrip = 0.35f;
constexpr int kGripIterations = 2;

struct VehicleSettings : engine::EngineSystem {
  MobileInputType inputType = MobileInputType::SteeringWheel;
  TouchControls touch;
  std::vector<engine::Handle<VehicleController>> live;
  unsigned long long counter = 0;
};
VehicleSettings& Settings() {
  return engine::Engine::Current()->System<VehicleSettings>();
}

float MoveTowards(float value, float target, float maxDelta) {
  if (std::fabs(target - value) <= maxDelta) return target;
  return value + (target > value ? maxDelta : -maxDelta);
}

Vector3 Planar(Vector3 v) {
  return {v.x, 0, v.z};
}

// The heading on the ground plane as a unit vector, and its right.
Vector3 Heading(const engine::Transform& t) {
  Vector3 f = Planar(t.forward());
  float m = f.magnitude();
  return m > 1e-6f ? f / m : Vector3::forward();
}
Vector3 RightOf(Vector3 forward) {
  return {forward.z, 0, -forward.x};
}
Vector3 Turned(Vector3 forward, float degrees) {
  float a = degrees * engine::kDegToRad, c = std::cos(a), s = std::sin(a);
  // A positive angle turns the heading to the right (a growing yaw).
  return {forward.x * c + forward.z * s, 0, forward.z * c - forward.x * s};
}

// The mass an impulse along `n` at `point` meets: 1 / (1/m + (r x n)^2 / I).
float EffectiveMass(const engine::Rigidbody& rb, Vector3 point, Vector3 n) {
  Vector3 r = point - rb.worldCenterOfMass();
  float rxn = r.x * n.z - r.z * n.x;
  float inertia = rb.inertia();
  float inv = 1 / rb.mass() + (inertia > 1e-6f ? rxn * rxn / inertia : 0);
  return 1 / inv;
}

}  // namespace

MobileInputType VehicleController::mobileInputType() {
  return Settings().inputType;
}

void VehicleController::SetMobileInputType(MobileInputType type) {
  Settings().inputType = type;
}

TouchControls& VehicleController::touchControls() {
  return Settings().touch;
}

VehicleController* VehicleController::current() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  VehicleController* best = nullptr;
  for (auto& h : e->System<VehicleSettings>().live) {
    VehicleController* v = h.get();
    if (v && v->isActiveAndEnabled() && (!best || v->enabledOrder_ > best->enabledOrder_)) best = v;
  }
  return best;
}

void VehicleController::OnEnable() {
  VehicleSettings& s = Settings();
  enabledOrder_ = ++s.counter;
  std::erase_if(s.live, [](const engine::Handle<VehicleController>& h) { return !h; });
  s.live.emplace_back(this);
}

void VehicleController::OnDisable() {
  engine::UiNavigation::SuspendNavigation(this, false);
  std::erase_if(Settings().live,
                [this](const engine::Handle<VehicleController>& h) { return !h || h.get() == this; });
  StopSound();
}

engine::Rigidbody* VehicleController::rigidbody() const {
  return GetComponent<engine::Rigidbody>();
}

void VehicleController::EnableControls(bool enabled) {
  controlsEnabled_ = enabled;
  ClaimArrows();
}

void VehicleController::StartEngine() {
  if (engineRunning_) return;
  engineRunning_ = true;
  if (engineSounds_ && isActiveAndEnabled())
    if (engine::AudioSource* a = EngineAudio(true)) a->PlayOneShot("EngineStart");
}

void VehicleController::KillEngine() {
  if (!engineRunning_) return;
  engineRunning_ = false;
  fuel_ = 0;
  StopSound();
  if (engineSounds_ && engineOffSounds_ && isActiveAndEnabled())
    if (engine::AudioSource* a = EngineAudio(true)) a->PlayOneShot("EngineOff");
}

void VehicleController::SetEngineSounds(bool on) {
  engineSounds_ = on;
  if (!on) StopSound();
}

void VehicleController::fuelInput(float value) {
  fuel_ = std::clamp(value, 0.0f, 1.0f);
}

void VehicleController::SetDirectInput(DriveInput input) {
  direct_ = true;
  directInput_ = input;
}

void VehicleController::ReleaseDirectInput() {
  direct_ = false;
  directInput_ = {};
}

float VehicleController::speedKmh() const {
  engine::Rigidbody* rb = rigidbody();
  return rb ? Planar(rb->velocity()).magnitude() * kKmh : 0;
}

float VehicleController::forwardSpeed() const {
  engine::Rigidbody* rb = rigidbody();
  return rb ? Vector3::Dot(rb->velocity(), Heading(*transform())) : 0;
}

float VehicleController::topSpeedKmh() const {
  return kReferenceTopKmh * std::max(0.0f, topSpeedScale) *
         std::sqrt(std::max(0.0f, engineTorque) / kReferenceTorque);
}

float VehicleController::currentMaxSteerAngle() const {
  float v = speedKmh() / kKmh;
  if (v < 0.1f) return maxSteerAngle;
  float limited = std::atan(wheelbase() * steerLimitAcceleration / (v * v)) * engine::kRadToDeg;
  return std::min(maxSteerAngle, limited);
}

void VehicleController::ReadInputs(float dt) {
  if (!controlsEnabled_) {
    throttle_ = brake_ = steer_ = 0;
    handbrake_ = false;
    digitalSteer_ = 0;
    return;
  }
  if (direct_) {
    throttle_ = std::clamp(directInput_.throttle, -1.0f, 1.0f);
    brake_ = engine::Clamp01(directInput_.brake);
    steer_ = std::clamp(directInput_.steer, -1.0f, 1.0f);
    handbrake_ = directInput_.handbrake;
    return;
  }
  using engine::Input;
  const TouchControls& touch = touchControls();
  MobileInputType type = mobileInputType();

  using engine::InputAction;
  using engine::PadAxis;
  // The keyboard and a game controller drive alongside whichever scheme the phone controls
  // use; the pad's triggers are pedals pressed part way, its stick a wheel.
  float forwardPedal = (Input::GetAction(InputAction::kThrottle) || touch.gas) ? 1.0f : 0.0f;
  float backPedal = (Input::GetAction(InputAction::kReverse) || touch.brake) ? 1.0f : 0.0f;
  forwardPedal =
      std::max(forwardPedal, BeyondDeadZone(Input::GetPadAxis(PadAxis::kRightTrigger), kTriggerDeadZone));
  backPedal = std::max(backPedal, BeyondDeadZone(Input::GetPadAxis(PadAxis::kLeftTrigger), kTriggerDeadZone));
  throttle_ = forwardPedal - backPedal;
  brake_ = Input::GetAction(InputAction::kBrake) ? 1.0f : 0.0f;
  handbrake_ = false;

  float digital = 0;
  if (Input::GetAction(InputAction::kSteerRight)) digital += 1;
  if (Input::GetAction(InputAction::kSteerLeft)) digital -= 1;
  float analog = BeyondDeadZone(Input::GetPadAxis(PadAxis::kLeftX), kStickDeadZone);
  switch (type) {
    case MobileInputType::SteeringWheel:
      analog += std::clamp(touch.wheel, -1.0f, 1.0f);
      break;
    case MobileInputType::TouchButtons:
      digital += (touch.right ? 1.0f : 0.0f) - (touch.left ? 1.0f : 0.0f);
      break;
    case MobileInputType::Gyroscope: {
      float tilt = Input::acceleration().x;
      analog += std::fabs(tilt) < kTiltDeadZone ? 0 : std::clamp(tilt * kTiltGain, -1.0f, 1.0f);
      break;
    }
  }
  digital = std::clamp(digital, -1.0f, 1.0f);
  bool letGo = digital == 0 || digital * digitalSteer_ < 0;
  digitalSteer_ = MoveTowards(digitalSteer_, digital, (letGo ? kDigitalSteerFall : kDigitalSteerRise) * dt);
  steer_ = std::clamp(analog + digitalSteer_, -1.0f, 1.0f);
}

void VehicleController::FixedUpdate() {
  engine::Rigidbody* rb = rigidbody();
  float dt = engine::Time::deltaTime();
  if (!rb) {
    if (!warnedNoBody_)
      engine::Log::Warning("VehicleController on \"" + name() + "\" has no Rigidbody to drive");
    warnedNoBody_ = true;
    return;
  }
  if (rb->isKinematic() || dt <= 0) return;
  float forward = forwardSpeed();
  ReadInputs(dt);

  float targetAngle = steer_ * currentMaxSteerAngle();
  wheelAngle_ = MoveTowards(wheelAngle_, targetAngle, steerSpeed * dt);

  ApplyLongitudinal(*rb, dt, forward);
  ApplyGrip(*rb, dt);
}

void VehicleController::ApplyLongitudinal(engine::Rigidbody& rb, float dt, float forward) {
  Vector3 heading = Heading(*transform());
  float m = rb.mass();

  // A pedal against the motion brakes; from a standstill it drives that way.
  float brake = brake_;
  float drive = throttle_;
  if (std::fabs(forward) > kStandstill && drive * forward < 0) {
    brake = std::max(brake, std::fabs(drive));
    drive = 0;
  }
  if (handbrake_) brake = 1;
  appliedBrake_ = engine::Clamp01(brake);

  float wanted = engineRunning_ ? std::fabs(drive) : 0;
  fuel_ = MoveTowards(fuel_, wanted, (wanted > fuel_ ? kFuelRise : kFuelFall) * dt);
  if (engineRunning_ && fuel_ > 0 && drive != 0) {
    float top = drive > 0 ? topSpeedKmh() / kKmh : reverseTopSpeedKmh / kKmh;
    float along = drive > 0 ? forward : -forward;
    float governor = engine::Clamp01((top - along) / kGovernorBand);
    float force = fuel_ * engineTorque * torqueToForce * governor;
    rb.AddForce(heading * (drive > 0 ? force : -force));
  }

  // Brakes and rolling resistance hold against the motion and never push it backwards.
  float retard = appliedBrake_ * brakeDeceleration * m + rollingResistance * kGravity * m;
  float stopImpulse = std::fabs(forward) * m;
  float impulse = std::min(retard * dt, stopImpulse);
  if (impulse > 0 && forward != 0)
    rb.AddForce(heading * (forward > 0 ? -impulse : impulse), engine::ForceMode::kImpulse);

  Vector3 v = Planar(rb.velocity());
  float speed = v.magnitude();
  if (speed > 1e-3f) rb.AddForce(v * (-airDrag * speed));
}

void VehicleController::ApplyGrip(engine::Rigidbody& rb, float dt) {
  Vector3 heading = Heading(*transform());
  Vector3 centre = rb.position();
  float comZ = rb.centerOfMass().z;
  float span = frontAxle - rearAxle;
  float frontShare = span > 1e-3f ? engine::Clamp01((comZ - rearAxle) / span) : 0.5f;
  struct Axle {
    Vector3 point, side;
    float budget;  // N·s of sideways impulse the tyres hold this step
    float used = 0;
  };
  float perKg = kGravity * grip * dt;
  // A semi-trailer's nose rests on the driven axle and presses it down.
  float rearLoad = rb.mass() * (1 - frontShare) + Trailer::HitchLoadOn(&rb);
  Axle axles[2] = {
      {centre + heading * frontAxle, RightOf(Turned(heading, wheelAngle_)), rb.mass() * frontShare * perKg},
      {centre + heading * rearAxle, RightOf(heading),
       rearLoad * perKg * (handbrake_ ? kHandbrakeRearGrip : 1.0f)},
  };
  // The two axles pull on one body: a couple of passes let each see the other's correction.
  for (int pass = 0; pass < kGripIterations; ++pass)
    for (Axle& a : axles) {
      float slip = Vector3::Dot(rb.GetPointVelocity(a.point), a.side);
      float want = -slip * EffectiveMass(rb, a.point, a.side);
      float total = std::clamp(a.used + want, -a.budget, a.budget);
      float apply = total - a.used;
      a.used = total;
      if (apply != 0) rb.AddForceAtPosition(a.side * apply, a.point, engine::ForceMode::kImpulse);
    }
}

// ---- sound ----------------------------------------------------------------------------

engine::AudioSource* VehicleController::EngineAudio(bool create) {
  if (!audioObject_ && create) {
    engine::GameObject* go = engine::GameObject::Create("Engine Audio", transform());
    engine::AudioMixerGroup* group = engine::AudioMixer::FindGroup("sounds");
    // Two loops to fade between, and a third player for the start and stop sounds, which
    // must outlive a stop of the loops.
    for (const char* clip : {"EngineIdle", "EngineRun", ""}) {
      auto* a = go->AddComponent<engine::AudioSource>();
      a->playOnAwake(false);
      a->clip(clip);
      a->loop(*clip != '\0');
      if (group) a->outputAudioMixerGroup(group);
    }
    audioObject_ = go;
    lastPitch_ = lastIdleVolume_ = lastRunVolume_ = -1;
  }
  if (!audioObject_) return nullptr;
  auto sources = audioObject_->GetComponents<engine::AudioSource>();
  return sources.size() < 3 ? nullptr : sources[2];
}

void VehicleController::StopSound() {
  if (!audioObject_) return;
  auto sources = audioObject_->GetComponents<engine::AudioSource>();
  for (size_t i = 0; i < sources.size() && i < 2; ++i)
    if (sources[i]->isPlaying()) sources[i]->Stop();
}

void VehicleController::Update() {
  UpdateSound();
  ClaimArrows();
}

void VehicleController::ClaimArrows() {
  // The arrows and the D-pad drive the truck the player holds; a stopped clock (the pause
  // menu) or controls taken away (a cutscene) give them back to the screen's buttons.
  bool driving =
      controlsEnabled_ && isActiveAndEnabled() && engine::Time::timeScale() > 0 && current() == this;
  engine::UiNavigation::SuspendNavigation(this, driving);
}

void VehicleController::UpdateSound() {
  if (!engineSounds_ || !engineRunning_) {
    StopSound();
    return;
  }
  if (!EngineAudio(true)) return;
  auto sources = audioObject_->GetComponents<engine::AudioSource>();
  if (sources.size() < 3 || !sources[0]->isActiveAndEnabled()) return;
  engine::AudioSource* idle = sources[0];
  engine::AudioSource* run = sources[1];
  float top = std::max(1.0f, topSpeedKmh());
  float revs = engine::Clamp01(speedKmh() / top);
  // The idle loop fades into the running loop as the engine takes load; both rise in
  // pitch with the road speed.
  float load = engine::Clamp01(std::max(fuel_, revs * 1.5f));
  float pitch = 0.8f + 0.9f * revs + 0.15f * fuel_;
  float idleVolume = 1 - 0.8f * load, runVolume = 0.2f + 0.8f * load;
  if (!idle->isPlaying()) idle->Play();
  if (!run->isPlaying()) run->Play();
  if (std::fabs(pitch - lastPitch_) > 0.01f) {
    idle->pitch(pitch);
    run->pitch(pitch);
    lastPitch_ = pitch;
  }
  if (std::fabs(idleVolume - lastIdleVolume_) > 0.01f) {
    idle->volume(idleVolume);
    lastIdleVolume_ = idleVolume;
  }
  if (std::fabs(runVolume - lastRunVolume_) > 0.01f) {
    run->volume(runVolume);
    lastRunVolume_ = runVolume;
  }
}

}  // namespace kit
