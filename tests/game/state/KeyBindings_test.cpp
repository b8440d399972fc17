// The keyboard's table in the settings panel: a key rebound there is stored, and the next
// launch drives with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/input/input.h"
#include "engine/object.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

using engine::Input;
using engine::InputAction;
using engine::KeyCode;

// Counts the back key as the menus read it.
struct BackKeys : engine::Component {
  // Static, so the count outlives the scene and its component; a test sets it to zero before it
  // counts.
  static inline int presses = 0;
  void Update() override { presses += Input::GetActionDown(InputAction::kBack); }
};

// The panel is switched on as the scene is built, so a test can click in it without going through
// a menu first.
const engine::SceneRegistration kPanel("Test.KeysPanel", [] {
  engine::GameObject::Create("Menu")->AddComponent<BackKeys>();
  engine::GameObject::Create("DataManager")->AddComponent<game::DataManager>();
  engine::GameObject* canvas = scenes::ui::MakeCanvas("Canvas");
  scenes::MakeSettingsPanel(canvas->transform(), false)->SetActive(true);
  engine::GameObject::Create("SoundManager")->AddComponent<game::SoundManager>();
});

constexpr const char* kRow = "Canvas/SettingsPanel/Box/KeysPage/";

// Drives the panel through runner commands, as a player would, and starts the app again on the
// same directory to see what was kept.
class KeyBindings : public ::testing::Test {
 protected:
  // The old runner is dropped before the new one is made, so two launches in one test follow each
  // other on the same directory. Settings are overridden only when some are given; the two frames
  // let the panel fill in its labels.
  void Launch(const engine::json::Object& settings = {}) {
    runner_.reset();
    app::RunnerOptions o = testsupport::TestRun(dir_.str(), "Test.KeysPanel");
    if (!settings.empty()) o.settingsOverride = settings;
    runner_ = std::make_unique<app::Runner>(o);
    runner_->Start();
    runner_->Frames(2);
  }
  void TearDown() override {
    if (runner_) runner_->Finish();
  }
  // The failure is recorded here with the command and the runner's error; the result is returned
  // as well, so that ASSERT_TRUE at the call can stop the test.
  bool Exec(const std::string& line) {
    bool ok = runner_->Exec(line);
    if (!ok) ADD_FAILURE() << line << ": " << runner_->error();
    return ok;
  }
  // Looks among inactive objects too, so a label can be read whether or not its page is showing.
  std::string Label(const std::string& path) {
    return engine::GameObject::FindIncludingInactive(kRow + path + "/Text")
        ->GetComponent<engine::Text>()
        ->text();
  }
  // Declared before runner_, so it is destroyed after it: the directory outlives the app that uses
  // it.
  testsupport::TempDir dir_{"keys"};
  std::unique_ptr<app::Runner> runner_;
};

TEST_F(KeyBindings, ARebindingIsStoredAndPlaysAtTheNextLaunch) {
  Launch();
  ASSERT_TRUE(Exec("click Canvas/SettingsPanel/Box/SettingPage/Keys"));
  EXPECT_EQ(Label("Throttle/Key1"), "up");
  EXPECT_EQ(Label("Throttle/Key2"), "w");
  ASSERT_TRUE(Exec("click Canvas/SettingsPanel/Box/KeysPage/Throttle/Key2"));
  EXPECT_EQ(Label("Throttle/Key2"), "press a key");
  ASSERT_TRUE(Exec("key i"));
  EXPECT_EQ(Label("Throttle/Key2"), "i");
  // Escape gives up (and is no back key then), Backspace clears.
  BackKeys::presses = 0;
  ASSERT_TRUE(Exec("click Canvas/SettingsPanel/Box/KeysPage/Horn/Key1"));
  ASSERT_TRUE(Exec("key escape"));
  EXPECT_EQ(Label("Horn/Key1"), "h");
  EXPECT_EQ(BackKeys::presses, 0);
  // With no row waiting for a key, the same Escape reaches the menus and the count goes from 0 to
  // 1.
  ASSERT_TRUE(Exec("key escape"));
  EXPECT_EQ(BackKeys::presses, 1);
  ASSERT_TRUE(Exec("click Canvas/SettingsPanel/Box/KeysPage/Horn/Key1"));
  ASSERT_TRUE(Exec("pad b"));  // a pad player gives up too
  EXPECT_EQ(Label("Horn/Key1"), "h");
  EXPECT_EQ(BackKeys::presses, 1);
  // Throttle holds "up" and "i" by now. Clearing the first slot moves "i" up into it and leaves
  // the second showing "-".
  ASSERT_TRUE(Exec("click Canvas/SettingsPanel/Box/KeysPage/Throttle/Key1"));
  ASSERT_TRUE(Exec("key backspace"));
  EXPECT_EQ(Label("Throttle/Key1"), "i");
  EXPECT_EQ(Label("Throttle/Key2"), "-");
  // 21 characters cover "Throttle=i;" (11) and "Reverse=do" (10): the whole throttle entry, its
  // separator and the start of the next action's entry.
  EXPECT_EQ(engine::PlayerPrefs::GetString("KeyBindings").substr(0, 21), "Throttle=i;Reverse=do");

  Launch();
  EXPECT_EQ(Input::KeysOf(InputAction::kThrottle), std::vector<KeyCode>{KeyCode::kI});
  ASSERT_TRUE(Exec("key i down"));
  EXPECT_TRUE(Input::GetAction(InputAction::kThrottle));
  ASSERT_TRUE(Exec("key i up"));
  ASSERT_TRUE(Exec("key up down"));
  EXPECT_FALSE(Input::GetAction(InputAction::kThrottle)) << "the old key is free";

  ASSERT_TRUE(Exec("click Canvas/SettingsPanel/Box/SettingPage/Keys"));
  ASSERT_TRUE(Exec("click Canvas/SettingsPanel/Box/KeysPage/Defaults"));
  EXPECT_EQ(Label("Throttle/Key1"), "up");
  // A further launch shows that the return to the defaults was stored, not just applied to the
  // running game.
  Launch();
  EXPECT_EQ(Input::KeysOf(InputAction::kThrottle), (std::vector<KeyCode>{KeyCode::kUpArrow, KeyCode::kW}));
}

TEST_F(KeyBindings, TheTableReadsWhatItCanAndKeepsTheDefaultsForTheRest) {
  struct Case {
    const char* stored;
    InputAction action;
    std::vector<KeyCode> keys;
  };
  // An action that isn't named keeps its defaults, and one that is named takes what can be read:
  // at most two keys, repeats dropped. An empty or unknown key therefore leaves Horn with no key
  // at all, while text with no entry in it leaves H. An unknown action is skipped and the entry
  // after it still counts.
  const std::vector<Case> cases = {
      {"Horn=j", InputAction::kHorn, {KeyCode::kJ}},
      {"Horn=j", InputAction::kThrottle, {KeyCode::kUpArrow, KeyCode::kW}},
      {"Horn=j k l", InputAction::kHorn, {KeyCode::kJ, KeyCode::kK}},
      {"Horn=j j", InputAction::kHorn, {KeyCode::kJ}},
      {"Horn=", InputAction::kHorn, {}},
      {"Horn=nosuchkey", InputAction::kHorn, {}},
      {"Hooter=j;Brake=b", InputAction::kBrake, {KeyCode::kB}},
      {"garbage", InputAction::kHorn, {KeyCode::kH}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    {
      engine::PrefStore store;
      store.Open(engine::PrefStore::PathIn(dir_.str()));
      store.SetString("KeyBindings", c.stored);
      // Committed and closed at the end of this block, before Launch starts an app that reads the
      // table.
      store.Commit();
    }
    Launch();
    EXPECT_EQ(Input::KeysOf(c.action), c.keys);
  }
}

TEST_F(KeyBindings, TheSettingsGiveTheDefaults) {
  // Nothing is stored in this directory yet, so the settings decide: Horn takes Q from them, and
  // Throttle, which they don't name, keeps its built-in pair.
  Launch({{"KeyBindings", engine::json::Object{{"Horn", engine::json::Array{"q"}}}}});
  EXPECT_EQ(Input::KeysOf(InputAction::kHorn), std::vector<KeyCode>{KeyCode::kQ});
  EXPECT_EQ(Input::KeysOf(InputAction::kThrottle), (std::vector<KeyCode>{KeyCode::kUpArrow, KeyCode::kW}));
}

}  // namespace
