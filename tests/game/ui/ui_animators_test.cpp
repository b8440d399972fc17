// The element animators: the all-round one, the panels' entrance and the spec bars.
#include <gtest/gtest.h>

#include "game/ui/EasyUIAnimate.h"
#include "game/ui/UIAnimator.h"
#include "game/ui/myfade.h"
#include "game/ui/specbaranimator.h"
#include "tests/game/ui/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Time;

// Adds nothing to UiTest but a suite name. The tests keep one order: add the animator to an
// inactive element, set its fields, then switch it on, because switching on is what starts the
// animation with those values.
class Animators : public uitest::UiTest {};

TEST_F(Animators, AMoveWithTheDefaultsSlidesInHalfASecondOfRealTimeWhilePaused) {
  GameObject* go = Element();
  auto* a = go->AddComponent<game::EasyUIAnimate>();
  a->Move = true;
  a->MoveStartX = -400;
  a->MoveEndX = 200;
  a->MoveEndY = 50;
  // With game time stopped, any movement seen below must come from real time.
  Time::timeScale(0);
  go->SetActive(true);
  EXPECT_EQ(Pos(go), (engine::Vector2{-400, 0})) << "at its start at once";
  Seconds(0.27);
  // Halfway is -400 + 600 / 2 = -100. A steady slide would be at -76 after 0.27 s of 0.5, which
  // the tolerance of 40 takes in.
  EXPECT_NEAR(Pos(go).x, -100, 40) << "halfway, though the game stands still";
  Seconds(0.3);
  EXPECT_EQ(Pos(go), (engine::Vector2{200, 50}));
}

// The switching on and the first frame both start the move; later switchings on start it
// once. Each run's completion asks for an object to switch off, and none is set: one
// warning per completed run.
TEST_F(Animators, TheFirstActivationStartsMoveScaleAndColourTwiceLaterOnesOnce) {
  GameObject* go = Element();
  auto* a = go->AddComponent<game::EasyUIAnimate>();
  a->Move = a->Scale = a->DoColorTween = true;
  a->MoveDisableObjectOnComplete = a->ScaleDisableObjectOnComplete = a->ColorDisableObjectOnComplete = true;
  // Runs of 0.2 s end well within each wait of 0.5 s, even with the second start a frame after the
  // first.
  a->MoveTime = a->ScaleTime = a->DoColorTime = 0.2f;
  a->DoColorDelay = 0;
  go->SetActive(true);
  Seconds(0.5);
  EXPECT_EQ(Warnings("after the move"), 2);
  EXPECT_EQ(Warnings("after the scale"), 2);
  EXPECT_EQ(Warnings("after the colour"), 2);
  EXPECT_TRUE(a->isImage);
  // Warnings() counts the whole log, so totals add up: two from the first activation and one from
  // this one make 3.
  go->SetActive(false);
  go->SetActive(true);
  Seconds(0.5);
  EXPECT_EQ(Warnings("after the move"), 3);
  EXPECT_EQ(Warnings("after the scale"), 3);
  EXPECT_EQ(Warnings("after the colour"), 3);
}

TEST_F(Animators, BoomerangColourSwingsForeverWhateverRepeatingSays) {
  for (bool repeating : {false, true}) {
    SCOPED_TRACE(repeating);
    GameObject* go = Element();
    auto* a = go->AddComponent<game::EasyUIAnimate>();
    a->DoColorTween = a->BoomerangColor = true;
    a->ColorRepeating = repeating;
    a->DoColorTime = 0.25f;
    a->DoColorDelay = 0;
    go->SetActive(true);
    auto* image = go->GetComponent<engine::Image>();
    Frames(2);
    int peaks = 0, troughs = 0;
    bool rising = true;
    float last = image->color().a;
    // 240 frames are 4 s. A swing up and down takes 2 * 0.25 = 0.5 s, hence about eight peaks;
    // asking for six leaves room for the start and the end.
    for (int i = 0; i < 60 * 4; ++i) {
      Frames(1);
      float now = image->color().a;
      // Flipping the flag counts each turning point once, and the 1e-4 margin keeps rounding noise
      // from passing for a turn.
      if (rising && now < last - 1e-4f) ++peaks, rising = false;
      if (!rising && now > last + 1e-4f) ++troughs, rising = true;
      last = now;
    }
    EXPECT_GE(peaks, 6) << "about eight swings up in 4 s";
    EXPECT_GE(troughs, 6);
    engine::Destroy(go);
    Frames(1);
  }
}

// An image and a text on one element: two cycles, each finishing once per round (two
// completions a round), and no more cycles as the rounds go by.
TEST_F(Animators, AnImageAndATextEachRunTheirOwnColourCycle) {
  GameObject* go = Element();
  go->AddComponent<engine::Text>()->text("Hi");
  auto* a = go->AddComponent<game::EasyUIAnimate>();
  a->DoColorTween = a->ColorRepeating = a->ColorDisableObjectOnComplete = true;
  a->DoColorTime = 0.2f;
  a->DoColorDelay = 0;
  a->ScaleStartInEnable = false;  // the first frame alone starts it: one cycle per graphic
  go->SetActive(true);
  Seconds(0.21);
  EXPECT_EQ(Warnings("after the colour"), 2);
  // Now at 0.41 s, just past the second round of 0.2 s: two rounds of two completions make 4.
  Seconds(0.2);
  EXPECT_EQ(Warnings("after the colour"), 4);
  Seconds(2);
  // Holds the total so far, not a count per round. At 2.41 s twelve rounds are over, so about 24;
  // the tolerance of 2 allows for one round more or less.
  int perRound = Warnings("after the colour");
  EXPECT_NEAR(perRound, 2 * 12, 2) << "two a round, not doubling";
  EXPECT_LE(engine::Tween::activeCount(), 2);
}

TEST_F(Animators, ThePopBreathesEndlessly) {
  GameObject* go = Element();
  auto* a = go->AddComponent<game::EasyUIAnimate>();
  a->Scale = a->PopingEffect = true;
  a->StartScale = 1;
  a->EndScale = 1.2f;
  a->ScaleTime = 0.4f;
  go->SetActive(true);
  // Both start outside the range of the pop, 1 to 1.2, so the first sample replaces them.
  float low = 10, high = 0;
  for (int i = 0; i < 60 * 3; ++i) {
    Frames(1);
    // Skips the first two seconds, so a pop that ran only once or twice would fail. The last
    // second is long enough for a full swing even at 0.4 s each way.
    if (i > 120) {
      low = std::min(low, go->transform()->localScale().x);
      high = std::max(high, go->transform()->localScale().x);
    }
  }
  EXPECT_LT(low, 1.05f) << "still popping after 2 s";
  EXPECT_GT(high, 1.15f);
}

TEST_F(Animators, CustomDisableStopsItsOwnTweensAndLeavesTheRestOfTheScreen) {
  GameObject* go = Element();
  auto* a = go->AddComponent<game::EasyUIAnimate>();
  a->Move = true;
  // Repeating is on so that CustomDisable() has to cancel the coming rounds as well as the running
  // move.
  a->MoveRepeating = true;
  a->MoveEndX = 100;
  go->SetActive(true);
  GameObject* other = Element("Other");
  other->SetActive(true);
  engine::Tween::Scale(other->transform(), 2, 1);
  Frames(3);
  a->CustomDisable();
  float x = Pos(go).x;
  // Longer than the other element's scale of 1 s, which must reach its end, and long enough for a
  // repeat of the move to show.
  Seconds(1.2);
  EXPECT_EQ(Pos(go).x, x) << "its move stopped and does not repeat";
  EXPECT_FLOAT_EQ(other->transform()->localScale().x, 2) << "another element's tween ran on";
}

TEST_F(Animators, TheCanvasGroupFadesInWhenSwitchedOnAndOutOnRequest) {
  GameObject* go = Element();
  auto* group = go->AddComponent<engine::CanvasGroup>();
  auto* a = go->AddComponent<game::EasyUIAnimate>();
  a->FadeCanvasGroup = true;
  go->SetActive(true);
  EXPECT_EQ(group->alpha(), 0);
  Seconds(0.55);
  EXPECT_EQ(group->alpha(), 1);
  // The fade out ends by switching the whole object off, not just by leaving it transparent.
  a->FadeOut();
  Seconds(0.55);
  EXPECT_FALSE(go->activeSelf());

  // Without a canvas group the fade logs one warning that names the object.
  GameObject* bare = Element("Bare");
  bare->AddComponent<game::EasyUIAnimate>()->FadeCanvasGroup = true;
  bare->SetActive(true);
  EXPECT_EQ(Warnings("no canvas group on \"Bare\""), 1);
}

TEST_F(Animators, TheEntranceReplaysEveryFiveSecondsOfGameTimeUntilSwitchedOff) {
  GameObject* go = Element();
  auto* a = go->AddComponent<game::UIAnimator>();
  a->MoveInX = true;
  a->StartX = -600;
  a->EndX = 0;
  a->time = 0.5f;
  a->Repeating = true;
  go->SetActive(true);
  EXPECT_EQ(a->entrances(), 1);
  EXPECT_EQ(Pos(go).x, -600);
  Seconds(0.6);
  EXPECT_EQ(Pos(go).x, 0);
  Seconds(4.5);
  EXPECT_EQ(a->entrances(), 2) << "again at 5 s";
  Time::timeScale(0);
  Seconds(6);
  EXPECT_EQ(a->entrances(), 2) << "game time: no replays while paused";
  Time::timeScale(1);
  // Game time is now 10.1 s, the pause not counted: entrances came at 0, 5 and 10 s.
  Seconds(5);
  EXPECT_EQ(a->entrances(), 3);
  go->SetActive(false);
  Seconds(12);
  EXPECT_EQ(a->entrances(), 3) << "switched off: no more";
  go->SetActive(true);
  EXPECT_EQ(a->entrances(), 4);
  // Had the old count run on through the 12 s switched off, its next entrance would have been due
  // about 3 s into this wait.
  Seconds(4.9);
  EXPECT_EQ(a->entrances(), 4) << "the count starts again from the switching on";
}

TEST_F(Animators, TheEntranceWaitsItsDelayInGameTimeThenMovesFadesAndPopsTogether) {
  GameObject* go = Element();
  auto* a = go->AddComponent<game::UIAnimator>();
  a->MoveInX = a->MoveInY = true;
  a->StartX = 0, a->StartY = -300, a->EndX = 40, a->EndY = 0;
  a->DoFade = true;
  a->ScaleXY = a->PopingEffect = true;
  a->StartScale = 1, a->EndScale = 1.3f;
  a->time = 0.4f, a->ScaleTime = 0.4f;
  a->delay = 0.3f;
  go->SetActive(true);
  auto* image = go->GetComponent<engine::Image>();
  EXPECT_EQ(image->alpha(), 0);
  Time::timeScale(0);
  // More than the 0.3 s delay and the 0.4 s move together, so a delay in real time would show
  // here.
  Seconds(1);
  EXPECT_EQ(Pos(go), (engine::Vector2{0, -300})) << "the delay is game time";
  Time::timeScale(1);
  // The delay plus half of the 0.4 s run: the scale is near its top of 1.3 and the fade is about
  // to turn back.
  Seconds(0.3 + 0.2);
  EXPECT_GT(go->transform()->localScale().x, 1.25f) << "at the top of the pop";
  EXPECT_GT(image->alpha(), 0.9f) << "faded in over the first half";
  Seconds(0.5);
  EXPECT_EQ(Pos(go), (engine::Vector2{40, 0}));
  EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-4) << "one pop, back to the start";
  EXPECT_NEAR(image->alpha(), 0, 1e-4) << "and out again over the second half";
}

TEST_F(Animators, MoveXInOutJumpsToOneEndAndSlidesToTheOther) {
  GameObject* go = Element();
  auto* a = go->AddComponent<game::UIAnimator>();
  // Keeps the switching on from starting an entrance, so only the MoveXInOut() calls move the
  // element.
  a->StartOnEnable = false;
  a->StartX = -500, a->EndX = 300, a->time = 0.5f;
  go->SetActive(true);
  a->MoveXInOut(true);
  EXPECT_EQ(Pos(go).x, -500);
  Seconds(0.55);
  EXPECT_EQ(Pos(go).x, 300);
  // False runs the other way, from EndX back to StartX.
  a->MoveXInOut(false);
  Seconds(0.55);
  EXPECT_EQ(Pos(go).x, -500);
}

TEST_F(Animators, ASpecBarFillsToItsAmountInAsManySecondsFromEmpty) {
  GameObject* go = Element();
  auto* image = go->GetComponent<engine::Image>();
  image->type(engine::Image::Type::kFilled);
  // Starts full so that the emptying on switching on can be seen.
  image->fillAmount(1);
  go->AddComponent<game::myfade>();
  // The amount is also the duration: 0.7 takes 0.7 s, so the bar is still short at 0.6 s and done
  // at 0.75 s.
  go->AddComponent<game::specbaranimator>()->fillAmount = 0.7f;
  go->SetActive(true);
  EXPECT_EQ(image->fillAmount(), 0) << "emptied when switched on";
  Seconds(0.6);
  EXPECT_LT(image->fillAmount(), 0.7f);
  Seconds(0.15);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.7f);
}

}  // namespace
