// The preference store's speed goals: a setter that saves costs tens of microseconds (the
// game saves after every setter), a read costs tens of nanoseconds (reads are field reads).
// The store lives on the real disk under the temporary directory, not on tmpfs, so a save
// pays what it pays in the game.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"

namespace {

// An engine on a fresh data directory holding about as many keys as the game writes.
struct PrefsEngine {
  PrefsEngine() {
    engine::Log::SetEcho(false);
    dir = std::filesystem::temp_directory_path() / ("fuelrun-prefs-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::EngineConfig cfg;
    cfg.dataDir = dir.string();
    e = std::make_unique<engine::Engine>(cfg);
    for (int i = 0; i < 150; ++i)
      engine::PlayerPrefs::SetInt("LevelStar" + std::to_string(i), -1);
    engine::PlayerPrefs::SetFloat("Sound", -20.0f);
    engine::PlayerPrefs::SetString("GameOverStatus", "LevelCompleted");
    engine::PlayerPrefs::Save();
  }
  ~PrefsEngine() {
    e.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> e;
};

void BM_SetIntAndSave(benchmark::State& state) {
  PrefsEngine pe;
  std::vector<double> micros;
  micros.reserve(1 << 16);
  int coins = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine::PlayerPrefs::SetInt("TotalEarning", ++coins);
    engine::PlayerPrefs::Save();
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["p999_us"] = micros[micros.size() * 999 / 1000];
  state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_SetIntAndSave)->Unit(benchmark::kMicrosecond);
// The goal's sample: 20,000 saves in a row (median at most 20 us, 99.9th percentile at most 1 ms).
BENCHMARK(BM_SetIntAndSave)->Name("BM_SetIntAndSave20k")->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  PrefsEngine pe;
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("LevelStar42", 0));
}
BENCHMARK(BM_GetInt);

void BM_GetIntMissing(benchmark::State& state) {
  PrefsEngine pe;
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("NoSuchKey", 1));
}
BENCHMARK(BM_GetIntMissing);

void BM_GetFloat(benchmark::State& state) {
  PrefsEngine pe;
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::PlayerPrefs::GetFloat("Sound", 0.0f));
}
BENCHMARK(BM_GetFloat);

}  // namespace

BENCHMARK_MAIN();
