// The all-round element animator: a move of the anchored position, a scale (or an endless
// pop), a colour tween of the element's graphics (once, repeating or swinging back and
// forth), and a canvas-group fade. Each part is set up in the scene and starts by itself
// when the element is switched on, and again at the element's first frame. Delays are game
// time; each part's tweens run on real time unless its ignore flag is cleared.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/color.h"
#include "engine/ui/graphic.h"

namespace game {

class EasyUIAnimate : public engine::Component {
 public:
  // move (anchored position)
  bool Move = false;
  float MoveStartX = 0, MoveStartY = 0, MoveEndX = 0, MoveEndY = 0;
  float MoveTime = 0.5f;
  float MoveDelay = 0;
  bool MoveIgnoreTimescale = true;
  bool MoveStartOnEnable = true;
  bool MoveRepeating = false;
  bool MoveDisableObjectOnComplete = false;
  engine::Handle<engine::GameObject> MoveDisableObject;
  engine::Ease MoveEasy = engine::Ease::kLinear;

  // scale (uniform)
  bool Scale = false;
  bool PopingEffect = false;
  float StartScale = 0, EndScale = 1;
  float ScaleTime = 0.5f;
  float ScaleDelay = 0;
  bool ScaleIgnoreTimescale = true;
  bool ScaleStartInEnable = true;
  bool ScaleRepeating = false;
  bool ScaleDisableObjectOnComplete = false;
  engine::Handle<engine::GameObject> ScaleDisableObject;
  engine::Ease ScaleEase = engine::Ease::kLinear;

  // colour of the element's image, text and raw image
  bool DoColorTween = false;
  bool isImage = false, isText = false, isRawImage = false;  // found when switched on
  engine::Color StartColor{1, 1, 1, 0};
  engine::Color EndColor{1, 1, 1, 1};
  bool ColorIgnoreTimescale = true;
  float DoColorTime = 1;
  float DoColorDelay = 1;
  bool ColorDisableObjectOnComplete = false;
  bool ColorRepeating = false;
  bool BoomerangColor = false;
  engine::Handle<engine::GameObject> ColorDisableObject;
  engine::Ease ColorEase = engine::Ease::kLinear;

  // canvas-group fade
  engine::Handle<engine::CanvasGroup> canvasGroup;  // the element's own, found when switched on
  bool FadeCanvasGroup = false;
  bool FadeInCanvasOnEnable = true;
  float CanvasGroupFadeTime = 0.5f;

  // cached when switched on
  engine::Handle<engine::RectTransform> rect;
  engine::Handle<engine::Image> image;
  engine::Handle<engine::Text> text;
  engine::Handle<engine::RawImage> rawImage;

  // The canvas group's object on, alpha 0 -> 1 (real time).
  void FadeIn();
  // The canvas group's object on, alpha 1 -> 0 (real time), then its object off.
  void FadeOut();
  // Stops this animator: its waits, its repeats and every tween it started.
  void CustomDisable();

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  void BeginMove();
  void BeginScale();
  void BeginColor();
  engine::Routine MoveRoutine();
  engine::Routine ScaleRoutine();
  engine::Routine PopRoutine();
  engine::Routine ColorRoutine(engine::Graphic* graphic);
  void ColorCycle(engine::Handle<engine::Graphic> graphic);
  void SwitchOff(engine::Handle<engine::GameObject>& object, const char* part);
  bool stopped_ = false;
};

}  // namespace game
