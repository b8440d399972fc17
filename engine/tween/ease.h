// Easing curves: map the share of a tween's time that has passed (0..1) to the share of
// the way it has travelled. Curves that overshoot (back, elastic) leave 0..1 on the way;
// the flash family may end short of 1 (see kFlash).
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  kLinear,
  kInSine,
  kOutSine,
  kInOutSine,
  kInQuad,
  kOutQuad,
  kInOutQuad,
  kInCubic,
  kOutCubic,
  kInOutCubic,
  kInQuart,
  kOutQuart,
  kInOutQuart,
  kInQuint,
  kOutQuint,
  kInOutQuint,
  kInExpo,
  kOutExpo,
  kInOutExpo,
  kInCirc,
  kOutCirc,
  kInOutCirc,
  kInElastic,
  kOutElastic,
  kInOutElastic,
  kInBack,
  kOutBack,
  kInOutBack,
  kInBounce,
  kOutBounce,
  kInOutBounce,
  // Flashes: the time is cut into `overshoot` steps that go alternately towards the end
  // and back to the start, each step shaped linear (kFlash), quadratic in (kInFlash),
  // quadratic out (kOutFlash) or quadratic in-out (kInOutFlash). An odd whole number of
  // steps ends at the end value, an even one at the start; a fractional count ends in
  // between (the default overshoot, 1.70158, ends about 30% of the way). `period` in
  // -1..1 weights the steps over time: 0 all equal, 1 fading towards the end, -1 growing
  // towards it.
  kFlash,
  kInFlash,
  kOutFlash,
  kInOutFlash,
};

// Back overshoot, elastic amplitude and flash step count unless a tween sets its own.
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased share at `t` (0..1). `period`: the elastic period as a share of the duration
// (0: 0.3, or 0.45 for in-out), the flash weighting (see above). Pure; any thread.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0);

}  // namespace engine
