// Engine frame cost: many objects with an empty Update, and many pending routines.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

using namespace engine;

namespace {

struct Empty : Component {
  void Update() override {}
};

void BM_FrameWithObjects(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  const auto n = state.range(0);
  for (int64_t i = 0; i < n; ++i) GameObject::Create("o")->AddComponent<Empty>();
  e.Frame(1.0 / 60);  // Start
  for (auto _ : state) e.Frame(1.0 / 60);
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithPendingRoutines(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  Component* host = GameObject::Create("host")->AddComponent<Component>();
  const auto n = state.range(0);
  for (int64_t i = 0; i < n; ++i)
    host->StartRoutine([]() -> Routine {
      while (true) co_await Wait(3600);
    }());
  for (auto _ : state) e.Frame(1.0 / 60);
  state.counters["pending"] = static_cast<double>(e.pendingRoutineCount());
}
BENCHMARK(BM_FrameWithPendingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithResumingRoutines(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  Component* host = GameObject::Create("host")->AddComponent<Component>();
  const auto n = state.range(0);
  for (int64_t i = 0; i < n; ++i)
    host->StartRoutine([]() -> Routine {
      while (true) co_await NextFrame();
    }());
  for (auto _ : state) e.Frame(1.0 / 60);
}
BENCHMARK(BM_FrameWithResumingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
