/*
 * Listens to a daily-reward calendar between enable and disable, and turns each claimed index into
 * a logged prize, a running total and, for coins, a higher balance.
 */
#include "game/menus/IntegrationTimedRewards.h"

#include <string>

#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "game/state/DataManager.h"
#include "kit/daily/DailyRewards.h"

namespace game {

void IntegrationTimedRewards::OnEnable() {
  kit::DailyRewards* calendar = dailyRewards.get();
  // With no calendar set, one on the same object is used; with neither, nothing is subscribed.
  if (!calendar) calendar = GetComponent<kit::DailyRewards>();
  if (!calendar) return;
  engine::Handle<IntegrationTimedRewards> self = this;
  subscription_ = calendar->onPrizeClaimed.AddListener([self](int index) {
    if (self) self->OnClaimPrizeTimedRewards(index);
  });
  // Remembers the calendar actually joined, so OnDisable leaves that one even if dailyRewards has
  // changed since.
  subscribed_ = calendar;
}

void IntegrationTimedRewards::OnDisable() {
  if (kit::DailyRewards* calendar = subscribed_.get()) calendar->onPrizeClaimed.RemoveListener(subscription_);
  subscribed_ = nullptr;
  subscription_ = 0;
}

void IntegrationTimedRewards::OnClaimPrizeTimedRewards(int index) {
  const kit::DailyPrize* prize = subscribed_ ? subscribed_->Prize(index) : nullptr;
  if (!prize) return;
  engine::Log::Info("Daily reward claimed: " + prize->unit + " " + std::to_string(prize->amount));
  // The total adds amounts of every unit: 100 coins and then 2 of something else make 102.
  engine::PlayerPrefs::SetInt("MY_REWARD_KEY",
                              engine::PlayerPrefs::GetInt("MY_REWARD_KEY", 0) + prize->amount);
  engine::PlayerPrefs::Save();
  // A prize in coins is what the calendar shows the player; it reaches the balance too.
  if (prize->unit == "Coins")
    if (DataManager* data = DataManager::Instance.get())
      data->TotalEarningGetSet(data->TotalEarningGetSet() + prize->amount);
}

}  // namespace game
