/*
 * Runs particle systems frame by frame on the engine fixture and checks counts, positions and play
 * state. Each test builds its effects through one helper, which hands over the settings before a
 * frame has run, then advances time with whole frames or seconds. Covered are the presets' bursts
 * and pool limits, stop actions, motion on game or unscaled time, steady emission, manual play and
 * seeded repeatability.
 */
#include "engine/render/particles.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/random.h"
#include "engine/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class Particles : public testsupport::EngineTest {
 protected:
  ParticleSystem* Make(const ParticleSystem::Settings& s, Vector3 at = {}) {
    GameObject* go = GameObject::Create("Effect");
    go->transform()->position(at);
    auto* p = go->AddComponent<ParticleSystem>();
    // The settings arrive after AddComponent, so the tests depend on the system not starting
    // before a frame runs; otherwise playOnAwake = false would come too late.
    p->settings = s;
    return p;
  }
};

TEST_F(Particles, PresetsBurstOnTheFrameTheyAreSwitchedOnAndStayInTheirPool) {
  struct Case {
    const char* name;
    ParticleSystem::Settings settings;
  };
  const Case cases[] = {{"coins", ParticlePresets::Coins()},
                        {"success", ParticlePresets::Success()},
                        {"explosion", ParticlePresets::Explosion()},
                        {"splash", ParticlePresets::Splash()},
                        {"rain", ParticlePresets::Rain()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* p = Make(c.settings, {0, 10, 0});
    Frames(1);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_GT(p->particleCount(), 0);
    for (int i = 0; i < 120; ++i) {
      Frames(1);
      ASSERT_LE(p->particleCount(), c.settings.maxParticles);
    }
    Destroy(p->gameObject());
  }
}

TEST_F(Particles, OneShotsFinishAndThenDoTheirStopAction) {
  ParticleSystem::Settings s = ParticlePresets::Explosion();
  s.stopAction = ParticleSystem::StopAction::kDestroy;
  // This effect destroys itself, so it is held by a Handle that turns false; the splash is only
  // disabled, so a raw pointer to it stays usable.
  Handle<ParticleSystem> boom = Make(s);
  s.stopAction = ParticleSystem::StopAction::kDisable;
  ParticleSystem* splash = Make(s);
  Frames(1);
  EXPECT_EQ(boom->particleCount(), 50);
  Seconds(1.1);
  EXPECT_TRUE(boom);
  EXPECT_FALSE(boom->isEmitting());
  // Brings the age to about 1.5 s, past the longest life, so the last flake is gone and the stop
  // action has run.
  Seconds(0.4);  // the longest life is 1.3 s
  EXPECT_FALSE(boom);
  EXPECT_FALSE(splash->gameObject()->activeSelf());
  // Switched on again, it plays again.
  splash->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_EQ(splash->particleCount(), 50);
}

TEST_F(Particles, FlakesFlyAndFallOnGameTime) {
  ParticleSystem::Settings s;
  s.shape = ParticleSystem::EmitShape::kPoint;
  s.angle = 0;
  s.speedMin = s.speedMax = 2;  // straight up
  s.gravityModifier = 1;
  s.lifetimeMin = s.lifetimeMax = 10;
  s.rateOverTime = 0;
  s.bursts = {{0, 1}};
  s.loop = false;
  s.duration = 10;
  ParticleSystem* p = Make(s, {3, 1, 0});
  Frames(1);
  ASSERT_EQ(p->particleCount(), 1);
  Seconds(0.5);
  // Up at 2 m/s against 9.81 m/s^2: about 1 + 1 - 1.23 after half a second.
  Vector3 at = p->WorldPosition(p->particles()[0]);
  EXPECT_NEAR(at.x, 3, 1e-4);
  // 1 + 1 - 1.226 = 0.774; the 0.1 tolerance leaves room for motion being added up in frame steps.
  EXPECT_NEAR(at.y, 1 + 2 * 0.5 - 0.5 * 9.81 * 0.25, 0.1);
  Time::timeScale(0);
  Seconds(1);
  EXPECT_EQ(p->WorldPosition(p->particles()[0]), at);
  p->settings.useUnscaledTime = true;
  Frames(1);
  EXPECT_NE(p->WorldPosition(p->particles()[0]), at);
}

TEST_F(Particles, EmittersKeepTheirRateAndStopLeavesTheAirToEmpty) {
  ParticleSystem::Settings s;
  s.rateOverTime = 30;
  s.lifetimeMin = s.lifetimeMax = 5;
  s.duration = 0.5f;  // cycles repeat under the rate
  ParticleSystem* p = Make(s);
  Seconds(2);
  // 30 a second for 2 s gives 60, and with a life of 5 s none has died yet. The 0.5 s cycle
  // restarts several times without disturbing the rate.
  EXPECT_NEAR(p->particleCount(), 60, 2);
  p->Stop();
  Seconds(1);
  EXPECT_TRUE(p->isPlaying());
  // Stop ends emission only: at 3 s the oldest flake is still younger than 5 s, so the count holds
  // and the system still counts as playing.
  EXPECT_NEAR(p->particleCount(), 60, 2);
  // The last flakes were born at about 2 s and die at about 7 s; the clock now reaches 8 s.
  Seconds(5);
  EXPECT_TRUE(p->isStopped());
  // Switching off clears at once.
  p->Play();
  Frames(10);
  p->gameObject()->SetActive(false);
  EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(Particles, PlayOnAwakeOffWaitsForPlayAndEmitWorksAnyTime) {
  ParticleSystem::Settings s = ParticlePresets::Coins();
  s.playOnAwake = false;
  ParticleSystem* p = Make(s);
  Frames(3);
  EXPECT_FALSE(p->isPlaying());
  p->Play();
  // No frame has run since Play, so the opening burst is emitted inside the call itself.
  EXPECT_EQ(p->particleCount(), 24);
  p->Emit(100);
  EXPECT_EQ(p->particleCount(), 40);  // the pool's size
}

TEST_F(Particles, SameSeedSameFlakesAndTheGameRandomIsUntouched) {
  Random::InitState(7);
  float first = Random::value();
  // Rewinds the game's generator. If the effects drew from it during the 30 frames, the next value
  // would no longer equal first.
  Random::InitState(7);
  ParticleSystem::Settings s = ParticlePresets::Success();
  s.seed = 42;
  ParticleSystem* a = Make(s);
  ParticleSystem* b = Make(s);
  Frames(30);
  EXPECT_EQ(Random::value(), first);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  for (int i = 0; i < a->particleCount(); ++i)
    EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
}

}  // namespace
