/*
 * Drives the garage screen inside a launched game and checks browsing, locks, buying, video
 * unlocks, card vehicles, celebrations and the turntable camera. A test writes ownership, counters
 * or indexes through the prefs or the cached state, opens the garage, then clicks widgets by path
 * or calls the screen's handlers directly. Results are read back from the widgets, from the stored
 * keys and from the trace records of sounds, placements and pref writes. Ownership has to be
 * written before the garage opens, and timed effects need the clock moved on with Seconds before
 * they can be seen.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/prefs.h"
#include "game/menus/CamRotate.h"
#include "game/menus/menu_fixture.h"

namespace {

using engine::PlayerPrefs;
using menutest::kTankerUI;
using menutest::kTruckUI;

// The owned keys and object names count vehicles from 1, while the screen's indexes and the video
// counters count from 0: truck 4 is index 3, key Vehicle4, counter TruckVideoNum3.
class Garage : public menutest::MenuFixture {
 protected:
  // This plain launch has no network. Tests that need adverts drop this runner and launch again
  // online.
  void SetUp() override { Launch(); }
  void Own(int truckNumber, bool owned) {
    PlayerPrefs::SetInt("Vehicle" + std::to_string(truckNumber), owned ? 1 : 0);
  }
  void OwnTanker(int number, bool owned) {
    PlayerPrefs::SetInt("Tanker" + std::to_string(number), owned ? 1 : 0);
  }
  // Takes a 0-based index. It is stored first because the garage chooses its truck while opening,
  // so calling this again in one run moves the screen to another truck.
  void ShowTruck(int index) {
    Data()->ActiveCheckGetSet(index);
    OpenGarage();
  }
  std::string T(const char* child) { return std::string(kTruckUI) + "/" + child; }
  std::string K(const char* child) { return std::string(kTankerUI) + "/" + child; }
};

TEST_F(Garage, LockStateOfEveryTruckOwnedAndNot) {
  // Both counters stay below five, since five cards would turn the vehicle into an owned one and
  // spoil the locked half of the loop.
  PlayerPrefs::SetInt("Truck9Count", 2);
  PlayerPrefs::SetInt("Truck10Count", 4);
  // Each truck gets a different count, so a label showing a neighbour's counter is caught.
  for (int i = 0; i < 10; ++i)
    PlayerPrefs::SetInt("TruckVideoNum" + std::to_string(i), i + 1);
  for (int index = 0; index < 10; ++index)
    for (bool owned : {true, false}) {
      SCOPED_TRACE("truck " + std::to_string(index + 1) + (owned ? " owned" : " locked"));
      Own(index + 1, owned);
      ShowTruck(index);
      EXPECT_EQ(Text(T("Counter")), std::to_string(index + 1) + " / 10");
      EXPECT_EQ(Vs()->isLocked_Player, !owned);
      EXPECT_EQ(Active(T("Select")), owned);
      EXPECT_EQ(Active(T("Lock")), !owned);
      // Indexes 8 and 9 are the card trucks: locked, they show a card counter and neither a price
      // nor a coin or video offer.
      bool buyable = !owned && index < 8;
      // Among the buyable trucks the main offer alternates: index 0 shows the coin button, index 1
      // the video button, index 2 coins again.
      EXPECT_EQ(Active(T("GetItNow")), buyable && index % 2 == 0);
      EXPECT_EQ(Active(T("WatchVideo")), buyable && index % 2 == 1);
      EXPECT_EQ(Active(T("Price")), buyable);
      EXPECT_EQ(Active(T("CardTruck9")), !owned && index == 8);
      EXPECT_EQ(Active(T("CardTruck10")), !owned && index == 9);
      if (buyable) {
        EXPECT_EQ(Text(T("Price/Text")), std::to_string(Vs()->playerPrice[static_cast<size_t>(index)]));
        // The label is checked on every buyable truck, also on the even indexes where the button
        // itself is hidden.
        EXPECT_EQ(Text(T("WatchVideo")), std::to_string(index + 1) + " VIDEO");
      }
      if (!owned && index == 8) {
        EXPECT_EQ(Text(T("CardTruck9/Counter")), "2/5");
      }
      if (!owned && index == 9) {
        EXPECT_EQ(Text(T("CardTruck10/Counter")), "4/5");
      }
    }
}

// Five cards own their vehicle even when the unlock sequence that stores it was cut short.
TEST_F(Garage, FiveCardsOwnTheirVehicleEvenIfTheUnlockWasCutShort) {
  // Truck 10 has its five cards but a zero owned flag. Tanker 5, one card short, is the
  // counterexample that must stay locked.
  PlayerPrefs::SetInt("Truck10Count", 5);
  Own(10, false);
  PlayerPrefs::SetInt("Tanker5Count", 4);
  OwnTanker(5, false);
  ShowTruck(9);
  // Opening the garage writes the missing flag to the prefs, so the repair outlasts this visit.
  EXPECT_EQ(PlayerPrefs::GetInt("Vehicle10"), 1);
  EXPECT_TRUE(Active(T("Select")));
  EXPECT_FALSE(Active(T("CardTruck10")));
  EXPECT_EQ(PlayerPrefs::GetInt("Tanker5"), 0) << "four cards are not enough";
}

TEST_F(Garage, ArrowsStopAtTheFirstAndLastTruck) {
  ShowTruck(0);
  // Looks the button up at every call, so it reports the state after the latest move.
  auto interactable = [&](const char* arrow) {
    return Find(T(arrow))->GetComponent<engine::Button>()->interactable();
  };
  EXPECT_FALSE(interactable("Left"));
  EXPECT_TRUE(interactable("Right"));
  // A disabled arrow is not clickable, and the handler itself keeps the index in range.
  runner_->Exec(std::string("click? ") + T("Left"));
  // The "click?" form tolerates a miss and leaves the reason to be read here, where a plain click
  // is expected to land.
  EXPECT_EQ(LastClick(), "not-interactable");
  // Calling the handler skips the disabled button, so the index is held by the handler's own
  // limit.
  Vs()->LeftFun();
  EXPECT_EQ(Vs()->activeObjectIdx, 0);
  // Nine steps lead from index 0 to index 9, the last truck.
  for (int i = 1; i < 10; ++i)
    Click(T("Right"));
  EXPECT_EQ(Vs()->activeObjectIdx, 9);
  EXPECT_EQ(Text(T("Counter")), "10 / 10");
  EXPECT_TRUE(interactable("Left"));
  EXPECT_FALSE(interactable("Right"));
  Vs()->RightFun();
  EXPECT_EQ(Vs()->activeObjectIdx, 9);
  // Only the shown truck's model is on the turntable.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(Find("VehicleRoot/Truck" + std::to_string(i + 1))->activeSelf(), i == 9) << i;
}

// Tests both sides of the price limit: one coin short must change nothing, and the exact price
// must be enough.
TEST_F(Garage, BuyingAtExactlyThePriceLeavesNothingAndTooFewCoinsWriteNothing) {
  Own(3, false);
  int price = 0;
  ShowTruck(2);
  // The price comes from the open screen, so the test follows a change in the price table.
  price = Vs()->playerPrice[2];
  ASSERT_GT(price, 0);

  Data()->TotalEarningGetSet(price - 1);
  Click(T("GetItNow"));
  ASSERT_TRUE(Active(T("UnlockDialog")));
  EXPECT_EQ(Text(T("UnlockDialog/BuyCoins")), std::to_string(price));
  // Counted after the balance was set, because that write may itself leave a pref record.
  size_t prefsBefore = Records("pref").size();
  Click(T("UnlockDialog/BuyCoins"));
  EXPECT_EQ(Records("pref").size(), prefsBefore);  // not a single key written
  EXPECT_EQ(PlayerPrefs::GetInt("Vehicle3"), 0);
  EXPECT_EQ(Data()->TotalEarningGetSet(), price - 1);
  EXPECT_TRUE(Vs()->isLocked_Player);

  // The refused purchase left the dialog open, so the same button is pressed again with only the
  // balance changed.
  Data()->TotalEarningGetSet(price);
  Click(T("UnlockDialog/BuyCoins"));
  EXPECT_EQ(PlayerPrefs::GetInt("Vehicle3"), 1);
  EXPECT_EQ(Data()->TotalEarningGetSet(), 0);
  // The default of -1 tells a stored zero from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning", -1), 0);
  EXPECT_EQ(Text("Canvas/GaragePanel/Coins/Text"), "0");
  EXPECT_FALSE(Vs()->isLocked_Player);
  // The celebration hides the truck controls for a little over five seconds.
  Seconds(0.2);
  EXPECT_FALSE(Active(kTruckUI));
  EXPECT_TRUE(Active("Canvas/GaragePanel/UnlockCelebration"));
  // The camera spins at 200 during the celebration and must be back at 2 afterwards, at 5.2
  // seconds in all.
  EXPECT_FLOAT_EQ(Find("Main Camera")->GetComponent<game::CamRotate>()->cameraRotateSpeed, 200);
  Seconds(5.0);
  EXPECT_TRUE(Active(kTruckUI));
  EXPECT_FALSE(Active("Canvas/GaragePanel/UnlockCelebration"));
  EXPECT_TRUE(Active(T("Select")));
  EXPECT_FALSE(Active(T("Lock")));
  EXPECT_FLOAT_EQ(Find("Main Camera")->GetComponent<game::CamRotate>()->cameraRotateSpeed, 2);
}

TEST_F(Garage, TheCardVehiclesRefuseCoinsAndVideosWhateverButtonIsReached) {
  Own(9, false);
  OwnTanker(5, false);
  // With a million coins, a refusal cannot come from a lack of money.
  Data()->TotalEarningGetSet(1000000);
  ShowTruck(8);
  // The handlers are called directly because the card truck shows no coin or video button to
  // click.
  Vs()->GetItNowBtnFunction();
  EXPECT_FALSE(Active(T("UnlockDialog")));
  Vs()->Buy_Player();
  Vs()->OnVideoUnlockFunction();
  EXPECT_EQ(PlayerPrefs::GetInt("Vehicle9"), 0);
  // The argument is a 0-based index, so 4 selects tanker 5. The purchase below acts on the
  // selected tanker.
  Vs()->TankerSelectedBtn(4);
  Vs()->Buy_Tanker();
  Vs()->OnVideoUnlockFunctionTanker();
  EXPECT_EQ(PlayerPrefs::GetInt("Tanker5"), 0);
  EXPECT_EQ(Data()->TotalEarningGetSet(), 1000000);
}

TEST_F(Garage, BrowsingHidesAnOpenUnlockDialog) {
  Own(1, true);
  Own(3, false);
  ShowTruck(2);
  Click(T("GetItNow"));
  ASSERT_TRUE(Active(T("UnlockDialog")));
  Click(T("Right"));
  EXPECT_FALSE(Active(T("UnlockDialog")));
}

TEST_F(Garage, TruckTensBarsShowTheStoredValues) {
  ShowTruck(9);
  // The bars fill over time, so the values are read after 0.6 seconds.
  Seconds(0.6);
  for (int i = 0; i < 4; ++i) {
    std::string expected = i == 3 ? "99%" : "95%";
    EXPECT_EQ(Text(T(("Specs/Value" + std::to_string(i + 1)).c_str())), expected) << i;
    EXPECT_EQ(Text(T(("UnlockDialog/Value" + std::to_string(i + 1)).c_str())), expected) << i;
    EXPECT_FLOAT_EQ(Vs()->specBars[static_cast<size_t>(i)]->fillAmount(), i == 3 ? 0.99f : 0.95f);
  }
  // As a float, 0.95 lies slightly below its decimal value, and cutting the exact product
  // 94.9999988 down to a whole number would give 94%.
  EXPECT_EQ(game::VehicleSelection::SpecPercent(0.95f), "95%");
  // Browsing away and back ends on the new truck's numbers.
  Vs()->LeftFun();
  // No time passes between the two moves, so the first bar animation is overtaken by the second
  // and must not leave its numbers behind.
  Vs()->RightFun();
  Seconds(0.6);
  EXPECT_EQ(Text(T("Specs/Value4")), "99%");
}

TEST_F(Garage, AnUnownedTankerCanBeHighlightedAndPlayStoresIt) {
  OwnTanker(3, false);
  ShowTruck(0);
  Click(T("Select"));
  EXPECT_FALSE(Active(kTruckUI));
  ASSERT_TRUE(Active(kTankerUI));
  // CurrentVehicle counts from 1, so the first truck is stored as 1 although its activecheck index
  // is 0.
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentVehicle"), 1);
  Click(K("Tankers/Tanker3"));
  EXPECT_TRUE(Active(K("Tankers/Tanker3/Hover")));
  EXPECT_FALSE(Active(K("Tankers/Tanker1/Hover")));
  EXPECT_TRUE(Active(K("Tankers/Tanker3/Lock")));
  EXPECT_FALSE(Active(K("Tankers/Tanker1/Lock")));
  EXPECT_FALSE(Active(K("Select")));
  EXPECT_TRUE(Active(K("BuyCoins")));
  EXPECT_TRUE(Active(K("WatchVideo")));
  EXPECT_EQ(Text(K("BuyCoins")), std::to_string(Vs()->TankerPrice[2]));
  EXPECT_TRUE(Find("VehicleRoot/Tanker3")->activeSelf());
  EXPECT_FALSE(Find("VehicleRoot/Truck1")->activeSelf());
  // Remembering the record count makes the first entry below the first placement that Play caused.
  size_t before = Records("placement").size();
  Click("Canvas/GaragePanel/Play");
  Seconds(0.1);
  EXPECT_EQ(Scene(), "ModeSelection");
  // Both tanker keys hold the 0-based index: tanker 3 is stored as 2, even though it is not owned.
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentTanker", -1), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("activecheckTanker", -1), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentVehicle", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("activecheck", -1), 0);
  auto ops = PlacementOps(before);
  ASSERT_GE(ops.size(), 1u);
  EXPECT_EQ(ops[0], "GarageSelection_Interstitial_Ad");
}

// Unlike an unowned tanker, a locked truck stops Play altogether, without a scene change or even a
// click sound.
TEST_F(Garage, PlayOnALockedTruckDoesNothing) {
  Own(2, false);
  ShowTruck(1);
  // Lets the screen settle, so that sounds from opening it are not counted against the button.
  Seconds(0.2);
  size_t sounds = Records("sound").size();
  Click("Canvas/GaragePanel/Play");
  Seconds(0.1);
  EXPECT_EQ(Scene(), "Vehicle Selection");
  EXPECT_EQ(Records("sound").size(), sounds);
}

// Back undoes one level at a time: tankers to trucks, then trucks to the menu. The escape key
// takes the same route as the button.
TEST_F(Garage, BackReturnsFromTheTankersThenToTheMenu) {
  ShowTruck(0);
  Click(T("Select"));
  Click("Canvas/GaragePanel/Back");
  EXPECT_TRUE(Active(kTruckUI));
  EXPECT_FALSE(Active(kTankerUI));
  EXPECT_TRUE(Find("VehicleRoot/Truck1")->activeSelf());
  Exec("key escape");
  Seconds(0.1);
  EXPECT_EQ(Data()->CheckMenuOrVehicleSelcGetSet(), 0);
  EXPECT_TRUE(Active("Canvas/MainMenuPanel"));
  EXPECT_FALSE(Active("Canvas/GaragePanel"));
}

TEST_F(Garage, DamagedStoredIndexesStillNameAVehicle) {
  struct Case {
    int truck, tanker;
  };
  // The pairs lie far past the end, below zero and exactly one past the end; valid indexes are 0
  // to 9 for trucks and 0 to 4 for tankers.
  for (Case c : {Case{57, 9}, Case{-3, -8}, Case{10, 5}}) {
    SCOPED_TRACE(std::to_string(c.truck) + ", " + std::to_string(c.tanker));
    Data()->ActiveCheckGetSet(c.truck);
    Data()->ActiveCheckTankerGetSet(c.tanker);
    OpenGarage();
    Seconds(0.6);
    int truck = Vs()->activeObjectIdx;
    EXPECT_GE(truck, 0);
    EXPECT_LE(truck, 9);
    EXPECT_TRUE(Find("VehicleRoot/Truck" + std::to_string(truck + 1))->activeSelf());
    // The tanker index is checked once its panel has been opened.
    Vs()->TankerPanelOnFunc();
    EXPECT_GE(Vs()->activeObjectIdxforTanker, 0);
    EXPECT_LE(Vs()->activeObjectIdxforTanker, 4);
  }
  // A gift index from a damaged store celebrates a real truck.
  Data()->NowCurrentUnlockVehicleGetSet(99);
  // The value 1 asks the garage for a celebration when it opens; the selection value below is 0
  // for a truck and 1 for a tanker.
  Data()->CheckUnlockInGameOverGetSet(1);
  Data()->SelectionTruckOrTankerGetSet(0);
  OpenGarage();
  Seconds(1.2);
  // Index 99 ends on 9, the last truck.
  EXPECT_EQ(Vs()->activeObjectIdx, 9);
}

TEST_F(Garage, AVideoCounterOfThreeNeedsThreeVideos) {
  // The offline game is destroyed before the online one starts, and the prefs are written after
  // the relaunch.
  runner_.reset();
  Launch(/*online=*/true);
  Own(4, false);
  PlayerPrefs::SetInt("TruckVideoNum3", 3);
  ShowTruck(3);
  Exec("ads watch");
  EXPECT_EQ(Text(T("WatchVideo")), "3 VIDEO");
  // Each finished video takes one off the counter, 3 to 2 to 1, and the truck stays locked until
  // the last one.
  for (int expected : {2, 1}) {
    Click(T("WatchVideo"));
    Seconds(0.1);
    EXPECT_EQ(PlayerPrefs::GetInt("TruckVideoNum3"), expected);
    EXPECT_EQ(Text(T("WatchVideo")), std::to_string(expected) + " VIDEO");
    EXPECT_EQ(Text(T("UnlockDialog/WatchVideo")), std::to_string(expected) + " VIDEO");
    EXPECT_EQ(PlayerPrefs::GetInt("Vehicle4"), 0);
  }
  // A video closed early changes nothing.
  Exec("ads close");
  Click(T("WatchVideo"));
  Seconds(0.1);
  EXPECT_EQ(PlayerPrefs::GetInt("TruckVideoNum3"), 1);
  Exec("ads watch");
  Click(T("WatchVideo"));
  Seconds(0.1);
  EXPECT_EQ(PlayerPrefs::GetInt("Vehicle4"), 1);
  EXPECT_FALSE(Vs()->isLocked_Player);
  // Two counted videos, the one closed early and the last one make four requests. The name is
  // matched as traced, including the space inside it.
  EXPECT_EQ(Count("placement", "placement", "Vehicle_Selection_WatchVideo _Unlock_Truck_DC_Rewarded"), 4);
}

TEST_F(Garage, TankerVideosAndCoinsUnlockTankers) {
  runner_.reset();
  Launch(/*online=*/true);
  OwnTanker(2, false);
  OwnTanker(4, false);
  PlayerPrefs::SetInt("TankerVideoNum1", 2);
  ShowTruck(0);
  Click(T("Select"));
  Click(K("Tankers/Tanker2"));
  EXPECT_EQ(Text(K("WatchVideo")), "2 VIDEO");
  Exec("ads watch");
  Click(K("WatchVideo"));
  Seconds(0.1);
  EXPECT_EQ(Text(K("WatchVideo")), "1 VIDEO");
  Click(K("WatchVideo"));
  Seconds(0.1);
  EXPECT_EQ(PlayerPrefs::GetInt("Tanker2"), 1);
  // The tanker controls are hidden while the celebration runs, so the next clicks have to wait for
  // its end.
  Seconds(5.2);
  EXPECT_TRUE(Active(K("Select")));
  EXPECT_FALSE(Active(K("Tankers/Tanker2/Lock")));
  Click(K("Tankers/Tanker4"));
  // The balance equals the price of tanker 4, index 3, so a correct purchase leaves zero.
  Data()->TotalEarningGetSet(Vs()->TankerPrice[3]);
  Click(K("BuyCoins"));
  EXPECT_EQ(PlayerPrefs::GetInt("Tanker4"), 1);
  EXPECT_EQ(Data()->TotalEarningGetSet(), 0);
  Seconds(5.2);
  Click(K("Select"));
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentTanker"), 3);
  EXPECT_TRUE(Active(kTruckUI));
}

TEST_F(Garage, OfflineTheVideoButtonsOnlyClick) {
  Own(2, false);
  ShowTruck(1);
  // Both counts are taken after the garage opened, so only the effects of the click are compared:
  // no placement and exactly one click sound.
  size_t placements = Records("placement").size();
  int clicks = Count("sound", "clip", "ClickSound");
  Click(T("WatchVideo"));
  EXPECT_EQ(Records("placement").size(), placements);
  EXPECT_EQ(Count("sound", "clip", "ClickSound"), clicks + 1);
}

// The results screen gave a vehicle; the garage shows and celebrates that one.
TEST_F(Garage, TheResultsHandOffCelebratesTheVehicleItNames) {
  Own(5, true);
  // The stored index names truck 1, so ending on truck 5 can only come from the hand-off.
  Data()->ActiveCheckGetSet(0);
  Data()->NowCurrentUnlockVehicleGetSet(4);
  Data()->SelectionTruckOrTankerGetSet(0);
  Data()->CheckUnlockInGameOverGetSet(1);
  OpenGarage();
  // The request is cleared as the garage opens, so it does not repeat on the next visit.
  EXPECT_EQ(Data()->CheckUnlockInGameOverGetSet(), 0);
  // The truck controls are already hidden at 0.7 seconds; the named truck is checked at 1.2.
  Seconds(0.7);
  EXPECT_FALSE(Active(kTruckUI));
  Seconds(0.5);
  EXPECT_EQ(Vs()->activeObjectIdx, 4);
  EXPECT_EQ(Text(T("Counter")), "5 / 10");
  EXPECT_TRUE(Find("VehicleRoot/Truck5")->activeSelf());
  EXPECT_TRUE(Active("Canvas/GaragePanel/UnlockCelebration"));
  Seconds(5.2);
  EXPECT_TRUE(Active(kTruckUI));
  EXPECT_TRUE(Active(T("Select")));

  // The same run then takes a tanker hand-off, which shows that the first celebration left nothing
  // behind to block a second.
  OwnTanker(3, true);
  Data()->NowCurrentUnlockTankerGetSet(2);
  Data()->SelectionTruckOrTankerGetSet(1);
  Data()->CheckUnlockInGameOverGetSet(1);
  OpenGarage();
  Seconds(0.8);
  EXPECT_EQ(Vs()->activeObjectIdxforTanker, 2);
  EXPECT_TRUE(Find("VehicleRoot/Tanker3")->activeSelf());
  EXPECT_FALSE(Active(kTankerUI));  // hidden while it celebrates
  EXPECT_TRUE(Active("Canvas/GaragePanel/UnlockCelebration"));
  Seconds(5.2);
  EXPECT_TRUE(Active(kTankerUI));
  EXPECT_TRUE(Active(K("Tankers/Tanker3/Hover")));
}

TEST_F(Garage, TheCameraTurnsSlowlyAloneAndFollowsOneFinger) {
  ShowTruck(0);
  auto* orbit = Find("Main Camera")->GetComponent<game::CamRotate>();
  Seconds(3);
  // Idle: eases to speed x 0.02 degrees a frame.
  EXPECT_NEAR(orbit->angle(), 5 * 0.02f, 0.01f);
  Exec("touch 900 500 down");
  // Thirty steps of 40 pixels take the finger from x 900 to x 2100, where it is lifted.
  for (int i = 0; i < 30; ++i)
    Exec("touch " + std::to_string(900 + 40 * (i + 1)) + " 500 move");
  // A fast drag is clamped to 2 units a frame: the turn eases toward 10 degrees.
  EXPECT_GT(orbit->angle(), 5.0f);
  // The limit is the speed of 5 times the clamp of 2 units.
  EXPECT_LE(orbit->angle(), 10.0f);
  Exec("touch 2100 500 up");
}

}  // namespace
