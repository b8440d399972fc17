// A game controller in the driving run, fed by the script's `pad` commands: the stick and
// triggers reach the truck as the HUD's wheel and pedals do, its buttons press the HUD's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/navigation.h"
#include "engine/ui/selectable.h"
#include "kit/vehicle/VehicleController.h"
#include "run_fixture.h"

namespace runtest {
namespace {

// Feeds controller and key commands to a launched run and reads the effect on the truck, the HUD
// and the UI focus. Analogue input is checked through the vehicle controller's throttle and steer
// values, a few frames after the command. Buttons are checked through the engine's trace of
// clicks, where "via" tells a shortcut from a press on the focused control. Stick, trigger and key
// states stay as last set, so a test that goes on must release them itself.
kit::VehicleController* Truck(RunLaunch& run) {
  return run.gm()->playerPrefab->GetComponent<kit::VehicleController>();
}

// Clicks the shortcuts made, by path.
std::vector<std::string> ShortcutClicks(RunLaunch& run) {
  // The trace covers the whole run, so the list grows with each press and a later check must
  // include the earlier clicks.
  std::vector<std::string> out;
  for (auto& r : run.engine().trace().Select("click"))
    if (r["via"].asString() == "shortcut") out.push_back(r["path"].asString());
  return out;
}

// One run serves all the cases, which is why each one ends by putting the stick and triggers back
// to rest.
TEST(PadControls, SticksAndTriggersReachTheTruck) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    float throttle, steer;
  };
  // The numbers fit a dead zone that is cut off and the rest stretched to the full range: 0.15 for
  // the stick, so 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and 0.05 for a trigger, so 0.525 gives
  // (0.525 - 0.05) / 0.95 = 0.5. Throttle is the right trigger less the left, hence -1 for the
  // left alone and 0 for both.
  const std::vector<Case> cases = {
      {"stick inside the dead zone", {"pad leftx 0.12"}, 0, 0},
      {"stick half way past it", {"pad leftx 0.575"}, 0, 0.5f},
      {"stick full left", {"pad leftx -1"}, 0, -1},
      {"trigger resting", {"pad righttrigger 0.03"}, 0, 0},
      {"throttle part way", {"pad righttrigger 0.525"}, 0.5f, 0},
      {"left trigger brakes then reverses", {"pad lefttrigger 1"}, -1, 0},
      {"both triggers cancel", {"pad righttrigger 1", "pad lefttrigger 1"}, 0, 0},
  };
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}, {"CarControls", 0}});
  run.UntilDriving();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& line : c.lines)
      ASSERT_TRUE(run.Exec(line));
    ASSERT_TRUE(run.Exec("frames 3"));
    EXPECT_NEAR(Truck(run)->throttleInput(), c.throttle, 0.01f);
    EXPECT_NEAR(Truck(run)->steerInput(), c.steer, 0.01f);
    // Without this the next case would start with the last one's input still held.
    for (const char* rest : {"pad leftx 0", "pad righttrigger 0", "pad lefttrigger 0", "frames 3"})
      ASSERT_TRUE(run.Exec(rest));
  }
}

TEST(PadControls, TheKeyboardAndThePadDriveTogether) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}, {"CarControls", 0}});
  run.UntilDriving();
  ASSERT_TRUE(run.Exec("key up down"));
  ASSERT_TRUE(run.Exec("pad righttrigger 0.3"));
  ASSERT_TRUE(run.Exec("frames 3"));
  // The trigger at 0.3 neither lowers the key's full throttle nor pushes it above 1.
  EXPECT_FLOAT_EQ(Truck(run)->throttleInput(), 1) << "a key is a pedal pressed all the way";
  // The first "up" names the arrow key and the second releases it; the trigger is still held at
  // 0.3.
  ASSERT_TRUE(run.Exec("key up up"));
  ASSERT_TRUE(run.Exec("frames 3"));
  // The held trigger alone, past its dead zone: (0.3 - 0.05) / 0.95 = 0.263.
  EXPECT_NEAR(Truck(run)->throttleInput(), 0.263f, 0.01f);
  float z = run.gm()->playerPrefab->transform()->position().z;
  ASSERT_TRUE(run.Exec("pad righttrigger 1"));
  ASSERT_TRUE(run.Exec("wait 3"));
  EXPECT_GT(run.gm()->playerPrefab->transform()->position().z, z + 5);
}

TEST(PadControls, ButtonsPressTheHudsButtons) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}, {"CarControls", 0}});
  run.UntilDriving();
  ASSERT_TRUE(run.Exec("pad x"));
  // Comparing the whole list also shows that one press made exactly one click.
  EXPECT_EQ(ShortcutClicks(run), std::vector<std::string>{"Canvas/HUD/Controls/Horn"});

  // Start pauses, and again resumes.
  ASSERT_TRUE(run.Exec("pad start"));
  EXPECT_TRUE(run.ui()->isPause);
  ASSERT_TRUE(run.Exec("pad start"));
  EXPECT_FALSE(run.ui()->isPause);

  // Y is the engine button.
  Truck(run)->KillEngine();
  // The group is switched on by hand so that its button is there to press; a plain Find would miss
  // it while it is hidden.
  GameObject::FindIncludingInactive("Canvas/HUD/EngineGroup")->SetActive(true);
  ASSERT_TRUE(run.Exec("pad y"));
  EXPECT_TRUE(Truck(run)->engineRunning());
  // Start appears as two different buttons: PauseBtn while driving, and Resume once the menu is
  // open.
  EXPECT_EQ(ShortcutClicks(run), (std::vector<std::string>{"Canvas/HUD/Controls/Horn", "Canvas/HUD/PauseBtn",
                                                           "Canvas/HUD/PauseMenu/Box/Resume",
                                                           "Canvas/HUD/EngineGroup/EngineBtn"}));
}

TEST(PadControls, TheDpadMovesThroughThePauseMenuAndAPresses) {
  RunLaunch run({{"Mode", 0}, {"CurrentLevel", 1}, {"CarControls", 0}});
  run.UntilDriving();
  ASSERT_TRUE(run.Exec("pad dpdown"));
  EXPECT_EQ(engine::UiNavigation::focused(), nullptr) << "while driving the D-pad is no menu's";
  ASSERT_TRUE(run.Exec("pad start"));
  // The first press only places the focus on Resume; it takes the second to move on to Restart.
  ASSERT_TRUE(run.Exec("pad dpdown"));  // shows the focus first
  ASSERT_NE(engine::UiNavigation::focused(), nullptr);
  EXPECT_EQ(engine::ObjectPath(engine::UiNavigation::focused()->gameObject()),
            "Canvas/HUD/PauseMenu/Box/Resume");
  ASSERT_TRUE(run.Exec("pad dpdown"));
  EXPECT_EQ(engine::ObjectPath(engine::UiNavigation::focused()->gameObject()),
            "Canvas/HUD/PauseMenu/Box/Restart");
  ASSERT_TRUE(run.Exec("pad dpup"));
  EXPECT_EQ(engine::ObjectPath(engine::UiNavigation::focused()->gameObject()),
            "Canvas/HUD/PauseMenu/Box/Resume");
  ASSERT_TRUE(run.Exec("pad a"));
  EXPECT_FALSE(run.ui()->isPause);
  // The run could also resume through a shortcut, so the trace has to show that this click came
  // from the focus.
  bool focusClick = false;
  for (auto& r : run.engine().trace().Select("click"))
    focusClick |= r["via"].asString() == "focus" && r["path"].asString() == "Canvas/HUD/PauseMenu/Box/Resume";
  EXPECT_TRUE(focusClick);
}

}  // namespace
}  // namespace runtest
