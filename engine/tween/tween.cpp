#include "engine/tween/tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {
// Float frame deltas add up to a hair under round numbers; a tween should not slip a frame for it.
constexpr double kTimeEpsilon = 1e-5;

enum class TweenKind : uint8_t {
  kPosition,
  kRectPosition,
  kLocalPosition,
  kRectLocalPosition,
  kAnchorPos,
  kAnchorPosX,
  kAnchorPosY,
  kRotation,
  kLocalRotation,
  kScale,
  kFill,
  kColor,
  kAlpha,
  kRendererAlpha,
  kGroupAlpha,
  kValue,
  kPath,
  kDelay,
};

Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  Quaternion r;
  if (dot > 0.9995f) {
    r = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  } else {
    float theta = std::acos(std::clamp(dot, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    r = {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  }
  float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
  return n > 0 ? Quaternion{r.x / n, r.y / n, r.z / n, r.w / n} : b;
}

Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
         0.5f;
}

// A path sampled densely enough (10 samples a segment) to move along it at an even speed.
struct PathData {
  std::vector<Vector3> points;  // the waypoints, before the start is known
  PathType type = PathType::kCatmullRom;
  bool lookAlong = false;
  std::vector<Vector3> samples;
  std::vector<float> distance;  // from the start to each sample

  void Build(Vector3 start) {
    std::vector<Vector3> pts{start};
    pts.insert(pts.end(), points.begin(), points.end());
    samples.clear();
    if (type == PathType::kLinear || pts.size() < 3) {
      samples = pts;
    } else {
      constexpr int kResolution = 10;
      size_t n = pts.size();
      for (size_t i = 0; i + 1 < n; ++i) {
        Vector3 p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1], p3 = pts[std::min(i + 2, n - 1)];
        for (int k = 0; k < kResolution; ++k)
          samples.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(k) / kResolution));
      }
      samples.push_back(pts.back());
    }
    distance.assign(samples.size(), 0);
    for (size_t i = 1; i < samples.size(); ++i)
      distance[i] = distance[i - 1] + Vector3::Distance(samples[i - 1], samples[i]);
  }

  Vector3 At(float u) const {
    float total = distance.back();
    if (total <= 0) return samples.back();
    float d = Clamp01(u) * total;
    size_t j = static_cast<size_t>(std::lower_bound(distance.begin(), distance.end(), d) - distance.begin());
    if (j == 0) return samples.front();
    if (j >= samples.size()) return samples.back();
    float span = distance[j] - distance[j - 1];
    float f = span > 0 ? (d - distance[j - 1]) / span : 1;
    return Vector3::Lerp(samples[j - 1], samples[j], f);
  }
};

// A running tween as the frame reads it: a small record in a dense array kept in creation
// order, with its target resolved when it was made, so a frame walks memory front to back
// and makes no call per tween except the ease. What most tweens never touch (callbacks, the
// id, the path, the owner's shared token) lives apart, in TweenExtra.
struct RunningTween {
  void* target = nullptr;
  const float* curve = nullptr;      // the ease sampled in advance, for the dear curves
  const LifeToken* token = nullptr;  // the owner's, kept alive by its TweenExtra
  double elapsed = 0;
  double perSecond = 0;  // 1 / duration: the frame multiplies instead of dividing
  // The cycle it is in and the count that ends it, as the last full step found them: until
  // the count is reached a frame only eases and applies (0: take the full step).
  double cycle = 0, nextCycle = 0;
  uint64_t bornFrame = 0;
  float from[4]{}, to[4]{};
  float delta[4]{};  // to - from, once the start is read

  // A world move under a parent that stays put lerps in the parent's space, as cheaply as a
  // local move. Once started it needs no more than its start and change in world space, so
  // it keeps its start in the parent's space in `to` and the change there in the fourth
  // lanes, which a move leaves free.
  Vector3 startInParent() const { return {to[0], to[1], to[2]}; }
  Vector3 changeInParent() const { return {from[3], to[3], delta[3]}; }
  void endsInParent(Vector3 start, Vector3 change) {
    to[0] = start.x;
    to[1] = start.y;
    to[2] = start.z;
    from[3] = change.x;
    to[3] = change.y;
    delta[3] = change.z;
  }
  float duration = 0, delay = 0;
  float overshoot = kDefaultOvershoot, period = 0;
  int32_t loops = 1;
  int32_t cyclesDone = 0;
  uint32_t slot = 0;  // its TweenExtra
  // A world move under a parent: the parent's placement its ends in the parent's space
  // belong to (0: none yet); see ParentPlacements.
  uint32_t placement = 0;
  TweenKind kind = TweenKind::kDelay;
  Ease ease = Ease::kOutQuad;
  LoopType loopType = LoopType::kRestart;
  bool alive = false;
  bool started = false;
  bool realtime = false;
  bool hasStepCallback = false;
  bool backwards = false;  // in a cycle that plays backwards
};

constexpr uint32_t kNoRunning = ~0u;

struct TweenExtra {
  uint32_t generation = 1;
  uint32_t running = kNoRunning;  // index in the dense array while the tween lives
  const void* key = nullptr;
  std::shared_ptr<LifeToken> token;
  std::function<void()> onStepComplete;
  std::function<void()> onComplete;
  std::function<void(float)> onValue;
  std::unique_ptr<PathData> path;
  std::string id;
};

// floor for the non-negative cycle counts, without a call into the maths library.
double FloorPositive(double x) {
  return static_cast<double>(static_cast<int64_t>(x));
}
}  // namespace

class TweenSystem : public EngineSystem {
 public:
  Ease defaultEase = Ease::kOutQuad;

  TweenHandle Create(TweenKind kind, void* target, const void* key, const Object* owner, float duration) {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<uint32_t>(extra_.size());
      extra_.emplace_back();
    }
    TweenExtra& x = extra_[slot];
    x.key = key;
    x.token = owner ? owner->lifeToken() : nullptr;
    x.running = static_cast<uint32_t>(running_.size());
    RunningTween& r = running_.emplace_back();
    r.alive = true;
    r.kind = kind;
    r.ease = defaultEase;
    r.duration = std::max(0.0f, duration);
    r.perSecond = r.duration > 0 ? 1.0 / r.duration : 0;
    r.bornFrame = Engine::Current()->clock().frame;
    r.target = target;
    r.token = x.token.get();
    r.slot = slot;
    ++alive_;
    return TweenHandle(slot, x.generation);
  }

  RunningTween* Find(const TweenHandle& h) {
    if (h.generation_ == 0 || h.slot_ >= extra_.size()) return nullptr;
    const TweenExtra& x = extra_[h.slot_];
    if (x.generation != h.generation_ || x.running == kNoRunning) return nullptr;
    RunningTween& r = running_[x.running];
    return r.alive ? &r : nullptr;
  }

  TweenExtra& ExtraOf(const RunningTween& r) { return extra_[r.slot]; }

  void OnTweens() override {
    const auto& clk = Engine::Current()->clock();
    uint64_t frame = clk.frame;
    float gameDt = clk.deltaTime, realDt = clk.unscaledDeltaTime;
    // Tweens started by callbacks join the array; they start next frame (bornFrame). A
    // callback may grow the array, so the walk goes by index.
    parents_.NewWalk();
    // Only Step and value callbacks can grow the array; the walk looks again after them.
    RunningTween* data = running_.data();
    size_t count = running_.size();
    for (size_t i = 0; i < count; ++i) {
      RunningTween& r = data[i];
      if (!r.alive || r.bornFrame >= frame) continue;
      float dt = r.realtime ? realDt : gameDt;
      if (r.token && !r.token->alive) {
        MarkDead(r);
        continue;
      }
      // Most frames of a tween stay inside one cycle: the same sums as Step, without its
      // bookkeeping of starts, cycles and ends.
      double elapsed = r.elapsed + dt;
      double local = std::max(0.0, elapsed - r.delay);
      if ((local + kTimeEpsilon) * r.perSecond < r.nextCycle) {
        r.elapsed = elapsed;
        auto t = static_cast<float>(std::clamp((local - r.cycle * r.duration) * r.perSecond, 0.0, 1.0));
        bool callsBack = r.kind == TweenKind::kValue;  // r may move in the callback
        float u = r.backwards ? 1 - t : t;
        float e;
        if (!r.curve || !Sample(r.curve, u, e)) e = EaseValue(r.ease, u, r.overshoot, r.period);
        Apply(r, e, true);
        if (!callsBack) continue;
      } else {
        Step(i, dt);
      }
      data = running_.data();
      count = running_.size();
    }
    Sweep();
  }

  void Kill(RunningTween& tween, bool complete) {
    if (!tween.alive) return;
    if (!complete || (tween.token && !tween.token->alive)) {
      MarkDead(tween);
      return;
    }
    if (!tween.started) {
      tween.started = true;
      Capture(tween);
    }
    int last = tween.loops > 0 ? tween.loops - 1 : 0;
    bool backwards = tween.loopType == LoopType::kYoyo && last % 2 == 1;
    TweenExtra& x = ExtraOf(tween);
    parents_.Forget();  // outside the walk what it remembers may be stale
    Apply(tween, EaseValue(tween.ease, backwards ? 0.0f : 1.0f, tween.overshoot, tween.period));
    // A value callback may have grown the array; the extras stay put.
    RunningTween& r = running_[x.running];
    std::function<void()> fn = r.loops >= 0 ? std::move(x.onComplete) : nullptr;
    MarkDead(r);
    parents_.Forget();  // the callback may move anything
    if (fn) fn();
  }

  template <class Pred>
  int KillWhere(Pred pred, bool complete) {
    int n = 0;
    for (size_t i = 0; i < running_.size(); ++i) {
      RunningTween& r = running_[i];
      if (!r.alive || !pred(r, extra_[r.slot])) continue;
      ++n;
      Kill(r, complete);  // may run a callback that grows the array: r is not used after
    }
    return n;
  }

  bool AnyWhere(const void* key) const {
    for (const RunningTween& r : running_)
      if (r.alive && extra_[r.slot].key == key) return true;
    return false;
  }

  int alive() const { return alive_; }

 private:
  void MarkDead(RunningTween& r) {
    if (!r.alive) return;
    r.alive = false;
    --alive_;
  }

  // Advances running_[i]. Callbacks may grow the array, so the record is looked up again
  // after each one.
  void Step(size_t i, float dt) {
    RunningTween* s = &running_[i];
    s->elapsed += dt;
    if (!s->started) {
      if (s->elapsed + kTimeEpsilon < s->delay) return;
      s->started = true;
      Capture(*s);
    }
    double local = std::max(0.0, s->elapsed - s->delay);
    int loops = s->loops == 0 ? 1 : s->loops;
    bool finished = false;
    int cycle = 0;
    float t = 1;
    if (s->duration <= 0) {
      finished = true;
      cycle = loops > 0 ? loops - 1 : 0;
    } else {
      double c = FloorPositive((local + kTimeEpsilon) * s->perSecond);
      if (loops > 0 && c >= loops) {
        finished = true;
        cycle = loops - 1;
      } else {
        cycle = static_cast<int>(c);
        t = static_cast<float>(std::clamp((local - c * s->duration) * s->perSecond, 0.0, 1.0));
      }
    }
    bool backwards = s->loopType == LoopType::kYoyo && cycle % 2 == 1;
    if (!finished && s->duration > 0) {
      s->cycle = cycle;
      s->nextCycle = cycle + 1.0;
      s->backwards = backwards;
      s->curve = CurveFor(s->ease, s->overshoot, s->period);
    }
    bool callsBack = s->kind == TweenKind::kValue;
    Apply(*s, EaseValue(s->ease, backwards ? 1 - t : t, s->overshoot, s->period));
    if (callsBack) s = &running_[i];  // its callback may have grown the array
    int done = finished ? std::max(loops, 1) : cycle;
    if (!finished && s->cyclesDone >= done) return;  // the common case: inside its cycle
    while (s->alive && s->cyclesDone < done) {
      ++s->cyclesDone;
      if (s->hasStepCallback) {
        auto fn = ExtraOf(*s).onStepComplete;
        parents_.Forget();  // the callback may move anything
        if (fn) fn();
        s = &running_[i];
      }
    }
    if (finished && s->alive) {
      auto fn = std::move(ExtraOf(*s).onComplete);
      MarkDead(*s);
      parents_.Forget();
      if (fn) fn();
    }
  }

  void Capture(RunningTween& s) {
    auto set2 = [&](Vector2 v) {
      s.from[0] = v.x;
      s.from[1] = v.y;
    };
    auto set3 = [&](Vector3 v) {
      s.from[0] = v.x;
      s.from[1] = v.y;
      s.from[2] = v.z;
    };
    auto setQ = [&](Quaternion q) {
      // Turn the short way: the target and its negation are the same rotation.
      Quaternion to{s.to[0], s.to[1], s.to[2], s.to[3]};
      if (q.x * to.x + q.y * to.y + q.z * to.z + q.w * to.w < 0)
        for (float& f : s.to)
          f = -f;
      s.from[0] = q.x;
      s.from[1] = q.y;
      s.from[2] = q.z;
      s.from[3] = q.w;
    };
    switch (s.kind) {
      case TweenKind::kPosition:
        set3(static_cast<Transform*>(s.target)->position());
        break;
      case TweenKind::kRectPosition:
        set2(static_cast<RectTransform*>(s.target)->position());
        break;
      case TweenKind::kLocalPosition:
        set3(static_cast<Transform*>(s.target)->localPosition());
        break;
      case TweenKind::kRectLocalPosition:
        set2(static_cast<RectTransform*>(s.target)->localPosition());
        break;
      case TweenKind::kAnchorPos:
      case TweenKind::kAnchorPosX:
      case TweenKind::kAnchorPosY:
        set2(static_cast<RectTransform*>(s.target)->anchoredPosition());
        break;
      case TweenKind::kRotation:
        setQ(static_cast<Transform*>(s.target)->rotation());
        break;
      case TweenKind::kLocalRotation:
        setQ(static_cast<Transform*>(s.target)->localRotation());
        break;
      case TweenKind::kScale:
        set3(static_cast<Transform*>(s.target)->localScale());
        break;
      case TweenKind::kFill:
        s.from[0] = static_cast<Image*>(s.target)->fillAmount();
        break;
      case TweenKind::kColor: {
        Color c = static_cast<Graphic*>(s.target)->color();
        s.from[0] = c.r;
        s.from[1] = c.g;
        s.from[2] = c.b;
        s.from[3] = c.a;
        break;
      }
      case TweenKind::kAlpha:
        s.from[0] = static_cast<Graphic*>(s.target)->alpha();
        break;
      case TweenKind::kRendererAlpha:
        s.from[0] = static_cast<Graphic*>(s.target)->canvasRendererAlpha();
        break;
      case TweenKind::kGroupAlpha:
        s.from[0] = static_cast<CanvasGroup*>(s.target)->alpha();
        break;
      case TweenKind::kPath:
        ExtraOf(s).path->Build(static_cast<Transform*>(s.target)->position());
        break;
      case TweenKind::kValue:
      case TweenKind::kDelay:
        break;
    }
    for (int k = 0; k < 4; ++k)
      s.delta[k] = s.to[k] - s.from[k];
  }

  // inCycle: a frame inside a cycle, which may lerp a world move in its parent's space; the
  // first frame of a cycle and the ends take the world sums, so they land where they aim.
  [[gnu::always_inline]] void Apply(RunningTween& s, float e, bool inCycle = false) {
    const float* f = s.from;
    const float* t = s.to;
    const float* d = s.delta;
    auto L = [f, d, e](int k) { return f[k] + d[k] * e; };
    Vector2 v2{L(0), L(1)};
    switch (s.kind) {
      case TweenKind::kPosition: {
        auto* tr = static_cast<Transform*>(s.target);
        Transform* parent = tr->parent();
        if (!parent) {
          tr->localPosition({v2.x, v2.y, L(2)});
          Moved(tr);
          break;
        }
        const ParentPlacements::Placement& at = parents_.For(parent);
        if (inCycle && s.placement != at.generation && at.settled) {
          s.endsInParent(at.ToLocal({f[0], f[1], f[2]}), at.ToLocalChange({d[0], d[1], d[2]}));
          s.placement = at.generation;
        }
        if (inCycle && s.placement == at.generation) [[likely]]
          tr->localPosition(s.startInParent() + s.changeInParent() * e);
        else
          tr->localPosition(at.ToLocal({v2.x, v2.y, L(2)}));
        // A child is no ancestor of its parent: when the parent's is the one placement
        // remembered, moving the child leaves it standing.
        if (!parents_.remembersOne()) Moved(tr);
        break;
      }
      case TweenKind::kRectPosition:
        static_cast<RectTransform*>(s.target)->position(v2);
        break;
      case TweenKind::kLocalPosition:
        static_cast<Transform*>(s.target)->localPosition({v2.x, v2.y, L(2)});
        Moved(static_cast<Transform*>(s.target));
        break;
      case TweenKind::kRectLocalPosition:
        static_cast<RectTransform*>(s.target)->localPosition(v2);
        break;
      case TweenKind::kAnchorPos:
        static_cast<RectTransform*>(s.target)->anchoredPosition(v2);
        break;
      case TweenKind::kAnchorPosX: {
        auto* r = static_cast<RectTransform*>(s.target);
        r->anchoredPosition({v2.x, r->anchoredPosition().y});
        break;
      }
      case TweenKind::kAnchorPosY: {
        auto* r = static_cast<RectTransform*>(s.target);
        r->anchoredPosition({r->anchoredPosition().x, v2.y});
        break;
      }
      case TweenKind::kRotation:
      case TweenKind::kLocalRotation: {
        Quaternion q = SlerpUnclamped({f[0], f[1], f[2], f[3]}, {t[0], t[1], t[2], t[3]}, e);
        auto* tr = static_cast<Transform*>(s.target);
        if (s.kind == TweenKind::kRotation)
          tr->rotation(q);
        else
          tr->localRotation(q);
        Moved(tr);
        break;
      }
      case TweenKind::kScale:
        static_cast<Transform*>(s.target)->localScale({v2.x, v2.y, L(2)});
        Moved(static_cast<Transform*>(s.target));
        break;
      case TweenKind::kFill:
        static_cast<Image*>(s.target)->fillAmount(v2.x);
        break;
      case TweenKind::kColor:
        static_cast<Graphic*>(s.target)->color({v2.x, v2.y, L(2), L(3)});
        break;
      case TweenKind::kAlpha:
        static_cast<Graphic*>(s.target)->alpha(v2.x);
        break;
      case TweenKind::kRendererAlpha:
        static_cast<Graphic*>(s.target)->canvasRendererAlpha(v2.x);
        break;
      case TweenKind::kGroupAlpha:
        static_cast<CanvasGroup*>(s.target)->alpha(v2.x);
        break;
      case TweenKind::kValue: {
        // A copy: the callback may start tweens, and the array they join may move.
        auto fn = ExtraOf(s).onValue;
        parents_.Forget();  // the callback may move anything
        if (fn) fn(v2.x);
        break;
      }
      case TweenKind::kPath: {
        auto* tr = static_cast<Transform*>(s.target);
        const PathData& path = *ExtraOf(s).path;
        float u = Clamp01(e);
        Vector3 p = path.At(u);
        tr->position(p);
        if (path.lookAlong) {
          Vector3 dir = path.At(std::min(1.0f, u + 0.01f)) - p;
          if (dir.sqrMagnitude() < 1e-10f) dir = p - path.At(std::max(0.0f, u - 0.01f));
          if (dir.sqrMagnitude() > 1e-10f) tr->rotation(Quaternion::LookRotation(dir));
        }
        Moved(tr);
        break;
      }
      case TweenKind::kDelay:
        break;
    }
  }

  // The curves made of sines and exponentials (sine, expo, elastic) and the flashes cost
  // more than all the rest of a tween's frame: a tween inside a cycle reads them from a
  // table sampled once per curve (ease, overshoot, period), within about 1e-5 of the curve
  // (5e-4 for the frame that falls on one of a flash's sharp turns). The first and last
  // sample step (where expo jumps), the exact ends, flashes of more than four steps or
  // weighted by a period (which jump between steps), and any curve past the first
  // kMaxCurves come from EaseValue.
  static constexpr int kCurveSteps = 8192;
  static constexpr size_t kMaxCurves = 32;
  struct CurveTable {
    Ease ease;
    float overshoot, period;
    std::vector<float> at;  // kCurveSteps + 1 samples from 0 to 1
  };

  const float* CurveFor(Ease ease, float overshoot, float period) {
    switch (ease) {
      case Ease::kInSine:
      case Ease::kOutSine:
      case Ease::kInOutSine:
      case Ease::kInExpo:
      case Ease::kOutExpo:
      case Ease::kInOutExpo:
      case Ease::kInElastic:
      case Ease::kOutElastic:
      case Ease::kInOutElastic:
        break;
      case Ease::kFlash:
      case Ease::kInFlash:
      case Ease::kOutFlash:
      case Ease::kInOutFlash:
        if (period != 0 || !(overshoot <= 4)) return nullptr;
        break;
      default:
        return nullptr;
    }
    for (const CurveTable& c : curves_)
      if (c.ease == ease && c.overshoot == overshoot && c.period == period) return c.at.data();
    if (curves_.size() >= kMaxCurves) return nullptr;
    CurveTable& c = curves_.emplace_back(CurveTable{ease, overshoot, period, {}});
    c.at.resize(kCurveSteps + 1);
    for (int i = 0; i <= kCurveSteps; ++i)
      c.at[static_cast<size_t>(i)] = EaseValue(ease, static_cast<float>(i) / kCurveSteps, overshoot, period);
    return c.at.data();
  }

  // The eased value at t (0..1) from the table; 0: the ends, which the table leaves alone.
  static bool Sample(const float* at, float t, float& e) {
    float x = t * kCurveSteps;
    auto i = static_cast<int>(x);
    if (i < 1 || i >= kCurveSteps - 1) return false;
    float f = x - static_cast<float>(i);
    e = at[i] + (at[i + 1] - at[i]) * f;
    return true;
  }

  // A transform a tween moved, turned or scaled: a parent whose world placement the walk
  // remembers is stale if it was that transform or below it.
  void Moved(const Transform* t) {
    if (parents_.remembers() && !t->children().empty()) parents_.Forget();
  }

  // Drops the finished tweens from the dense array, keeping the creation order of the rest.
  void Sweep() {
    if (static_cast<size_t>(alive_) == running_.size()) return;
    size_t kept = 0;
    for (size_t i = 0; i < running_.size(); ++i) {
      RunningTween& r = running_[i];
      TweenExtra& x = extra_[r.slot];
      if (r.alive) {
        x.running = static_cast<uint32_t>(kept);
        if (kept != i) running_[kept] = r;
        ++kept;
        continue;
      }
      if (++x.generation == 0) x.generation = 1;
      x.running = kNoRunning;
      x.key = nullptr;
      x.token.reset();
      x.path.reset();
      x.id.clear();
      x.onComplete = nullptr;
      x.onStepComplete = nullptr;
      x.onValue = nullptr;
      free_.push_back(r.slot);
    }
    running_.resize(kept);
  }

  // The world placements of the parents that world moves go through, inverted: worked out
  // once a walk for each parent (again after anything may have moved one), the same sums
  // as Transform::InverseTransformPoint. A placement that comes out the same as the last
  // time keeps its generation, so a tween that converted its ends for it can go on lerping
  // them in the parent's space; one that differs (the parent or an ancestor moved, turned
  // or scaled, or it is a parent the table had let go) gets a new one. Generations are
  // unique across the table, so a re-parented tween meets one it has not converted for. A
  // new placement has to hold into a later walk before tweens convert for it: children of
  // a parent that moves every frame take the world sums alone, as cheap as ever.
  class ParentPlacements {
   public:
    struct Placement {
      const Transform* of = nullptr;
      Vector3 position{}, inverseScale{};
      Quaternion inverseRotation{};
      uint32_t generation = 0;  // 0: none
      bool settled = false;     // the same as in an earlier walk
      uint64_t checked = 0;     // the look it was last worked out in
      uint64_t walk = 0;        // the walk its generation was given in

      Vector3 ToLocal(Vector3 world) const {
        return Vector3::Scale(inverseScale, inverseRotation * (world - position));
      }
      Vector3 ToLocalChange(Vector3 worldChange) const {
        return Vector3::Scale(inverseScale, inverseRotation * worldChange);
      }
    };

    explicit ParentPlacements(std::vector<RunningTween>& running) : running_(running) {}
    ParentPlacements(const ParentPlacements&) = delete;  // last_ points into the table
    ParentPlacements& operator=(const ParentPlacements&) = delete;

    void NewWalk() {
      ++walk_;
      Forget();
    }
    // Something may have moved: every placement is worked out again when next asked for.
    void Forget() {
      ++look_;
      remembered_ = 0;
    }
    // Whether a placement was worked out since the last Forget.
    bool remembers() const { return remembered_ != 0; }
    // Whether one placement was: right after For, the one it handed out.
    bool remembersOne() const { return remembered_ == 1; }

    [[gnu::always_inline]] const Placement& For(const Transform* parent) {
      if (last_->of == parent && last_->checked == look_) return *last_;
      return Lookup(parent);
    }

   private:
    static constexpr size_t kSize = 16;

    const Placement& Lookup(const Transform* parent) {
      Placement* p = nullptr;
      for (Placement& c : table_)
        if (c.of == parent) p = &c;
      if (!p) {  // the one asked for longest ago makes room
        p = &table_[0];
        for (Placement& c : table_)
          if (c.checked < p->checked) p = &c;
        p->of = parent;
        p->generation = 0;
        p->checked = 0;
      }
      last_ = p;
      if (p->checked == look_) return *p;
      p->checked = look_;
      ++remembered_;
      Vector3 s = parent->lossyScale();
      Vector3 inverseScale{s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0};
      Quaternion inverseRotation = parent->rotation().Inverse();
      Vector3 position = parent->position();
      // Exact comparisons: the same floats convert to the same floats (a NaN never matches).
      bool same = p->generation != 0 && Same(position, p->position) && Same(inverseScale, p->inverseScale) &&
                  inverseRotation.x == p->inverseRotation.x && inverseRotation.y == p->inverseRotation.y &&
                  inverseRotation.z == p->inverseRotation.z && inverseRotation.w == p->inverseRotation.w;
      if (same) {
        p->settled = p->walk != walk_;
        return *p;
      }
      p->position = position;
      p->inverseScale = inverseScale;
      p->inverseRotation = inverseRotation;
      p->generation = NextGeneration();
      p->walk = walk_;
      p->settled = false;
      return *p;
    }

    static bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

    uint32_t NextGeneration() {
      if (++generation_ == 0) {
        // Four billion placements on, the numbers come round: no tween may keep an old one.
        for (RunningTween& r : running_)
          r.placement = 0;
        for (Placement& c : table_)
          c.generation = 0;
        generation_ = 1;
      }
      return generation_;
    }

    std::vector<RunningTween>& running_;
    std::array<Placement, kSize> table_{};
    Placement* last_ = &table_[0];
    uint32_t generation_ = 0;
    uint64_t walk_ = 0;
    uint64_t look_ = 1;        // a placement starts at 0: never current
    uint32_t remembered_ = 0;  // placements worked out since the last Forget
  };
  std::deque<CurveTable> curves_;  // a deque: tweens point into the tables

  std::vector<RunningTween> running_;  // the live tweens (and the just killed) in creation order
  ParentPlacements parents_{running_};
  // A deque keeps every tween's extras where they are while callbacks add new ones.
  std::deque<TweenExtra> extra_;
  std::vector<uint32_t> free_;
  int alive_ = 0;
};

namespace {
TweenSystem& Sys() {
  return Engine::Current()->System<TweenSystem>();
}

TweenHandle Refuse(const char* what) {
  Log::Error(std::string("Tween::") + what + ": no target");
  return {};
}

void SetTo(TweenHandle h, std::initializer_list<float> values);

TweenHandle MakeTransform(TweenKind kind, Transform* t, float duration, std::initializer_list<float> to) {
  TweenHandle h = Sys().Create(kind, t, t->gameObject(), t->gameObject(), duration);
  SetTo(h, to);
  return h;
}
TweenHandle MakeComponent(TweenKind kind, Component* c, const void* key, float duration,
                          std::initializer_list<float> to) {
  TweenHandle h = Sys().Create(kind, c, key, c, duration);
  SetTo(h, to);
  return h;
}
}  // namespace

// Lets the creation helpers reach the state behind a fresh handle.
struct TweenAccess {
  static RunningTween* Get(const TweenHandle& h) { return Sys().Find(h); }
};

namespace {
void SetTo(TweenHandle h, std::initializer_list<float> values) {
  RunningTween* s = TweenAccess::Get(h);
  size_t i = 0;
  for (float v : values)
    s->to[i++] = v;
}

RunningTween* S(const TweenHandle& h) {
  return TweenAccess::Get(h);
}

TweenExtra& X(const RunningTween& s) {
  return Sys().ExtraOf(s);
}
}  // namespace

// ---- TweenHandle --------------------------------------------------------------------

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (RunningTween* s = S(*this)) {
    s->ease = ease;
    s->nextCycle = 0;  // the next frame takes the full step, which picks the curve's table
  }
  return *this;
}
TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot, float period) {
  if (RunningTween* s = S(*this)) {
    s->ease = ease;
    s->overshoot = overshoot;
    s->period = period;
    s->nextCycle = 0;
  }
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (RunningTween* s = S(*this)) {
    s->loops = loops < 0 ? -1 : std::max(loops, 1);
    s->loopType = type;
    s->nextCycle = 0;  // the next frame takes the full step
  }
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (RunningTween* s = S(*this)) {
    s->delay = std::max(0.0f, seconds);
    s->nextCycle = 0;
  }
  return *this;
}
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool realTime) {
  if (RunningTween* s = S(*this)) s->realtime = realTime;
  return *this;
}
TweenHandle& TweenHandle::SetId(std::string id) {
  if (RunningTween* s = S(*this)) X(*s).id = std::move(id);
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (RunningTween* s = S(*this)) X(*s).onComplete = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::OnStepComplete(std::function<void()> fn) {
  if (RunningTween* s = S(*this)) {
    s->hasStepCallback = static_cast<bool>(fn);
    X(*s).onStepComplete = std::move(fn);
  }
  return *this;
}
bool TweenHandle::IsActive() const {
  RunningTween* s = Engine::Current() ? S(*this) : nullptr;
  return s && !(s->token && !s->token->alive);
}
bool TweenHandle::IsPlaying() const {
  RunningTween* s = S(*this);
  return s && s->started && IsActive();
}
void TweenHandle::Kill(bool complete) const {
  if (RunningTween* s = S(*this)) Sys().Kill(*s, complete);
}
WaitAwaiter TweenHandle::WaitForCompletion() const {
  TweenHandle h = *this;
  return Until([h] { return !h.IsActive(); });
}

// ---- Tween --------------------------------------------------------------------------

TweenHandle Tween::Move(Transform* t, Vector3 to, float d) {
  if (!t) return Refuse("Move");
  if (auto* r = t->gameObject()->GetComponent<RectTransform>())
    return MakeComponent(TweenKind::kRectPosition, r, t->gameObject(), d, {to.x, to.y});
  return MakeTransform(TweenKind::kPosition, t, d, {to.x, to.y, to.z});
}
TweenHandle Tween::LocalMove(Transform* t, Vector3 to, float d) {
  if (!t) return Refuse("LocalMove");
  if (auto* r = t->gameObject()->GetComponent<RectTransform>())
    return MakeComponent(TweenKind::kRectLocalPosition, r, t->gameObject(), d, {to.x, to.y});
  return MakeTransform(TweenKind::kLocalPosition, t, d, {to.x, to.y, to.z});
}
TweenHandle Tween::AnchorPos(RectTransform* r, Vector2 to, float d) {
  if (!r) return Refuse("AnchorPos");
  return MakeComponent(TweenKind::kAnchorPos, r, r->gameObject(), d, {to.x, to.y});
}
TweenHandle Tween::AnchorPosX(RectTransform* r, float x, float d) {
  if (!r) return Refuse("AnchorPosX");
  return MakeComponent(TweenKind::kAnchorPosX, r, r->gameObject(), d, {x, 0});
}
TweenHandle Tween::AnchorPosY(RectTransform* r, float y, float d) {
  if (!r) return Refuse("AnchorPosY");
  return MakeComponent(TweenKind::kAnchorPosY, r, r->gameObject(), d, {0, y});
}
TweenHandle Tween::Rotate(Transform* t, Vector3 euler, float d) {
  if (!t) return Refuse("Rotate");
  Quaternion q = Quaternion::Euler(euler);
  return MakeTransform(TweenKind::kRotation, t, d, {q.x, q.y, q.z, q.w});
}
TweenHandle Tween::LocalRotate(Transform* t, Vector3 euler, float d) {
  if (!t) return Refuse("LocalRotate");
  Quaternion q = Quaternion::Euler(euler);
  return MakeTransform(TweenKind::kLocalRotation, t, d, {q.x, q.y, q.z, q.w});
}
TweenHandle Tween::Scale(Transform* t, float to, float d) {
  return Scale(t, Vector3{to, to, to}, d);
}
TweenHandle Tween::Scale(Transform* t, Vector3 to, float d) {
  if (!t) return Refuse("Scale");
  return MakeTransform(TweenKind::kScale, t, d, {to.x, to.y, to.z});
}
TweenHandle Tween::Fill(Image* image, float to, float d) {
  if (!image) return Refuse("Fill");
  return MakeComponent(TweenKind::kFill, image, image, d, {to});
}
TweenHandle Tween::ColorTo(Graphic* g, Color to, float d) {
  if (!g) return Refuse("ColorTo");
  return MakeComponent(TweenKind::kColor, g, g, d, {to.r, to.g, to.b, to.a});
}
TweenHandle Tween::Fade(Graphic* g, float to, float d) {
  if (!g) return Refuse("Fade");
  return MakeComponent(TweenKind::kAlpha, g, g, d, {to});
}
TweenHandle Tween::Fade(CanvasGroup* group, float to, float d) {
  if (!group) return Refuse("Fade");
  return MakeComponent(TweenKind::kGroupAlpha, group, group, d, {to});
}
TweenHandle Tween::RendererAlpha(Graphic* g, float to, float d) {
  if (!g) return Refuse("RendererAlpha");
  return MakeComponent(TweenKind::kRendererAlpha, g, g, d, {to});
}
TweenHandle Tween::Value(float from, float to, float d, std::function<void(float)> onStep,
                         const Object* owner) {
  TweenHandle h = Sys().Create(TweenKind::kValue, nullptr, owner, owner, d);
  RunningTween* s = S(h);
  s->from[0] = from;
  s->to[0] = to;
  X(*s).onValue = std::move(onStep);
  return h;
}
TweenHandle Tween::Path(Transform* t, std::vector<Vector3> points, float d, PathType type, bool lookAlong) {
  if (!t) return Refuse("Path");
  TweenHandle h = MakeTransform(TweenKind::kPath, t, d, {});
  RunningTween* s = S(h);
  auto path = std::make_unique<PathData>();
  path->points = std::move(points);
  path->type = type;
  path->lookAlong = lookAlong;
  X(*s).path = std::move(path);
  return h;
}
TweenHandle Tween::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale,
                               const Object* owner) {
  TweenHandle h = Sys().Create(TweenKind::kDelay, nullptr, owner, owner, 0);
  h.SetDelay(delay).SetIgnoreTimeScale(ignoreTimeScale).OnComplete(std::move(fn));
  return h;
}

int Tween::Kill(std::string_view id, bool complete) {
  return Sys().KillWhere([id](const RunningTween&, const TweenExtra& x) { return x.id == id; }, complete);
}
int Tween::KillTarget(const GameObject* object, bool complete) {
  return Sys().KillWhere([object](const RunningTween&, const TweenExtra& x) { return x.key == object; },
                         complete);
}
int Tween::KillTarget(const Transform* t, bool complete) {
  return t ? KillTarget(t->gameObject(), complete) : 0;
}
int Tween::KillTarget(const Component* c, bool complete) {
  const void* also = dynamic_cast<const RectTransform*>(c) ? c->gameObject() : nullptr;
  return Sys().KillWhere(
      [c, also](const RunningTween&, const TweenExtra& x) { return x.key == c || (also && x.key == also); },
      complete);
}
int Tween::KillAll(bool complete) {
  return Sys().KillWhere([](const RunningTween&, const TweenExtra&) { return true; }, complete);
}
bool Tween::IsTweening(const Transform* t) {
  return t && Sys().AnyWhere(t->gameObject());
}
bool Tween::IsTweening(const Component* c) {
  return c && Sys().AnyWhere(c);
}
int Tween::activeCount() {
  return Sys().alive();
}
Ease Tween::defaultEase() {
  return Sys().defaultEase;
}
void Tween::defaultEase(Ease ease) {
  Sys().defaultEase = ease;
}

// Defined here because a cross-fade is a tween of the renderer alpha and replaces any
// cross-fade already running on the graphic.
void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Sys().KillWhere(
      [this](const RunningTween& r, const TweenExtra& x) {
        return x.key == this && r.kind == TweenKind::kRendererAlpha;
      },
      false);
  if (duration <= 0) {
    rendererAlpha_ = alpha;
    return;
  }
  Tween::RendererAlpha(this, alpha, duration).SetEase(Ease::kLinear).SetIgnoreTimeScale(ignoreTimeScale);
}

}  // namespace engine
