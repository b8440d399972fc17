// The interstitial loading panel: shown for a few seconds of real time before each
// interstitial, with a fill draining to empty; it switches itself off at the end.
#pragma once

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

// Registers the loading panel with the placement dispatcher (the first live handler stays).
class InterstitialAdHandler : public engine::Component {
 public:
  static engine::Handle<InterstitialAdHandler> Instance;
  engine::Handle<engine::GameObject> InterBreakPanel;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// On the loading panel.
class InterstitialPanelHandler : public engine::Component {
 public:
  engine::Handle<engine::Image> FillerImage;
  float timeToComplete = 0;
  bool showAd = true;
  float currentTime = 0;
  bool timerStarted = false;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
};

}  // namespace game
