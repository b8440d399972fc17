// Frame time of the desktop player with SDL's software renderer and with the default one (the
// accelerated renderer wherever there is one; here Mesa's CPU rasteriser) on a virtual display
// (Xvfb), 1280x720: the RenderTest scene, about 2,000 world triangles under a HUD of about
// 70 widgets; and the RenderTown scene, about 950 objects over a square kilometre under a
// sky, seen from a camera touring its streets, with and without skipping what is out of view;
// and the "Game Play" world with its traffic, seen from a camera flying through the town
// (WorldFlythrough), likewise, and in the rain and in fog.
// Each iteration plays 300 frames in the real binary; the reported time is the median work
// per frame (input, game frame, drawing and presenting; not the wait for the next frame).
// Goals: RenderTest at most 6 ms a frame in software, and no slower with the default renderer.
// The cold start: from spawning the player to the first presented frame of the splash (goal:
// 0.1 s) and of the garage (goal: 3.1 s), read from the trace's "present" records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/app/desktop/desktop_process.h"

namespace {

std::string PlayerPath() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "fuelrun").string();  // build/bench/.. -> build/fuelrun
}

double Field(const std::string& text, const std::string& before) {
  size_t at = text.find(before);
  return at == std::string::npos ? -1 : std::strtod(text.c_str() + at + before.size(), nullptr);
}

// SDL_RENDER_DRIVER for a renderer name: "default" leaves SDL its own choice.
std::map<std::string, std::string> Env(const std::string& display, const char* renderer) {
  std::map<std::string, std::string> env{{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}};
  if (std::string(renderer) != "default") env["SDL_RENDER_DRIVER"] = renderer;
  return env;
}

// `weather` 1..3 plays the scene sunny, rainy or foggy (0: as a fresh install has it).
void BM_DesktopFrame(benchmark::State& state, const char* scene, bool cull, const char* renderer,
                     int weather = 0) {
  std::string xvfb = desktoptest::FindXvfb();
  std::string player = PlayerPath();
  if (xvfb.empty()) {
    state.SkipWithError("Xvfb is not installed");
    return;
  }
  if (!std::filesystem::exists(player)) {
    state.SkipWithError(("build the player first: " + player).c_str());
    return;
  }
  auto dir = std::filesystem::temp_directory_path() / ("fuelrun-desktop-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  desktoptest::VirtualDisplay display(xvfb, 1280, 720, (dir / "xvfb.log").string());
  if (display.display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  double frame = 0, draw = 0, triangles = 0, widgets = 0, calls = 0;
  for (auto _ : state) {
    if (weather > 0) {
      // Each run moves the stored weather on: put it back first.
      pid_t set = desktoptest::Spawn({player, "prefs", "--data-dir", (dir / "data").string(), "set",
                                      "Weather", "int", std::to_string(weather)},
                                     {}, (dir / "prefs.txt").string(), (dir / "prefs-err.txt").string());
      if (set <= 0 || desktoptest::Wait(set, 30) != 0) {
        state.SkipWithError("could not set the weather");
        break;
      }
    }
    pid_t pid = desktoptest::Spawn(
        {player, "desktop", "--first-scene", scene, "--offline", "--data-dir", (dir / "data").string(),
         "--frames", "300", "--frame-stats", "--set", cull ? "RenderCulling=true" : "RenderCulling=false"},
        Env(display.display(), renderer), (dir / "out.txt").string(), (dir / "err.txt").string());
    if (pid <= 0 || desktoptest::Wait(pid, 120) != 0) {
      state.SkipWithError("the player failed");
      break;
    }
    std::string out = desktoptest::ReadText((dir / "out.txt").string());
    frame = Field(out, "frame_median_ms=");
    draw = Field(out, "draw_median_ms=");
    triangles = Field(out, "world_triangles=");
    widgets = Field(out, "ui_graphics=");
    calls = Field(out, "draw_calls=");
    if (frame < 0) {
      state.SkipWithError(("no frame figures in: " + out).c_str());
      break;
    }
    state.SetIterationTime(frame / 1000);
  }
  state.counters["frame_ms"] = frame;
  state.counters["draw_ms"] = draw;
  state.counters["triangles"] = triangles;
  state.counters["ui_graphics"] = widgets;
  state.counters["draw_calls"] = calls;  // what SDL drew; the software renderer fills flat shapes itself
  std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_DesktopFrame, RenderTest, "RenderTest", true, "software")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesktopFrame, RenderTest_default, "RenderTest", true, "default")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesktopFrame, RenderTown_culled, "RenderTown", true, "software")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesktopFrame, RenderTown_unculled, "RenderTown", false, "software")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesktopFrame, WorldFlythrough_culled, "WorldFlythrough", true, "software")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesktopFrame, WorldFlythrough_unculled, "WorldFlythrough", false, "software")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// The same flight in the rain (about 1,400 streaks and the splashes on the road) and in fog.
BENCHMARK_CAPTURE(BM_DesktopFrame, WorldFlythrough_rain, "WorldFlythrough", true, "software", 2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesktopFrame, WorldFlythrough_fog, "WorldFlythrough", true, "software", 3)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Seconds from the spawn to the first "present" record of `scene`; -1 when there is none.
double PresentedAt(const std::string& trace, const std::string& scene, double spawned) {
  std::istringstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("\"kind\":\"present\"") == std::string::npos) continue;
    if (line.find("\"scene\":\"" + scene + "\"") == std::string::npos) continue;
    return Field(line, "\"mono\":") - spawned;
  }
  return -1;
}

void BM_DesktopColdStart(benchmark::State& state, const char* renderer) {
  std::string xvfb = desktoptest::FindXvfb();
  std::string player = PlayerPath();
  if (xvfb.empty() || !std::filesystem::exists(player)) {
    state.SkipWithError("needs Xvfb and the player");
    return;
  }
  auto dir = std::filesystem::temp_directory_path() / ("fuelrun-desktop-start-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  desktoptest::VirtualDisplay display(xvfb, 1280, 720, (dir / "xvfb.log").string());
  if (display.display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  double splash = 0, garage = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir / "data");  // a first start: no store, no analytics files
    std::string trace = (dir / "trace.jsonl").string();
    double spawned =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    pid_t pid = desktoptest::Spawn({player, "desktop", "--offline", "--data-dir", (dir / "data").string(),
                                    "--seconds", "4", "--trace", trace},
                                   Env(display.display(), renderer), (dir / "out.txt").string(),
                                   (dir / "err.txt").string());
    if (pid <= 0 || desktoptest::Wait(pid, 60) != 0) {
      state.SkipWithError("the player failed");
      break;
    }
    std::string text = desktoptest::ReadText(trace);
    splash = PresentedAt(text, "Splash", spawned);
    garage = PresentedAt(text, "Vehicle Selection", spawned);  // the garage
    if (splash < 0 || garage < 0) {
      state.SkipWithError("no present records for the splash and the garage");
      break;
    }
    state.SetIterationTime(garage);
  }
  state.counters["splash_s"] = splash;
  state.counters["garage_s"] = garage;
  std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_DesktopColdStart, software, "software")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesktopColdStart, default, "default")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
