// The "Vehicle Selection" scene: what opening it costs (the garage hall, fifteen vehicle
// models and both panels are built and woken), what one frame of the garage costs, and what
// moving the focus through its buttons with the D-pad costs (every reachable button judged
// as a click, then the nearest one that way) with the focus frame the window draws.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/navigation.h"
#include "game/state/DataManager.h"

namespace {

struct GarageRun {
  std::filesystem::path dir;
  std::unique_ptr<app::Runner> runner;
  GarageRun() {
    engine::Log::SetEcho(false);
    dir = std::filesystem::temp_directory_path() / ("fuelrun-menus-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    app::RunnerOptions o;
    o.dataDir = dir.string();
    o.firstScene = "Vehicle Selection";
    o.echoLogs = false;
    o.offline = true;
    runner = std::make_unique<app::Runner>(o);
    runner->Start();
    runner->Seconds(0.5);
  }
  ~GarageRun() {
    runner.reset();
    std::filesystem::remove_all(dir);
  }
  void OpenGarage() {
    game::DataManager::Instance->CheckMenuOrVehicleSelcGetSet(1);
    engine::SceneManager::LoadScene("Vehicle Selection");
    runner->Frames(1);
  }
  // The garage settled, with nothing over it: where a person starts pressing the D-pad.
  void SettleGarage() {
    runner->Exec("click? Canvas/PrivacyPanel/Box/Accept");
    OpenGarage();
    runner->Seconds(1);
  }
  void Press(engine::PadButton b) {
    engine::Input::FeedPadButton(b, true);
    engine::Input::FeedPadButton(b, false);
    runner->Frames(2);
  }
};

void BM_OpenTheGarage(benchmark::State& state) {
  GarageRun run;
  for (auto _ : state)
    run.OpenGarage();
  state.counters["objects"] = static_cast<double>(run.runner->engine().objectCount());
}
BENCHMARK(BM_OpenTheGarage)->Unit(benchmark::kMillisecond);

void BM_GarageFrame(benchmark::State& state) {
  GarageRun run;
  run.OpenGarage();
  run.runner->Seconds(1);
  for (auto _ : state)
    run.runner->Frames(1);
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMicrosecond);

// Two garage frames, as a press takes.
void BM_GarageTwoFrames(benchmark::State& state) {
  GarageRun run;
  run.SettleGarage();
  for (auto _ : state)
    run.runner->Frames(2);
}
BENCHMARK(BM_GarageTwoFrames)->Unit(benchmark::kMicrosecond);

// The same two frames with a D-pad press in them (left and right in turn).
void BM_GarageDpadPress(benchmark::State& state) {
  GarageRun run;
  run.SettleGarage();
  run.Press(engine::PadButton::kDpadDown);  // shows the focus
  bool right = true;
  for (auto _ : state) {
    run.Press(right ? engine::PadButton::kDpadRight : engine::PadButton::kDpadLeft);
    right = !right;
  }
}
BENCHMARK(BM_GarageDpadPress)->Unit(benchmark::kMicrosecond);

// The window's per-frame question: where is the focus frame drawn.
void BM_FocusOutline(benchmark::State& state) {
  GarageRun run;
  run.SettleGarage();
  run.Press(engine::PadButton::kDpadDown);
  engine::Vector2 corners[4];
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::UiNavigation::FocusOutline(corners));
}
BENCHMARK(BM_FocusOutline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
