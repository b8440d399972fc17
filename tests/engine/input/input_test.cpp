/*
 * Feeds raw key, touch, mouse and pad events into the static Input state and checks what the
 * following frames report. Fed events wait until Engine::Frame takes them in, so the tests here
 * feed first, step one frame and then read the getters. Two of the tests go a level higher: they
 * register a scene, start an app::Runner on it and send text commands, reading the results from
 * the scene's component or from Input. Input is reached through static calls alone, so each test
 * creates its own Engine or Runner before feeding anything.
 */
#include <gtest/gtest.h>

#include "app/runner.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(Input, KeyDownAndUpLastExactlyOneFrameEachEvenWhenFedTogether) {
  Engine e;
  // Press and release both arrive before the first frame. They must be spread over two frames,
  // press first, or a quick tap would never be seen as held by code that polls once a frame.
  Input::FeedKey(KeyCode::kEscape, true);
  Input::FeedKey(KeyCode::kEscape, false);
  // The defaulted comparison lets the three frames be checked as one vector, so a failure shows
  // the whole sequence.
  struct Seen {
    bool key, down, up;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (int i = 0; i < 3; ++i) {
    e.Frame(kFrame);
    seen.push_back({Input::GetKey(KeyCode::kEscape), Input::GetKeyDown(KeyCode::kEscape),
                    Input::GetKeyUp(KeyCode::kEscape)});
  }
  EXPECT_EQ(seen, (std::vector<Seen>{{true, true, false}, {false, false, true}, {false, false, false}}));
}

TEST(Input, TouchesGoThroughTheirPhasesWithPerFrameDeltas) {
  Engine e;
  Input::FeedTouch(3, {100, 100}, TouchPhase::kBegan);
  e.Frame(kFrame);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kBegan);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);

  Input::FeedTouch(3, {110, 100}, TouchPhase::kMoved);
  Input::FeedTouch(3, {130, 90}, TouchPhase::kMoved);  // moves between two frames add up
  e.Frame(kFrame);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kMoved);
  // The delta runs from the position at the last frame to the newest one: (130, 90) - (100, 100) =
  // (30, -10). Measured from the previous event it would be (20, -10).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, -10}));

  e.Frame(kFrame);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kStationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{}));

  // An ended touch is still listed for one frame, so that readers can see the kEnded phase; the
  // count falls to 0 in the frame after.
  Input::FeedTouch(3, {130, 90}, TouchPhase::kEnded);
  e.Frame(kFrame);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kEnded);
  e.Frame(kFrame);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, TheMouseIsOneTouchWhileItsButtonIsDown) {
  Engine e;
  Input::FeedMouseButton(0, true, {50, 60});
  e.Frame(kFrame);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{50, 60}));
  Input::FeedMouseMove({70, 60});
  e.Frame(kFrame);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 0}));
  EXPECT_EQ(Input::mousePosition(), (Vector2{70, 60}));
  Input::FeedMouseButton(0, false, {70, 60});
  e.Frame(kFrame);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kEnded);
  Input::FeedMouseMove({90, 60});  // no button: no touch
  e.Frame(kFrame);
  EXPECT_EQ(Input::touchCount(), 0);
}

// Counts back-key presses the way the menus read them.
struct BackKeyCounter : Component {
  // Static, so the test can read the results without holding the component the scene creates. The
  // count outlives the scene and has to be reset before a run.
  static inline int presses = 0;
  static inline Vector3 tilt;
  void Update() override {
    if (Input::GetKeyDown(KeyCode::kEscape)) ++presses;
    tilt = Input::acceleration();
  }
};

TEST(Input, ScriptCommandsFeedKeysTouchesAndTilt) {
  SceneManager::Register("InputScriptScene", [] {
    GameObject::Create("Keys")->AddComponent<BackKeyCounter>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* button = GameObject::Create("Ok", canvas->transform());
    // The offset is from the canvas centre at (960, 540): 960 - 560 = 400 and 540 - 340 = 200.
    button->AddComponent<RectTransform>()->anchoredPosition({-560, -340});  // centre at (400, 200)
    button->AddComponent<Image>();
    // A click adds 100 and a key press adds 1, so one counter tells them apart: 102 is one click
    // and two presses.
    button->AddComponent<Button>()->onClick.AddListener([] { BackKeyCounter::presses += 100; });
  });
  BackKeyCounter::presses = 0;
  app::RunnerOptions o;
  o.firstScene = "InputScriptScene";
  o.dataDir = ::testing::TempDir() + "input_script";
  o.echoLogs = false;
  app::Runner runner(o);
  runner.Start();
  // The count is read straight after Exec, so a command has to run the frames its input needs
  // before it returns.
  ASSERT_TRUE(runner.Exec("key escape"));
  EXPECT_EQ(BackKeyCounter::presses, 1);
  // Here "back" is another name for the escape key. Going down and up by separate commands adds
  // one press, as only the down edge is counted.
  ASSERT_TRUE(runner.Exec("key back down"));
  ASSERT_TRUE(runner.Exec("key back up"));
  EXPECT_EQ(BackKeyCounter::presses, 2);
  // Canvas units: the 1280x720 default screen shows the 1920x1080 canvas at 2/3.
  ASSERT_TRUE(runner.Exec("touch 400 200"));
  EXPECT_EQ(BackKeyCounter::presses, 102);
  // The same button in screen pixels: 400 * 2/3 is about 267 and 200 * 2/3 about 133.
  ASSERT_TRUE(runner.Exec("touch 267 133 tap px"));
  EXPECT_EQ(BackKeyCounter::presses, 202);
  ASSERT_TRUE(runner.Exec("tilt 0.3 0 -1"));
  EXPECT_EQ(BackKeyCounter::tilt, (Vector3{0.3f, 0, -1}));
  EXPECT_FALSE(runner.Exec("key nosuchkey"));
}

TEST(Input, PadButtonsApplyLikeKeysAndAxesHoldTheirReading) {
  Engine e;
  Input::FeedPadAxis(PadAxis::kLeftX, -0.4f);
  Input::FeedPadAxis(PadAxis::kLeftX, 2);  // readings between frames: the last one counts, clamped
  // Sticks clamp to -1..1 but triggers to 0..1, so this -1 has to read as 0.
  Input::FeedPadAxis(PadAxis::kRightTrigger, -1);
  Input::FeedPadButton(PadButton::kA, true);
  Input::FeedPadButton(PadButton::kA, false);
  e.Frame(kFrame);
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::kA));
  EXPECT_TRUE(Input::GetActionDown(InputAction::kMenuPress)) << "A presses the focused button";
  EXPECT_EQ(Input::GetPadAxis(PadAxis::kLeftX), 1);
  EXPECT_EQ(Input::GetPadAxis(PadAxis::kRightTrigger), 0) << "a trigger reads 0..1";
  e.Frame(kFrame);
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::kA));
  EXPECT_FALSE(Input::GetPadButton(PadButton::kA));
  e.Frame(kFrame);
  EXPECT_EQ(Input::GetPadAxis(PadAxis::kLeftX), 1) << "held until the next reading";

  // Unplugged: everything back to rest and let go.
  Input::FeedPadButton(PadButton::kStart, true);
  e.Frame(kFrame);
  // Start is held from the frame before, so letting go gives kPause its up edge, while the stick
  // that stood at 1 returns to 0.
  Input::FeedPadReleased();
  e.Frame(kFrame);
  EXPECT_EQ(Input::GetPadAxis(PadAxis::kLeftX), 0);
  EXPECT_TRUE(Input::GetActionUp(InputAction::kPause));
  // Both B and Back are the back key.
  Input::FeedPadButton(PadButton::kBack, true);
  e.Frame(kFrame);
  EXPECT_TRUE(Input::GetActionDown(InputAction::kBack));
}

TEST(Input, ThePadCommandTakesControllerNamesAndRefusesTheRest) {
  SceneManager::Register("PadScriptScene", [] { GameObject::Create("Nothing"); });
  app::RunnerOptions o;
  o.firstScene = "PadScriptScene";
  o.dataDir = ::testing::TempDir() + "pad_script";
  o.echoLogs = false;
  app::Runner runner(o);
  runner.Start();
  struct Case {
    const char* line;
    const char* error;  // "" when the line runs
  };
  // The rows share one runner and run in order. The refused leftx lines come after the accepted
  // -0.5, which lets the end of the test check that they changed nothing.
  const Case cases[] = {
      {"pad leftx -0.5", ""},
      {"pad LeftTrigger 1", ""},
      {"pad dpup", ""},
      {"pad start down", ""},
      {"pad start up", ""},
      {"pad leftx", "usage: pad AXIS VALUE | pad BUTTON [down|up|tap]"},
      {"pad leftx 1.5", "pad leftx reads -1..1"},
      {"pad righttrigger -0.2", "pad righttrigger reads 0..1"},
      {"pad leftx nan", "usage: pad AXIS VALUE | pad BUTTON [down|up|tap]"},
      {"pad a move", "usage: pad AXIS VALUE | pad BUTTON [down|up|tap]"},
      {"pad z", "unknown pad axis or button \"z\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bool ok = runner.Exec(c.line);
    EXPECT_EQ(ok, *c.error == 0);
    if (!ok) {
      // A substring search leaves the runner free to put more text around the message.
      EXPECT_NE(runner.error().find(c.error), std::string::npos) << runner.error();
    }
  }
  // Still the value of the first row: neither 1.5 nor nan got through. The trigger value also
  // shows that axis names match whatever their case.
  EXPECT_EQ(Input::GetPadAxis(PadAxis::kLeftX), -0.5f);
  EXPECT_EQ(Input::GetPadAxis(PadAxis::kLeftTrigger), 1);
}

}  // namespace
}  // namespace engine
