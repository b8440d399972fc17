// The main menu's companion controller: the back-key exit dialog, a coin label that follows
// the balance every frame, the first-run privacy acceptance, and its own rate, more-games
// and play buttons. It lives on the menu panel of "Vehicle Selection"; the menu's Play is
// bound to VehicleSelection.PlayMainMenu, since this Play reloads the scene it is in.
#pragma once

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

class mainmenunew : public engine::Component {
 public:
  static engine::Handle<mainmenunew> instance;

  engine::Handle<engine::GameObject> loading, exitdlg, privacyPanel, rateUsBG, settingPanel, coinsParticle;
  engine::Handle<engine::Text> totalEarningText;
  bool isExit = false;

  void ExitFun();
  void Yes();
  void No();
  void PrivacyActiveBtn();
  void PrivacySave();
  void PrivacyLink();
  void settingBtn();
  void RateUs();
  void MoreGames();
  void Play();
  void WatchVideo();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace game
