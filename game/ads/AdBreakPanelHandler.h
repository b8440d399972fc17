// The free-mode ad break: after a stretch of free roaming (real time) the ad-break panel
// comes up, counts down and shows an interstitial; then the next stretch begins.
#pragma once

#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace game {

// Counts the free-roam time and brings the panel up. The first live handler stays
// registered; it leaves with its scene.
class AdBreakPanelHandler : public engine::Component {
 public:
  static engine::Handle<AdBreakPanelHandler> Instance;
  float timeToCompleteAdBreak = 0;
  bool AutoAdShow = false;
  bool CanShowAd = false;
  float currentTimeAdBreak = 0;
  bool timerStartedAdBreak = false;
  engine::Handle<engine::GameObject> AdBreakPanel;

  // Starts (or resumes) counting; time already counted stays counted.
  void Start_AdBreak_Timer();
  void Stop_AdBreak_Timer();
  void ResetTimerAdBreak();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool startRequested_ = false;
};

// On the ad-break panel: the countdown with its draining fill.
class AdBreakHandler : public engine::Component {
 public:
  engine::Handle<engine::Image> FillerImage;
  engine::Handle<engine::Text> TimerCountNumber;
  float timeToComplete = 0;
  bool showAd = true;
  float currentTime = 0;
  bool timerStarted = false;

  // Whole seconds left as the panel shows them: int(length) - int(elapsed).
  static int CountdownDigit(float length, float elapsed);

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  int shownDigit_ = -1;
};

}  // namespace game
