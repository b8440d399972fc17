/*
 * Runs the countdown on the panel shown before an interstitial, and registers the handler through
 * which RemoteValues can switch that panel off. Enabling the panel takes its duration from the
 * hub, each update advances the clock and drains the fill, and disabling it restores the state for
 * the next showing.
 */
#include "game/ads/InterstitialAdHandler.h"

#include "engine/engine.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "game/ads/RemoteValues.h"

namespace game {

engine::Handle<InterstitialAdHandler> InterstitialAdHandler::Instance;

void InterstitialAdHandler::Awake() {
  if (!Instance) Instance = this;
}

void InterstitialAdHandler::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void InterstitialPanelHandler::OnEnable() {
  timerStarted = true;
  RemoteValues* hub = RemoteValues::Instance.get();
  // Without a hub the duration is 0, so the first update closes the panel.
  timeToComplete = hub ? hub->LoadRemoteValues.Interstitial_LoadingPanel.Interstitial_AdTimer : 0;
  engine::Engine::Current()->trace().Record(
      "adpanel", {{"panel", "loading"}, {"event", "on"}, {"seconds", timeToComplete}});
}

void InterstitialPanelHandler::Update() {
  if (!timerStarted || !showAd) return;
  float dt = engine::Time::unscaledDeltaTime();
  currentTime += dt;
  // With 3 seconds to run, a frame of 0.03 takes 0.01 off the fill.
  if (FillerImage)
    FillerImage->fillAmount(timeToComplete > 0 ? FillerImage->fillAmount() - dt / timeToComplete : 0.0f);
  if (currentTime >= timeToComplete) {
    showAd = false;
    currentTime = 0;
    gameObject()->SetActive(false);
  }
}

void InterstitialPanelHandler::OnDisable() {
  timerStarted = false;
  showAd = true;
  currentTime = 0;
  if (FillerImage) FillerImage->fillAmount(1);
  engine::Engine::Current()->trace().Record("adpanel", {{"panel", "loading"}, {"event", "off"}});
}

}  // namespace game
