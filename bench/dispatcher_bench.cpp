// The main-thread dispatcher: the cost of a frame with nothing queued, and enqueue+drain
// throughput from four threads against a plain mutex-and-deque queue.
#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/adnetworks/ThreadDispatcher.h"

namespace {

void BM_DrainEmpty(benchmark::State& state) {
  for (auto _ : state) game::ThreadDispatcher::Drain();
}
BENCHMARK(BM_DrainEmpty);

constexpr int kThreads = 4;
constexpr int kItemsPerThread = 50000;

template <class Enqueue, class Drain>
void Run(benchmark::State& state, Enqueue enqueue, Drain drain) {
  for (auto _ : state) {
    std::atomic<int> done{0};
    std::atomic<long> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < kItemsPerThread; ++i) enqueue([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
        ++done;
      });
    while (ran.load() < long(kThreads) * kItemsPerThread) drain();
    for (auto& th : threads) th.join();
  }
  state.SetItemsProcessed(state.iterations() * kThreads * kItemsPerThread);
}

void BM_DispatcherFourThreads(benchmark::State& state) {
  engine::Log::SetEcho(false);
  Run(state, [](std::function<void()> f) { game::ThreadDispatcher::Enqueue(std::move(f)); },
      [] { game::ThreadDispatcher::Drain(); });
}
BENCHMARK(BM_DispatcherFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the simplest correct queue, swapped out under its mutex.
std::mutex gMutex;
std::deque<std::function<void()>> gQueue;
void BM_PlainMutexDequeFourThreads(benchmark::State& state) {
  Run(
      state,
      [](std::function<void()> f) {
        std::lock_guard lock(gMutex);
        gQueue.push_back(std::move(f));
      },
      [] {
        std::lock_guard lock(gMutex);
        while (!gQueue.empty()) {
          auto f = std::move(gQueue.front());
          gQueue.pop_front();
          f();
        }
      });
}
BENCHMARK(BM_PlainMutexDequeFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
