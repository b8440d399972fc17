// Frame time of the desktop player with SDL's software renderer on a virtual display
// (Xvfb), 1280x720: the RenderTest scene, about 2,000 world triangles under a HUD of about
// 70 widgets; and the RenderTown scene, about 950 objects over a square kilometre under a
// sky, seen from a camera touring its streets, with and without skipping what is out of view;
// and the "Game Play" world with its traffic, seen from a camera flying through the town
// (WorldFlythrough), likewise.
// Each iteration plays 300 frames in the real binary; the reported time is the median work
// per frame (input, game frame, drawing and presenting; not the wait for the next frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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

void BM_DesktopFrame(benchmark::State& state, const char* scene, bool cull) {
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
  double frame = 0, draw = 0, triangles = 0, widgets = 0;
  for (auto _ : state) {
    pid_t pid = desktoptest::Spawn(
        {player, "desktop", "--first-scene", scene, "--offline", "--data-dir", (dir / "data").string(),
         "--frames", "300", "--frame-stats", "--set", cull ? "RenderCulling=true" : "RenderCulling=false"},
        {{"DISPLAY", display.display()}, {"SDL_RENDER_DRIVER", "software"}, {"SDL_AUDIODRIVER", "dummy"}},
        (dir / "out.txt").string(), (dir / "err.txt").string());
    if (pid <= 0 || desktoptest::Wait(pid, 120) != 0) {
      state.SkipWithError("the player failed");
      break;
    }
    std::string out = desktoptest::ReadText((dir / "out.txt").string());
    frame = Field(out, "frame_median_ms=");
    draw = Field(out, "draw_median_ms=");
    triangles = Field(out, "world_triangles=");
    widgets = Field(out, "ui_graphics=");
    if (frame < 0) {
      state.SkipWithError(("no frame figures in: " + out).c_str());
      break;
    }
    state.SetIterationTime(frame / 1000);
  }
  state.counters["draw_ms"] = draw;
  state.counters["triangles"] = triangles;
  state.counters["ui_graphics"] = widgets;
  std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_DesktopFrame, RenderTest, "RenderTest", true)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesktopFrame, RenderTown_culled, "RenderTown", true)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesktopFrame, RenderTown_unculled, "RenderTown", false)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesktopFrame, WorldFlythrough_culled, "WorldFlythrough", true)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesktopFrame, WorldFlythrough_unculled, "WorldFlythrough", false)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
