// Cost of the tween slot: 10,000 running tweens advanced per frame, for every kind of tween
// the game runs (a world move of an object under a moving parent, an anchored position, a
// scale, a fill, a colour, a graphic's fade and a canvas group's fade) and for every ease on
// a scale. Goal: at most 10 ns a running tween per frame (the per_tween counter).
// Kinds by number: 0 move under a parent, 1 anchor, 2 scale, 3 fill, 4 colour, 5 fade,
// 6 group fade, and those the UI animators and coin bursts add: 7 an anchored x (panel
// entrances), 8 a coin's flight (an anchored position on the in-out quad curve, which is one
// in-out flash step), 9 a text's colour, 10 a graphic's renderer alpha (splash fades); eases
// by their order in ease.h (0 linear ... 34 in-out flash).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace {

constexpr int kTweens = 10000;

enum class Kind {
  kMoveUnderParent,
  kAnchor,
  kScale,
  kFill,
  kColor,
  kFade,
  kGroupFade,
  kAnchorX,
  kCanvasMove,
  kTextColor,
  kRendererAlpha,
};

// Endless yoyo loops, so every tween stays running however long the benchmark goes; the
// durations differ a little so the tweens are not in step.
engine::TweenHandle Make(Kind kind, engine::GameObject* go, float duration) {
  using engine::Tween;
  switch (kind) {
    case Kind::kMoveUnderParent:
      return Tween::Move(go->transform(), {3, 0, 2}, duration);
    case Kind::kAnchor:
      return Tween::AnchorPos(go->GetComponent<engine::RectTransform>(), {40, -20}, duration);
    case Kind::kScale:
      return Tween::Scale(go->transform(), 1.2f, duration);
    case Kind::kFill:
      return Tween::Fill(go->GetComponent<engine::Image>(), 0.25f, duration);
    case Kind::kColor:
      return Tween::ColorTo(go->GetComponent<engine::Image>(), {1, 0.5f, 0, 1}, duration);
    case Kind::kFade:
      return Tween::Fade(go->GetComponent<engine::Image>(), 0.2f, duration);
    case Kind::kGroupFade:
      return Tween::Fade(go->GetComponent<engine::CanvasGroup>(), 0.2f, duration);
    case Kind::kAnchorX:
      return Tween::AnchorPosX(go->GetComponent<engine::RectTransform>(), 300, duration);
    case Kind::kCanvasMove:
      return Tween::AnchorPos(go->GetComponent<engine::RectTransform>(), {700, 400}, duration)
          .SetEase(engine::Ease::kInOutQuad);
    case Kind::kTextColor:
      return Tween::ColorTo(go->GetComponent<engine::Text>(), {1, 0.8f, 0.2f, 1}, duration);
    case Kind::kRendererAlpha:
      return Tween::RendererAlpha(go->GetComponent<engine::Image>(), 0, duration);
  }
  return {};
}

void Run(benchmark::State& state, Kind kind, engine::Ease ease) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  // World moves go through a parent that is turned and scaled, as a truck's parts are.
  engine::GameObject* parent = engine::GameObject::Create("Truck");
  parent->transform()->position({10, 0, 5});
  parent->transform()->eulerAngles({0, 30, 0});
  parent->transform()->localScale({2, 2, 2});
  bool ui = kind != Kind::kMoveUnderParent && kind != Kind::kScale;
  for (int i = 0; i < kTweens; ++i) {
    engine::GameObject* go =
        engine::GameObject::Create("Pulse", ui ? canvas->transform() : parent->transform());
    if (ui) {
      go->AddComponent<engine::RectTransform>();
      if (kind == Kind::kTextColor)
        go->AddComponent<engine::Text>()->text("+10");
      else
        go->AddComponent<engine::Image>();
      if (kind == Kind::kGroupFade) go->AddComponent<engine::CanvasGroup>();
    }
    engine::TweenHandle h = Make(kind, go, 0.5f + 0.001f * static_cast<float>(i % 100));
    if (kind != Kind::kCanvasMove) h.SetEase(ease);  // the coin's flight keeps its own curve
    h.SetLoops(-1, engine::LoopType::kYoyo);
  }
  e.Frame(1.0 / 60);  // the tweens start from the next frame on
  e.Frame(1.0 / 60);
  for (auto _ : state)
    e.Frame(1.0 / 60);
  state.counters["per_tween"] =
      benchmark::Counter(static_cast<double>(kTweens) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TweenKind(benchmark::State& state) {
  Run(state, static_cast<Kind>(state.range(0)), engine::Ease::kOutQuad);
}
BENCHMARK(BM_TweenKind)->ArgName("kind")->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

void BM_TweenEase(benchmark::State& state) {
  Run(state, Kind::kScale, static_cast<engine::Ease>(state.range(0)));
}
BENCHMARK(BM_TweenEase)
    ->ArgName("ease")
    ->DenseRange(0, static_cast<int>(engine::Ease::kInOutFlash))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
