#include "engine/tween/ease.h"

#include <cmath>
#include <cstdint>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2 * kPi;

// ceil for a step number, and whether a whole step count is odd, without library calls.
int64_t Ceil(float x) {
  if (!(std::fabs(x) < 1e9f)) return static_cast<int64_t>(std::ceil(x));
  auto k = static_cast<int64_t>(x);
  return k + (static_cast<float>(k) < x);  // no branch: the step changes from tween to tween
}

float OutBounce(float t) {
  // Four parabolic arcs of falling height, the first reaching 1 at t = 1 / 2.75.
  constexpr float k = 7.5625f, d = 2.75f;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

// Elastic: an exponentially growing sine that meets 1 at the end. The phase shift `shift`
// makes the amplitude `a` times the swing land exactly on the end value.
struct Elastic {
  float a, shift, omega;  // omega: radians of the sine per unit of time
};

Elastic ElasticOf(float a, float p) {
  // Every frame of every elastic tween asks for the same few curves; the arc sine and the
  // divisions are the dearest part, so the last curve is kept (per thread: this is pure).
  thread_local float lastA = -1, lastP = 0;
  thread_local Elastic last{};
  if (a != lastA || p != lastP) {
    lastA = a;
    lastP = p;
    float amplitude = a < 1 ? 1 : a;
    last = {amplitude, a < 1 ? p / 4 : p / kTwoPi * std::asin(1 / a), kTwoPi / p};
  }
  return last;
}

float InElastic(float t, float a, float p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  Elastic e = ElasticOf(a, p == 0 ? 0.3f : p);
  t -= 1;
  return -(e.a * std::exp2(10 * t) * std::sin((t - e.shift) * e.omega));
}

float OutElastic(float t, float a, float p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  Elastic e = ElasticOf(a, p == 0 ? 0.3f : p);
  return e.a * std::exp2(-10 * t) * std::sin((t - e.shift) * e.omega) + 1;
}

float InOutElastic(float t, float a, float p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  Elastic e = ElasticOf(a, p == 0 ? 0.45f : p);
  float u = 2 * t - 1;
  if (u < 0) return -0.5f * (e.a * std::exp2(10 * u) * std::sin((u - e.shift) * e.omega));
  return e.a * std::exp2(-10 * u) * std::sin((u - e.shift) * e.omega) * 0.5f + 1;
}

enum class FlashShape { kLinear, kIn, kOut, kInOut };

// Step k (1-based) of n covers ((k-1)/n, k/n]; odd steps rise from the start towards the
// end, even steps fall back, both shaped on their distance from the start value (so a
// falling in-flash step drops fast first). The period then trades a share of each step's
// height for its place in the sequence, and a fractional step count shifts the steps so
// the sequence ends between the two values.
float Flash(float t, float n, float period, FlashShape shape) {
  if (!(n > 0)) return t;  // no steps to cut the time into
  float x = t * n;         // steps gone by
  auto k = static_cast<int>(Ceil(x));
  float into = x - static_cast<float>(k - 1);  // 0..1 within the step
  // s: the share of the way from the start value, 1 at a step's turning point; odd steps
  // rise. Chosen by arithmetic, as whether a step rises changes from tween to tween.
  auto rising = static_cast<float>(k & 1);
  float s = rising * into + (1 - rising) * (1 - into);
  float res = s;
  switch (shape) {
    case FlashShape::kLinear:
      break;
    case FlashShape::kIn:
      res = s * s;
      break;
    case FlashShape::kOut:
      res = s * (2 - s);
      break;
    case FlashShape::kInOut:
      res = s < 0.5f ? 2 * s * s : 1 - 2 * (1 - s) * (1 - s);
      break;
  }

  float weighted = 0, shift = 0;
  float kf = static_cast<float>(k);
  if (period > 0) {
    float whole = std::trunc(n);
    shift = n - whole;
    bool odd = whole < 1e9f ? (static_cast<int64_t>(whole) & 1) != 0 : std::fmod(whole, 2.0f) > 0;
    if (odd) shift = 1 - shift;
    shift = shift * kf / n;
    weighted = res * (n - kf) / n;
  } else if (period < 0) {
    period = -period;
    weighted = res * kf / n;
  }
  res += (weighted - res) * period + shift;
  return res > 1 ? 1 : res;
}
}  // namespace

float EaseValue(Ease ease, float t, float o, float p) {
  switch (ease) {
    case Ease::kLinear:
      return t;
    case Ease::kInSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::kOutSine:
      return std::sin(t * kPi / 2);
    case Ease::kInOutSine:
      return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::kInQuad:
      return t * t;
    case Ease::kOutQuad:
      return t * (2 - t);
    case Ease::kInOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::kInCubic:
      return t * t * t;
    case Ease::kOutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::kInOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 2 * t - 2;
      return 0.5f * u * u * u + 1;
    }
    case Ease::kInQuart:
      return t * t * t * t;
    case Ease::kOutQuart: {
      float u = t - 1;
      return 1 - u * u * u * u;
    }
    case Ease::kInOutQuart: {
      if (t < 0.5f) return 8 * t * t * t * t;
      float u = t - 1;
      return 1 - 8 * u * u * u * u;
    }
    case Ease::kInQuint:
      return t * t * t * t * t;
    case Ease::kOutQuint: {
      float u = t - 1;
      return u * u * u * u * u + 1;
    }
    case Ease::kInOutQuint: {
      if (t < 0.5f) return 16 * t * t * t * t * t;
      float u = 2 * t - 2;
      return 0.5f * u * u * u * u * u + 1;
    }
    case Ease::kInExpo:
      return t <= 0 ? 0 : std::exp2(10 * (t - 1));
    case Ease::kOutExpo:
      return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::kInOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      if (t < 0.5f) return 0.5f * std::exp2(20 * t - 10);
      return 0.5f * (2 - std::exp2(-20 * t + 10));
    case Ease::kInCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::kOutCirc: {
      float u = t - 1;
      return std::sqrt(1 - u * u);
    }
    case Ease::kInOutCirc: {
      if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
      float u = 2 * t - 2;
      return 0.5f * (std::sqrt(1 - u * u) + 1);
    }
    case Ease::kInElastic:
      return InElastic(t, o, p);
    case Ease::kOutElastic:
      return OutElastic(t, o, p);
    case Ease::kInOutElastic:
      return InOutElastic(t, o, p);
    case Ease::kInBack:
      return t * t * ((o + 1) * t - o);
    case Ease::kOutBack: {
      float u = t - 1;
      return u * u * ((o + 1) * u + o) + 1;
    }
    case Ease::kInOutBack: {
      float s = o * 1.525f;
      float u = 2 * t;
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::kInBounce:
      return 1 - OutBounce(1 - t);
    case Ease::kOutBounce:
      return OutBounce(t);
    case Ease::kInOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f : OutBounce(2 * t - 1) * 0.5f + 0.5f;
    case Ease::kFlash:
      return Flash(t, o, p, FlashShape::kLinear);
    case Ease::kInFlash:
      return Flash(t, o, p, FlashShape::kIn);
    case Ease::kOutFlash:
      return Flash(t, o, p, FlashShape::kOut);
    case Ease::kInOutFlash:
      return Flash(t, o, p, FlashShape::kInOut);
  }
  return t;
}

}  // namespace engine
