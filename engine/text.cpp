/*
 * Formats numbers as text and rounds floats to integers with results that do not depend on the
 * platform's default float printing. Float text is built from a long decimal expansion, which is
 * cut to seven digits, rounded, trimmed and laid out in fixed or exponent form. The conversions to
 * int share one clamp, so NaN and huge values have defined results.
 */
#include "engine/text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {
constexpr int kFloatDigits = 7;

// Casting NaN or an out-of-range double to int is undefined, so those cases are settled before the
// cast. A double holds both int limits exactly.
int ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}
}  // namespace

std::string FloatToText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";

  // The exact decimal expansion of a float never needs more than ~9 significant digits
  // before its tail becomes exactly zero or clearly non-zero, so 40 digits decide every
  // rounding; rounding at the seventh digit then goes half away from zero on the digits.
  char buf[64];
  // Gives one digit, the point, 40 decimals and the exponent: 41 digits, so digits[7] is there to
  // round on.
  std::snprintf(buf, sizeof buf, "%.40e", static_cast<double>(std::fabs(value)));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int exponent = std::atoi(p + 1);

  std::string kept = digits.substr(0, kFloatDigits);
  // Carries to the left through nines. 0.01f is really 0.00999999977..., so kept is 9999999 and
  // the next digit is 7.
  if (digits[kFloatDigits] >= '5') {
    int i = kFloatDigits - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<size_t>(i)] == '9') {
        kept[static_cast<size_t>(i)] = '0';
      } else {
        ++kept[static_cast<size_t>(i)];
        break;
      }
    }
    // All seven were nines: 0000000 becomes 1000000 and the exponent goes from -3 to -2, which
    // prints as 0.01.
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++exponent;
    }
  }
  while (kept.size() > 1 && kept.back() == '0')
    kept.pop_back();

  std::string out = value < 0 ? "-" : "";
  if (exponent > -5 && exponent < kFloatDigits) {
    if (exponent < 0) {
      out += "0.";
      // Exponent -2 needs one zero after the point, exponent -1 none.
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += kept;
    } else {
      // For 3686.4f the exponent is 3, so four digits stand before the point; 100 keeps only "1"
      // and gets its two zeros back below.
      size_t intDigits = static_cast<size_t>(exponent) + 1;
      if (kept.size() <= intDigits) {
        out += kept;
        out.append(intDigits - kept.size(), '0');
      } else {
        out += kept.substr(0, intDigits);
        out += '.';
        out += kept.substr(intDigits);
      }
    }
  } else {
    out += kept[0];
    if (kept.size() > 1) {
      out += '.';
      out += kept.substr(1);
    }
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += e;
  }
  return out;
}

// The minus sign does not count towards `digits`: -5 with 2 gives -05. Longer numbers are not cut.
std::string PadInt(int64_t value, int digits) {
  // Through the unsigned magnitude, so the most negative value pads too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string s = std::to_string(magnitude);
  if (digits > static_cast<int>(s.size())) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
  return value < 0 ? "-" + s : s;
}

float Mathf::Round(float value) {
  if (!std::isfinite(value)) return value;
  double floor = std::floor(static_cast<double>(value));
  double diff = static_cast<double>(value) - floor;
  if (diff > 0.5) return static_cast<float>(floor + 1);
  if (diff < 0.5) return static_cast<float>(floor);
  // An exact half goes to whichever neighbour is even: for -2.5 the floor is -3, which is odd, so
  // the result is -2.
  return static_cast<float>(std::fmod(floor, 2.0) == 0 ? floor : floor + 1);
}

int Mathf::RoundToInt(float value) {
  return ClampToInt(static_cast<double>(Round(value)));
}
int Mathf::FloorToInt(float value) {
  return ClampToInt(std::floor(static_cast<double>(value)));
}
int Mathf::CeilToInt(float value) {
  return ClampToInt(std::ceil(static_cast<double>(value)));
}

}  // namespace engine
