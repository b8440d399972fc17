// The whole game as the built-in player plays it: the career's headless speed (simulated
// seconds per wall second, pinned to one core), and the peak memory of the headless runner
// and of the window (SDL's dummy video driver) through a Mission level.
//   build/bench/autoplay_bench
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/prefs/pref_store.h"

namespace {

std::string TempData(const char* name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("fuelrun-autoplay-bench-" + std::string(name) + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string Binary() {
  // The bench lives in build/bench; the game next to it in build/.
  return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "fuelrun").string();
}

void BM_CareerHeadless(benchmark::State& state) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(0, &one);
  sched_setaffinity(0, sizeof one, &one);
  double simulated = 0, wall = 0;
  long frames = 0;
  for (auto _ : state) {
    std::string data = TempData("career");
    app::RunnerOptions o;
    o.dataDir = data;
    o.echoLogs = false;
    o.autoplay = true;
    o.scriptText = "clock 2026-05-01T09:30\n";
    o.settingsOverride = engine::json::Object{{"Reachability", "lan"}};
    app::Runner runner(o);
    auto start = std::chrono::steady_clock::now();
    runner.Run();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += runner.engine().clock().unscaledTime;
    frames += static_cast<long>(runner.engine().clock().frame);
    std::filesystem::remove_all(data);
  }
  state.counters["sim_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["sim_s_per_wall_s"] = simulated / wall;
  state.counters["frames_per_wall_s"] = static_cast<double>(frames) / wall;
}
BENCHMARK(BM_CareerHeadless)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Peak resident memory of a child run of the game, in MiB.
double PeakOfChild(const std::vector<std::string>& args, const char* videoDriver) {
  pid_t pid = fork();
  if (pid == 0) {
    if (videoDriver) setenv("SDL_VIDEODRIVER", videoDriver, 1);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB
}

// A store past the first visit: the privacy question answered and the first play's free
// roaming done, so the player goes straight through the garage into Mission level 1.
std::string ReadyData(const char* name) {
  std::string data = TempData(name);
  engine::PrefStore store;
  store.Open(engine::PrefStore::PathIn(data));
  store.SetInt("Privacy", 1);
  store.SetInt("FirstTimeGoToGameplay", 1);
  store.Commit();
  store.Close();
  return data;
}

void BM_PeakMemoryHeadlessMissionLevel(benchmark::State& state) {
  double peak = 0;
  for (auto _ : state) {
    std::string data = ReadyData("headless");
    peak = PeakOfChild({Binary(), "--headless", "--autoplay", "--autoplay-policy", "levels=first freeroam=0",
                        "--data-dir", data, "--set", "Reachability=\"lan\""},
                       nullptr);
    std::filesystem::remove_all(data);
  }
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_PeakMemoryHeadlessMissionLevel)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The window plays on the wall clock: Mission level 1 with the menus around it takes about
// two minutes.
void BM_PeakMemoryDesktopMissionLevel(benchmark::State& state) {
  double peak = 0;
  for (auto _ : state) {
    std::string data = ReadyData("desktop");
    peak = PeakOfChild({Binary(), "desktop", "--autoplay", "--autoplay-policy", "levels=first freeroam=0",
                        "--data-dir", data, "--set", "Reachability=\"lan\"", "--seconds", "150"},
                       "dummy");
    std::filesystem::remove_all(data);
  }
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_PeakMemoryDesktopMissionLevel)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
