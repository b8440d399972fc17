/*
 * Plays a controller's states on scene objects. Once a frame AnimatorSystem calls Advance, which
 * may start a transition, moves the clocks of the current state and of the one fading in, raises
 * the events they pass and ends in Pose. Pose replaces what it applied last time, kept in
 * Binding::applied, with the new value, so other code can move the same parts, and Unpose takes it
 * off again. Restart drops the bindings, so Unpose has to run before it; the next Pose binds
 * afresh.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/visual.h"
#include "engine/time.h"

namespace engine {

namespace {

// Lower bound for clip lengths, so that a zero length never reaches the divisions, the fmod or the
// loop step in RaiseEvents.
constexpr float kShortestClip = 1e-3f;
using Property = AnimationTrack::Property;

// Advances every active animator once a frame, in the tween slot. Animators switched off
// while the list is walked leave a hole that is closed after the walk.
struct AnimatorSystem : EngineSystem {
  std::vector<Handle<Animator>> animators;
  bool walking = false, holes = false;

  void OnTweens() override {
    float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    walking = true;
    // Walked by index with the size read again each time, because an event listener may enable an
    // animator and so append to the list during the walk.
    for (size_t i = 0; i < animators.size(); ++i) {
      Animator* a = animators[i].get();
      if (!a || !a->isActiveAndEnabled()) continue;
      a->Advance(a->updateMode == Animator::UpdateMode::kUnscaledTime ? unscaled : scaled);
    }
    walking = false;
    if (holes) {
      std::erase_if(animators, [](const Handle<Animator>& h) { return !h; });
      holes = false;
    }
  }
  // During a walk the entry is only set to null. Erasing entry 2 while i is 2 would move entry 3
  // into its place, and the next ++i would skip it.
  void Remove(Animator* a) {
    for (auto& h : animators)
      if (!h || h.get() == a) {
        h = nullptr;
        holes = true;
      }
    if (!walking && holes) {
      std::erase_if(animators, [](const Handle<Animator>& h) { return !h; });
      holes = false;
    }
  }
};

AnimatorSystem& Animators() {
  return Engine::Current()->System<AnimatorSystem>();
}

// The state name getters return a reference, so "no state" needs a string that outlives the call.
const std::string kNone;

}  // namespace

// ---- controller ----------------------------------------------------------------------

AnimatorController& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
  states_.push_back({std::move(name), std::move(clip), speed});
  return *this;
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameter::Type type,
                                                     float defaultValue) {
  parameters_.push_back({std::move(name), type, defaultValue});
  return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions,
                                                      float duration) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.duration = duration;
  return AddTransition(std::move(t));
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition transition) {
  transitions_.push_back(std::move(transition));
  return *this;
}

AnimatorController& AnimatorController::SetDefaultState(std::string_view name) {
  // An unknown name leaves the default as it was, so the state has to be added before this call.
  int i = FindState(name);
  if (i >= 0) defaultState_ = i;
  return *this;
}

// The first match wins: a second state with the same name cannot be reached by name.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// ---- animator ------------------------------------------------------------------------

void Animator::controller(std::shared_ptr<const AnimatorController> c) {
  // Takes the old pose off while bindings_ still records it. Restart must then follow the swap,
  // since tracks_ holds raw pointers into the old controller's clips.
  Unpose();
  controller_ = std::move(c);
  Restart();
}

void Animator::OnEnable() {
  Animators().animators.emplace_back(this);
  Restart();
}

void Animator::OnDisable() {
  Unpose();
  Animators().Remove(this);
}

void Animator::Restart() {
  bound_ = false;
  bindings_.clear();
  tracks_.clear();
  values_.clear();
  current_ = next_ = -1;
  time_ = nextTime_ = fade_ = fadeDuration_ = 0;
  // Without states current_ stays -1, which Advance and Pose take as nothing to play.
  if (!controller_ || controller_->states().empty()) return;
  for (const AnimatorParameter& p : controller_->parameters())
    values_.push_back(p.defaultValue);
  for (const AnimatorTransition& t : controller_->transitions()) {
    if ((!t.from.empty() && controller_->FindState(t.from) < 0) || controller_->FindState(t.to) < 0)
      Log::Warning("Animator on \"" + name() + "\": a transition names a missing state (\"" + t.from +
                   "\" to \"" + t.to + "\")");
  }
  current_ = std::clamp(controller_->defaultState(), 0, static_cast<int>(controller_->states().size()) - 1);
}

// Builds a table with one row per pair of object and property and one column per state. If "Idle"
// and "Walk" both turn the same part they share a row, so a fade can blend their two tracks.
// bindings_ and tracks_ use the same row index and must grow together.
void Animator::Bind() {
  const auto& states = controller_->states();
  for (size_t s = 0; s < states.size(); ++s) {
    if (!states[s].clip) continue;
    for (const AnimationTrack& track : states[s].clip->tracks) {
      Transform* t = track.path.empty() ? transform() : transform()->Find(track.path);
      if (!t) {
        Log::Warning("Animator on \"" + name() + "\": no part \"" + track.path + "\" to animate");
        continue;
      }
      size_t b = 0;
      while (b < bindings_.size() &&
             (bindings_[b].property != track.property || bindings_[b].target.get() != t->gameObject()))
        ++b;
      if (b == bindings_.size()) {
        Binding binding;
        binding.target = t->gameObject();
        binding.property = track.property;
        // Starting from the rest value means the first Pose has nothing to take off. Colour has no
        // neutral value, so it starts from the part's present colour instead.
        binding.applied = AnimationTrack::Rest(track.property);
        if (track.property == Property::kLocalScale) binding.base = t->localScale();
        if (track.property == Property::kColor) {
          Visual* v = t->gameObject()->GetComponent<Visual>();
          // Leaves before either list grows, so a colour track on an object without a Visual gets
          // no row.
          if (!v) continue;
          binding.base = binding.applied = {v->color.r, v->color.g, v->color.b};
        }
        binding.bound = true;
        bindings_.push_back(binding);
        tracks_.emplace_back(states.size(), nullptr);
      }
      // If one clip has two tracks for the same part and property, the later one is used. The
      // pointer is good only while the controller's clips stay unchanged.
      tracks_[b][s] = &track;
    }
  }
}

// Position and turn are taken off what the part has now, so movement by other code remains; scale
// and colour are set back to the stored base.
void Animator::Unpose() {
  for (Binding& b : bindings_) {
    GameObject* go = b.target.get();
    if (!go || !b.bound) continue;
    Transform* t = go->transform();
    switch (b.property) {
      case Property::kLocalPosition:
        t->localPosition(t->localPosition() - b.applied);
        break;
      case Property::kLocalEuler:
        // Pose multiplied the turn on the right, so its inverse must also go on the right to
        // cancel it.
        t->localRotation(t->localRotation() * Quaternion::Euler(b.applied).Inverse());
        break;
      case Property::kLocalScale:
        t->localScale(b.base);
        break;
      case Property::kColor:
        if (Visual* v = go->GetComponent<Visual>()) v->color = {b.base.x, b.base.y, b.base.z, v->color.a};
        break;
    }
    // With applied back at rest, a second Unpose before the next Pose does not shift or turn the
    // part again.
    b.applied = b.property == Property::kColor ? b.base : AnimationTrack::Rest(b.property);
  }
}

int Animator::Parameter(std::string_view n, AnimatorParameter::Type type, const char* what) const {
  int i = controller_ ? controller_->FindParameter(n) : -1;
  if (i < 0 || controller_->parameters()[static_cast<size_t>(i)].type != type) {
    Log::Warning("Animator on \"" + name() + "\": no " + what + " parameter \"" + std::string(n) + "\"");
    return -1;
  }
  // A controller with parameters but no states leaves values_ empty after Restart. The -1 then
  // makes setters do nothing and getters return 0 or false.
  return static_cast<size_t>(i) < values_.size() ? i : -1;
}

// Every parameter type is kept as one float per index, with 1 for set and 0 for clear, so Holds
// can test them all in the same way.
void Animator::SetTrigger(std::string_view n) {
  if (int i = Parameter(n, AnimatorParameter::Type::kTrigger, "trigger"); i >= 0)
    values_[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(std::string_view n) {
  if (int i = Parameter(n, AnimatorParameter::Type::kTrigger, "trigger"); i >= 0)
    values_[static_cast<size_t>(i)] = 0;
}
void Animator::SetBool(std::string_view n, bool value) {
  if (int i = Parameter(n, AnimatorParameter::Type::kBool, "bool"); i >= 0)
    values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view n) const {
  int i = Parameter(n, AnimatorParameter::Type::kBool, "bool");
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}
void Animator::SetFloat(std::string_view n, float value) {
  if (int i = Parameter(n, AnimatorParameter::Type::kFloat, "float"); i >= 0)
    values_[static_cast<size_t>(i)] = value;
}
float Animator::GetFloat(std::string_view n) const {
  int i = Parameter(n, AnimatorParameter::Type::kFloat, "float");
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0;
}
// Integers are stored as floats, which hold whole numbers exactly up to 16777216 in size.
void Animator::SetInteger(std::string_view n, int value) {
  if (int i = Parameter(n, AnimatorParameter::Type::kInt, "int"); i >= 0)
    values_[static_cast<size_t>(i)] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view n) const {
  int i = Parameter(n, AnimatorParameter::Type::kInt, "int");
  return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  int s = controller_ ? controller_->FindState(state) : -1;
  if (s < 0) {
    Log::Warning("Animator on \"" + name() + "\": no state \"" + std::string(state) + "\" to play");
    return;
  }
  const AnimatorState& st = controller_->states()[static_cast<size_t>(s)];
  // Turns clip lengths into seconds: 0.5 of a 2 s clip starts at 1 s. A state without a clip
  // counts as 1 s long.
  float length = st.clip ? std::max(st.clip->length, kShortestClip) : 1;
  Enter(s, normalizedTime * length, 0);
  // Shows the new state now instead of at the next Advance. While the animator is switched off
  // this does nothing, and OnEnable later restarts in the default state, so the Play is lost.
  Pose();
}

void Animator::CrossFade(std::string_view state, float seconds) {
  int s = controller_ ? controller_->FindState(state) : -1;
  if (s < 0) {
    Log::Warning("Animator on \"" + name() + "\": no state \"" + std::string(state) + "\" to fade to");
    return;
  }
  Enter(s, 0, seconds);
}

void Animator::Enter(int state, float time, float fade) {
  if (fade <= 0 || current_ < 0) {
    current_ = state;
    time_ = time;
    next_ = -1;
    return;
  }
  // During a fade current_ remains the state being left, and the target runs on its own clock.
  // Another fade replaces the target and starts its weight from 0 again.
  next_ = state;
  nextTime_ = time;
  fade_ = 0;
  fadeDuration_ = fade;
}

const std::string& Animator::currentStateName() const {
  return controller_ && current_ >= 0 ? controller_->states()[static_cast<size_t>(current_)].name : kNone;
}

const std::string& Animator::nextStateName() const {
  return controller_ && next_ >= 0 ? controller_->states()[static_cast<size_t>(next_)].name : kNone;
}

// time_ is not wrapped when a clip loops, so 3 s into a 2 s clip gives 1.5. Exit times above 1 can
// therefore wait for later loops.
float Animator::normalizedTime() const {
  if (current_ < 0) return 0;
  const AnimatorState& st = controller_->states()[static_cast<size_t>(current_)];
  return time_ / (st.clip ? std::max(st.clip->length, kShortestClip) : 1.0f);
}

bool Animator::Holds(const AnimatorCondition& c) const {
  int i = controller_->FindParameter(c.parameter);
  // A condition on a missing parameter is false in every mode, kIfNot and kNotEqual included.
  // TryTransition relies on this when it indexes the parameters afterwards.
  if (i < 0 || static_cast<size_t>(i) >= values_.size()) return false;
  float v = values_[static_cast<size_t>(i)];
  switch (c.mode) {
    case AnimatorCondition::Mode::kIf:
      return v != 0;
    case AnimatorCondition::Mode::kIfNot:
      return v == 0;
    case AnimatorCondition::Mode::kGreater:
      return v > c.threshold;
    case AnimatorCondition::Mode::kLess:
      return v < c.threshold;
    case AnimatorCondition::Mode::kEquals:
      return v == c.threshold;
    case AnimatorCondition::Mode::kNotEqual:
      return v != c.threshold;
  }
  return false;
}

bool Animator::TryTransition() {
  const auto& all = controller_->transitions();
  const std::string& here = currentStateName();
  // Pass 0 takes only the transitions with an empty from, pass 1 only those that name a state.
  for (int pass = 0; pass < 2; ++pass)
    for (const AnimatorTransition& t : all) {
      bool fromAny = t.from.empty();
      if (fromAny != (pass == 0)) continue;
      if (!fromAny && t.from != here) continue;
      int to = controller_->FindState(t.to);
      // Only transitions from any state are held back here; one that names the current state as
      // both from and to may restart it.
      if (to < 0 || (fromAny && to == current_ && !t.canTransitionToSelf)) continue;
      // The exit time is a threshold, not a moment: with 0.75 on a 2 s clip the transition may
      // start at any frame from 1.5 s on.
      if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
      if (!t.hasExitTime && t.conditions.empty() && fromAny) continue;  // would fire every frame
      if (!std::all_of(t.conditions.begin(), t.conditions.end(), [this](auto& c) { return Holds(c); }))
        continue;
      // Triggers are cleared only once all the conditions hold, so a transition that fails on
      // another condition leaves its trigger set.
      for (const AnimatorCondition& c : t.conditions) {
        int i = controller_->FindParameter(c.parameter);
        if (controller_->parameters()[static_cast<size_t>(i)].type == AnimatorParameter::Type::kTrigger)
          values_[static_cast<size_t>(i)] = 0;
      }
      Enter(to, 0, t.duration);
      return true;
    }
  return false;
}

float Animator::ClipTime(int state, float time) const {
  const AnimationClip* clip = controller_->states()[static_cast<size_t>(state)].clip.get();
  if (!clip) return 0;
  float length = std::max(clip->length, kShortestClip);
  if (!clip->loop) return std::clamp(time, 0.0f, length);
  // fmod keeps the sign of the time, which a negative state speed can make negative: -0.5 s in a 2
  // s clip becomes 1.5 s.
  float t = std::fmod(time, length);
  return t < 0 ? t + length : t;
}

void Animator::RaiseEvents(int state, float from, float to) {
  const AnimationClip* clip = controller_->states()[static_cast<size_t>(state)].clip.get();
  if (!clip || clip->events.empty() || to <= from) return;
  float length = std::max(clip->length, kShortestClip);
  // Each loop passes the events once: walk the clip lengths the step spans.
  float start = clip->loop ? std::floor(from / length) * length : 0;
  // Names are copied before any listener runs, because a listener may change the controller and
  // with it release the clip being walked.
  std::vector<std::string> due;
  for (float loop = start; loop <= to; loop += length) {
    for (const AnimationEvent& e : clip->events) {
      float at = loop + e.time;
      if (at > from && at <= to) due.push_back(e.name);
    }
    if (!clip->loop) break;
  }
  for (const std::string& name : due)
    onEvent.Invoke(name);
}

void Animator::Advance(float dt) {
  if (!controller_ || current_ < 0) return;
  // A negative dt or animator speed counts as 0; only a state's own speed can run its clock
  // backwards.
  float step = std::max(0.0f, dt * speed);
  // No transition is looked for during a fade. One that starts here already moves on by this
  // frame's step below.
  if (next_ < 0) TryTransition();
  const auto& states = controller_->states();
  // Remembered because listeners called from RaiseEvents may change current_ and next_.
  int playing = current_, coming = next_;
  float before = time_;
  time_ += step * states[static_cast<size_t>(current_)].speed;
  RaiseEvents(playing, before, time_);
  // Goes on with the fade only if no listener has ended it or given it another target.
  if (coming >= 0 && next_ == coming) {
    float nextBefore = nextTime_;
    nextTime_ += step * states[static_cast<size_t>(next_)].speed;
    RaiseEvents(coming, nextBefore, nextTime_);
    // The fade runs on the animator's speed but not on the states' speeds: at speed 2, a 0.1 s
    // fade takes 0.05 s.
    fade_ += step;
    if (next_ == coming && fade_ >= fadeDuration_) {
      // The new state keeps the time it reached during the fade, so its clip does not jump back to
      // the start.
      current_ = next_;
      time_ = nextTime_;
      next_ = -1;
    }
  }
  Pose();
}

// A state that does not key the property still gives a value, so fades to it are smooth: a 0.2 m
// offset is down to 0.1 m halfway through the fade.
Vector3 Animator::Sample(int state, float time, size_t b) const {
  const AnimationTrack* track = tracks_[b][static_cast<size_t>(state)];
  if (!track)
    return bindings_[b].property == Property::kColor ? bindings_[b].base
                                                     : AnimationTrack::Rest(bindings_[b].property);
  return track->Evaluate(ClipTime(state, time));
}

void Animator::Pose() {
  if (current_ < 0 || !isActiveAndEnabled()) return;
  // Parts are found at the first pose, so a builder may add them after the animator.
  if (!bound_) {
    Bind();
    // Set even if parts were missing, so they are not looked for again until a Restart.
    bound_ = true;
  }
  // Weight of the incoming state: 0.025 s into a 0.1 s fade gives 0.25.
  float w = next_ >= 0 && fadeDuration_ > 0 ? std::clamp(fade_ / fadeDuration_, 0.0f, 1.0f) : 0;
  for (size_t b = 0; b < bindings_.size(); ++b) {
    Binding& binding = bindings_[b];
    GameObject* go = binding.target.get();
    if (!go) continue;
    Vector3 v = Sample(current_, time_, b);
    if (next_ >= 0) v = Vector3::Lerp(v, Sample(next_, nextTime_, b), w);
    Transform* t = go->transform();
    switch (binding.property) {
      case Property::kLocalPosition:
        // Swaps the old offset for the new one: a part at 5 with 1 applied and a new value of 3
        // goes to 7, and its own position stays 4.
        t->localPosition(t->localPosition() - binding.applied + v);
        break;
      case Property::kLocalEuler:
        // Cancels the last turn before adding the new one; quaternion products depend on order, so
        // these factors cannot be swapped.
        t->localRotation(t->localRotation() * Quaternion::Euler(binding.applied).Inverse() *
                         Quaternion::Euler(v));
        break;
      case Property::kLocalScale: {
        // Someone else rescaled the part since the last pose: that is the new base.
        Vector3 now = t->localScale(), expected = Vector3::Scale(binding.base, binding.applied);
        if (now != expected) {
          // Dividing by the last factor finds the new base: with factor 1.5, a part rescaled to 6
          // has base 4. An axis with factor 0 cannot be divided, so its present scale becomes the
          // base.
          const Vector3& f = binding.applied;
          binding.base = {f.x != 0 ? now.x / f.x : now.x, f.y != 0 ? now.y / f.y : now.y,
                          f.z != 0 ? now.z / f.z : now.z};
        }
        t->localScale(Vector3::Scale(binding.base, v));
        break;
      }
      case Property::kColor:
        if (Visual* vis = go->GetComponent<Visual>()) {
          Vector3 now{vis->color.r, vis->color.g, vis->color.b};
          if (now != binding.applied) binding.base = now;  // recoloured from outside
          vis->color = {v.x, v.y, v.z, vis->color.a};
        }
        break;
    }
    // Must come after the switch, which still needs the previous value; the next Pose or Unpose
    // takes off exactly what is stored here.
    binding.applied = v;
  }
}

}  // namespace engine
