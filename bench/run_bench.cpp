// Headless speed of a driving run: simulated seconds per wall second on one core, for a
// Parking level driven to its bay by the built-in driver and for free roaming with traffic.
//
//   build/run_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "kit/vehicle/VehicleController.h"
#include "scenes/long_lived_objects.h"

namespace {

const engine::SceneRegistration kBoot("Bench.Boot", [] {
  scenes::BuildLongLivedObjects();
  int mode = engine::PlayerPrefs::GetInt("Mode", 0);
  engine::SceneManager::LoadScene(mode == 2 ? "GamePlayParking" : "Game Play");
});

struct Launch {
  std::filesystem::path dir;
  std::unique_ptr<app::Runner> runner;
  Launch(int mode, int level) {
    dir = std::filesystem::temp_directory_path() / ("fuelrun-run-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::PrefStore store;
    store.Open(engine::PrefStore::PathIn(dir.string()));
    store.SetInt("Mode", mode);
    store.SetInt("CurrentLevel", level);
    store.Commit();
    store.Close();
    app::RunnerOptions o;
    o.dataDir = dir.string();
    o.firstScene = "Bench.Boot";
    o.echoLogs = false;
    o.offline = true;
    runner = std::make_unique<app::Runner>(o);
    runner->Start();
  }
  ~Launch() {
    runner->Finish();
    runner.reset();
    std::filesystem::remove_all(dir);
  }
  double simulated() { return runner->engine().clock().unscaledTime; }
};

// One Parking level from its scene load to the results, per iteration.
void BM_ParkingRun(benchmark::State& state) {
  engine::Log::SetEcho(false);
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    Launch run(2, static_cast<int>(state.range(0)));
    auto start = std::chrono::steady_clock::now();
    double before = run.simulated();
    run.runner->Seconds(4);  // the opening
    if (!run.runner->Exec("autodrive 300")) {
      state.SkipWithError(run.runner->error().c_str());
      return;
    }
    run.runner->Seconds(6);  // the closing and the results
    simulated += run.simulated() - before;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["sim_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_ParkingRun)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten simulated seconds of free roaming with traffic per iteration, driving round the town.
void BM_FreeRoamingWithTraffic(benchmark::State& state) {
  engine::Log::SetEcho(false);
  Launch run(1, 1);
  run.runner->Seconds(3);
  if (!kit::VehicleController::current()) {
    state.SkipWithError("free roaming has no truck");
    return;
  }
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double before = run.simulated();
    if (!run.runner->Exec("drive 0.7 0.15 10")) {
      state.SkipWithError(run.runner->error().c_str());
      return;
    }
    simulated += run.simulated() - before;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["sim_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_FreeRoamingWithTraffic)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
