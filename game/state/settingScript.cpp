/*
 * Drives the settings panel and the two tabs of the gameplay panel. Sound and scheme changes take
 * effect at once and are held as pending values in SoundDummy, MusicDummy and controlsCount;
 * saveButtonClicked hands them to DataManager. At start defaultSettings loads the stored values
 * into those fields and applies them.
 */
#include "game/state/settingScript.h"

#include "engine/audio/audio.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "game/ads/RemoteValues.h"
#include "game/run/PlayerScript.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"
#include "kit/vehicle/VehicleController.h"

namespace game {

engine::Handle<settingScript> settingScript::instance;
engine::Handle<settingGamePlay> settingGamePlay::instance;

namespace {
// The scheme table: what each stored "CarControls" value means.
struct SchemeRow {
  kit::MobileInputType input;
  bool leftArrow, rightArrow;
};
// Indexed by scheme number, so the row order must match controlsCount and the hover checks in
// ApplyScheme. An arrow is off where there is no further scheme: left at 0, right at 2.
constexpr SchemeRow kSchemes[] = {
    {kit::MobileInputType::SteeringWheel, false, true},
    {kit::MobileInputType::TouchButtons, true, true},
    {kit::MobileInputType::Gyroscope, true, false},
};

constexpr engine::Color kTabOn{0, 1, 0.2f, 1};

}  // namespace

// The first panel to wake keeps the slot; a later one works but is not reached through instance.
void settingScript::Awake() {
  if (!instance) instance = this;
}

// Only the holder empties the slot, so a second panel going away does not unregister the first.
void settingScript::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

// Does not touch controlsCount: callers set it themselves, or the next arrow press would step from
// the old scheme.
void settingScript::ApplyScheme(int scheme) {
  if (scheme < 0 || scheme > 2) return;
  const SchemeRow& row = kSchemes[scheme];
  kit::VehicleController::SetMobileInputType(row.input);
  if (steeringControlHover) steeringControlHover->SetActive(scheme == 0);
  if (buttonControlHover) buttonControlHover->SetActive(scheme == 1);
  if (tiltControlHover) tiltControlHover->SetActive(scheme == 2);
  if (LeftBtn) LeftBtn->interactable(row.leftArrow);
  if (RightBtn) RightBtn->interactable(row.rightArrow);
}

void settingScript::defaultSettings() {
  SoundDummy = SoundManager::StoredSound();
  MusicDummy = SoundManager::StoredMusic();
  engine::AudioMixer::SetFloat("SoundVol", SoundDummy);
  engine::AudioMixer::SetFloat("MusicVol", MusicDummy);
  // The mark follows the sound level alone and counts anything from -40 dB down as off.
  if (SoundOffHover) SoundOffHover->SetActive(SoundDummy <= -40);
  // With no DataManager the panel falls back to the steering wheel.
  controlsCount = DataManager::Instance ? DataManager::Instance->CarControlsGetSet() : 0;
  ApplyScheme(controlsCount);
}

void settingScript::SoundON() {
  if (SoundOffHover) SoundOffHover->SetActive(false);
  engine::AudioMixer::SetFloat("SoundVol", SoundManager::kOn);
  engine::AudioMixer::SetFloat("MusicVol", SoundManager::kOn);
  SoundDummy = MusicDummy = SoundManager::kOn;
}

void settingScript::SoundOFF() {
  if (SoundOffHover) SoundOffHover->SetActive(true);
  engine::AudioMixer::SetFloat("SoundVol", SoundManager::kOff);
  engine::AudioMixer::SetFloat("MusicVol", SoundManager::kOff);
  SoundDummy = MusicDummy = SoundManager::kOff;
}

// The click sounds even when nothing moves. From 1, "Left" gives 0; from 0 the target stays equal
// to controlsCount and the method returns before applying anything.
void settingScript::ControllsLeftRightBtn(const std::string& Name) {
  PlayClickSound();
  int target = controlsCount;
  if (Name == "Left" && controlsCount > 0) target = controlsCount - 1;
  if (Name == "Right" && controlsCount < 2) target = controlsCount + 1;
  if (target == controlsCount) return;
  ApplyScheme(target);
  controlsCount = target;
}

void settingScript::SteeringButtonFunc() {
  PlayClickSound();
  ApplyScheme(0);
  controlsCount = 0;
}
void settingScript::BtnButtonFunc() {
  PlayClickSound();
  ApplyScheme(1);
  controlsCount = 1;
}
void settingScript::TiltButtonFunc() {
  PlayClickSound();
  ApplyScheme(2);
  controlsCount = 2;
}

// Leaving the panel without this call keeps the mixer and input changes in force but does not pass
// them to DataManager.
void settingScript::saveButtonClicked() {
  PlayClickSound();
  if (DataManager* dm = DataManager::Instance.get()) {
    dm->CarControlsGetSet(controlsCount);
    dm->SoundGetSet(SoundDummy);
    dm->MusicGetSet(MusicDummy);
  }
  if (isGamePlay && PlayerScript::instance) PlayerScript::instance->SetTruckAudioONorOFF();
}

// Asks RemoteValues to hide the square banners; without one it does nothing.
void settingScript::Showadonly() {
  if (RemoteValues* hub = RemoteValues::Instance.get()) hub->Hide_All_SquareBanner_Ad();
}

// Only the labels are coloured here, so the scene has to begin with the general panel open for the
// two to agree.
void settingGamePlay::Awake() {
  if (!instance) instance = this;
  if (general_Button) general_Button->color(kTabOn);
  if (setting_Button) setting_Button->color(engine::Color::white());
}

void settingGamePlay::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void settingGamePlay::generalButton_Clicked() {
  if (generalPanel) generalPanel->SetActive(true);
  if (settingPanel) settingPanel->SetActive(false);
  if (general_Button) general_Button->color(kTabOn);
  if (setting_Button) setting_Button->color(engine::Color::white());
}

void settingGamePlay::settingButton_Clicked() {
  if (generalPanel) generalPanel->SetActive(false);
  if (settingPanel) settingPanel->SetActive(true);
  if (general_Button) general_Button->color(engine::Color::white());
  if (setting_Button) setting_Button->color(kTabOn);
}

// Stores nothing: it sets game time back to normal speed.
void settingGamePlay::SaveSettings_GamePlay() {
  engine::Time::timeScale(1);
}

}  // namespace game
