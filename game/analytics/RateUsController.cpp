#include "game/analytics/RateUsController.h"

#include "engine/application.h"
#include "engine/prefs/prefs.h"
#include "game/ads/RemoteValues.h"

namespace game {

engine::Handle<RateUsController> RateUsController::Instance;

void RateUsController::Awake() {
  if (Instance) return;
  Instance = this;
  RemoteValues::RateUsController = this;
}

void RateUsController::OnDestroy() {
  if (Instance.get() != this) return;
  Instance = nullptr;
  if (RemoteValues::RateUsController.get() == this) RemoteValues::RateUsController = nullptr;
}

engine::GameObject* RateUsController::Panel() const {
  engine::Transform* t = gameObject()->transform();
  return t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

void RateUsController::RateUs() {
  if (engine::PlayerPrefs::GetInt("RateNow", 0) != 0) return;
  if (engine::GameObject* panel = Panel()) panel->SetActive(true);
}

void RateUsController::RateUsStarNumberWise(int StarNum) {
  if (StarNum >= MinStarForStore) {
    RateUsPressed();
    return;
  }
  engine::PlayerPrefs::SetInt("RateNow", 1);
  engine::PlayerPrefs::Save();
  CloseRateUs();
}

void RateUsController::RateUsPressed() {
  Review();
  CloseRateUs();
}

void RateUsController::CloseRateUs() {
  if (engine::GameObject* panel = Panel()) panel->SetActive(false);
}

void RateUsController::RateUsToStore() {
  engine::Application::OpenURL("market://details?id=" + engine::Application::identifier());
}

void RateUsController::Review() {
  // The in-app review exists only in the Android store.
  if (engine::Application::platform() != engine::RuntimePlatform::kAndroid) return;
  _reviewManager = std::make_unique<sdk::ReviewManager>();
  engine::Handle<RateUsController> self = this;
  // Each answer comes on the main thread in a later frame; a controller gone by then
  // (the run ended) takes no further step.
  _reviewManager->RequestReviewFlow([self](sdk::ReviewResult request) {
    if (!self || !request.ok || !self->_reviewManager) return;
    self->_playReviewInfo = request.info;
    self->_reviewManager->LaunchReviewFlow(request.info, [self](sdk::ReviewResult launch) {
      if (!self) return;
      self->_playReviewInfo.reset();
      if (!launch.ok) return;
      engine::PlayerPrefs::SetInt("RateNow", 1);
      engine::PlayerPrefs::Save();
    });
  });
}

}  // namespace game
