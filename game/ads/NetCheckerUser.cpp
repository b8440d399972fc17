/*
 * Keeps InternetAccess up to date and switches the no-internet panel. Two paths feed the flag: a
 * poll on each update, run while the configuration asks for it, and a status listener, which
 * leaves the panel alone. Neither path writes anything until the hub's CheckInternet is set. The
 * panel in turn stops game time while it is enabled.
 */
#include "game/ads/NetCheckerUser.h"

#include "engine/application.h"
#include "engine/time.h"
#include "game/ads/RemoteValues.h"

namespace game {

engine::Handle<NetCheckerUser> NetCheckerUser::Instance;

void NetCheckerUser::Awake() {
  if (!Instance) {
    Instance = this;
  } else {
    // A second gate removes the first and leaves the registration empty for the next one.
    engine::Destroy(Instance->gameObject());
    Instance = nullptr;
  }
  // The callback may outlive this component, so it holds a handle and tests it instead of using a
  // bare pointer.
  engine::Handle<NetCheckerUser> self = this;
  listener_ = sdk::ConnectivityChecker::AddStatusChangedListener([self](sdk::ConnectivityStatus s) {
    if (self) self->OnNetStatusChanged(s);
  });
  CheckNow();
}

void NetCheckerUser::OnDestroy() {
  if (listener_) sdk::ConnectivityChecker::RemoveStatusChangedListener(listener_);
  if (Instance.get() == this) Instance = nullptr;
}

void NetCheckerUser::CheckNow() {
  sdk::ConnectivityChecker::StartChecking(false, true);
}

void NetCheckerUser::Update() {
  RemoteValues* hub = RemoteValues::Instance.get();
  if (hub && hub->LoadRemoteValues.Other_Varibles.Check_Device_Internet) CheckAutoNetStatus();
}

void NetCheckerUser::CheckAutoNetStatus() {
  RemoteValues* hub = RemoteValues::Instance.get();
  if (!hub) return;
  // The checker and the engine must agree: Connected together with kNotReachable still counts as
  // offline and shows the panel.
  if (sdk::ConnectivityChecker::status() == sdk::ConnectivityStatus::Connected) {
    auto r = engine::Application::internetReachability();
    bool online = r != engine::NetworkReachability::kNotReachable;
    if (hub->CheckInternet) {
      InternetAccess = online;
      if (NoInternet) NoInternet->SetActive(!online);
    }
  } else {
    if (hub->CheckInternet) {
      InternetAccess = false;
      if (NoInternet) NoInternet->SetActive(true);
    }
    hub->DebugLog("No internet");
  }
}

void NetCheckerUser::OnNetStatusChanged(sdk::ConnectivityStatus status) {
  RemoteValues* hub = RemoteValues::Instance.get();
  if (!hub || !hub->CheckInternet) return;
  InternetAccess = status == sdk::ConnectivityStatus::Connected;
}

void NetCheckPanel::OnEnable() {
  engine::Time::timeScale(0);
}
void NetCheckPanel::OnDisable() {
  engine::Time::timeScale(1);
}

}  // namespace game
