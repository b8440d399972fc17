// Cost of the tween slot: 10,000 running tweens advanced per frame. Goal: under 50 ns a tween.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/tween/tween.h"

namespace {

constexpr int kTweens = 10000;

void BM_TweenFrame(benchmark::State& state, engine::Ease ease) {
  engine::Engine e;
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < kTweens; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Pulse");
    // Endless yoyo loops, so every tween stays running however long the benchmark goes.
    engine::Tween::Scale(go->transform(), 1.2f, 0.5f + 0.001f * static_cast<float>(i % 100))
        .SetEase(ease)
        .SetLoops(-1, engine::LoopType::kYoyo);
  }
  e.Frame(1.0 / 60);  // the tweens start from the next frame on
  for (auto _ : state) e.Frame(1.0 / 60);
  state.counters["per_tween"] = benchmark::Counter(static_cast<double>(kTweens) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_TweenFrame, linear, engine::Ease::kLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenFrame, out_back, engine::Ease::kOutBack)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenFrame, in_out_sine, engine::Ease::kInOutSine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
