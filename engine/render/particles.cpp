/*
 * Simulates pooled flakes and works out their colour, size and place at their present age. Once a
 * frame the engine system walks the enabled particle systems: Wake makes a pending start, then
 * Advance moves the flakes, emits new ones by rate and by burst, and runs the stop action when
 * nothing is left. Live flakes fill the front of the pool, slots 0 to count_ - 1, and spawning,
 * retiring and clearing all rely on that. The presets at the end only fill in settings.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/time.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979323846f;

// Advances every active system once a frame, in the tween slot. A system switched off during
// the walk (a stop action) leaves a hole that is closed after the walk.
struct ParticleSystems : EngineSystem {
  std::vector<Handle<ParticleSystem>> systems;
  bool walking = false, holes = false;
  uint32_t seeds = 0;

  void OnTweens() override {
    float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    walking = true;
    // Walks by index and rereads the size, because a system enabled during the walk is appended
    // and may move the vector's storage.
    for (size_t i = 0; i < systems.size(); ++i) {
      ParticleSystem* p = systems[i].get();
      if (!p || !p->isActiveAndEnabled()) continue;
      p->Wake();
      p->Advance(p->settings.useUnscaledTime ? unscaled : scaled);
    }
    walking = false;
    Compact();
  }
  void Remove(ParticleSystem* p) {
    for (auto& h : systems)
      if (!h || h.get() == p) {
        // Erasing here would shift the later entries under the walk's index and make it skip one,
        // so the handle is only emptied.
        h = nullptr;
        holes = true;
      }
    if (!walking) Compact();
  }
  void Compact() {
    if (!holes) return;
    std::erase_if(systems, [](const Handle<ParticleSystem>& h) { return !h; });
    holes = false;
  }
};

ParticleSystems& Systems() {
  return Engine::Current()->System<ParticleSystems>();
}

}  // namespace

void ParticleSystem::OnEnable() {
  auto& s = Systems();
  s.systems.emplace_back(this);
  // Scenes set the settings right after adding the component: decide at the first step.
  awakePending_ = true;
}

void ParticleSystem::OnDisable() {
  Stop(true);
  Systems().Remove(this);
}

int ParticleSystem::Capacity() const {
  return std::clamp(settings.maxParticles, 0, kMaxParticles);
}

float ParticleSystem::Random01() {
  // Zero marks an unseeded state; xorshift would also stay at zero for ever. The counter gives
  // each system without a seed its own start.
  if (state_ == 0) state_ = settings.seed ? settings.seed : 0x9E3779B9u * ++Systems().seeds;
  // xorshift32: cheap, and the system's own.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits over 2^24 fit a float exactly and give 0 up to, but not including, 1.
  return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Wake() {
  if (!awakePending_) return;
  awakePending_ = false;
  if (settings.playOnAwake) Play();
}

void ParticleSystem::Play() {
  awakePending_ = false;
  // A system that has stopped emitting but still has flakes in the air passes this test and starts
  // a new cycle, keeping those flakes.
  if (playing_ && emitting_) return;
  playing_ = emitting_ = true;
  time_ = 0;
  rateCarry_ = 0;
  nextBurst_ = 0;
  // Bursts at the very start come out at once, so a copy made at a coin shows this frame.
  Advance(0);
}

void ParticleSystem::Stop(bool clear) {
  awakePending_ = false;
  emitting_ = false;
  if (clear) Clear();
  // While flakes remain, playing_ stays set so that Advance goes on ageing them and finishes the
  // play itself. With none left, play ends here and the stop action does not run.
  if (count_ == 0) playing_ = false;
}

void ParticleSystem::Clear() {
  count_ = 0;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i)
    Spawn();
}

void ParticleSystem::Spawn() {
  int cap = Capacity();
  // At capacity the new flake is dropped; live ones are not replaced.
  if (count_ >= cap) return;
  if (static_cast<int>(pool_.size()) < cap) pool_.resize(static_cast<size_t>(cap));
  const Settings& s = settings;
  // A direction within `angle` of up, and a start point by the shape.
  float spread = std::clamp(s.angle, 0.0f, 180.0f) * kDegToRad;
  // An even pick of the cosine spreads directions evenly over the cap, where an even pick of the
  // angle would crowd them round the axis. An angle of 0 gives cosA = 1, straight up.
  float cosA = 1 - Random01() * (1 - std::cos(spread));
  float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  float phi = 2 * kPi * Random01();
  Vector3 dir{sinA * std::cos(phi), cosA, sinA * std::sin(phi)};
  Vector3 at{};
  switch (s.shape) {
    case EmitShape::kPoint:
      break;
    case EmitShape::kCone: {
      // The square root spreads starts evenly over the disc's area; without it they would bunch at
      // the centre.
      float r = s.radius * std::sqrt(Random01()), a = 2 * kPi * Random01();
      at = {r * std::cos(a), 0, r * std::sin(a)};
      break;
    }
    case EmitShape::kSphere: {
      Vector3 d{Range(-1, 1), Range(-1, 1), Range(-1, 1)};
      float m = d.magnitude();
      // Replaces the direction made from `angle`, so flakes fly outwards from the centre. A vector
      // too short to normalise falls back to up.
      dir = m > 1e-4f ? d / m : Vector3::up();
      at = dir * (s.radius * std::cbrt(Random01()));
      break;
    }
    case EmitShape::kBox:
      at = {Range(-0.5f, 0.5f) * s.boxSize.x, Range(-0.5f, 0.5f) * s.boxSize.y,
            Range(-0.5f, 0.5f) * s.boxSize.z};
      break;
  }
  Particle& p = pool_[static_cast<size_t>(count_++)];
  Vector3 velocity = dir * Range(s.speedMin, s.speedMax);
  if (s.worldSpace) {
    // The emitter's place and rotation are applied once, at birth, so moving it later leaves
    // flying flakes alone.
    const Transform* t = transform();
    p.position = t->TransformPoint(at);
    p.velocity = t->rotation() * velocity;
  } else {
    p.position = at;
    p.velocity = velocity;
  }
  p.age = 0;
  // ColorOf and SizeOf divide by the lifetime, so it must stay above zero.
  p.lifetime = std::max(1e-3f, Range(s.lifetimeMin, s.lifetimeMax));
  p.size = Range(s.sizeMin, s.sizeMax);
  if (s.colors.empty()) {
    p.color = s.startColor;
  } else {
    // With 5 colours, a draw of 0.5 gives 2.5 and picks index 2. The min below keeps the index
    // inside the list.
    auto pick = static_cast<size_t>(Random01() * static_cast<float>(s.colors.size()));
    p.color = s.colors[std::min(s.colors.size() - 1, pick)];
  }
}

void ParticleSystem::Advance(float dt) {
  if (!playing_) return;
  dt = std::max(0.0f, dt);
  const Settings& s = settings;
  // Age, move and retire what is in the air (a retired flake's slot takes the last one).
  Vector3 fall{0, -kGravity * s.gravityModifier, 0};
  // Local velocities turn with the emitter, so gravity is turned into its frame to keep pulling
  // straight down in the world.
  if (!s.worldSpace) fall = transform()->rotation().Inverse() * fall;
  // Held at 0 so that a long step stops a flake instead of reversing it: drag 2.5 over 0.5 s would
  // give -0.25.
  float keep = std::max(0.0f, 1 - s.drag * dt);
  for (int i = 0; i < count_;) {
    Particle& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // No ++i here: the flake moved in from the end has not been stepped yet and is handled next.
      p = pool_[static_cast<size_t>(--count_)];
      continue;
    }
    p.velocity = (p.velocity + fall * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  if (emitting_) {
    float duration = std::max(s.duration, 1e-3f);
    // The fraction left over is carried on: 30 flakes a second at 1/60 s adds 0.5 a step, so one
    // comes out every second step.
    rateCarry_ += s.rateOverTime * dt;
    int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    Emit(n);
    // The bursts whose time came, cycle by cycle (a step longer than a cycle skips cycles).
    float end = time_ + dt;
    // With a 2 s loop at 1.9 s, a 0.3 s step gives end = 2.2. Bursts up to 2 s fire, then end
    // wraps to 0.2, nextBurst_ returns to 0 and the new cycle's bursts up to 0.2 s fire.
    // nextBurst_ keeps a burst from firing twice in one cycle.
    while (true) {
      float cycleEnd = std::min(end, duration);
      for (; nextBurst_ < s.bursts.size() && s.bursts[nextBurst_].time <= cycleEnd; ++nextBurst_)
        Emit(s.bursts[nextBurst_].count);
      if (end < duration) {
        time_ = end;
        break;
      }
      if (!s.loop) {
        emitting_ = false;
        time_ = duration;
        break;
      }
      end = std::fmod(end - duration, duration);
      nextBurst_ = 0;
    }
  }
  if (!emitting_ && count_ == 0) {
    // Cleared before the stop action, so later steps return early and the action runs once per
    // play.
    playing_ = false;
    switch (s.stopAction) {
      case StopAction::kNone:
        break;
      case StopAction::kDisable:
        gameObject()->SetActive(false);
        break;
      case StopAction::kDestroy:
        Destroy(gameObject());
        break;
    }
  }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  // A flake with a palette colour keeps its red, green and blue; only its alpha moves towards
  // endColor's.
  Color end = settings.colors.empty() ? settings.endColor
                                      : Color{p.color.r, p.color.g, p.color.b, settings.endColor.a};
  return Color::LerpUnclamped(p.color, end, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  // With endSize 0.6, a 0.4 m flake at half its life is 0.4 * (1 - 0.4 * 0.5) = 0.32 m.
  return p.size * (1 + (settings.endSize - 1) * t);
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  return settings.worldSpace ? p.position : transform()->TransformPoint(p.position);
}

Vector3 ParticleSystem::WorldVelocity(const Particle& p) const {
  // A velocity has no place, so it is only rotated, not put through TransformPoint.
  return settings.worldSpace ? p.velocity : transform()->rotation() * p.velocity;
}

// ---- presets ---------------------------------------------------------------------------

ParticleSystem::Settings ParticlePresets::Coins() {
  ParticleSystem::Settings s;
  s.duration = 1.2f;
  s.loop = false;
  s.lifetimeMin = 0.7f;
  s.lifetimeMax = 1.1f;
  s.speedMin = 4;
  s.speedMax = 7;
  s.sizeMin = 0.25f;
  s.sizeMax = 0.4f;
  s.endSize = 0.6f;
  s.startColor = {1, 0.82f, 0.15f, 1};
  s.endColor = {1, 0.95f, 0.5f, 1};
  s.gravityModifier = 1.2f;
  // The default rate is 10 a second, so it must be zeroed for the burst to be the only source.
  s.rateOverTime = 0;
  s.bursts = {{0, 24}};
  s.shape = ParticleSystem::EmitShape::kCone;
  s.angle = 35;
  s.radius = 0.3f;
  s.maxParticles = 40;
  s.look = ParticleSystem::Look::kDisc;
  return s;
}

ParticleSystem::Settings ParticlePresets::Success() {
  ParticleSystem::Settings s;
  s.duration = 2;
  s.loop = true;
  s.lifetimeMin = 1.8f;
  s.lifetimeMax = 2.8f;
  s.speedMin = 7;
  s.speedMax = 12;
  s.sizeMin = 0.25f;
  s.sizeMax = 0.45f;
  s.colors = {{1, 0.25f, 0.3f, 1},
              {1, 0.85f, 0.1f, 1},
              {0.2f, 0.8f, 0.3f, 1},
              {0.25f, 0.55f, 1, 1},
              {0.9f, 0.4f, 1, 1}};
  s.endColor = {1, 1, 1, 1};
  s.gravityModifier = 0.5f;
  s.drag = 0.6f;
  s.rateOverTime = 30;
  s.bursts = {{0, 60}};
  s.shape = ParticleSystem::EmitShape::kCone;
  s.angle = 40;
  s.radius = 1;
  // Room for the worst case: 30 a second living 2.8 s is 84 flakes, and two bursts of 60 can
  // overlap, 204 in all.
  s.maxParticles = 220;
  s.look = ParticleSystem::Look::kSquare;
  return s;
}

ParticleSystem::Settings ParticlePresets::Explosion() {
  ParticleSystem::Settings s;
  s.duration = 1;
  s.loop = false;
  s.lifetimeMin = 0.6f;
  s.lifetimeMax = 1.3f;
  s.speedMin = 4;
  s.speedMax = 10;
  s.sizeMin = 0.7f;
  s.sizeMax = 1.5f;
  // Flakes swell to 2.4 times their size while the strong drag below slows them.
  s.endSize = 2.4f;
  s.startColor = {1, 0.62f, 0.12f, 1};
  s.endColor = {0.22f, 0.2f, 0.2f, 0.6f};
  s.gravityModifier = -0.15f;  // hot smoke rises
  s.drag = 2.5f;
  s.rateOverTime = 0;
  s.bursts = {{0, 50}};
  s.shape = ParticleSystem::EmitShape::kSphere;
  s.radius = 0.6f;
  s.maxParticles = 80;
  s.look = ParticleSystem::Look::kDisc;
  return s;
}

ParticleSystem::Settings ParticlePresets::Splash() {
  ParticleSystem::Settings s;
  s.duration = 0.8f;
  s.loop = false;
  s.lifetimeMin = 0.5f;
  s.lifetimeMax = 1;
  s.speedMin = 3;
  s.speedMax = 6.5f;
  s.sizeMin = 0.18f;
  s.sizeMax = 0.35f;
  s.startColor = {0.85f, 0.95f, 1, 1};
  s.endColor = {0.55f, 0.75f, 0.95f, 0.7f};
  s.gravityModifier = 1;
  s.rateOverTime = 0;
  s.bursts = {{0, 40}};
  s.shape = ParticleSystem::EmitShape::kCone;
  s.angle = 30;
  s.radius = 0.6f;
  s.maxParticles = 60;
  s.look = ParticleSystem::Look::kDisc;
  return s;
}

ParticleSystem::Settings ParticlePresets::Rain() {
  ParticleSystem::Settings s;
  s.duration = 1;
  s.loop = true;
  s.lifetimeMin = s.lifetimeMax = 0.8f;
  // With angle 0 the direction is exactly up, so a negative speed sends the drops down. Gravity
  // stays at its default of 0, so they keep their speed and fall 14.4 to 17.6 m in 0.8 s.
  s.speedMin = -22;  // straight down from the cloud box
  s.speedMax = -18;
  s.sizeMin = s.sizeMax = 0.06f;
  s.startColor = {0.75f, 0.8f, 0.9f, 0.75f};
  s.endColor = {0.75f, 0.8f, 0.9f, 0.75f};
  s.rateOverTime = 600;
  s.shape = ParticleSystem::EmitShape::kBox;
  s.boxSize = {40, 0, 40};
  s.angle = 0;
  // 600 drops a second living 0.8 s keep about 480 in the air, below this cap.
  s.maxParticles = 600;
  s.look = ParticleSystem::Look::kStreak;
  s.streakSeconds = 0.05f;
  return s;
}

}  // namespace engine
