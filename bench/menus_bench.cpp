// The "Vehicle Selection" scene: what opening it costs (the garage hall, fifteen vehicle
// models and both panels are built and woken) and what one frame of the garage costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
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

}  // namespace

BENCHMARK_MAIN();
