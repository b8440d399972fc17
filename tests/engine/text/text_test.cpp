/*
 * Tables of inputs and expected results for number formatting and rounding, with no engine needed.
 * Floats become text with at most seven significant digits, integers are padded with zeros, and
 * the Mathf calls round halves to even and clamp what an int cannot hold.
 */
#include "engine/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(FloatToText, MatchesTheShortGeneralForm) {
  struct Case {
    float value;
    const char* text;
  };
  // Exponent form starts below 0.0001 and at 1E+07. Halves in the last digit go away from zero
  // here: 1234568.5 gives 1234569. The literal 9999999.5f is already 10000000 as a float, because
  // floats of that size are 1 apart.
  const Case cases[] = {
      {100.0f, "100"},
      {12.5f, "12.5"},
      {3686.4f, "3686.4"},
      {0.1f, "0.1"},
      {1e-5f, "1E-05"},
      {1.5e10f, "1.5E+10"},
      {0.0001f, "0.0001"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {-2.75f, "-2.75"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f / 3.0f, "0.3333333"},
      {2.0f / 3.0f, "0.6666667"},
      {9999999.5f, "1E+07"},
      {1234567.5f, "1234568"},
      {1234568.5f, "1234569"},
      {3.4028235e38f, "3.402823E+38"},
      {1e-45f, "1.401298E-45"},
      {0.000123456f, "0.000123456"},
      {-1e20f, "-1E+20"},
      {300.0f, "300"},
      {0.3f, "0.3"},
      {99.99f, "99.99"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToText(c.value), c.text) << c.text;
  EXPECT_EQ(FloatToText(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(FloatToText(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(FloatToText(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(PadInt, PadsWithZerosAfterTheSign) {
  EXPECT_EQ(PadInt(5, 2), "05");
  // The width counts digits only, so the sign comes on top of the two.
  EXPECT_EQ(PadInt(-5, 2), "-05");
  EXPECT_EQ(PadInt(123, 2), "123");
  EXPECT_EQ(PadInt(0, 3), "000");
  EXPECT_EQ(PadInt(7, 0), "7");
  // The smallest int64_t has no positive counterpart, so simply negating it to get its digits
  // would overflow.
  EXPECT_EQ(PadInt(std::numeric_limits<int64_t>::min(), 2), "-9223372036854775808");
}

TEST(Mathf, RoundsHalfToEven) {
  struct Case {
    float value;
    int rounded, floor, ceil;
  };
  // 2.5 goes to 2 and 3.5 to 4, the even neighbour each time. 0.49999997 guards against rounding
  // by adding 0.5 and flooring: in float that sum is already 1.
  const Case cases[] = {
      {0.5f, 0, 0, 1},   {1.5f, 2, 1, 2},     {2.5f, 2, 2, 3},     {3.5f, 4, 3, 4},
      {-0.5f, 0, -1, 0}, {-1.5f, -2, -2, -1}, {-2.5f, -2, -3, -2}, {2.4f, 2, 2, 3},
      {2.6f, 3, 2, 3},   {-2.6f, -3, -3, -2}, {7.0f, 7, 7, 7},     {0.49999997f, 0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.value), c.rounded) << c.value;
    EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.rounded)) << c.value;
    EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor) << c.value;
    EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil) << c.value;
  }
}

TEST(Mathf, OutOfRangeValuesClampInsteadOfOverflowing) {
  // A plain cast of an out-of-range float to int is undefined behaviour in C++, so the limits have
  // to be applied first; NaN becomes 0.
  EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace engine
