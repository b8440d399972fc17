/*
 * Plays the main menu in a launched game: its balance, the play button, free coins, the exit
 * dialog, daily rewards, rating, privacy and the coin test widget. A test launches the game with
 * the network and advert options it needs, acts by clicks or runner commands, and reads widgets,
 * stored prefs and trace records. Reopening the menu within one launch separates what happens once
 * per launch from what happens on each visit.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/application.h"
#include "engine/prefs/prefs.h"
#include "game/menus/CamRotate.h"
#include "game/menus/CurrencyManager.h"
#include "game/menus/menu_fixture.h"

namespace {

using engine::PlayerPrefs;

// There is no shared set-up here, because the tests launch with different options.
class MainMenu : public menutest::MenuFixture {};

constexpr const char* kMenu = "Canvas/MainMenuPanel";
std::string M(const char* child) {
  return std::string(kMenu) + "/" + child;
}

TEST_F(MainMenu, OpensOnTheMenuWithTheBalanceAndOneAppOpenAdPerLaunch) {
  Launch();
  EXPECT_TRUE(Active(kMenu));
  EXPECT_FALSE(Active(menutest::kGarage));
  EXPECT_TRUE(Find("VehicleRoot/MainMenuVehicle")->activeSelf());
  EXPECT_FALSE(Find("Main Camera")->GetComponent<game::CamRotate>()->enabled());
  EXPECT_EQ(Count("placement", "op", "ShowAppOpenAd"), 1);
  EXPECT_EQ(Count("placement", "op", "Show_MainMenuScreen_Banner_Ad"), 1);
  Data()->TotalEarningGetSet(1234);
  // A second visit in the same launch reads the balance again and asks for its banner again, but
  // the app-open advert stays at one.
  Open(false);
  EXPECT_EQ(Text(M("Coins/Text")), "1234");
  EXPECT_EQ(Count("placement", "op", "ShowAppOpenAd"), 1);
  EXPECT_EQ(Count("placement", "op", "Show_MainMenuScreen_Banner_Ad"), 2);
}

TEST_F(MainMenu, TheFirstPlayRoamsInFreeModeAndTheNextOpensTheGarage) {
  Launch();
  Hub()->Menu_To_Gameplay_Loop = true;
  // Stores a truck, a tanker and a mode other than the expected ones, so the reset done by the
  // first play becomes visible.
  Data()->ActiveCheckGetSet(6);
  Data()->CurrentTankerGetSet(3);
  Data()->ModeGetSet(0);
  Click(M("Play"));
  Seconds(0.1);
  EXPECT_EQ(Scene(), "Game Play");
  // The first play goes back to the first truck, stored as number 1 and index 0, and to the first
  // tanker at index 0. The default of -1 keeps a missing key from passing as zero.
  for (auto [key, value] : {std::pair{"FirstTimeGoToGameplay", 1},
                            {"CurrentVehicle", 1},
                            {"activecheck", 0},
                            {"CurrentTanker", 0},
                            {"activecheckTanker", 0},
                            {"Mode", 1},
                            {"UnLockLevel", 1},
                            {"CurrentLevel", 1}})
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
  EXPECT_EQ(Count("placement", "op", "MainMenuPlay_Interstitial_Ad"), 1);

  Open(false);
  // The switch is on again, so the garage opens because of the stored first play and not because
  // the loop is off.
  Hub()->Menu_To_Gameplay_Loop = true;
  Click(M("Play"));
  Seconds(0.1);
  EXPECT_EQ(Scene(), "Vehicle Selection");
  EXPECT_TRUE(Active(menutest::kGarage));
  EXPECT_EQ(Data()->CheckMenuOrVehicleSelcGetSet(), 1);
}

TEST_F(MainMenu, WithTheLoopOffEveryPlayOpensTheGarage) {
  Launch();
  Hub()->Menu_To_Gameplay_Loop = false;
  Click(M("Play"));
  Seconds(0.1);
  EXPECT_TRUE(Active(menutest::kGarage));
  // The first play is recorded even when it leads to the garage.
  EXPECT_EQ(PlayerPrefs::GetInt("FirstTimeGoToGameplay"), 1);
}

TEST_F(MainMenu, FreeCoinsAreExactly300PerWatchedVideoAndNothingOffline) {
  Launch(/*online=*/true);
  Seconds(2);  // the networks initialise and load their first videos
  Data()->TotalEarningGetSet(0);
  Exec("ads watch");
  // The expected values are running totals: two videos of 300 coins each give 300, then 600.
  for (int expected : {300, 600}) {
    Click(M("FreeCoins"));
    Seconds(0.7);  // the video
    EXPECT_EQ(Data()->TotalEarningGetSet(), expected);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), expected);
    EXPECT_EQ(Text(M("Coins/Text")), std::to_string(expected));
    EXPECT_TRUE(Active("Canvas/CoinsEffect")) << "the coins fly while they are credited";
    Seconds(1);
  }
  // A video closed early pays nothing, so the balance stays at 600.
  Exec("ads close");
  Click(M("FreeCoins"));
  Seconds(0.1);
  EXPECT_EQ(Data()->TotalEarningGetSet(), 600);
  Exec("net offline");
  // Videos would again be watched to the end, which leaves the missing network as the only reason
  // for no reward.
  Exec("ads watch");
  // The unchanged request count shows that the button does not even ask for a video while offline.
  int requests = Count("placement", "op", "FreeCoinsVehicleSelection_Rewarded_Ad");
  Click(M("FreeCoins"));
  Seconds(0.1);
  EXPECT_EQ(Data()->TotalEarningGetSet(), 600);
  EXPECT_EQ(Count("placement", "op", "FreeCoinsVehicleSelection_Rewarded_Ad"), requests);
}

TEST_F(MainMenu, TheBackKeyOpensAndClosesTheExitDialog) {
  Launch();
  Exec("key escape");
  EXPECT_TRUE(Active("Canvas/ExitDialog"));
  Exec("key escape");
  EXPECT_FALSE(Active("Canvas/ExitDialog"));
  // Opened by the Exit button, the dialog still closes with one press of the back key.
  size_t before = Records("placement").size();
  Click(M("Exit"));
  EXPECT_TRUE(Active("Canvas/ExitDialog"));
  // The button asks for the dialog's banner first and the interstitial second; the order matters.
  auto ops = PlacementOps(before);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0], "Show_ExitPanel_SquareBanner_Ad");
  EXPECT_EQ(ops[1], "ExitButton_Interstitial_Ad");
  // The button and the back key must agree on whether the dialog is open, or this press would open
  // it a second time.
  Exec("key escape");
  EXPECT_FALSE(Active("Canvas/ExitDialog"));
  Click(M("Exit"));
  Click("Canvas/ExitDialog/Box/No");
  EXPECT_FALSE(Active("Canvas/ExitDialog"));
  // Declining puts the menu's own banner back in place of the dialog's.
  EXPECT_EQ(PlacementOps().back(), "Show_MainMenuScreen_Banner_Ad");
  Click(M("Exit"));
  Click("Canvas/ExitDialog/Box/Yes");
  // Confirming raises a quit request, which the test can still read.
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(MainMenu, AClaimedCoinPrizeIsCreditedOnce) {
  Launch();
  // A set clock keeps the reward day independent of the real date.
  Exec("clock 2026-12-24T10:00");
  Data()->TotalEarningGetSet(50);
  Click(M("DailyReward"));
  ASSERT_TRUE(Active("Canvas/DailyRewardPanel"));
  EXPECT_EQ(Text("Canvas/DailyRewardPanel/Box/Claim"), "Claim");
  Click("Canvas/DailyRewardPanel/Box/Claim");
  // The starting 50 plus the first day's 100 give 150.
  EXPECT_EQ(Data()->TotalEarningGetSet(), 150);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 150);
  EXPECT_EQ(PlayerPrefs::GetInt("MY_REWARD_KEY"), 100);
  EXPECT_EQ(Text(M("Coins/Text")), "150");
  EXPECT_TRUE(Active("Canvas/DailyRewardPanel/Box/Day1/Tick"));
  EXPECT_EQ(Text("Canvas/DailyRewardPanel/Box/Claim"), "Come back tomorrow");
  // The same day gives nothing more, whichever way it is asked.
  runner_->Exec("click? Canvas/DailyRewardPanel/Box/Claim");
  EXPECT_EQ(LastClick(), "not-interactable");
  EXPECT_EQ(Data()->TotalEarningGetSet(), 150);
  // The single record shows that the refused second claim was not traced as a reward either.
  EXPECT_EQ(Records("dailyreward").size(), 1u);

  // Only 23 hours have passed, so the next prize depends on the calendar day and not on a full 24
  // hours.
  Exec("clock 2026-12-25T09:00");
  Click("Canvas/DailyRewardPanel/Box/Close");
  Click(M("DailyReward"));
  Click("Canvas/DailyRewardPanel/Box/Claim");
  // The second day pays 200: 150 becomes 350, and the reward key, which adds up the claims, goes
  // from 100 to 300.
  EXPECT_EQ(Data()->TotalEarningGetSet(), 350);
  EXPECT_EQ(PlayerPrefs::GetInt("MY_REWARD_KEY"), 300);
}

TEST_F(MainMenu, RatingOpensTheFiveStarPanelUntilRatedAndMoreGamesOpensTheStore) {
  Launch();
  Click(M("RateUs"));
  EXPECT_TRUE(Active("Canvas/RateUs/rateUsBG")) << "before a rating the panel asks";
  // Three stars lead to the thanks button and four to the submit button; changing the choice swaps
  // them.
  Click("Canvas/RateUs/rateUsBG/Box/Star3");
  EXPECT_TRUE(Active("Canvas/RateUs/rateUsBG/Box/ThanksButton"));
  EXPECT_FALSE(Active("Canvas/RateUs/rateUsBG/Box/SubmitButton"));
  Click("Canvas/RateUs/rateUsBG/Box/Star4");
  EXPECT_FALSE(Active("Canvas/RateUs/rateUsBG/Box/ThanksButton"));
  Click("Canvas/RateUs/rateUsBG/Box/SubmitButton");
  EXPECT_FALSE(Active("Canvas/RateUs/rateUsBG"));
  EXPECT_EQ(Data()->RateUsGetSet(), 1);
  Click(M("MoreGames"));
  Click(M("RateUs"));
  EXPECT_FALSE(Active("Canvas/RateUs/rateUsBG")) << "once rated, the store's app opens instead";
  auto urls = Records("url");
  // Submitting, More Games and the second rating click open one address each; choosing three stars
  // opened none.
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_EQ(urls[0]["url"].asString(), "https://play.google.com/store/apps/details?id=***");
  EXPECT_EQ(urls[1]["url"].asString(), "https://play.google.com/store/apps/dev?id=***");
  EXPECT_EQ(urls[2]["url"].asString(), "market://details?id=***");
}

TEST_F(MainMenu, ThePrivacyQuestionComesOnceAndTheSettingsOpen) {
  Launch();  // answers the question of this fresh install
  EXPECT_EQ(PlayerPrefs::GetInt("Privacy", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("GamePlayHandPref", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("PrivacyHandPref", -1), 0);
  // A second visit shows that the stored answer keeps the question away.
  Open(false);
  EXPECT_FALSE(Active("Canvas/PrivacyPanel"));
  Click(M("Privacy"));
  EXPECT_TRUE(Active("Canvas/PrivacyPanel"));
  Click("Canvas/PrivacyPanel/Box/Link");
  EXPECT_EQ(Records("url").back()["url"].asString(), "https://fuelrun.example.com/privacy");
  Click("Canvas/PrivacyPanel/Box/Accept");
  Click(M("Settings"));
  EXPECT_TRUE(Active("Canvas/SettingsPanel"));
  EXPECT_EQ(PlacementOps().back(), "Show_SettingPanel_SquareBanner_Ad");
}

TEST_F(MainMenu, TheCoinWidgetCreditsThroughThePersistentState) {
  // The test panel with the coin widget appears with the test adverts turned on.
  Launch(/*online=*/true, /*testAds=*/true);
  Seconds(2);  // the networks initialise and load their first videos
  ASSERT_TRUE(Active(M("AdTestPanel")));
  game::CurrencyManager* currency = game::CurrencyManager::Instance.get();
  ASSERT_NE(currency, nullptr);
  Data()->TotalEarningGetSet(100);
  // The widget adds 50 to the balance of 100. The write that follows adds 1 and must reach 151; a
  // stale cached value would give 101.
  currency->UpdateCurrencyAmount(50);
  // A later write through the cache keeps the coins the widget added.
  Data()->TotalEarningGetSet(Data()->TotalEarningGetSet() + 1);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 151);
  // The widget's label still shows its own last amount, without the coin added through the cache.
  EXPECT_EQ(Text(M("AdTestPanel/CurrencyText")), "150");
  Exec("ads watch");
  Click(M("AdTestPanel/TestRewardedCallMAX"));
  Seconds(1);  // the video
  Click(M("AdTestPanel/TestRewardedCallAdmob"));
  Seconds(1);
  // Each of the two test videos adds 10 coins to the 151.
  EXPECT_EQ(Data()->TotalEarningGetSet(), 171);
  // Straight to the networks: the hub's placements are not asked.
  EXPECT_EQ(Count("placement", "op", "TestRewardedCallMAX"), 0);
  EXPECT_EQ(Count("ad", "call", "ShowRewardedAd"), 2);
  // A second widget removes itself.
  engine::GameObject::Create("Second")->AddComponent<game::CurrencyManager>();
  // The duplicate needs a moment to go, and its whole game object goes with it.
  Seconds(0.1);
  EXPECT_EQ(game::CurrencyManager::Instance.get(), currency);
  EXPECT_EQ(Find("Second"), nullptr);
}

}  // namespace
