// A panel's entrance: from a start state (position, alpha, colour, scale) the element moves,
// fades, colours and scales into place, all at once, after an optional game-time delay; with
// `Repeating` the entrance plays again every `RepeatingTime` seconds of game time while the
// element stays on. The tweens run on real time unless `IgnoreTimescale` is cleared, so a
// paused screen's panels still come in.
#pragma once

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/color.h"
#include "engine/ui/graphic.h"

namespace game {

class UIAnimator : public engine::Component {
 public:
  bool MoveInX = false;
  float StartX = 0, EndX = 0;
  engine::Ease XEasy = engine::Ease::kLinear;
  bool MoveInY = false;
  float StartY = 0, EndY = 0;
  engine::Ease YEasy = engine::Ease::kLinear;
  bool ScaleXY = false;
  bool PopingEffect = false;
  float StartScale = 0, EndScale = 1;
  engine::Ease ScaleEase = engine::Ease::kInOutBounce;
  float ScaleTime = 0.5f;
  bool DoFade = false;
  float StartAlpha = 0;
  engine::Ease AlphaEase = engine::Ease::kLinear;
  bool isImage = true, isText = false;
  bool DoColorTween = false;
  engine::Color StartColor{1, 1, 1, 0};
  engine::Color EndColor{1, 1, 1, 1};
  float DoColorTime = 1;
  engine::Ease ColorEase = engine::Ease::kLinear;
  float time = 1;  // seconds of the move and the fade
  float delay = 0;
  bool IgnoreTimescale = true;
  bool StartOnEnable = true;
  bool Repeating = false;
  float RepeatingTime = 5;
  bool DisableOnComplete = false;
  engine::Handle<engine::GameObject> DisableObject;

  // Jumps x to StartX (true) or EndX (false) and slides to the other in `time` seconds.
  void MoveXInOut(bool status);
  // Switches DisableObject off when DisableOnComplete is set.
  void OnCompleteDisable();
  // How many entrances have begun since the element was built.
  int entrances() const { return entrances_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Entrance();
  engine::Handle<engine::Image> image_;
  engine::Handle<engine::Text> text_;
  engine::Handle<engine::RectTransform> rect_;
  int entrances_ = 0;
};

// The shop's copy of the same animator, under the name its screens use.
class UIAnimator_shop : public UIAnimator {};

}  // namespace game
