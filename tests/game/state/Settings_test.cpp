/*
 * Opens the settings panel in a running app and checks how a change there travels: to the vehicle
 * input type and the mixer at once, to the stored preferences on saving, and from the store into
 * the next scene. Open starts a runner on the fixture's directory, and the tests then call the
 * panel's methods directly or hand the runner a script of clicks. Some tests first write the store
 * with a bare engine, which has to be gone before Open. Sounds are checked through the runner's
 * trace.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "app/runner.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "game/run/PlayerScript.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"
#include "game/state/settingScript.h"
#include "kit/vehicle/VehicleController.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

using game::settingScript;
using kit::MobileInputType;
using kit::VehicleController;

namespace {

// Both variants have the panel, DataManager and SoundManager. Gameplay adds a truck whose child
// must be called "All Audio Sources", as the truck audio test finds it by that name.
void BuildSettingsScene(bool gameplay) {
  engine::GameObject::Create("DataManager")->AddComponent<game::DataManager>();
  engine::GameObject* canvas = scenes::ui::MakeCanvas("Canvas");
  scenes::MakeSettingsPanel(canvas->transform(), gameplay)->SetActive(true);
  engine::GameObject::Create("SoundManager")->AddComponent<game::SoundManager>();
  if (gameplay) {
    engine::GameObject* truck = engine::GameObject::Create("Truck");
    truck->AddComponent<VehicleController>();
    truck->AddComponent<game::PlayerScript>();
    engine::GameObject::Create("All Audio Sources", truck->transform());
  }
}
const engine::SceneRegistration kMenu("Test.Settings", [] { BuildSettingsScene(false); });
const engine::SceneRegistration kGameplay("Test.SettingsGameplay", [] { BuildSettingsScene(true); });
// Has neither a panel nor a DataManager, so mixer levels applied after loading it come from the
// SoundManager starting up.
const engine::SceneRegistration kNext("Test.NextScene", [] {
  engine::GameObject::Create("SoundManager")->AddComponent<game::SoundManager>();
});

class Settings : public ::testing::Test {
 protected:
  // Stops 0.1 s after the start: long enough for the panel to set itself up, and short of the half
  // second after which the truck's audio is switched.
  void Open(const char* scene, const std::string& script = "") {
    app::RunnerOptions o = testsupport::TestRun(dir_.str(), scene);
    o.scriptText = script;
    runner_ = std::make_unique<app::Runner>(o);
    runner_->Start();
    runner_->Seconds(0.1);
  }
  settingScript& panel() { return *settingScript::instance; }
  // db starts at 0, a level that no test expects, so a reading left at that value would fail its
  // check.
  float Mixer(const char* name) {
    float db = 0;
    engine::AudioMixer::GetFloat(name, db);
    return db;
  }
  testsupport::TempDir dir_{"settings"};
  std::unique_ptr<app::Runner> runner_;
};

TEST_F(Settings, ArrowsMoveOneSchemeAndStopAtTheEnds) {
  Open("Test.Settings");
  auto& s = panel();
  EXPECT_EQ(s.controlsCount, 0);
  EXPECT_FALSE(s.LeftBtn->interactable());
  EXPECT_TRUE(s.RightBtn->interactable());
  s.ControllsLeftRightBtn("Left");  // already at the wheel
  EXPECT_EQ(s.controlsCount, 0);
  // Schemes run 0 wheel, 1 buttons, 2 tilt. The repeated "Right" at 2 must change nothing, and an
  // arrow is interactable only while there is a scheme on its side.
  const struct {
    const char* arrow;
    int scheme;
    MobileInputType input;
    bool left, right;
  } steps[] = {{"Right", 1, MobileInputType::TouchButtons, true, true},
               {"Right", 2, MobileInputType::Gyroscope, true, false},
               {"Right", 2, MobileInputType::Gyroscope, true, false},  // already at tilt
               {"Left", 1, MobileInputType::TouchButtons, true, true},
               {"Left", 0, MobileInputType::SteeringWheel, false, true}};
  for (auto step : steps) {
    s.ControllsLeftRightBtn(step.arrow);
    EXPECT_EQ(s.controlsCount, step.scheme);
    EXPECT_EQ(VehicleController::mobileInputType(), step.input);
    EXPECT_EQ(s.LeftBtn->interactable(), step.left);
    EXPECT_EQ(s.RightBtn->interactable(), step.right);
    // The three checks together say that exactly one highlight shows, the current scheme's.
    EXPECT_EQ(s.steeringControlHover->activeSelf(), step.scheme == 0);
    EXPECT_EQ(s.buttonControlHover->activeSelf(), step.scheme == 1);
    EXPECT_EQ(s.tiltControlHover->activeSelf(), step.scheme == 2);
  }
}

// A stored scheme outside the table (7 from an old build, say) used to load as it was:
// nothing applied, and "Left" stepped it down to 6 as if valid. It reads as the tilt now.
TEST_F(Settings, AStoredSchemeOutsideTheTableReadsClampedToIt) {
  engine::EngineConfig cfg;
  cfg.dataDir = dir_.str();
  {
    // A bare engine on the same directory plants the value; its scope ends before Open, so the
    // runner starts with 7 already stored.
    engine::Engine e(cfg);
    engine::PlayerPrefs::SetInt("CarControls", 7);
    engine::PlayerPrefs::Save();
  }
  Open("Test.Settings");
  // 7 is clamped to 2, the last scheme, so the "Left" below leads to 1.
  EXPECT_EQ(panel().controlsCount, 2);
  EXPECT_EQ(VehicleController::mobileInputType(), MobileInputType::Gyroscope);
  EXPECT_TRUE(panel().tiltControlHover->activeSelf());
  panel().ControllsLeftRightBtn("Left");
  EXPECT_EQ(panel().controlsCount, 1);
  EXPECT_EQ(VehicleController::mobileInputType(), MobileInputType::TouchButtons);
}

TEST_F(Settings, TheMixerFollowsAtOnceTheStoreOnlyOnSaveAndTheNextSceneStartsMuted) {
  Open("Test.Settings");
  EXPECT_FLOAT_EQ(Mixer("SoundVol"), -20);
  panel().SoundOFF();
  EXPECT_FLOAT_EQ(Mixer("SoundVol"), -80);
  EXPECT_FLOAT_EQ(Mixer("MusicVol"), -80);
  EXPECT_TRUE(panel().SoundOffHover->activeSelf());
  // The mixer is already at -80 while the store still holds the old -20: the panel writes nothing
  // until it is saved.
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Sound"), -20);
  panel().saveButtonClicked();
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Sound"), -80);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Music"), -80);
  panel().SoundON();
  EXPECT_FLOAT_EQ(Mixer("SoundVol"), -20);
  panel().SoundOFF();  // leave without saving the second change
  // Moves the mixer off -80 by hand. Otherwise the checks after the scene change could pass on the
  // level left by SoundOFF, without the new scene having applied the stored one.
  engine::AudioMixer::SetFloat("SoundVol", 0);
  engine::SceneManager::LoadScene("Test.NextScene");
  runner_->Seconds(0.1);
  EXPECT_FLOAT_EQ(Mixer("SoundVol"), -80);
  EXPECT_FLOAT_EQ(Mixer("MusicVol"), -80);
}

TEST_F(Settings, TruckAudioFollowsTheStoredSoundHalfASecondAfterStart) {
  // One muted and one audible level. The -70 in the checks merely separates the two: -80 gives
  // false, -20 gives true.
  for (float stored : {-80.0f, -20.0f}) {
    {
      engine::EngineConfig cfg;
      cfg.dataDir = dir_.str();
      engine::Engine e(cfg);
      engine::PlayerPrefs::SetFloat("Sound", stored);
      engine::PlayerPrefs::Save();
    }
    Open("Test.SettingsGameplay");
    auto* truck = engine::GameObject::Find("Truck");
    ASSERT_NE(truck, nullptr);
    auto* controller = truck->GetComponent<VehicleController>();
    auto* sources = truck->transform()->Find("All Audio Sources")->gameObject();
    // At 0.1 s the sounds are on for either stored level; the switch has not happened yet.
    EXPECT_TRUE(controller->engineSounds());  // not yet
    // Brings the scene to 0.6 s, just past the half second.
    runner_->Seconds(0.5);
    EXPECT_EQ(controller->engineSounds(), stored > -70) << stored;
    EXPECT_EQ(sources->activeSelf(), stored > -70) << stored;
  }
}

TEST_F(Settings, TheHitVoiceOverUsesAllFourClips) {
  Open("Test.Settings");
  // 200 plays make a miss negligible: if the four clips are equally likely, a given one stays
  // unheard with a chance of 0.75 to the power 200, about 1 in 10^25.
  for (int i = 0; i < 200; ++i)
    game::SoundManager::instance->HitVoiceOverSound();
  // A set folds the repeats together, so the comparison fails on a missing clip and on an
  // unexpected fifth one alike.
  std::set<std::string> clips;
  for (auto& r : runner_->trace().Select("sound"))
    if (r["op"].asString() == "one-shot") clips.insert(r["clip"].asString());
  EXPECT_EQ(clips,
            (std::set<std::string>{"HitVoiceOver1", "HitVoiceOver2", "HitVoiceOver3", "HitVoiceOver4"}));
}

TEST_F(Settings, AScriptClicksThePanelAndTheTraceHearsIt) {
  Open("Test.Settings",
       "click Canvas/SettingsPanel/Box/SettingPage/SoundOff\n"
       "click Canvas/SettingsPanel/Box/SettingPage/Right\n"
       "click Canvas/SettingsPanel/Box/Save\n"
       "expect active Canvas/SettingsPanel false\n"
       "expect pref Sound -80\n"
       "expect pref CarControls 1\n");
  // The script's own "expect" lines are checked during this run; a result of 0 means that they
  // held.
  EXPECT_EQ(runner_->Run(), 0) << runner_->error();
  // The script clicks SoundOff, Right and Save, and each must be heard once, hence 3.
  int clicks = 0;
  bool muted = false;
  for (auto& r : runner_->trace().Select("sound")) {
    if (r["op"].asString() == "one-shot" && r["clip"].asString() == "ClickSound") ++clicks;
    if (r["op"].asString() == "param" && r["name"].asString() == "SoundVol" && r["value"].asDouble() == -80)
      muted = true;
  }
  EXPECT_EQ(clicks, 3);
  EXPECT_TRUE(muted);
}

}  // namespace
