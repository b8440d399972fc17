/*
 * Draws numbers from one generator held by the engine. The first draw seeds it from the engine's
 * config, unless InitState has already set a seed; every later draw moves the same sequence on, so
 * an added or dropped draw changes all that follow.
 */
#include "engine/random.h"

#include <random>

#include "engine/engine.h"

namespace engine {

namespace {
struct RandomState : EngineSystem {
  std::mt19937_64 rng{1};
  bool seeded = false;
};
RandomState& State() {
  auto& s = Engine::Current()->System<RandomState>();
  if (!s.seeded) {
    s.rng.seed(Engine::Current()->config().seed);
    s.seeded = true;
  }
  return s;
}
}  // namespace

void Random::InitState(uint64_t seed) {
  auto& s = Engine::Current()->System<RandomState>();
  s.rng.seed(seed);
  s.seeded = true;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The difference is taken in 64 bits because it can exceed an int: from -2000000000 to
  // 2000000000 it is 4000000000.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection sampling keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do
    r = State().rng();
  while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
  uint64_t bits = State().rng() >> 40;
  return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) {
  return min + (max - min) * value();
}

}  // namespace engine
