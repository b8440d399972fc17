// The simulated MAX SDK's cost to the frame: a bare frame, a frame with the MAX banner on
// screen (the overlay's per-frame look at the SDK), and a frame in which one MAX event makes
// its trip: announced on the main thread, raised on the SDK's thread while the main thread
// waits, handed back through the dispatcher. Compare each against the bare frame of the run.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "game/adnetworks/ThreadDispatcher.h"
#include "sdk/ads/MaxSdk.h"

namespace {

using namespace sdk::max;

void Quick(engine::Engine& e) {
  e.settings().Set(
      "MaxSimulation",
      engine::json::Object{{"Default", engine::json::Object{{"FillRate", 1}, {"LatencySeconds", 0}}}});
}

void BM_MaxFrameBare(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  for (auto _ : state)
    e.Frame(1.0 / 60);
}
BENCHMARK(BM_MaxFrameBare);

void BM_MaxFrameWithBanner(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  Quick(e);
  MaxSdk::CreateBanner("banner", AdViewPosition::BottomCenter);
  MaxSdk::ShowBanner("banner");
  for (int i = 0; i < 10; ++i)
    e.Frame(1.0 / 60);
  for (auto _ : state)
    e.Frame(1.0 / 60);
}
BENCHMARK(BM_MaxFrameWithBanner);

// One interstitial load answered per frame (each shown at once, so the next load is real).
void BM_MaxFrameWithOneSdkEvent(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  Quick(e);
  game::ThreadDispatcher::Initialize();
  int answered = 0;
  int id = MaxSdkCallbacks::Interstitial().OnAdLoadedEvent.Add(
      [&answered](std::string, AdInfo) { game::ThreadDispatcher::Enqueue([&answered] { ++answered; }); });
  int n = 0;
  for (auto _ : state) {
    MaxSdk::LoadInterstitial("inter" + std::to_string(n++));
    e.Frame(1.0 / 60);
  }
  e.Frame(1.0 / 60);
  MaxSdkCallbacks::Interstitial().OnAdLoadedEvent.Remove(id);
  state.counters["answered"] = answered;
}
BENCHMARK(BM_MaxFrameWithOneSdkEvent);

}  // namespace

BENCHMARK_MAIN();
