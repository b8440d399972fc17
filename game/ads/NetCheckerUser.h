// The internet gate: once the configuration asks for it and an interstitial request has
// armed it, the game freezes behind the no-internet panel while the device is offline.
#pragma once

#include "engine/object.h"
#include "sdk/connectivity/ConnectivityChecker.h"

namespace game {

class NetCheckerUser : public engine::Component {
 public:
  static engine::Handle<NetCheckerUser> Instance;
  engine::Handle<engine::GameObject> NoInternet;
  bool InternetAccess = false;

  void CheckNow();
  void CheckAutoNetStatus();
  void OnNetStatusChanged(sdk::ConnectivityStatus status);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};

// On the no-internet panel: the game stands still while the panel shows.
class NetCheckPanel : public engine::Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
