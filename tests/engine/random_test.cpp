#include "engine/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "support/engine_fixture.h"

using engine::Random;

namespace {

class RandomTest : public testsupport::EngineTest {};

TEST_F(RandomTest, IntRangesExcludeTheUpperBoundFloatRangesIncludeBoth) {
  std::set<int> ints;
  float lo = 2, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    ints.insert(Random::Range(0, 4));
    float f = Random::Range(0.0f, 1.0f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_EQ(ints, (std::set<int>{0, 1, 2, 3}));
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(7, 3), 7);
}

// Both ends of a float range are reached exactly. The seeds are ones whose first draw is
// the generator's lowest and highest value (the first 64-bit output of a seeded mt19937_64
// is fixed by the standard).
TEST_F(RandomTest, AFloatRangeReachesBothEndsExactly) {
  Random::InitState(5322908);
  EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.0f);
  Random::InitState(3138459);
  EXPECT_EQ(Random::Range(-1.0f, 0.0f), 0.0f);
  Random::InitState(3138459);
  EXPECT_EQ(Random::value(), 1.0f);
}

TEST_F(RandomTest, TheSameSeedGivesTheSameSequence) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 50; ++i)
      v.push_back(Random::Range(0, 1000));
    return v;
  };
  Random::InitState(42);
  auto a = draw();
  Random::InitState(42);
  EXPECT_EQ(draw(), a);
  Random::InitState(43);
  EXPECT_NE(draw(), a);
}

}  // namespace
