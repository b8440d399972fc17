// The one seeded random generator. Same seed and same script give the same run.
#pragma once

#include <cstdint>

namespace engine {

struct Random {
  static void InitState(uint64_t seed);
  // Integer in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max], both ends included.
  static float Range(float min, float max);
  // Float in [0, 1], both ends included.
  static float value();
};

}  // namespace engine
