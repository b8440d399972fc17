// Hears the daily-reward calendar's claims while enabled: logs the prize, adds it to the
// running total "MY_REWARD_KEY" and credits a coin prize to the balance.
#pragma once

#include "engine/object.h"

namespace kit {
class DailyRewards;
}

namespace game {

class IntegrationTimedRewards : public engine::Component {
 public:
  // The calendar it listens to.
  engine::Handle<kit::DailyRewards> dailyRewards;

  void OnClaimPrizeTimedRewards(int index);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int subscription_ = 0;
  engine::Handle<kit::DailyRewards> subscribed_;
};

}  // namespace game
