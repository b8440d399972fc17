// Moving the focus through a screen's buttons with the D-pad: what a press costs on the
// garage (every reachable button judged as a click, then the nearest one that way), and
// what drawing the focus frame asks of the UI each frame in the window.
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
    dir = std::filesystem::temp_directory_path() / ("fuelrun-nav-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    app::RunnerOptions o;
    o.dataDir = dir.string();
    o.firstScene = "Vehicle Selection";
    o.echoLogs = false;
    o.offline = true;
    runner = std::make_unique<app::Runner>(o);
    runner->Start();
    runner->Seconds(0.5);
    runner->Exec("click? Canvas/PrivacyPanel/Box/Accept");
    game::DataManager::Instance->CheckMenuOrVehicleSelcGetSet(1);
    engine::SceneManager::LoadScene("Vehicle Selection");
    runner->Seconds(1);
  }
  ~GarageRun() {
    runner.reset();
    std::filesystem::remove_all(dir);
  }
  void Press(engine::PadButton b) {
    engine::Input::FeedPadButton(b, true);
    engine::Input::FeedPadButton(b, false);
    runner->Frames(2);
  }
};

// Two garage frames, as a press takes.
void BM_GarageTwoFrames(benchmark::State& state) {
  GarageRun run;
  for (auto _ : state)
    run.runner->Frames(2);
}
BENCHMARK(BM_GarageTwoFrames)->Unit(benchmark::kMicrosecond);

// The same two frames with a D-pad press in them (left and right in turn).
void BM_GarageDpadPress(benchmark::State& state) {
  GarageRun run;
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
  run.Press(engine::PadButton::kDpadDown);
  engine::Vector2 corners[4];
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::UiNavigation::FocusOutline(corners));
}
BENCHMARK(BM_FocusOutline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
