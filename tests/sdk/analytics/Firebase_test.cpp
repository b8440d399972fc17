/*
 * Checks how a ConfigValue reads one stored JSON value both as a boolean and as a number, and what
 * a value that was never set answers.
 */
#include "sdk/analytics/Firebase.h"

#include <gtest/gtest.h>

#include "engine/json.h"
#include "support/engine_fixture.h"

using engine::json::Value;
using sdk::ConfigValue;

namespace {

class FirebaseValues : public testsupport::EngineTest {};

TEST_F(FirebaseValues, TypedReads) {
  // Among the numbers here 1 alone reads as true, so 30 is false. Text must be a number as a
  // whole: "12.5" gives 12.5 but "12.5s" gives 0.
  const struct {
    Value value;
    bool boolean;
    double number;
  } cases[] = {
      {true, true, 0},       {false, false, 0},   {"TRUE", true, 0}, {"off", false, 0},
      {1, true, 1},          {0, false, 0},       {30, false, 30},   {12.5, false, 12.5},
      {"12.5", false, 12.5}, {"12.5s", false, 0}, {"", false, 0},    {nullptr, false, 0},
  };
  for (const auto& c : cases) {
    ConfigValue v(c.value, ConfigValue::Source::Remote);
    EXPECT_EQ(v.BooleanValue(), c.boolean) << engine::json::Write(c.value);
    EXPECT_DOUBLE_EQ(v.DoubleValue(), c.number) << engine::json::Write(c.value);
  }
  ConfigValue missing;
  EXPECT_EQ(missing.source(), ConfigValue::Source::Static);
  EXPECT_FALSE(missing.BooleanValue());
  EXPECT_EQ(missing.DoubleValue(), 0);
}

}  // namespace
