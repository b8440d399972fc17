/*
 * Checks that a daily calendar gives one prize per calendar day and moves on to the next prize on
 * a later day, even across restarts. Each launch builds a fresh engine on the same directory, so
 * what was claimed can reach the next launch only through saved data. The clock is set by hand
 * before the calendar is created.
 */
#include "kit/daily/DailyRewards.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/wallclock.h"
#include "support/temp_dir.h"

using kit::DailyRewards;

namespace {

// One launch of a calendar on a data directory, at a given local time.
struct CalendarLaunch {
  CalendarLaunch(const std::string& dir, const char* now) {
    engine::Log::SetEcho(false);
    engine::EngineConfig cfg;
    cfg.dataDir = dir;
    engine = std::make_unique<engine::Engine>(cfg);
    engine::WallClock::Set(now);
    calendar = engine::GameObject::Create("DailyReward")->AddComponent<DailyRewards>();
    calendar->prizes = {{"Coins", 100}, {"Coins", 200}, {"Coins", 500}};
    // The listener captures this, so a CalendarLaunch must stay where it was built and not be
    // copied or moved.
    calendar->onPrizeClaimed.AddListener([this](int i) { heard.push_back(i); });
  }
  std::unique_ptr<engine::Engine> engine;
  DailyRewards* calendar;
  std::vector<int> heard;
};

TEST(DailyRewards, OneClaimPerDayAcrossARestartAndTheNextDayGivesTheNextPrize) {
  testsupport::TempDir dir("daily");
  {
    CalendarLaunch morning(dir.str(), "2026-12-23T08:00:00");
    EXPECT_TRUE(morning.calendar->CanClaim());
    EXPECT_EQ(morning.calendar->Claim(), 0);
    EXPECT_EQ(morning.calendar->Claim(), -1);
    EXPECT_EQ(morning.heard, (std::vector<int>{0}));
  }
  {
    CalendarLaunch evening(dir.str(), "2026-12-23T23:59:30");
    EXPECT_FALSE(evening.calendar->CanClaim());
    EXPECT_EQ(evening.calendar->Claim(), -1);
    // 23:59:30 plus 40 s is 00:00:10 on the 24th, so a claim opens without a restart.
    evening.engine->Frame(40);  // the clock goes on past midnight
    EXPECT_TRUE(evening.calendar->CanClaim());
  }
  {
    CalendarLaunch tomorrow(dir.str(), "2026-12-24T07:00:00");
    EXPECT_EQ(tomorrow.calendar->Claim(), 1);
    EXPECT_EQ(tomorrow.heard, (std::vector<int>{1}));
    EXPECT_EQ(tomorrow.calendar->Prize(1)->amount, 200);
  }
  // Twelve days after the last claim the calendar still gives the third prize: missed days neither
  // skip prizes nor start the round again.
  CalendarLaunch later(dir.str(), "2027-01-05T12:00:00");
  EXPECT_EQ(later.calendar->Claim(), 2);
}

TEST(DailyRewards, NoPrizesMeansNothingToClaim) {
  CalendarLaunch launch("", "2026-12-23");
  launch.calendar->prizes.clear();
  EXPECT_EQ(launch.calendar->Claim(), -1);
  EXPECT_TRUE(launch.heard.empty());
}

}  // namespace
