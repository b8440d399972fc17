// Number-to-text forms and rounding the whole game shares. Screen labels and analytics
// texts follow the conventions of the phone engine the game was designed on: floats print
// in their short general form, counters pad with zeros, rounding goes half to even.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The default float-to-text form: at most seven significant digits, trailing zeros dropped,
// fixed notation for decimal exponents -5 < e < 7, else "d.ddddddE+XX" (100 -> "100",
// 3686.4f -> "3686.4", 1e-5f -> "1E-05", 1.5e10f -> "1.5E+10"). NaN is "NaN", infinities
// "Infinity" / "-Infinity", and -0 prints as "0". Pure; any thread.
std::string FloatToText(float value);

// An integer with at least `digits` digits, zero-padded, minus sign in front ("{0:D2}":
// 5 -> "05", -5 -> "-05", 123 -> "123"). Pure; any thread.
std::string PadInt(int64_t value, int digits);

struct Mathf {
  // Rounds to the nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
  static float Round(float value);
  // As Round, as an int. NaN gives 0; values beyond the int range clamp to it.
  static int RoundToInt(float value);
  // Largest integer not above / smallest not below `value`, with the same clamping.
  static int FloorToInt(float value);
  static int CeilToInt(float value);
};

}  // namespace engine
