// Particle effects: bursts and emitters of small coloured flakes (coins, confetti, fire,
// splashes, rain) that live a moment, fly, fall and fade. The desktop window draws them with
// the world; headless runs simulate them the same way and draw nothing.
//
//   auto* fx = GameObject::Create("CoinParticle")->AddComponent<ParticleSystem>();
//   fx->settings = ParticlePresets::Coins();
//   fx->settings.stopAction = ParticleSystem::StopAction::kDestroy;  // a one-shot copy cleans up
//
// When it runs: every active and enabled system advances once per frame in the tween slot
// (engine.h), on game time (stands still at time scale 0) unless useUnscaledTime.
// Cost: each system holds at most settings.maxParticles (capped at kMaxParticles) in one
// pool made when it first plays; nothing is allocated per particle. Particles draw on the
// system's own random sequence, so an effect never changes what the game's random numbers
// give.
// Switching the object on plays the system (from the next particle step, so the scene can
// set the settings first) when playOnAwake is set; switching it off stops it and clears its
// particles.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/color.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  static constexpr int kMaxParticles = 2000;

  enum class EmitShape {
    kPoint,   // from the emitter, along its up axis spread by `angle`
    kCone,    // from a disc of `radius` under the emitter, along its up axis spread by `angle`
    kSphere,  // from inside a ball of `radius`, outwards
    kBox,     // from inside a box of `boxSize` (centred on the emitter), along its up axis
  };
  enum class Look {
    kSquare,  // a square facing the camera
    kDisc,    // a round flake facing the camera
    kStreak,  // a thin line along the flake's velocity (rain)
  };
  // What happens when a system that does not loop has finished and its last flake is gone.
  enum class StopAction { kNone, kDisable, kDestroy };

  struct Burst {
    float time = 0;  // seconds into each cycle
    int count = 10;
  };

  // The look and the motion; documented defaults, SI units.
  struct Settings {
    float duration = 1;  // seconds of one cycle
    bool loop = true;
    bool playOnAwake = true;
    float lifetimeMin = 1, lifetimeMax = 1;  // seconds each flake lives
    float speedMin = 5, speedMax = 5;        // m/s along the shape's direction; negative flies back
    float sizeMin = 0.2f, sizeMax = 0.2f;    // metres across
    float endSize = 1;                       // size at the end of its life, as a factor
    Color startColor = Color::white();
    Color endColor = Color::white();  // the colour fades from start to end over a flake's life
    // When not empty each flake takes one of these instead of startColor (its alpha still
    // fades towards endColor's).
    std::vector<Color> colors;
    float gravityModifier = 0;  // times 9.81 m/s^2 downwards
    float drag = 0;             // per second: speed falls by this fraction each second
    float rateOverTime = 10;    // flakes per second while emitting
    std::vector<Burst> bursts;  // in time order
    EmitShape shape = EmitShape::kCone;
    float angle = 25;  // degrees of spread around the direction
    float radius = 0.5f;
    Vector3 boxSize{1, 1, 1};
    int maxParticles = 200;
    bool worldSpace = true;  // false: flakes move with the emitter
    bool useUnscaledTime = false;
    Look look = Look::kDisc;
    float streakSeconds = 0.04f;  // kStreak: a streak is as long as this many seconds of flight
    StopAction stopAction = StopAction::kNone;
    uint32_t seed = 0;  // 0: a different sequence for each system
  };
  Settings settings;

  struct Particle {
    Vector3 position;  // world metres, or the emitter's local space without worldSpace
    Vector3 velocity;  // m/s in the same space
    float age = 0, lifetime = 1;
    float size = 0.2f;
    Color color;  // its start colour
  };

  // Starts the cycle from its beginning; harmless while it plays.
  void Play();
  // Stops emitting; the flakes in the air live out their lives unless `clear`.
  void Stop(bool clear = false);
  // Removes every flake at once; the emitter keeps its state.
  void Clear();
  // Emits `count` flakes now, whether playing or not (bounded by maxParticles).
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  // Neither emitting nor with flakes left.
  bool isStopped() const { return !emitting_ && count_ == 0; }
  int particleCount() const { return count_; }
  // Seconds into the current cycle.
  float time() const { return time_; }
  // The live flakes, in no particular order.
  const Particle* particles() const { return pool_.data(); }
  // A flake's colour and size now.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // Where a flake is in the world.
  Vector3 WorldPosition(const Particle& p) const;
  Vector3 WorldVelocity(const Particle& p) const;

  // Advances by `dt` seconds; the particle system calls it once a frame. Tests may call it.
  void Advance(float dt);
  // Plays a system switched on with playOnAwake; the particle system calls it before the
  // first step after the switch, once the scene has set the settings.
  void Wake();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float Random01();
  float Range(float a, float b) { return a + (b - a) * Random01(); }
  void Spawn();
  int Capacity() const;

  std::vector<Particle> pool_;
  int count_ = 0;
  bool playing_ = false, emitting_ = false;
  float time_ = 0, rateCarry_ = 0;
  size_t nextBurst_ = 0;
  uint32_t state_ = 0;
  bool awakePending_ = false;
};

// Ready-made looks for the game's effects; scenes copy one into `settings` and adjust it.
struct ParticlePresets {
  static ParticleSystem::Settings Coins();      // a spray of spinning gold flakes, once
  static ParticleSystem::Settings Success();    // confetti in many colours, on and on
  static ParticleSystem::Settings Explosion();  // a ball of fire turning to smoke, once
  static ParticleSystem::Settings Splash();     // white-blue water thrown up, once
  static ParticleSystem::Settings Rain();       // streaks falling over a 40 m square, on and on
};

}  // namespace engine
