// What building the world's triangles costs on the CPU, without drawing them: the RenderTown
// scene (about 950 objects over a square kilometre) at 1280x720, its camera on its tour, with
// and without skipping what is out of view; and the headless frame with its particles and
// animators (the RenderShowcase scene), which must not pay for any drawing.
#include <benchmark/benchmark.h>

#include "app/render_test_scene.h"
#include "app/render_world.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/camera.h"

namespace {

void BM_BuildTown(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  engine::Screen::SetSize(1280, 720);
  e.LoadFirstScene(app::render_test::kTownSceneName);
  app::WorldOptions options;
  options.cull = state.range(0) != 0;
  app::WorldFrame frame;
  int64_t triangles = 0, culled = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    e.Frame(1.0 / 60);  // the camera moves on
    state.ResumeTiming();
    app::BuildWorld(*engine::Camera::main(), 1280, 720, frame, options);
    triangles += static_cast<int64_t>(frame.triangles.size() / 3);
    culled += frame.culled;
    ++frames;
  }
  state.counters["triangles"] = static_cast<double>(triangles) / static_cast<double>(frames);
  state.counters["culled"] = static_cast<double>(culled) / static_cast<double>(frames);
}
BENCHMARK(BM_BuildTown)->ArgName("cull")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HeadlessShowcaseFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  e.LoadFirstScene(app::render_test::kShowcaseSceneName);
  for (int i = 0; i < 120; ++i)
    e.Frame(1.0 / 60);  // the effects are all under way
  for (auto _ : state)
    e.Frame(1.0 / 60);
  state.counters["objects"] = static_cast<double>(e.objectCount());
}
BENCHMARK(BM_HeadlessShowcaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
