/*
 * Hands out prizes in rotation and refuses a second claim on the day last stored. Its state is two
 * preferences under `keyPrefix`, the claimed day and the next index. Claim checks both, writes
 * both back and saves, then records a trace and tells the listeners.
 */
#include "kit/daily/DailyRewards.h"

#include "engine/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/trace.h"
#include "engine/wallclock.h"

namespace kit {

namespace {
// Day numbers are stored with an offset, so a missing key (0) can never equal a real day.
constexpr int kNeverClaimed = 0;
int StoredDay(int64_t day) {
  // Day 0 is stored as 1, clear of `kNeverClaimed`.
  return static_cast<int>(day) + 1;
}
}  // namespace

bool DailyRewards::CanClaim() const {
  int last = engine::PlayerPrefs::GetInt(keyPrefix + ".LastClaimDay", kNeverClaimed);
  return last != StoredDay(engine::WallClock::Now().DayNumber());
}

int DailyRewards::NextIndex() const {
  if (prizes.empty()) return -1;
  int next = engine::PlayerPrefs::GetInt(keyPrefix + ".NextIndex", 0);
  // A saved index can outlive a shortened prize list, so one out of range restarts at the first
  // prize.
  if (next < 0 || next >= static_cast<int>(prizes.size())) next = 0;
  return next;
}

// The pointer leads into `prizes`, so it must not be kept across changes to that list.
const DailyPrize* DailyRewards::Prize(int index) const {
  if (index < 0 || index >= static_cast<int>(prizes.size())) return nullptr;
  return &prizes[static_cast<size_t>(index)];
}

int DailyRewards::Claim() {
  if (prizes.empty() || !CanClaim()) return -1;
  int index = NextIndex();
  engine::PlayerPrefs::SetInt(keyPrefix + ".LastClaimDay", StoredDay(engine::WallClock::Now().DayNumber()));
  // With 7 prizes, claiming index 6 stores 0.
  engine::PlayerPrefs::SetInt(keyPrefix + ".NextIndex", (index + 1) % static_cast<int>(prizes.size()));
  engine::PlayerPrefs::Save();
  const DailyPrize& p = prizes[static_cast<size_t>(index)];
  engine::Engine::Current()->trace().Record(
      "dailyreward",
      {{"index", index}, {"unit", p.unit}, {"amount", p.amount}, {"date", engine::WallClock::Now().ToIso()}});
  // Comes after the save, so a listener already finds the day claimed.
  onPrizeClaimed.Invoke(index);
  return index;
}

}  // namespace kit
