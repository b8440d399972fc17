// The card collection: a world card counts once and for ever, its HUD card flies to the
// vehicle's counter, and the fifth card's unlock sequence gives the vehicle at its end.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "freemode_fixture.h"
#include "game/freemode/CardScript.h"

namespace freemodetest {
namespace {

using engine::PlayerPrefs;
using game::CardScript;

// The lookup has to reach inactive objects: a collected card is switched off, and the tests read
// `activeSelf()` on it afterwards.
GameObject* Card(const std::string& key) {
  return GameObject::FindIncludingInactive(key);
}
// Gives null when the HUD object is missing or has no CardScript. Only the first test asserts on
// that; the others use the result directly, so a renamed HUD card would crash them.
CardScript* HudCard(const char* name) {
  GameObject* go = GameObject::FindIncludingInactive(std::string("Canvas/HUD/") + name);
  return go ? go->GetComponent<CardScript>() : nullptr;
}
// Cards are placed 1.5 s into free roaming.
void UntilCardsPlaced(RunLaunch& run) {
  run.UntilDriving();
  // With cards placed at 1.5 s, 1.2 s is enough only because `UntilDriving` has already used up at
  // least 0.3 s of free roaming.
  run.Seconds(1.2);
}

TEST(CardCollection, TheThirdCardOfTruckNineCountsFliesAndLands) {
  // The world's things are set before the launch in every test here, so that they are there when
  // the scene builds itself.
  PlaceFreeModeThings({}, {{9, "Card9_c", 160}});
  // Two cards are already stored, so this pick-up is the third: the count goes from 2 to 3, the
  // card reads "03" and 5 - 3 leaves "2 LEFT".
  RunLaunch run({{"Mode", 1}, {"Truck9Count", 2}});
  UntilCardsPlaced(run);
  CardScript* hud = HudCard("Truck9Card");
  ASSERT_TRUE(hud);
  EXPECT_TRUE(hud->CollectCounterCard->gameObject()->activeSelf()) << "free mode shows the counters";
  EXPECT_EQ(hud->CollectCounterText->text(), "2");
  ASSERT_TRUE(run.Exec("autodrive Card9_c 120"));
  EXPECT_EQ(PlayerPrefs::GetInt("Truck9Count"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Card9_c"), 1);
  EXPECT_FALSE(Card("Card9_c")->activeSelf());
  EXPECT_EQ(hud->CardCurrentCounterText->text(), "03");
  EXPECT_EQ(hud->CardRemainCounterText->text(), "2 LEFT TO UNLOCK!");
  run.Seconds(1.1);
  EXPECT_NEAR(hud->transform()->localScale().x, 1, 0.01) << "grown at the centre";
  EXPECT_NEAR(hud->rectTransform->localPosition().x, 0, 1);
  // The stored count is already 3 here. Saving happens at the touch and only the visible counter
  // waits for the flight, so leaving midway loses no card.
  EXPECT_EQ(hud->CollectCounterText->text(), "2") << "the counter changes when the card lands";
  // 1.1 + 2.1 puts this 3.2 s after the touch, when the flight is over and the HUD card is back at
  // its parking place.
  run.Seconds(2.1);
  EXPECT_EQ(hud->CollectCounterText->text(), "3");
  EXPECT_EQ(hud->rectTransform->localPosition(), CardScript::kParked);
  EXPECT_EQ(PlayerPrefs::GetInt("Vehicle9"), 0);
}

// What a pick-up does with a card, by who touches it and what it is.
TEST(CardCollection, ACardCountsOnceAndOnlyTowardItsVehicle) {
  // Number 15 counts toward Tanker5 and 10 toward Truck10, while 7 has no counter among those
  // checked below.
  PlaceFreeModeThings({}, {{15, "Card15_a", 300}, {7, "CardOdd", 320}, {10, "Card10_a", 340}});
  RunLaunch run({{"Mode", 1}});
  UntilCardsPlaced(run);
  game::PlayerScript* player = run.player();
  // The truck and its tanker touch the same card in one step.
  player->TriggerEntered(Card("Card15_a"));
  player->TriggerEntered(Card("Card15_a"));
  EXPECT_EQ(PlayerPrefs::GetInt("Tanker5Count"), 1);
  EXPECT_EQ(HudCard("Tanker5Card")->CardCurrentCounterText->text(), "01");
  player->TriggerEntered(Card("CardOdd"));
  EXPECT_EQ(PlayerPrefs::GetInt("CardOdd"), 1) << "collected all the same";
  EXPECT_FALSE(Card("CardOdd")->activeSelf());
  for (const char* key : {"Truck9Count", "Truck10Count"})
    EXPECT_EQ(PlayerPrefs::GetInt(key), 0) << key;
  // Still the 1 from the doubled touch: the odd card added nothing to the tanker either.
  EXPECT_EQ(PlayerPrefs::GetInt("Tanker5Count"), 1);
}

TEST(CardCollection, ASecondCardDuringTheFlightTakesOverTheCard) {
  PlaceFreeModeThings({}, {{10, "Card10_a", 300}, {10, "Card10_b", 320}});
  RunLaunch run({{"Mode", 1}});
  UntilCardsPlaced(run);
  CardScript* hud = HudCard("Truck10Card");
  run.player()->TriggerEntered(Card("Card10_a"));
  run.Seconds(1.5);
  // The second card comes 1.5 s into the first one's flight, before it has landed, and both use
  // the same HUD object.
  run.player()->TriggerEntered(Card("Card10_b"));
  EXPECT_EQ(hud->CardCurrentCounterText->text(), "02");
  // Where the first card would have landed, the second is still on show.
  run.Seconds(1.7);
  // At 1.5 + 1.7 = 3.2 s the first flight would be over, but the second is only 1.7 s old, so the
  // card must not be parked yet.
  EXPECT_NE(hud->rectTransform->localPosition(), CardScript::kParked);
  EXPECT_NEAR(hud->transform()->localScale().x, 1, 0.01);
  EXPECT_EQ(hud->CollectCounterText->text(), "0");
  run.Seconds(1.5);
  EXPECT_EQ(hud->rectTransform->localPosition(), CardScript::kParked);
  // The counter goes from "0" straight to "2", 3.2 s after the second touch: the flight that was
  // replaced never writes its own "1".
  EXPECT_EQ(hud->CollectCounterText->text(), "2");
}

TEST(CardCollection, ACardBehindTheCameraRisesFromTheBottomEdge) {
  PlaceFreeModeThings({}, {{9, "Card9_back", -35}});
  RunLaunch run({{"Mode", 1}});
  UntilCardsPlaced(run);
  CardScript* hud = HudCard("Truck9Card");
  // No time passes between the touch and the check, since the flight would move the card away from
  // its starting point.
  run.player()->TriggerEntered(Card("Card9_back"));
  engine::Vector2 size = engine::Canvas::RootOf(hud->gameObject())->size();
  EXPECT_EQ(hud->rectTransform->anchoredPosition(), (engine::Vector2{0, -size.y / 2}));
}

TEST(CardCollection, TheFifthCardOwnsTheVehicleOnlyAtTheEndOfTheSequence) {
  PlaceFreeModeThings({}, {{15, "Card15_e", 300}});
  // Four stored cards make this one the fifth, which starts the unlock sequence.
  RunLaunch run({{"Mode", 1}, {"Tanker5Count", 4}});
  UntilCardsPlaced(run);
  CardScript* hud = HudCard("Tanker5Card");
  run.player()->TriggerEntered(Card("Card15_e"));
  EXPECT_EQ(hud->CardRemainCounterText->text(), "0 LEFT TO UNLOCK!");
  EXPECT_TRUE(hud->unlockRunning());
  // 2.45 s and then 2.55 s after the touch bracket the moment the unlock panel opens.
  run.Seconds(2.45);
  EXPECT_FALSE(hud->TruckUnlockPanel->activeSelf());
  run.Seconds(0.1);
  EXPECT_TRUE(hud->TruckUnlockPanel->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Tanker5"), 0);
  run.Seconds(2.1);  // 4.65 s: the slots are in, the vehicle's card is coming
  EXPECT_TRUE(hud->FinalCard->activeSelf());
  for (auto& slot : hud->FilledCard)
    EXPECT_TRUE(slot->activeSelf());
  EXPECT_FALSE(hud->extraObject[0]->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Tanker5"), 0) << "not owned before the end";
  // Now 4.9 s after the touch. Ownership and the extra objects arrive together between 4.65 s and
  // here.
  run.Seconds(0.25);
  EXPECT_EQ(PlayerPrefs::GetInt("Tanker5"), 1);
  for (auto& extra : hud->extraObject)
    EXPECT_TRUE(extra->activeSelf());
  ASSERT_TRUE(run.Exec("click Canvas/HUD/Tanker5CardUnlockPanel/NoThanks"));
  EXPECT_FALSE(hud->TruckUnlockPanel->activeSelf());
}

TEST(CardCollection, ACollectedCardStaysHiddenWhenTheWorldLoadsAgain) {
  PlaceFreeModeThings({}, {{9, "Card9_a", 300}, {9, "Card9_b", 340}});
  // The stored 1 stands for a pick-up in an earlier run. Both cards are placed in the world, and
  // only the one without an entry may show.
  RunLaunch run({{"Mode", 1}, {"Card9_a", 1}});
  UntilCardsPlaced(run);
  EXPECT_FALSE(Card("Card9_a")->activeSelf());
  EXPECT_TRUE(Card("Card9_b")->activeSelf());
}

// Leaving during the unlock sequence keeps the five cards; the next HUD (or the garage)
// gives the vehicle they earned.
TEST(CardCollection, LeavingDuringTheSequenceStillOwnsTheVehicleNextTime) {
  PlaceFreeModeThings({}, {{10, "Card10_e", 300}});
  RunLaunch run({{"Mode", 1}, {"Truck10Count", 4}});
  UntilCardsPlaced(run);
  run.player()->TriggerEntered(Card("Card10_e"));
  // The panel has opened by 3 s, but the vehicle is not given before 4.65 s, so the load cuts the
  // sequence short.
  run.Seconds(3);
  engine::SceneManager::LoadScene("Game Play");
  run.Frames(1);
  EXPECT_EQ(PlayerPrefs::GetInt("Truck10Count"), 5);
  run.Frames(2);
  // The stored count of 5 is enough for the new HUD to give the vehicle, without playing the
  // sequence again.
  EXPECT_EQ(PlayerPrefs::GetInt("Vehicle10"), 1);
  // The HUD card is looked up afresh because the scene load replaced the earlier one.
  EXPECT_FALSE(HudCard("Truck10Card")->TruckUnlockPanel->activeSelf());
}

}  // namespace
}  // namespace freemodetest
