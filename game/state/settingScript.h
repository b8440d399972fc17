// The settings panel: sound and music on or off together, and the driving control scheme.
// The mixer follows at once; the store only when the player saves.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ui/selectable.h"

namespace game {

class settingScript : public engine::Component {
 public:
  static engine::Handle<settingScript> instance;

  engine::Handle<engine::GameObject> steeringControlHover, buttonControlHover, tiltControlHover;
  engine::Handle<engine::Button> LeftBtn, RightBtn;
  int controlsCount = 0;  // 0 steering wheel, 1 buttons, 2 tilt
  engine::Handle<engine::GameObject> SoundOffHover;
  float SoundDummy = 0, MusicDummy = 0;  // pending levels in dB
  bool isGamePlay = false;
  bool isMainMenu = false;

  void defaultSettings();
  void SoundON();
  void SoundOFF();
  // "Left" moves one scheme towards the wheel, "Right" towards tilt; nothing at either end.
  void ControllsLeftRightBtn(const std::string& Name);
  void SteeringButtonFunc();
  void BtnButtonFunc();
  void TiltButtonFunc();
  void saveButtonClicked();
  void Showadonly();

  // Applies a row of the scheme table; a scheme outside 0..2 applies nothing.
  void ApplyScheme(int scheme);

 protected:
  void Awake() override;
  void Start() override { defaultSettings(); }
  void OnDestroy() override;
};

// The gameplay settings panel's two tabs.
class settingGamePlay : public engine::Component {
 public:
  static engine::Handle<settingGamePlay> instance;
  engine::Handle<engine::Text> general_Button, setting_Button;
  engine::Handle<engine::GameObject> generalPanel, settingPanel;

  void generalButton_Clicked();
  void settingButton_Clicked();
  void SaveSettings_GamePlay();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
