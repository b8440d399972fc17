// Free mode's missions: the random offer's clock, the zones' panels, the three ways in, the
// list panel, the reward on completion and the way back to free roaming.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "freemode_fixture.h"
#include "game/freemode/freemodemission.h"
#include "game/run/levelscript.h"

namespace freemodetest {
namespace {

using engine::PlayerPrefs;
using game::UIManager;

GameObject* Find(const std::string& path) {
  return GameObject::Find(path);
}
// The one icon of a panel that shows, or -1.
int ShownIcon(const std::vector<engine::Handle<GameObject>>& icons) {
  // Besides -1 for none, -2 means that more than one icon shows. Both are negative, so a caller
  // asking for an index of at least 0 rejects either case. Null entries are skipped.
  int shown = -1;
  for (size_t i = 0; i < icons.size(); ++i)
    if (icons[i] && icons[i]->activeSelf()) {
      if (shown != -1) return -2;
      shown = static_cast<int>(i);
    }
  return shown;
}
// The offer is random, so no fixed mission can be expected. The one visible icon gives the row
// index, and the title, reward and level must all come from that same row. A failed ASSERT leaves
// only this helper; the calling test goes on.
void ExpectOfferOf(UIManager* ui) {
  ASSERT_TRUE(ui->FreeModeRandomMissionPanel->activeSelf());
  int icon = ShownIcon(ui->FreeModeRandomMissionPanelIcon);
  ASSERT_GE(icon, 0) << "exactly one icon";
  const game::FreeModeMissionRow& row = game::kFreeModeMissions[icon];
  EXPECT_EQ(ui->FreeModeRandomMissionPanelNameText->text(), row.title);
  EXPECT_EQ(ui->FreeModeRandomMissionPanelRewardText->text(), row.reward);
  EXPECT_EQ(ui->FreeModeRandomMissionNo, row.level);
}

TEST(FreeModeOffer, ComesEvery35sAndWaitsWhileTheTruckStandsInAZone) {
  PlaceFreeModeThings({{1, 300}}, {});
  RunLaunch run({{"Mode", 1}});
  UIManager* ui = run.ui();
  // 34.8 s and then 35.1 s bracket the 35 s period. The clock restarts at the offer, so it reads
  // about 0.1 afterwards.
  run.Seconds(34.8);
  EXPECT_FALSE(ui->FreeModeRandomMissionPanel->activeSelf());
  run.Seconds(0.3);
  ExpectOfferOf(ui);
  EXPECT_LT(ui->timeforshowRandomMission, 0.3f) << "the clock starts again";

  // Into a zone: its panel replaces the offer, and the next offer waits for the player.
  GameObject* zone = Find("FreeModeMissionZone1");
  ASSERT_TRUE(zone);
  // The zone is entered by calling the trigger directly, so the truck need not be there. The
  // player counts as inside until `TriggerLeft` is called.
  run.player()->TriggerStayed(zone);
  EXPECT_FALSE(ui->FreeModeRandomMissionPanel->activeSelf());
  EXPECT_TRUE(ui->RandomMissionShow);
  run.Seconds(35.1);
  EXPECT_FALSE(ui->FreeModeRandomMissionPanel->activeSelf()) << "no offer while in a zone";
  // A clock left running would read about 35.2 by now. It is held at 20 instead, so a player who
  // leaves the zone waits about 15 s for the next offer.
  EXPECT_NEAR(ui->timeforshowRandomMission, 20, 0.2);
  run.player()->TriggerLeft(zone);
  // 20 + 14.7 = 34.7 is still short of 35; the 0.4 s that follow take it to 35.1.
  run.Seconds(14.7);
  EXPECT_FALSE(ui->FreeModeRandomMissionPanel->activeSelf());
  run.Seconds(0.4);
  ExpectOfferOf(ui);
}

TEST(FreeModeOffer, TheClockRunsOnlyInFreeRoamingAndNotWhilePaused) {
  {
    PlaceFreeModeThings({}, {});
    // Mode 0 together with FreeModetoMission 1 is a mission started from free roaming. The inner
    // block ends this launch before the next one is set up.
    RunLaunch run({{"Mode", 0}, {"CurrentLevel", 8}, {"FreeModetoMission", 1}});
    run.Seconds(40);
    // Compared with exactly 0, since the clock must not have run at all, rather than have been
    // reset.
    EXPECT_EQ(run.ui()->timeforshowRandomMission, 0) << "a free-mode mission makes no offers";
    EXPECT_FALSE(run.ui()->FreeModeRandomMissionPanel->activeSelf());
  }
  PlaceFreeModeThings({}, {});
  RunLaunch run({{"Mode", 1}});
  UIManager* ui = run.ui();
  run.Seconds(10);
  ASSERT_TRUE(run.Exec("click Canvas/HUD/PauseBtn"));
  run.Seconds(60);
  EXPECT_FALSE(ui->FreeModeRandomMissionPanel->activeSelf());
  // The 60 s spent in the pause menu leave the clock at the 10 s it had before.
  EXPECT_NEAR(ui->timeforshowRandomMission, 10, 0.1);
  ASSERT_TRUE(run.Exec("click Canvas/HUD/PauseMenu/Box/Resume"));
  // 10 + 24.8 = 34.8 gives no offer yet; 0.4 s more makes 35.2 and brings it.
  run.Seconds(24.8);
  EXPECT_FALSE(ui->FreeModeRandomMissionPanel->activeSelf());
  run.Seconds(0.4);
  ExpectOfferOf(ui);
}

TEST(FreeModeOffer, AcceptPlaysTheOfferedLevelOnceDeclineWaitsForTheNext) {
  PlaceFreeModeThings({}, {});
  // The stored list entry 3 is there to show that accepting a random offer leaves it alone.
  RunLaunch run({{"Mode", 1}, {"FreeModeMissionNo", 3}});
  UIManager* ui = run.ui();
  run.Seconds(35.1);
  ExpectOfferOf(ui);
  ASSERT_TRUE(run.Exec("click Canvas/HUD/FreeModeRandomMissionPanel/Decline"));
  EXPECT_FALSE(ui->FreeModeRandomMissionPanel->activeSelf());
  // At 35.1 s the clock already read about 0.1 from the offer's own restart, so a value below 0.05
  // shows that declining resets it again.
  EXPECT_LT(ui->timeforshowRandomMission, 0.05f) << "the clock starts again";
  EXPECT_EQ(Placements(run, "FreeMode_Random_Mission_Decline_DC_Interstitial"), 1);

  run.Seconds(35.1);
  ExpectOfferOf(ui);
  // Kept in a local because the reload replaces the UIManager that `ui` points to.
  int level = ui->FreeModeRandomMissionNo;
  ASSERT_TRUE(run.Exec("click Canvas/HUD/FreeModeRandomMissionPanel/Accept"));
  // A second tap before the load goes anywhere.
  ASSERT_TRUE(run.Exec("click Canvas/HUD/FreeModeRandomMissionPanel/Accept"));
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), level);
  EXPECT_EQ(PlayerPrefs::GetInt("Mode"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("FreeModetoMission"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("FreeModeMissionNo"), 3) << "the list's entry stays";
  // Nothing at 0.35 s and one placement at 0.45 s: the ad comes about 0.4 s after the accept, and
  // the second tap must not add another.
  run.Seconds(0.35);
  EXPECT_EQ(Placements(run, "FreeMode_Random_Mission_Pick_Mission_DC_Interstitial"), 0);
  run.Seconds(0.1);
  EXPECT_EQ(Placements(run, "FreeMode_Random_Mission_Pick_Mission_DC_Interstitial"), 1);
  EXPECT_TRUE(ui->loadingSimp->activeSelf());
  run.Seconds(4);
  EXPECT_EQ(Placements(run, "FreeMode_Random_Mission_Pick_Mission_DC_Interstitial"), 1);
  // The launch itself is the first load and the accepted mission the second; a third would mean
  // that the second tap was obeyed.
  EXPECT_EQ(run.Loads("Game Play"), 2) << "one reload";
  // Asked for again, since this must be the manager of the reloaded scene.
  ASSERT_TRUE(run.ui());
  EXPECT_EQ(run.ui()->CurrentMode, game::GameMode::Mission);
  EXPECT_EQ(run.ui()->levelNum, level);
}

TEST(FreeModeZone, DrivingInShowsItsMissionAndStartPlaysIt) {
  PlaceFreeModeThings({{2, 150}}, {});
  RunLaunch run({{"Mode", 1}});
  UIManager* ui = run.ui();
  run.Seconds(2);
  // Here the truck really drives into the zone, so the trigger is tested through physics and not
  // by a direct call.
  ASSERT_TRUE(run.Exec("autodrive FreeModeMissionZone2 120"));
  ASSERT_TRUE(ui->FreeModeMissionPanelNew->activeSelf());
  EXPECT_EQ(ui->FreeModeMissionPanelNameText->text(), "DETACH AND REPAIR YOUR TRUCK");
  EXPECT_EQ(ui->FreeModeMissionPanelRewardText->text(), "7000");
  // The zone's number is also its icon's index, and zone 2 leads to level 14, the same level that
  // the list's Mission2 starts.
  EXPECT_EQ(ShownIcon(ui->FreeModeMissionPanelIcon), 2);
  EXPECT_TRUE(run.player()->insideMissionZone());

  ASSERT_TRUE(run.Exec("click Canvas/HUD/FreeModeMissionPanelNew/StartBtn"));
  // The second tap comes before the scene has changed. The single placement and the load count of
  // 2 below show that it was ignored.
  ASSERT_TRUE(run.Exec("click Canvas/HUD/FreeModeMissionPanelNew/StartBtn"));
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 14);
  EXPECT_EQ(PlayerPrefs::GetInt("Mode"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("FreeModetoMission"), 1);
  run.Seconds(0.5);
  EXPECT_EQ(Placements(run, "FreeMode_Pick_Mission_DC_Interstitial"), 1);
  run.Seconds(4);
  EXPECT_EQ(run.Loads("Game Play"), 2);
  EXPECT_EQ(Placements(run, "FreeMode_Pick_Mission_DC_Interstitial"), 1);
  ASSERT_TRUE(run.ui());
  EXPECT_EQ(run.ui()->levelNum, 14);
}

TEST(FreeModeZone, LeavingHidesThePanel) {
  PlaceFreeModeThings({{0, 100, 12}}, {});
  RunLaunch run({{"Mode", 1}});
  run.Seconds(2);
  GameObject* zone = Find("FreeModeMissionZone0");
  run.player()->TriggerStayed(zone);
  run.player()->TriggerStayed(zone);  // every step while inside: one entry
  EXPECT_TRUE(run.ui()->FreeModeMissionPanelNew->activeSelf());
  EXPECT_EQ(ShownIcon(run.ui()->FreeModeMissionPanelIcon), 0);
  run.player()->TriggerLeft(zone);
  EXPECT_FALSE(run.ui()->FreeModeMissionPanelNew->activeSelf());
  // The flag that entering a zone sets is cleared on the way out; left set, it would go on holding
  // back the random offers.
  EXPECT_FALSE(run.ui()->RandomMissionShow);
  EXPECT_FALSE(run.player()->insideMissionZone());
}

// A truck that has just failed in free roaming is on its way back to the start: a mission
// started then would make a second scene change.
TEST(FreeModeZone, AStartWhileAFailureIsPendingIsRefused) {
  PlaceFreeModeThings({{3, 100, 12}}, {});
  RunLaunch run({{"Mode", 1}});
  run.Seconds(2);
  run.player()->TriggerStayed(Find("FreeModeMissionZone3"));
  // The order matters: the panel must be open before the failure, so that its start button can
  // still be pressed while the reload is pending.
  run.player()->FailOver();
  // The click itself succeeds. The refusal shows in Mode staying 1 and in the missing placement.
  ASSERT_TRUE(run.Exec("click Canvas/HUD/FreeModeMissionPanelNew/StartBtn"));
  EXPECT_EQ(PlayerPrefs::GetInt("Mode"), 1);
  run.Seconds(3);
  EXPECT_EQ(Placements(run, "FreeMode_Pick_Mission_DC_Interstitial"), 0);
  EXPECT_EQ(run.Loads("Game Play"), 2) << "the failure's reload only";
  EXPECT_EQ(run.ui()->CurrentMode, game::GameMode::Free);
}

TEST(FreeModeList, ADoneMissionShowsRestartGreyIconAndTickAndPlaysAgain) {
  PlaceFreeModeThings({}, {});
  // A launch that is not the first keeps the stored entries.
  RunLaunch run({{"Mode", 1}, {"FreeModeMission0", 0}, {"FreeModeMission2", 1}});
  run.Seconds(1);
  ASSERT_TRUE(run.Exec("click Canvas/HUD/FreeModeMissionsBtn"));
  auto* list = Find("freemodemission")->GetComponent<game::freemodemission>();
  ASSERT_TRUE(list);
  // The list gets two frames after opening before its rows are read.
  run.Frames(2);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Entry 2 is the only one stored as done. It swaps Start for Restart, shows the tick and turns
    // its icon grey, while the other four stay white.
    bool done = i == 2;
    EXPECT_EQ(list->StartBtns[i]->activeSelf(), !done);
    EXPECT_EQ(list->RestartBtns[i]->activeSelf(), done);
    EXPECT_EQ(list->Tick[i]->activeSelf(), done);
    EXPECT_EQ(list->Icons[i]->color(), done ? (engine::Color{0.5f, 0.5f, 0.5f, 1}) : engine::Color::white());
  }
  ASSERT_TRUE(run.Exec("click Canvas/HUD/freemodemission/Box/Mission2/Restart"));
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 14);
  // Unlike an accepted random offer, the list stores its entry number, and that is the entry a
  // later completion marks.
  EXPECT_EQ(PlayerPrefs::GetInt("FreeModeMissionNo"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Mode"), 0);
  run.Seconds(0.5);
  EXPECT_EQ(Placements(run, "FreeMode_Pick_Mission_DC_Interstitial"), 1);
}

// A completed free-mode mission: paid on the spot, once; the list entry last used is marked.
TEST(FreeModeReward, PaysTheLevelsEarningAndTheCoinsOnceAndGoesBackToFreeRoaming) {
  PlaceFreeModeThings({}, {});
  // The level played and the stored list entry are chosen separately, so that the checks can tell
  // which of the two gets marked as done.
  RunLaunch run({{"Mode", 0},
                 {"CurrentLevel", 8},
                 {"FreeModetoMission", 1},
                 {"FreeModeMissionNo", 4},
                 {"TotalEarning", 1000}});
  run.UntilDriving();
  run.data()->GPCoinsGetSet(120);
  game::levelscript::instance->GameCompleteFun();
  // Level 8 earns 4000 and the coins add 120, which takes the total from 1000 to 5120.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 1000 + 4120);
  EXPECT_EQ(PlayerPrefs::GetInt("FreeModeMission4"), 1) << "the entry last used, not the level played";
  EXPECT_EQ(PlayerPrefs::GetInt("FreeModeMission0"), 0);
  EXPECT_TRUE(run.ui()->CoinsAnimFreeModeReward->activeSelf());
  EXPECT_TRUE(run.ui()->FreeModeRewardPartical->activeSelf());
  // Kept as a baseline: the later check asks only that this number does not grow, not how many
  // events one completion records.
  int completes = Analytics(run, "Mode_FreeMode_Complete_Level_8");
  EXPECT_GT(completes, 0);

  // The truck hits something fatal while the completion is shown.
  run.Seconds(1);
  run.player()->FailOver();
  run.ui()->deadDely = true;
  // A second outcome after the truck's failure. It may neither pay again, nor report again, nor
  // turn the completion into a failure.
  game::levelscript::instance->GameCompleteFun();
  // 3.3 s after the completion the stored mode is already back to free roaming, but the scene has
  // not reloaded; that follows within the next 0.3 s.
  run.Seconds(2.3);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 5120) << "paid once";
  EXPECT_EQ(Analytics(run, "Mode_FreeMode_Complete_Level_8"), completes);
  EXPECT_EQ(Analytics(run, "Mode_FreeMode_Failed_Level_8"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Mode"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("FreeModetoMission"), 0);
  EXPECT_EQ(run.Loads("Game Play"), 1);
  run.Seconds(0.3);
  EXPECT_EQ(run.Loads("Game Play"), 2) << "free roaming 0.5 s after the outcome";
  EXPECT_EQ(run.Loads("Game Over"), 0);
  run.Seconds(2);
  EXPECT_EQ(run.ui()->CurrentMode, game::GameMode::Free);
}

TEST(FreeModeReward, AFailedMissionPaysNothingAndReportsItsFailure) {
  PlaceFreeModeThings({}, {});
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 13}, {"FreeModetoMission", 1}, {"TotalEarning", 50}});
  run.UntilDriving();
  run.player()->FailOver();
  // The failure is reported within 2.1 s, and the reload has followed by 2.35 s. Free roaming
  // comes back sooner than after a completion, which waits 0.5 s instead of 0.2 s.
  run.Seconds(2.1);
  EXPECT_GT(Analytics(run, "Mode_FreeMode_Failed_Level_13"), 0);
  run.Seconds(0.25);
  EXPECT_EQ(run.Loads("Game Play"), 2) << "free roaming 0.2 s after the outcome";
  EXPECT_EQ(run.Loads("Game Over"), 0);
  // The stored 50 is neither raised nor reduced by the failure.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 50);
  // The sum checks two entries at once: as the entries are 0 or 1, a total of 0 means that neither
  // was marked as done.
  EXPECT_EQ(PlayerPrefs::GetInt("FreeModeMission0") + PlayerPrefs::GetInt("FreeModeMission1"), 0);
}

}  // namespace
}  // namespace freemodetest
