// The coin bursts, the typewriter, the fades and the self-hiding elements.
#include <gtest/gtest.h>

#include "engine/random.h"
#include "game/ui/CoinAnim.h"
#include "game/ui/FadeOut.h"
#include "game/ui/HideAfterTime.h"
#include "game/ui/ObjectOff.h"
#include "game/ui/Typing.h"
#include "game/ui/imageonoff.h"
#include "tests/game/ui/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Time;
using engine::Vector2;

class Effects : public uitest::UiTest {
 protected:
  // A burst at the canvas centre with `n` coins, flying to a counter at the top right.
  template <class Burst>
  Burst* MakeBurst(int n) {
    // Anchored to the canvas's top right corner, 100 to the left and 60 down, well away from the
    // centre where the burst sits.
    target_ = scenes::ui::MakePanel(canvas_->transform(), "Counter", engine::Color::white(), {50, 50});
    scenes::ui::Place(target_, {1, 1}, {1, 1}, {-100, -60}, {50, 50});
    burst_ = scenes::ui::MakePanel(canvas_->transform(), "CoinsEffect", engine::Color::white(), {10, 10});
    for (int i = 0; i < n; ++i)
      scenes::ui::MakePanel(burst_->transform(), "Coin", {1, 0.8f, 0.1f, 1}, {40, 40});
    // Switched off before the component is added, so the burst doesn't start until the test has
    // set its fields and switches it on.
    burst_->SetActive(false);
    return burst_->AddComponent<Burst>();
  }
  // Counts each coin's own switch, so the number means the same whether or not the burst itself is
  // on.
  int CoinsShown() const {
    int n = 0;
    for (engine::Transform* c : burst_->transform()->children())
      n += c->gameObject()->activeSelf();
    return n;
  }
  // Coins are placed relative to the burst, so the length of the anchored position is the distance
  // from its centre; 0 means that every coin is exactly there.
  float FarthestFromCentre() const {
    float d = 0;
    for (engine::Transform* c : burst_->transform()->children())
      d = std::max(d, c->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition().magnitude());
    return d;
  }
  GameObject* target_ = nullptr;
  GameObject* burst_ = nullptr;
};

TEST_F(Effects, TheMenuBurstReplaysWholeFromTheCentreWithTheSameCoinsAndNoTweensLeft) {
  auto* b = MakeBurst<game::CoinAnim1>(8);
  b->upperCoinPos = target_;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    burst_->SetActive(true);
    EXPECT_EQ(FarthestFromCentre(), 0) << "every coin back at the centre";
    EXPECT_EQ(CoinsShown(), 8);
    Seconds(0.55);
    Seconds(0.55);
    EXPECT_EQ(CoinsShown(), 0) << "every coin landed and hidden";
    // Round 1 is cut off after 1.1 s, with its own switch-off still to come, so that round 2
    // starts on top of an interrupted burst.
    if (round == 1) {
      burst_->SetActive(false);  // switched off before its own end
      continue;
    }
    // In round 2 this also catches a leftover timer. A burst ends between 1.1 s and 2.1 s after
    // its start, so round 1's would fall within the first 1.0 s of round 2 and have switched it
    // off by now.
    EXPECT_TRUE(burst_->activeSelf());
    Seconds(1.0);
    EXPECT_FALSE(burst_->activeSelf()) << "off 1.5 s after the flight";
  }
  // Still 8 after three rounds: the coins are reused, not created again, and the next check finds
  // no tween left running.
  EXPECT_EQ(burst_->transform()->childCount(), 8);
  EXPECT_EQ(engine::Tween::activeCount(), 0);
  EXPECT_EQ(b->bursts(), 3);
}

// Switched on again mid-flight, the old flights stop: the coins start over from the centre
// instead of being dragged to the counter by the earlier burst.
TEST_F(Effects, ABurstSwitchedOnAgainMidFlightDropsTheOldFlights) {
  auto* b = MakeBurst<game::CoinAnim1>(6);
  b->upperCoinPos = target_;
  burst_->SetActive(true);
  // By 0.52 s the coins are on their way to the counter; 0.2 s after the restart they must still
  // be within 10 units of the centre.
  Seconds(0.52);
  burst_->SetActive(false);
  burst_->SetActive(true);
  Seconds(0.2);
  EXPECT_EQ(CoinsShown(), 6);
  EXPECT_LT(FarthestFromCentre(), 10) << "scattering again, not flying";
}

TEST_F(Effects, TheFlightsLandOnTheCounter) {
  auto* b = MakeBurst<game::CoinAnim>(5);
  b->upperCoinPos = target_;
  std::vector<engine::Handle<GameObject>> coins;
  for (engine::Transform* c : burst_->transform()->children())
    coins.push_back(c->gameObject());
  burst_->SetActive(true);
  Seconds(0.5);
  Seconds(0.55);  // the longest flight is 0.5 s
  // Canvas positions are compared here, not anchored ones: the coins and the counter have
  // different parents and anchors, so their anchored positions don't share an origin.
  Vector2 goal = target_->GetComponent<engine::RectTransform>()->position();
  for (auto& c : coins) {
    EXPECT_FALSE(c->activeSelf());
    Vector2 at = c->GetComponent<engine::RectTransform>()->position();
    EXPECT_LT((at - goal).magnitude(), 1) << "landed on the counter";
  }
  EXPECT_TRUE(burst_->activeSelf()) << "this burst stays on";
}

TEST_F(Effects, TheHudBurstLaunchesACoinEvery20msAndSwitchesOffASecondAfterTheLast) {
  auto* b = MakeBurst<game::CoinAnimForGamePlay>(10);
  b->upperCoinPos = target_;
  GameObject* audio = GameObject::Create("CoinSound");
  audio->SetActive(false);
  b->AudioS = audio;
  burst_->SetActive(true);
  EXPECT_TRUE(audio->activeSelf());
  // Ten coins 20 ms apart leave from 0 s to 9 x 0.02 = 0.18 s. At 0.16 s the sound is still on and
  // at 0.21 s it is off. At 0.71 s the coins are gone but the burst remains, and at 1.21 s it has
  // passed its end at 1.18 s.
  Seconds(0.16);
  EXPECT_TRUE(audio->activeSelf()) << "coin 9 leaves at 0.18 s";
  Seconds(0.05);
  EXPECT_FALSE(audio->activeSelf()) << "all launched";
  Seconds(0.5);
  EXPECT_EQ(CoinsShown(), 0);
  EXPECT_TRUE(burst_->activeSelf());
  Seconds(0.5);
  EXPECT_FALSE(burst_->activeSelf()) << "1 s after the last launch";
}

TEST_F(Effects, TheFreeModeRewardScattersWideAndDriftsAwayWithItsSound) {
  // A fixed seed gives the same scatter on every run.
  engine::Random::InitState(3);
  auto* b = MakeBurst<game::CoinAnimFreeModeReward>(6);
  GameObject* audio = GameObject::Create("RewardSound");
  audio->SetActive(false);
  b->AudioS = audio;
  burst_->SetActive(true);
  Seconds(0.25);
  EXPECT_TRUE(audio->activeSelf()) << "heard while the coins drift";
  Seconds(3.1);
  EXPECT_FALSE(audio->activeSelf());
  EXPECT_EQ(CoinsShown(), 0);
  EXPECT_TRUE(burst_->activeSelf());
}

TEST_F(Effects, TypingStandsStillWhilePausedAndTypesTheWholeMessage) {
  GameObject* go = Element();
  auto* text = go->AddComponent<engine::Text>();
  auto* t = go->AddComponent<game::Typing>();
  go->SetActive(true);
  t->typingDelay = 0.05f;
  t->Typer("Fuel up", 0.5f);
  Seconds(0.45);
  EXPECT_EQ(text->text(), "");
  // 0.6 s in total: 0.1 s past the start delay of 0.5 s, at 0.05 s a step, gives two characters.
  Seconds(0.05 + 0.1);
  EXPECT_EQ(text->text(), "Fu");
  Time::timeScale(0);
  Seconds(2);
  EXPECT_EQ(text->text(), "Fu") << "paused";
  Time::timeScale(1);
  // The five characters left need 0.25 s, provided the pause has not used up or reset the typing.
  Seconds(0.3);
  EXPECT_EQ(text->text(), "Fuel up");
  // Takes the text away again at the same pace: seven characters at 0.05 s are 0.35 s, within the
  // 0.4 s allowed.
  t->TypeOut();
  Seconds(0.4);
  EXPECT_EQ(text->text(), "");
  t->Typer("Go", 0);
  t->ClearText();
  // The text stands at 6.9 s and is gone at 7.1 s, which puts the clearing at about 7 s after the
  // call.
  Seconds(6.9);
  EXPECT_EQ(text->text(), "Go");
  Seconds(0.2);
  EXPECT_EQ(text->text(), "");
}

TEST_F(Effects, ATypingStepShorterThanAFrameShowsSeveralCharactersAFrame) {
  GameObject* go = Element();
  auto* text = go->AddComponent<engine::Text>();
  auto* t = go->AddComponent<game::Typing>();
  go->SetActive(true);
  t->Typer(std::string(40, 'x'), 0);  // 0.001 s a step
  Frames(1);
  // A frame of 16.7 ms holds 16 whole steps of 1 ms. After three frames 50 ms have passed, more
  // than the 40 steps needed.
  EXPECT_EQ(text->text().size(), 16u) << "16 steps in the first 1/60 s";
  Frames(2);
  EXPECT_EQ(text->text().size(), 40u);
}

// justfalse switches the object off instead of destroying it; onEnable restarts the count at each
// switching on.
struct OffCase {
  const char* name;
  bool justfalse, onEnable;
};

TEST_F(Effects, ObjectOffTakesItsObjectAwayAfterThreeSeconds) {
  for (OffCase c : {OffCase{"destroyed", false, false}, OffCase{"switched off", true, false},
                    OffCase{"from each switching on", true, true}}) {
    SCOPED_TRACE(c.name);
    engine::Handle<GameObject> go = GameObject::Create("Spark");
    // Inactive while the component is added and its flags are set, so they are in place when it
    // first wakes.
    go->SetActive(false);
    auto* off = go->AddComponent<game::ObjectOff>();
    off->justfalse = c.justfalse;
    off->ifcodeinOnenable = c.onEnable;
    go->SetActive(true);
    Seconds(2.9);
    // The handle turns false once its object is destroyed, so it can be tested after the object is
    // gone, where a raw pointer could not.
    ASSERT_TRUE(go);
    EXPECT_TRUE(go->activeSelf());
    Seconds(0.2);
    if (!c.justfalse) {
      EXPECT_FALSE(go) << "gone for good";
      continue;
    }
    EXPECT_FALSE(go->activeSelf());
    go->SetActive(true);
    Seconds(3.1);
    // 3.1 s into the second showing, the object counted from each switching on is off again, while
    // the one that counted once stays on.
    EXPECT_EQ(go->activeSelf(), !c.onEnable) << "a second showing counts again only when set so";
    engine::Destroy(go.get());
    Frames(1);
  }
}

TEST_F(Effects, HideAfterTimeHidesAfterItsTimeOutInGameTimeAndFacesItsTarget) {
  GameObject* note = GameObject::Create("Notice");
  note->SetActive(false);
  auto* h = note->AddComponent<game::HideAfterTime>();
  h->m_TimeOut = 1;
  GameObject* truck = GameObject::Create("Truck");
  truck->transform()->position({10, 0, 0});
  note->SetActive(true);
  h->LookAtTarget = truck;
  Time::timeScale(0);
  // Twice the time-out passes with game time stopped, so a timer on real time would have hidden
  // the note.
  Seconds(2);
  EXPECT_TRUE(note->activeSelf()) << "game time";
  Time::timeScale(1);
  Frames(1);
  // The truck stands 10 along x, so facing it means a forward vector of about (1, 0, 0).
  EXPECT_NEAR(note->transform()->forward().x, 1, 1e-3) << "it faces the truck";
  Seconds(1);
  EXPECT_FALSE(note->activeSelf());
  // Shown again after an early hide: the old pending hide does not cut it short.
  note->SetActive(true);
  Seconds(0.5);
  note->SetActive(false);
  note->SetActive(true);
  // 1.2 s after the first showing but 0.7 s after the second: a hide left over from the first
  // would have struck at 1 s.
  Seconds(0.7);
  EXPECT_TRUE(note->activeSelf());
}

TEST_F(Effects, TheBlinkerStartsVisibleAndFlipsEveryThreeTenths) {
  GameObject* go = GameObject::Create("Blink");
  go->AddComponent<game::imageonoff>();
  std::vector<bool> seen;
  Frames(1);
  for (int step = 0; step < 5; ++step) {
    seen.push_back(go->activeSelf());
    // The object being switched off is the one that carries the component, so the blinking has to
    // go on while it is inactive.
    Seconds(0.3);
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(Effects, FadeOutFadesTheSplashAndThenSwitchesItOff) {
  GameObject* go = Element("Splash");
  go->SetActive(true);
  auto* image = go->GetComponent<engine::Image>();
  // The fader sits on an object of its own, apart from the splash that it switches off.
  GameObject* host = GameObject::Create("Fader");
  auto* f = host->AddComponent<game::FadeOut>();
  f->splashImage = image;
  f->time = 0.5f;
  Seconds(0.3);
  // 0.3 s into a fade of 0.5 s the alpha must be strictly between the ends; at 0.6 s the fade is
  // over.
  EXPECT_GT(image->canvasRendererAlpha(), 0);
  EXPECT_LT(image->canvasRendererAlpha(), 1);
  Seconds(0.3);
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace
