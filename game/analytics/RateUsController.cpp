/*
 * Shows the rating prompt and turns a star count into either a stored "no more prompts" flag or an
 * in-app review. Awake registers the controller both as Instance and in the hub's slot, through
 * which the hub can call RateUs. A low count sets "RateNow" at once, while a high one leaves that
 * to the Review routine, which sets it only after both store steps succeed.
 */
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
  RemoteValues::RateUsController = nullptr;
}

// Looked up on each call, so the panel must stay the first child; without children the callers do
// nothing.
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
  // The routine belongs to the controller, and closing hides only its child panel, so the review
  // goes on after the prompt is gone.
  StartRoutine(Review());
  CloseRateUs();
}

void RateUsController::CloseRateUs() {
  if (engine::GameObject* panel = Panel()) panel->SetActive(false);
}

void RateUsController::RateUsToStore() {
  engine::Application::OpenURL("market://details?id=" + engine::Application::identifier());
}

engine::Routine RateUsController::Review() {
  // The in-app review exists only in the Android store.
  if (engine::Application::platform() != engine::RuntimePlatform::kAndroid) co_return;
  _reviewManager = std::make_unique<sdk::ReviewManager>();
  // The callback and the wait share this slot, so an answer that arrives after the routine has
  // ended still writes to live memory. It stays empty until the answer comes.
  auto request = std::make_shared<std::optional<sdk::ReviewResult>>();
  _reviewManager->RequestReviewFlow([request](sdk::ReviewResult r) { *request = std::move(r); });
  co_await engine::Until([request] { return request->has_value(); });
  // Leaving here keeps "RateNow" unset, so the prompt can open again later.
  if (!(*request)->ok) co_return;
  _playReviewInfo = (*request)->info;
  auto launch = std::make_shared<std::optional<sdk::ReviewResult>>();
  _reviewManager->LaunchReviewFlow(*_playReviewInfo, [launch](sdk::ReviewResult r) { *launch = std::move(r); });
  co_await engine::Until([launch] { return launch->has_value(); });
  _playReviewInfo.reset();
  if (!(*launch)->ok) co_return;
  engine::PlayerPrefs::SetInt("RateNow", 1);
  engine::PlayerPrefs::Save();
}

}  // namespace game
