// The simulated AdMob SDK's cost to the frame: an idle frame with a banner on screen against a
// bare one (the overlay's per-frame look at the SDK), and one SDK event's trip: announced on
// the main thread, raised on the SDK's thread while the main thread waits, drained by the
// dispatcher. Compare each against the bare frame of the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "game/adnetworks/ThreadDispatcher.h"
#include "sdk/ads/GoogleMobileAds.h"

namespace {

using namespace sdk::admob;

void Quick(engine::Engine& e) {
  e.settings().Set(
      "AdmobSimulation",
      engine::json::Object{{"BannerRefreshSeconds", 0},
                           {"Default", engine::json::Object{{"FillRate", 1}, {"LatencySeconds", 0}}}});
}

void BM_FrameBare(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  for (auto _ : state)
    e.Frame(1.0 / 60);
}
BENCHMARK(BM_FrameBare);

void BM_FrameWithBanner(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  Quick(e);
  BannerView view("banner", AdSize::Banner(), AdPosition::Bottom);
  view.LoadAd({});
  for (int i = 0; i < 10; ++i)
    e.Frame(1.0 / 60);
  if (AdmobSimulator::banners().size() != 1) state.SkipWithError("the banner did not show");
  for (auto _ : state)
    e.Frame(1.0 / 60);
}
BENCHMARK(BM_FrameWithBanner);

// One load answered per frame: the hand-off to the SDK's thread and back through the dispatcher.
void BM_FrameWithOneSdkEvent(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  Quick(e);
  game::ThreadDispatcher::Initialize();
  int answered = 0;
  for (auto _ : state) {
    InterstitialAd::Load("inter", {}, [&answered](std::shared_ptr<InterstitialAd>, const LoadAdError*) {
      game::ThreadDispatcher::Enqueue([&answered] { ++answered; });
    });
    e.Frame(1.0 / 60);
  }
  e.Frame(1.0 / 60);
  state.counters["answered"] = answered;
}
BENCHMARK(BM_FrameWithOneSdkEvent);

}  // namespace

BENCHMARK_MAIN();
