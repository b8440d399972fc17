/*
 * Measures free roaming, opens the ad-break panel and runs the countdown that ends in an
 * interstitial. AdBreakPanelHandler pauses itself by clearing AutoAdShow when it opens the panel;
 * AdBreakHandler then counts down and calls the hub's ShowAdBreakInterstitial_Ad, which calls
 * ResetTimerAdBreak and so lets the next stretch begin. Both timers add up unscaled frame time.
 */
#include "game/ads/AdBreakPanelHandler.h"

#include <string>

#include "engine/engine.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "game/ads/RemoteValues.h"

namespace game {

engine::Handle<AdBreakPanelHandler> AdBreakPanelHandler::Instance;

namespace {
const AdBreakInterstitial* Record() {
  RemoteValues* hub = RemoteValues::Instance.get();
  return hub ? &hub->LoadRemoteValues.AdBreak_Interstitial : nullptr;
}
void Trace(engine::json::Object fields) {
  fields.insert(fields.begin(), {"panel", "adbreak"});
  engine::Engine::Current()->trace().Record("adpanel", std::move(fields));
}
}  // namespace

void AdBreakPanelHandler::Awake() {
  if (!Instance) Instance = this;
}

void AdBreakPanelHandler::OnDestroy() {
  // Only the registered handler clears the handle, so a second one that goes away leaves the first
  // in place.
  if (Instance.get() == this) Instance = nullptr;
}

// Nothing counts before the first Start_AdBreak_Timer; one that came before this Start (a
// HUD that started first) stands.
void AdBreakPanelHandler::Start() {
  if (!startRequested_) CanShowAd = false;
}

void AdBreakPanelHandler::Start_AdBreak_Timer() {
  startRequested_ = true;
  AutoAdShow = true;
  CanShowAd = true;
  timerStartedAdBreak = true;
  // Without a hub the earlier length stays, and Update counts nothing until there is one.
  if (const AdBreakInterstitial* r = Record()) timeToCompleteAdBreak = r->AdBreakPanelTimer;
}

void AdBreakPanelHandler::Stop_AdBreak_Timer() {
  AutoAdShow = false;
  CanShowAd = false;
  timerStartedAdBreak = false;
}

void AdBreakPanelHandler::ResetTimerAdBreak() {
  AutoAdShow = true;
  currentTimeAdBreak = 0;
}

void AdBreakPanelHandler::Update() {
  const AdBreakInterstitial* r = Record();
  if (!timerStartedAdBreak || !AutoAdShow || !CanShowAd || !r || !r->AdStatus) return;
  currentTimeAdBreak += engine::Time::unscaledDeltaTime();
  if (currentTimeAdBreak >= timeToCompleteAdBreak) {
    AutoAdShow = false;
    currentTimeAdBreak = 0;
    if (AdBreakPanel) AdBreakPanel->SetActive(true);
  }
}

int AdBreakHandler::CountdownDigit(float length, float elapsed) {
  // Each value is cut to whole seconds before the subtraction: length 5 and elapsed 1.2 give 5 - 1
  // = 4.
  return static_cast<int>(length) - static_cast<int>(elapsed);
}

void AdBreakHandler::OnEnable() {
  timerStarted = true;
  const AdBreakInterstitial* r = Record();
  timeToComplete = r ? r->AdBreakAdTimer : 0;
  // The digit is not negative while time is left, so -1 makes the first Update write and trace its
  // number.
  shownDigit_ = -1;
  Trace({{"event", "on"}, {"seconds", timeToComplete}});
}

void AdBreakHandler::Update() {
  if (!timerStarted || !showAd) return;
  float dt = engine::Time::unscaledDeltaTime();
  currentTime += dt;
  int digit = CountdownDigit(timeToComplete, currentTime);
  if (digit != shownDigit_ && currentTime < timeToComplete) {
    shownDigit_ = digit;
    if (TimerCountNumber) TimerCountNumber->text(std::to_string(digit));
    Trace({{"event", "countdown"}, {"value", digit}});
  }
  // With a length of 5 s, a frame of 0.1 s takes 0.02 off the fill; a zero length empties it
  // instead of dividing by zero.
  if (FillerImage)
    FillerImage->fillAmount(timeToComplete > 0 ? FillerImage->fillAmount() - dt / timeToComplete : 0.0f);
  if (currentTime >= timeToComplete) {
    // Stops the countdown until OnDisable sets showAd again.
    showAd = false;
    currentTime = 0;
    if (RemoteValues* hub = RemoteValues::Instance.get()) hub->ShowAdBreakInterstitial_Ad();
    gameObject()->SetActive(false);
  }
}

void AdBreakHandler::OnDisable() {
  showAd = true;
  currentTime = 0;
  if (FillerImage) FillerImage->fillAmount(1);
  Trace({{"event", "off"}});
}

}  // namespace game
