// Animators: named states that play clips, parameters that scripts set (triggers, bools,
// floats, ints), and transitions between states that the parameters and the clips' times
// decide. Animals run, drivers wave and firefighters move on to their next gesture:
//
//   auto ctl = std::make_shared<AnimatorController>();
//   ctl->AddState("Idle", idleClip);                    // the first state is the default
//   ctl->AddState("Walk", walkClip);
//   ctl->AddParameter("Walk", AnimatorParameter::Type::kTrigger);
//   ctl->AddTransition("", "Walk", {{"Walk", AnimatorCondition::Mode::kIf}});  // from any state
//   go->AddComponent<Animator>()->controller(ctl);
//   ...
//   animator->SetTrigger("Walk");   // or animator->Play("Run Fast") to jump to a state
//
// When it runs: every active and enabled animator advances once per frame in the tween slot
// (engine.h), after Update, so a trigger set in Update moves the state in the same frame and
// LateUpdate sees the new pose. Game time by default (stands still at time scale 0);
// kUnscaledTime for menus that animate while the game is paused. Headless runs advance
// animators exactly as the window does; nothing here draws.
//
// Rules, as a scene editor's animator has them:
// - A trigger stays set until a transition uses it (or ResetTrigger); setting it twice is
//   the same as once.
// - Each frame at most one transition starts: transitions from any state first, then those
//   of the current state, each in the order added; a transition from any state into the
//   state that plays now is skipped unless canTransitionToSelf.
// - A transition that has started runs to its end (a cross-fade of `duration` seconds) and
//   is not interrupted by other transitions; Play and CrossFade do interrupt it.
// - Switching the animator's object off and on again starts over in the default state with
//   the parameters at their defaults, and puts the parts back as they were.
// - The parts a clip names are looked up at the first pose after the animator is switched on
//   or given a controller, so they may be created after it; a missing part is warned about.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/object.h"
#include "engine/ui/color.h"
#include "engine/ui/signal.h"

namespace engine {

class Visual;

struct AnimatorParameter {
  enum class Type { kFloat, kInt, kBool, kTrigger };
  std::string name;
  Type type = Type::kTrigger;
  float defaultValue = 0;  // a bool or trigger defaults to set when non-zero
};

struct AnimatorCondition {
  enum class Mode {
    kIf,        // bool or trigger set
    kIfNot,     // bool clear
    kGreater,   // float or int above threshold
    kLess,      // float or int below threshold
    kEquals,    // int equal to threshold
    kNotEqual,  // int not equal to threshold
  };
  std::string parameter;
  Mode mode = Mode::kIf;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // "" from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // With an exit time the transition waits until the current state's normalised time
  // (1 = one clip length) reaches exitTime; without conditions it then fires on its own.
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0.1f;  // seconds of cross-fade; 0 switches at once
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // null: the rest pose
  float speed = 1;                            // times the clip's own speed
};

// What an animator plays: data, shared by every animator that uses it (many animals, one
// controller). Changing it while animators use it is not supported.
class AnimatorController {
 public:
  // Returns the controller for chaining. The first state added is the default state.
  AnimatorController& AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
  AnimatorController& AddParameter(std::string name, AnimatorParameter::Type type, float defaultValue = 0);
  AnimatorController& AddTransition(std::string from, std::string to,
                                    std::vector<AnimatorCondition> conditions, float duration = 0.1f);
  AnimatorController& AddTransition(AnimatorTransition transition);
  // Makes another state the default.
  AnimatorController& SetDefaultState(std::string_view name);

  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }
  // Index of the state or parameter of that name, or -1.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

 private:
  std::vector<AnimatorState> states_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorTransition> transitions_;
  int defaultState_ = 0;
};

class Animator : public Component {
 public:
  enum class UpdateMode { kNormal, kUnscaledTime };

  // Sets what the animator plays and starts it in the default state (again, if it had one).
  void controller(std::shared_ptr<const AnimatorController> c);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  // Times the speed of every state; 0 holds the pose.
  float speed = 1;
  UpdateMode updateMode = UpdateMode::kNormal;

  // Parameters. A name the controller does not have, or of another type, is logged as a
  // warning and changes nothing; a getter then returns 0 / false. Main thread.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  // Jumps to the state at once (no cross-fade), at normalisedTime of its clip; ends a
  // transition under way. An unknown state is logged as a warning and ignored.
  void Play(std::string_view state, float normalizedTime = 0);
  // Fades over `seconds` from what plays now into the state.
  void CrossFade(std::string_view state, float seconds);

  // The state that plays (the one being left while a transition runs); "" without a controller.
  const std::string& currentStateName() const;
  bool IsInState(std::string_view state) const { return currentStateName() == state; }
  bool IsInTransition() const { return next_ >= 0; }
  // The state a running transition leads to, else "".
  const std::string& nextStateName() const;
  // Seconds the current state has played (times the speeds).
  float stateTime() const { return time_; }
  // The current state's time in clip lengths: 0.5 halfway through, 2.25 in its third loop.
  float normalizedTime() const;

  // Raised with the event's name when a playing state passes one of its clip's events.
  // Listeners run in the tween slot on the main thread and may set parameters or Play.
  Signal<const std::string&> onEvent;

  // Advances by `dt` seconds of the animator's clock and poses the parts; the animator
  // system calls it once a frame. Tests may call it directly.
  void Advance(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding {
    Handle<GameObject> target;
    AnimationTrack::Property property;
    Vector3 applied;  // what this animator added last time (offset, turn, factor, colour)
    Vector3 base;     // the scale the factor multiplies; the colour before the animator
    bool bound = false;
  };

  void Restart();
  void Bind();
  void Unpose();
  void Enter(int state, float time, float fade);
  int Parameter(std::string_view name, AnimatorParameter::Type type, const char* what) const;
  bool Holds(const AnimatorCondition& c) const;
  bool TryTransition();
  void RaiseEvents(int state, float from, float to);
  Vector3 Sample(int state, float time, size_t binding) const;
  void Pose();
  float ClipTime(int state, float time) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<float> values_;  // by parameter index
  std::vector<Binding> bindings_;
  // For each binding, the track of each state that keys it (or null).
  std::vector<std::vector<const AnimationTrack*>> tracks_;
  bool bound_ = false;
  int current_ = -1, next_ = -1;
  float time_ = 0, nextTime_ = 0;
  float fade_ = 0, fadeDuration_ = 0;
};

}  // namespace engine
