/*
 * Gives the local date and time as one count of seconds, and converts between that count and
 * calendar fields. NowSeconds reads the system's clock until Set fixes a base, then adds the
 * engine's unscaled time elapsed since. The fixed state belongs to the current engine, so Set and
 * Reset need one, while NowSeconds also works without. Set goes through the recording, so a replay
 * sees the times of the recorded session.
 */
#include "engine/wallclock.h"

#include <cstdio>
#include <ctime>

#include "engine/engine.h"
#include "engine/replay/recording.h"

namespace engine {

namespace {
struct WallState : EngineSystem {
  bool fixed = false;
  int64_t base = 0;  // local seconds at the moment it was fixed
  double baseRealtime = 0;
};

// Counts years from March, which puts the leap day last, and groups them in eras of 400 years
// (146097 days). 1970-01-01 becomes year 1969: era 4, day 135080 of it, and 4 * 146097 + 135080 -
// 719468 = 0.
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
}
}  // namespace

int64_t LocalDateTime::DayNumber() const {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

std::string LocalDateTime::ToIso() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

int64_t WallClock::ToSeconds(const LocalDateTime& t) {
  return t.DayNumber() * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalDateTime WallClock::FromSeconds(int64_t s) {
  // Rounds down for negative counts too: -1 gives day -1 and 86399 seconds, that is 23:59:59 on
  // 1969-12-31.
  int64_t z = (s >= 0 ? s : s - 86399) / 86400;
  int64_t secs = s - z * 86400;
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing, so the era's last day, 146096, gives 145999 / 365 =
  // 399 and not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int y = static_cast<int>(yoe) + static_cast<int>(era) * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  LocalDateTime t;
  // January and February close a March-based year, so they belong to the next calendar year.
  t.year = y + (m <= 2);
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  return t;
}

int64_t WallClock::NowSeconds() {
  Engine* e = Engine::Current();
  if (e) {
    auto& s = e->System<WallState>();
    if (s.fixed) return s.base + static_cast<int64_t>(e->clock().unscaledTime - s.baseRealtime);
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int64_t>(now) + local.tm_gmtoff;
}

LocalDateTime WallClock::Now() {
  return FromSeconds(NowSeconds());
}

bool WallClock::Parse(const std::string& iso, LocalDateTime& out) {
  LocalDateTime t;
  int n =
      std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
  // Accepts a date alone, or one with minutes or seconds; an hour alone (4 fields) is refused.
  // Fields not read keep their default of 0.
  if (n != 3 && n != 5 && n != 6) return false;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  out = t;
  return true;
}

bool WallClock::Set(const std::string& iso) {
  LocalDateTime t;
  if (!Parse(iso, t)) return false;
  json::Value v = iso;
  if (!Recording::Take("clock", v)) return true;  // a replay sets the recorded time
  if (!Parse(v.asString(), t)) return false;
  Engine* e = Engine::Current();
  auto& s = e->System<WallState>();
  s.fixed = true;
  s.base = ToSeconds(t);
  s.baseRealtime = e->clock().unscaledTime;
  return true;
}

void WallClock::Reset() {
  // A session being recorded or replayed never reads the system's clock: it is fixed to the
  // time it reads now, which the recording keeps.
  if (Recording::recording() || Recording::replaying()) {
    // Unfixed first, so that NowSeconds reads the system's clock and not the time fixed before.
    Engine::Current()->System<WallState>().fixed = false;
    Set(FromSeconds(NowSeconds()).ToIso());
    return;
  }
  Engine::Current()->System<WallState>().fixed = false;
}

namespace {
const RecordedActionRegistration kClockAction("clock",
                                              [](const json::Value& v) { WallClock::Set(v.asString()); });
}  // namespace

}  // namespace engine
