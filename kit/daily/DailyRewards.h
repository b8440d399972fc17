// The daily-reward calendar: a list of prizes, one claim per local calendar day (the
// engine's wall clock), the claimed index announced to listeners. Its state lives in the
// preference store, so the calendar carries over between launches.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/signal.h"

namespace kit {

struct DailyPrize {
  std::string unit;  // "Coins", "Gems", ...
  int amount = 0;
};

class DailyRewards : public engine::Component {
 public:
  std::vector<DailyPrize> prizes;
  // Heard with the index of the prize just claimed.
  engine::Signal<int> onPrizeClaimed;

  // Stored keys (a prefix lets two calendars live side by side).
  std::string keyPrefix = "DailyRewards";

  // True when no prize was claimed yet on today's local date.
  bool CanClaim() const;
  // The index the next claim gives (prizes go round in order).
  int NextIndex() const;
  // Claims today's prize: the index, or -1 when today's prize is already taken or there
  // are no prizes. Saves the store.
  int Claim();
  const DailyPrize* Prize(int index) const;
};

}  // namespace kit
