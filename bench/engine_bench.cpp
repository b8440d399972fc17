// Engine frame cost: many objects with an empty Update, and many pending routines; and a
// fixed scene shaped like the garage (151 component slots, 25 of them active with a frame
// hook) against a scene of those 25 alone. Goals: the garage-shaped frame within 10 % of the
// 25 alone, and at most 5 ns per active component (the frame's fixed cost taken off).
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

struct Empty : Component {
  void Update() override {}
};

void BM_FrameWithObjects(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  const auto n = state.range(0);
  for (int64_t i = 0; i < n; ++i)
    GameObject::Create("o")->AddComponent<Empty>();
  e.Frame(1.0 / 60);  // Start
  for (auto _ : state)
    e.Frame(1.0 / 60);
  state.counters["ns_per_object"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What a garage controller does each frame: read the clock through its facade.
struct Ticker : Component {
  float seen = 0;
  void Update() override { seen += Time::deltaTime(); }
};
// The one that listens for the back key.
struct BackKey : Component {
  int backs = 0;
  void Update() override { backs += Input::GetKeyDown(KeyCode::kEscape) ? 1 : 0; }
};
struct LateTicker : Component {
  float seen = 0;
  void LateUpdate() override { seen += Time::unscaledDeltaTime(); }
};
struct FixedTicker : Component {
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};
// A widget: enabled, on a shown object, with no frame hook (images, texts, buttons).
struct Widget : Component {};
struct PanelScript : Component {
  int n = 0;
  void Update() override { ++n; }
  void LateUpdate() override { ++n; }
};

// The 25 active components: 18 that update, 4 late, 3 fixed; with `filler` the rest of the
// garage's 151 slots: 70 hookless widgets on shown objects, 50 scripts and widgets on hidden
// panels, 6 disabled scripts.
void BuildGarageShape(bool filler) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject::Create("Back", canvas->transform())->AddComponent<BackKey>();
  for (int i = 0; i < 17; ++i)
    GameObject::Create("Controller", canvas->transform())->AddComponent<Ticker>();
  for (int i = 0; i < 4; ++i)
    GameObject::Create("Late", canvas->transform())->AddComponent<LateTicker>();
  for (int i = 0; i < 3; ++i)
    GameObject::Create("Fixed", canvas->transform())->AddComponent<FixedTicker>();
  if (!filler) return;
  for (int i = 0; i < 70; ++i)
    GameObject::Create("Label", canvas->transform())->AddComponent<Widget>();
  for (int p = 0; p < 5; ++p) {
    GameObject* panel = GameObject::Create("HiddenPanel", canvas->transform());
    for (int i = 0; i < 5; ++i)
      GameObject::Create("Script", panel->transform())->AddComponent<PanelScript>();
    for (int i = 0; i < 5; ++i)
      GameObject::Create("Label", panel->transform())->AddComponent<Widget>();
    panel->SetActive(false);
  }
  for (int i = 0; i < 6; ++i)
    GameObject::Create("Off", canvas->transform())->AddComponent<Ticker>()->enabled(false);
}

void BM_GarageShapeFrame(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  const bool filler = state.range(0) != 0;
  BuildGarageShape(filler);
  for (int i = 0; i < 3; ++i)
    e.Frame(1.0 / 60);  // Start, and the first walks
  for (auto _ : state)
    e.Frame(1.0 / 60);
  state.counters["slots"] = filler ? 151 : 25;
  state.counters["active"] = 25;
}
BENCHMARK(BM_GarageShapeFrame)->ArgName("slots151")->Arg(1)->Arg(0)->Unit(benchmark::kNanosecond);

// The same frame without any component: the fixed cost to take off for the per-component figure.
void BM_EmptyFrame(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  Time::deltaTime();
  Input::GetKeyDown(KeyCode::kEscape);
  for (int i = 0; i < 3; ++i)
    e.Frame(1.0 / 60);
  for (auto _ : state)
    e.Frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

// A fixed number of frames of the garage shape, for an instruction count under callgrind
// (--toggle-collect='engine::Engine::Frame*'; divide by 10,003).
void BM_GarageShapeFrameCounted(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  BuildGarageShape(true);
  for (int i = 0; i < 3; ++i)
    e.Frame(1.0 / 60);
  for (auto _ : state)
    e.Frame(1.0 / 60);
}
BENCHMARK(BM_GarageShapeFrameCounted)->Iterations(10000)->Unit(benchmark::kNanosecond);

void BM_FrameWithPendingRoutines(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  Component* host = GameObject::Create("host")->AddComponent<Component>();
  const auto n = state.range(0);
  for (int64_t i = 0; i < n; ++i)
    host->StartRoutine([]() -> Routine {
      while (true)
        co_await Wait(3600);
    }());
  for (auto _ : state)
    e.Frame(1.0 / 60);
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
      while (true)
        co_await NextFrame();
    }());
  for (auto _ : state)
    e.Frame(1.0 / 60);
}
BENCHMARK(BM_FrameWithResumingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
