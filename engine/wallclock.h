// The local date and time of day, for calendars and ad expiry. Tests and scripts can fix
// it; once fixed it advances with the engine's unscaled clock.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  // Days since 1970-01-01 of the calendar date, for "one per day" rules.
  int64_t DayNumber() const;
  std::string ToIso() const;  // "2026-12-23T10:00:00"
  bool operator==(const LocalDateTime&) const = default;
};

struct WallClock {
  // Seconds since the epoch, local time as if it were UTC.
  static int64_t NowSeconds();
  static LocalDateTime Now();
  // Fixes the clock at `iso` ("YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS]"); false if it does not parse.
  static bool Set(const std::string& iso);
  static void Reset();
  static bool Parse(const std::string& iso, LocalDateTime& out);
  static LocalDateTime FromSeconds(int64_t seconds);
  static int64_t ToSeconds(const LocalDateTime& t);
};

}  // namespace engine
