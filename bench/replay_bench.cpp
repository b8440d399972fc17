// What recording a session costs and how fast one replays: a Parking level driven to its bay
// by the built-in driver, headless on one core, played plain, recorded, and replayed from the
// recording. Counters: simulated seconds per wall second, and the recording's bytes per
// simulated minute (a window session records the same lines, its time steps a few digits
// longer).
//
//   build/replay_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"

namespace {

constexpr const char* kDrive = "wait 3\nautodrive 120\nwait 5\n";

std::filesystem::path Folder(const std::string& name) {
  auto dir =
      std::filesystem::temp_directory_path() / ("fuelrun-replay-bench-" + std::to_string(::getpid()) + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

app::RunnerOptions Drive(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "data");
  engine::PrefStore store;
  store.Open(engine::PrefStore::PathIn((dir / "data").string()));
  store.SetInt("Mode", 2);
  store.SetInt("CurrentLevel", 1);
  store.SetInt("Privacy", 1);
  store.Commit();
  store.Close();
  app::RunnerOptions o;
  o.dataDir = (dir / "data").string();
  o.firstScene = "GamePlayParking";
  o.longLivedObjects = true;
  o.echoLogs = false;
  o.offline = true;
  o.scriptText = kDrive;
  return o;
}

double PlayOnce(app::RunnerOptions o) {
  app::Runner runner(std::move(o));
  runner.Run();
  return runner.engine().clock().unscaledTime;
}

void BM_Drive(benchmark::State& state) {
  const bool record = state.range(0) != 0;
  engine::Log::SetEcho(false);
  auto dir = Folder(record ? "rec" : "plain");
  double simulated = 0;
  double bytesPerMinute = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir / "data");
    app::RunnerOptions o = Drive(dir);
    if (record) o.recordPath = (dir / "session.jsonl").string();
    state.ResumeTiming();
    double seconds = PlayOnce(o);
    simulated += seconds;
    if (record)
      bytesPerMinute = static_cast<double>(std::filesystem::file_size(dir / "session.jsonl")) / seconds * 60;
  }
  state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  if (record) state.counters["bytes_per_min"] = bytesPerMinute;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Drive)->ArgName("record")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Replay(benchmark::State& state) {
  engine::Log::SetEcho(false);
  auto dir = Folder("replay");
  app::RunnerOptions o = Drive(dir);
  o.recordPath = (dir / "session.jsonl").string();
  PlayOnce(o);
  double simulated = 0;
  for (auto _ : state) {
    app::RunnerOptions r;
    r.replayPath = (dir / "session.jsonl").string();
    r.echoLogs = false;
    simulated += PlayOnce(r);
  }
  state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
