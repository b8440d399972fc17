// Tweens: interpolations of a property from its value when the tween starts to a target
// value over a duration, along an easing curve, advanced in the frame's tween slot
// (engine.h) by the tween system, which owns them all.
//
//   Tween::Scale(transform, 1.2f, 0.5f).SetEase(Ease::kOutBack).SetLoops(-1, LoopType::kYoyo);
//   Tween::Value(0, 70, 0.5f, [label](float v) { label->text(std::to_string(int(v)) + "%"); }, label);
//
// - A tween created in frame N first advances in frame N + 1, so a 0.5 s tween created at
//   game time T lands at T + 0.5. Its start value is read when it starts (after its delay).
// - Game-time tweens advance by Time::deltaTime (they stand still at time scale 0);
//   real-time ones (SetIgnoreTimeScale) by Time::unscaledDeltaTime. A delay counts on the
//   tween's own clock.
// - A tween whose target (object or component) is destroyed stops silently, without its
//   completion callback. Tweens keep running while their object is inactive.
// - Callbacks run inside the tween slot on the main thread; they may start and kill tweens.
// - Of two tweens on the same property, the one created later wins each frame.
// - Inside a cycle, tweens on the sine, expo, elastic and short flash curves read them from
//   tables sampled once per curve, within about 1e-5 of EaseValue (5e-4 on the frame that
//   falls on a flash's sharp turn); every cycle still ends exactly on its end value.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"
#include "engine/tween/ease.h"
#include "engine/ui/color.h"

namespace engine {

class Object;
class GameObject;
class Component;
class Transform;
class RectTransform;
class Graphic;
class Image;
class CanvasGroup;

enum class LoopType {
  kRestart,  // each cycle starts again from the start value
  kYoyo,     // odd cycles play backwards, so two cycles go there and back
};

enum class PathType {
  kLinear,      // straight lines between the points
  kCatmullRom,  // a smooth curve through every point
};

// Refers to one tween; reads as inactive once the tween has finished or was killed (a
// handle never refers to a later tween). The setters are meant for the frame the tween is
// created in; on an inactive tween they do nothing. Each returns the handle for chaining.
class TweenHandle {
 public:
  TweenHandle() = default;

  TweenHandle& SetEase(Ease ease);
  // With the overshoot (back), amplitude (elastic) or step count (flash), and the period.
  TweenHandle& SetEase(Ease ease, float overshoot, float period = 0);
  // Number of cycles (1: once, the default; -1: endless) and how each cycle plays.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::kRestart);
  // Seconds on the tween's own clock before it starts (and reads its start value).
  TweenHandle& SetDelay(float seconds);
  // True: real time, running while the time scale is 0.
  TweenHandle& SetIgnoreTimeScale(bool realTime = true);
  // A name for Tween::Kill(id); several tweens may share one.
  TweenHandle& SetId(std::string id);
  // Once, after the last cycle (never for endless loops, nor when killed without completing).
  TweenHandle& OnComplete(std::function<void()> fn);
  // After every cycle, the last included.
  TweenHandle& OnStepComplete(std::function<void()> fn);

  bool IsActive() const;
  // Active and past its delay.
  bool IsPlaying() const;
  // Stops it; with complete it first jumps to its end value and runs OnComplete.
  // Harmless on an inactive tween.
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }
  // co_await handle.WaitForCompletion(): resumes in the first routine slot after the tween
  // is no longer active (finished or killed).
  WaitAwaiter WaitForCompletion() const;

  bool operator==(const TweenHandle&) const = default;

 private:
  friend class TweenSystem;
  TweenHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0: no tween
};

struct Tween {
  // World position. Under a canvas (an object with a RectTransform) the position is the
  // pivot's, in canvas units (x, y; z is ignored).
  static TweenHandle Move(Transform* t, Vector3 to, float duration);
  // Local position; under a canvas the pivot relative to the parent's pivot.
  static TweenHandle LocalMove(Transform* t, Vector3 to, float duration);
  static TweenHandle AnchorPos(RectTransform* r, Vector2 to, float duration);
  static TweenHandle AnchorPosX(RectTransform* r, float x, float duration);
  static TweenHandle AnchorPosY(RectTransform* r, float y, float duration);
  // Rotation to Euler angles in degrees (world / local), along the shortest way.
  static TweenHandle Rotate(Transform* t, Vector3 euler, float duration);
  static TweenHandle LocalRotate(Transform* t, Vector3 euler, float duration);
  // Local scale, uniform or per axis.
  static TweenHandle Scale(Transform* t, float to, float duration);
  static TweenHandle Scale(Transform* t, Vector3 to, float duration);
  static TweenHandle Fill(Image* image, float to, float duration);
  static TweenHandle ColorTo(Graphic* g, Color to, float duration);
  // The colour's alpha of a graphic; the alpha of a canvas group.
  static TweenHandle Fade(Graphic* g, float to, float duration);
  static TweenHandle Fade(CanvasGroup* group, float to, float duration);
  // The renderer alpha (Graphic::CrossFadeAlpha), apart from the colour.
  static TweenHandle RendererAlpha(Graphic* g, float to, float duration);
  // A number from `from` to `to`, handed to `onStep` every frame it changes (and at the
  // end). With an owner the tween dies with it.
  static TweenHandle Value(float from, float to, float duration, std::function<void(float)> onStep,
                           const Object* owner = nullptr);
  // The world position along a path that starts where the object is and passes through
  // every point in `duration`, at an even speed (eased). lookAlong turns the object to face
  // its direction of travel, keeping up as up.
  static TweenHandle Path(Transform* t, std::vector<Vector3> points, float duration,
                          PathType type = PathType::kCatmullRom, bool lookAlong = false);
  // Calls `fn` after `delay` seconds (game time unless ignoreTimeScale).
  static TweenHandle DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false,
                                 const Object* owner = nullptr);

  // Kill by id, by target (the transform's object for transform tweens; a RectTransform
  // also kills its object's transform tweens), or everything. Return how many were
  // active. complete: jump to the end values and run the completion callbacks first.
  static int Kill(std::string_view id, bool complete = false);
  static int KillTarget(const GameObject* object, bool complete = false);
  static int KillTarget(const Transform* t, bool complete = false);
  static int KillTarget(const Component* c, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const Transform* t);
  static bool IsTweening(const Component* c);
  static int activeCount();

  // The ease of tweens that set none (out-quad unless changed); per engine.
  static Ease defaultEase();
  static void defaultEase(Ease ease);
};

}  // namespace engine
