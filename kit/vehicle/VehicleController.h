// The vehicle physics controller of the player's truck: engine, pedals and steering on a
// Rigidbody of the ground plane, driven by the player's controls, by the script's `drive`
// or by the autopilot.
//
// The truck's object carries a Rigidbody (and its colliders); the controller applies, every
// fixed step, a drive force along the heading, brakes, rolling and air resistance, and tyre
// grip at the two axles: an impulse that cancels the sideways slip at each axle, up to what
// the tyres can hold (the axle's share of the weight times `grip`). Towed tankers carry a
// Trailer (Trailer.h) and follow through their hinge joint.
//
// Axes follow the engine: the truck faces local +z, +x is its right; a positive steering
// input turns right (a growing yaw).
#pragma once

#include "engine/object.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace kit {

// How a phone player steers: an on-screen wheel, left/right touch buttons, or tilt.
enum class MobileInputType { SteeringWheel = 0, TouchButtons = 1, Gyroscope = 2 };

// What the on-screen driving controls hold now; the HUD's widgets write it every frame.
struct TouchControls {
  float wheel = 0;    // the steering wheel widget, -1 (full left) .. 1 (full right)
  bool left = false;  // steering buttons
  bool right = false;
  bool gas = false;    // the pedals, present in every scheme
  bool brake = false;  // brakes while rolling forward, reverses from a standstill
};

// Inputs that replace the player's for a while (the script's `drive`, the autopilot).
struct DriveInput {
  float throttle = 0;  // -1..1: forward, or backward (a brake while rolling forward)
  float brake = 0;     // 0..1
  float steer = 0;     // -1 (left) .. 1 (right)
  bool handbrake = false;
};

class VehicleController : public engine::Component {
 public:
  // ---- settings every vehicle of the current engine shares ----
  // The one input type every vehicle uses (a global setting of the controller).
  static MobileInputType mobileInputType();
  static void SetMobileInputType(MobileInputType type);
  // The on-screen controls' state, written by the HUD and read by every vehicle's step.
  static TouchControls& touchControls();
  // The truck being driven: the enabled controller switched on last, or null.
  static VehicleController* current();

  // ---- tuning (scene data; read every fixed step, so changes apply at once) ----
  // Engine torque in N·m. The governed top speed grows with its square root: 70 km/h at
  // 10000, 99 km/h at 20000.
  float engineTorque = 15000;
  // The truck's gearing on top of that: its governed top speed is multiplied by this, so
  // trucks differ at the same torque. 1 keeps the torque's own top speed.
  float topSpeedScale = 1;
  // Newtons of drive per N·m of torque (gearing over wheel radius).
  float torqueToForce = 1.5f;
  // Deceleration of full braking for the truck's own mass, m/s² (towed trailers brake themselves).
  float brakeDeceleration = 6;
  // Tyre friction coefficient: the sideways force each axle can hold, per newton of load.
  float grip = 0.85f;
  // Local z of the front (steered) and rear (driven) axles, metres.
  float frontAxle = 2.4f;
  float rearAxle = -2.0f;
  // Front-wheel lock in degrees at low speed. With speed the lock narrows to what turns
  // the truck at `steerLimitAcceleration` m/s² sideways, so a full turn of the wheel at
  // speed bends the road gently instead of spinning the truck or folding its tanker.
  float maxSteerAngle = 35;
  float steerLimitAcceleration = 5.5f;
  // How fast the front wheels turn, degrees per second.
  float steerSpeed = 80;
  // The most it backs up at, km/h.
  float reverseTopSpeedKmh = 15;
  // Rolling resistance as a fraction of the weight, and air drag in N per (m/s)².
  float rollingResistance = 0.015f;
  float airDrag = 4;

  // ---- control ----
  // With controls off every input reads 0 (player, script and autopilot alike) from the next
  // fixed step. Default on.
  void EnableControls(bool enabled);
  bool controlsEnabled() const { return controlsEnabled_; }
  // Only a running engine drives; brakes and grip work either way. Each is harmless twice.
  void StartEngine();
  void KillEngine();
  bool engineRunning() const { return engineRunning_; }
  // The engine's own sounds (start, idle, revs); off silences them at once.
  bool engineSounds() const { return engineSounds_; }
  void SetEngineSounds(bool on);
  // Whether killing the engine plays its stopping sound. Default off.
  bool engineOffSounds() const { return engineOffSounds_; }
  void SetEngineOffSounds(bool on) { engineOffSounds_ = on; }

  // ---- inputs, as the last fixed step used them (the controller reads its sources once per
  // fixed step: the direct input if set, else the keyboard with the chosen touch scheme) ----
  float throttleInput() const { return throttle_; }  // -1..1
  float brakeInput() const { return brake_; }        // 0..1
  float steerInput() const { return steer_; }        // -1..1
  bool handbrakeInput() const { return handbrake_; }
  // How open the engine's throttle is, 0..1: it follows the pedal over a few tenths of a
  // second while the engine runs and drops to 0 when it stops. Setting it restarts that
  // from the given value.
  float fuelInput() const { return fuel_; }
  void fuelInput(float value);
  // The brake the wheels apply now, 0..1 (the brake input, a pedal against the motion, the
  // handbrake); towed trailers brake with it.
  float appliedBrake() const { return appliedBrake_; }
  // Replaces the player's controls from the next fixed step until released (the last call
  // wins; releasing twice is harmless).
  void SetDirectInput(DriveInput input);
  void ReleaseDirectInput();
  bool hasDirectInput() const { return direct_; }

  // ---- motion ----
  // Speed over the ground in km/h, whatever the direction.
  float speedKmh() const;
  // Metres per second along the heading; negative while rolling backwards.
  float forwardSpeed() const;
  // The governed top speed for the current torque, km/h.
  float topSpeedKmh() const;
  // The front wheels' angle now, degrees, positive to the right.
  float steerAngle() const { return wheelAngle_; }
  // The lock available at the current speed, degrees.
  float currentMaxSteerAngle() const;
  // Metres between the axles.
  float wheelbase() const { return frontAxle - rearAxle; }
  // The body it drives (on its own object), or null: then it does nothing (and says so once).
  engine::Rigidbody* rigidbody() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void ClaimArrows();
  void ReadInputs(float dt);
  void ApplyGrip(engine::Rigidbody& rb, float dt);
  void ApplyLongitudinal(engine::Rigidbody& rb, float dt, float forward);
  void UpdateSound();
  void StopSound();
  engine::AudioSource* EngineAudio(bool create);

  bool controlsEnabled_ = true;
  bool engineRunning_ = false;
  bool engineSounds_ = true;
  bool engineOffSounds_ = false;

  float throttle_ = 0, brake_ = 0, steer_ = 0;
  bool handbrake_ = false;
  float fuel_ = 0;
  float appliedBrake_ = 0;
  float wheelAngle_ = 0;
  float digitalSteer_ = 0;  // keys and touch buttons, eased like a thumb on a button
  bool direct_ = false;
  DriveInput directInput_;
  bool warnedNoBody_ = false;

  engine::Handle<engine::GameObject> audioObject_;
  float lastPitch_ = -1, lastIdleVolume_ = -1, lastRunVolume_ = -1;
  unsigned long long enabledOrder_ = 0;
};

}  // namespace kit
