#include "engine/tween/tween.h"

#include <algorithm>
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

// What the frame reads of every running tween comes first, in about two cache lines; the
// callbacks, the id and the path, which most tweens never touch, come after.
struct TweenState {
  bool alive = false;
  bool started = false;
  bool realtime = false;
  TweenKind kind = TweenKind::kDelay;
  Ease ease = Ease::kOutQuad;
  LoopType loopType = LoopType::kRestart;
  uint32_t generation = 1;
  int loops = 1;
  int cyclesDone = 0;
  float duration = 0, delay = 0;
  float overshoot = kDefaultOvershoot, period = 0;
  double elapsed = 0;
  double perSecond = 0;  // 1 / duration: the frame multiplies instead of dividing
  uint64_t bornFrame = 0;
  void* target = nullptr;
  float from[4]{}, to[4]{};
  std::shared_ptr<LifeToken> token;
  const void* key = nullptr;
  std::function<void()> onStepComplete;
  std::function<void()> onComplete;
  std::function<void(float)> onValue;
  std::unique_ptr<PathData> path;
  std::string id;
};

float L(float a, float b, float t) {
  return a + (b - a) * t;
}
}  // namespace

class TweenSystem : public EngineSystem {
 public:
  Ease defaultEase = Ease::kOutQuad;

  TweenHandle Create(TweenKind kind, void* target, const void* key, const Object* owner, float duration) {
    uint32_t idx;
    if (!free_.empty()) {
      idx = free_.back();
      free_.pop_back();
    } else {
      idx = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    TweenState& s = slots_[idx];
    s.alive = true;
    s.started = false;
    s.realtime = false;
    s.kind = kind;
    s.ease = defaultEase;
    s.loopType = LoopType::kRestart;
    s.loops = 1;
    s.cyclesDone = 0;
    s.duration = std::max(0.0f, duration);
    s.perSecond = s.duration > 0 ? 1.0 / s.duration : 0;
    s.delay = 0;
    s.overshoot = kDefaultOvershoot;
    s.period = 0;
    s.elapsed = 0;
    s.bornFrame = Engine::Current()->clock().frame;
    s.target = target;
    s.key = key;
    s.token = owner ? owner->lifeToken() : nullptr;
    order_.push_back(idx);
    ++alive_;
    return TweenHandle(idx, s.generation);
  }

  TweenState* Find(const TweenHandle& h) {
    if (h.generation_ == 0 || h.slot_ >= slots_.size()) return nullptr;
    TweenState& s = slots_[h.slot_];
    return s.generation == h.generation_ && s.alive ? &s : nullptr;
  }

  void OnTweens() override {
    const auto& clk = Engine::Current()->clock();
    uint64_t frame = clk.frame;
    float gameDt = clk.deltaTime, realDt = clk.unscaledDeltaTime;
    // Tweens started by callbacks join the list; they start next frame (bornFrame).
    for (size_t i = 0; i < order_.size(); ++i) {
      TweenState& s = slots_[order_[i]];
      if (!s.alive || s.bornFrame >= frame) continue;
      Step(s, s.realtime ? realDt : gameDt);
    }
    Sweep();
  }

  void Kill(TweenState& s, bool complete) {
    if (!s.alive) return;
    if (!complete || (s.token && !s.token->alive)) {
      MarkDead(s);
      return;
    }
    if (!s.started) {
      s.started = true;
      Capture(s);
    }
    int last = s.loops > 0 ? s.loops - 1 : 0;
    bool backwards = s.loopType == LoopType::kYoyo && last % 2 == 1;
    Apply(s, EaseValue(s.ease, backwards ? 0.0f : 1.0f, s.overshoot, s.period));
    std::function<void()> fn = s.loops >= 0 ? std::move(s.onComplete) : nullptr;
    MarkDead(s);
    if (fn) fn();
  }

  template <class Pred>
  int KillWhere(Pred pred, bool complete) {
    int n = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
      TweenState& s = slots_[order_[i]];
      if (!s.alive || !pred(s)) continue;
      ++n;
      Kill(s, complete);
    }
    return n;
  }

  bool AnyWhere(const void* key) const {
    for (uint32_t idx : order_)
      if (slots_[idx].alive && slots_[idx].key == key) return true;
    return false;
  }

  int alive() const { return alive_; }

 private:
  void MarkDead(TweenState& s) {
    if (!s.alive) return;
    s.alive = false;
    --alive_;
  }

  void Step(TweenState& s, float dt) {
    if (s.token && !s.token->alive) {
      MarkDead(s);
      return;
    }
    s.elapsed += dt;
    if (s.elapsed + kTimeEpsilon < s.delay) return;
    if (!s.started) {
      s.started = true;
      Capture(s);
    }
    double local = std::max(0.0, s.elapsed - s.delay);
    int loops = s.loops == 0 ? 1 : s.loops;
    bool finished = false;
    int cycle = 0;
    float t = 1;
    if (s.duration <= 0) {
      finished = true;
      cycle = loops > 0 ? loops - 1 : 0;
    } else {
      double c = std::floor((local + kTimeEpsilon) * s.perSecond);
      if (loops > 0 && c >= loops) {
        finished = true;
        cycle = loops - 1;
      } else {
        cycle = static_cast<int>(c);
        t = static_cast<float>(std::clamp((local - c * s.duration) * s.perSecond, 0.0, 1.0));
      }
    }
    bool backwards = s.loopType == LoopType::kYoyo && cycle % 2 == 1;
    Apply(s, EaseValue(s.ease, backwards ? 1 - t : t, s.overshoot, s.period));
    int done = finished ? std::max(loops, 1) : cycle;
    while (s.alive && s.cyclesDone < done) {
      ++s.cyclesDone;
      if (s.onStepComplete) {
        auto fn = s.onStepComplete;
        fn();
      }
    }
    if (finished && s.alive) {
      auto fn = std::move(s.onComplete);
      MarkDead(s);
      if (fn) fn();
    }
  }

  static void Capture(TweenState& s) {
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
        s.path->Build(static_cast<Transform*>(s.target)->position());
        break;
      case TweenKind::kValue:
      case TweenKind::kDelay:
        break;
    }
  }

  static void Apply(TweenState& s, float e) {
    const float* f = s.from;
    const float* t = s.to;
    Vector2 v2{L(f[0], t[0], e), L(f[1], t[1], e)};
    switch (s.kind) {
      case TweenKind::kPosition:
        static_cast<Transform*>(s.target)->position({v2.x, v2.y, L(f[2], t[2], e)});
        break;
      case TweenKind::kRectPosition:
        static_cast<RectTransform*>(s.target)->position(v2);
        break;
      case TweenKind::kLocalPosition:
        static_cast<Transform*>(s.target)->localPosition({v2.x, v2.y, L(f[2], t[2], e)});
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
        break;
      }
      case TweenKind::kScale:
        static_cast<Transform*>(s.target)->localScale({v2.x, v2.y, L(f[2], t[2], e)});
        break;
      case TweenKind::kFill:
        static_cast<Image*>(s.target)->fillAmount(v2.x);
        break;
      case TweenKind::kColor:
        static_cast<Graphic*>(s.target)->color({v2.x, v2.y, L(f[2], t[2], e), L(f[3], t[3], e)});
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
      case TweenKind::kValue:
        if (s.onValue) s.onValue(v2.x);
        break;
      case TweenKind::kPath: {
        auto* tr = static_cast<Transform*>(s.target);
        float u = Clamp01(e);
        Vector3 p = s.path->At(u);
        tr->position(p);
        if (s.path->lookAlong) {
          Vector3 dir = s.path->At(std::min(1.0f, u + 0.01f)) - p;
          if (dir.sqrMagnitude() < 1e-10f) dir = p - s.path->At(std::max(0.0f, u - 0.01f));
          if (dir.sqrMagnitude() > 1e-10f) tr->rotation(Quaternion::LookRotation(dir));
        }
        break;
      }
      case TweenKind::kDelay:
        break;
    }
  }

  void Sweep() {
    if (static_cast<size_t>(alive_) == order_.size()) return;
    std::erase_if(order_, [this](uint32_t idx) {
      TweenState& s = slots_[idx];
      if (s.alive) return false;
      if (++s.generation == 0) s.generation = 1;
      s.token.reset();
      s.path.reset();
      s.id.clear();
      s.onComplete = nullptr;
      s.onStepComplete = nullptr;
      s.onValue = nullptr;
      free_.push_back(idx);
      return true;
    });
  }

  // A deque keeps every tween where it is while callbacks add new ones.
  std::deque<TweenState> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> order_;  // live slots in creation order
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
  static TweenState* Get(const TweenHandle& h) { return Sys().Find(h); }
};

namespace {
void SetTo(TweenHandle h, std::initializer_list<float> values) {
  TweenState* s = TweenAccess::Get(h);
  size_t i = 0;
  for (float v : values)
    s->to[i++] = v;
}

TweenState* S(const TweenHandle& h) {
  return TweenAccess::Get(h);
}
}  // namespace

// ---- TweenHandle --------------------------------------------------------------------

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenState* s = S(*this)) s->ease = ease;
  return *this;
}
TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot, float period) {
  if (TweenState* s = S(*this)) {
    s->ease = ease;
    s->overshoot = overshoot;
    s->period = period;
  }
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (TweenState* s = S(*this)) {
    s->loops = loops < 0 ? -1 : std::max(loops, 1);
    s->loopType = type;
  }
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (TweenState* s = S(*this)) s->delay = std::max(0.0f, seconds);
  return *this;
}
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool realTime) {
  if (TweenState* s = S(*this)) s->realtime = realTime;
  return *this;
}
TweenHandle& TweenHandle::SetId(std::string id) {
  if (TweenState* s = S(*this)) s->id = std::move(id);
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (TweenState* s = S(*this)) s->onComplete = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::OnStepComplete(std::function<void()> fn) {
  if (TweenState* s = S(*this)) s->onStepComplete = std::move(fn);
  return *this;
}
bool TweenHandle::IsActive() const {
  TweenState* s = Engine::Current() ? S(*this) : nullptr;
  return s && !(s->token && !s->token->alive);
}
bool TweenHandle::IsPlaying() const {
  TweenState* s = S(*this);
  return s && s->started && IsActive();
}
void TweenHandle::Kill(bool complete) const {
  if (TweenState* s = S(*this)) Sys().Kill(*s, complete);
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
  TweenState* s = S(h);
  s->from[0] = from;
  s->to[0] = to;
  s->onValue = std::move(onStep);
  return h;
}
TweenHandle Tween::Path(Transform* t, std::vector<Vector3> points, float d, PathType type, bool lookAlong) {
  if (!t) return Refuse("Path");
  TweenHandle h = MakeTransform(TweenKind::kPath, t, d, {});
  TweenState* s = S(h);
  s->path = std::make_unique<PathData>();
  s->path->points = std::move(points);
  s->path->type = type;
  s->path->lookAlong = lookAlong;
  return h;
}
TweenHandle Tween::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale,
                               const Object* owner) {
  TweenHandle h = Sys().Create(TweenKind::kDelay, nullptr, owner, owner, 0);
  h.SetDelay(delay).SetIgnoreTimeScale(ignoreTimeScale).OnComplete(std::move(fn));
  return h;
}

int Tween::Kill(std::string_view id, bool complete) {
  return Sys().KillWhere([id](const TweenState& s) { return s.id == id; }, complete);
}
int Tween::KillTarget(const GameObject* object, bool complete) {
  return Sys().KillWhere([object](const TweenState& s) { return s.key == object; }, complete);
}
int Tween::KillTarget(const Transform* t, bool complete) {
  return t ? KillTarget(t->gameObject(), complete) : 0;
}
int Tween::KillTarget(const Component* c, bool complete) {
  const void* also = dynamic_cast<const RectTransform*>(c) ? c->gameObject() : nullptr;
  return Sys().KillWhere([c, also](const TweenState& s) { return s.key == c || (also && s.key == also); },
                         complete);
}
int Tween::KillAll(bool complete) {
  return Sys().KillWhere([](const TweenState&) { return true; }, complete);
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
      [this](const TweenState& s) { return s.key == this && s.kind == TweenKind::kRendererAlpha; }, false);
  if (duration <= 0) {
    rendererAlpha_ = alpha;
    return;
  }
  Tween::RendererAlpha(this, alpha, duration).SetEase(Ease::kLinear).SetIgnoreTimeScale(ignoreTimeScale);
}

}  // namespace engine
