// The main-thread dispatcher: the cost of a frame with nothing queued, and enqueue+drain
// throughput from four threads against the plainest correct queue (a mutex and a deque,
// swapped out under the mutex and run outside it). The two throughput benchmarks run
// interleaved, repetition by repetition, so both see the same machine load; compare their
// medians.
#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/worker/main_thread_queue.h"
#include "game/adnetworks/ThreadDispatcher.h"

namespace {

void RunItem(std::function<void()>& item) {
  item();
}

// What the dispatcher object does in LateUpdate when nothing came: one atomic load.
void BM_DrainEmpty(benchmark::State& state) {
  engine::Engine e;
  auto& queue = e.System<engine::MainThreadQueue>();
  for (auto _ : state)
    queue.Drain(&RunItem);
}
BENCHMARK(BM_DrainEmpty);

// The same through the static facade (looks the engine and its queue up first).
void BM_DrainEmptyStatic(benchmark::State& state) {
  engine::Engine e;
  for (auto _ : state)
    game::ThreadDispatcher::Drain();
}
BENCHMARK(BM_DrainEmptyStatic);

constexpr int kThreads = 4;
constexpr int kItemsPerThread = 50000;

template <class Enqueue, class Drain>
void Run(benchmark::State& state, Enqueue enqueue, Drain drain) {
  for (auto _ : state) {
    std::atomic<long> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < kItemsPerThread; ++i)
          enqueue([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
      });
    while (ran.load() < long(kThreads) * kItemsPerThread)
      drain();
    for (auto& th : threads)
      th.join();
  }
  state.SetItemsProcessed(state.iterations() * kThreads * kItemsPerThread);
}

void BM_DispatcherFourThreads(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  engine::MainThreadQueue::Sender toMain = game::ThreadDispatcher::Sender();
  Run(
      state,
      [toMain](std::function<void()> f) {
        // Each SDK thread binds once; a bound thread's Enqueue is what the adapters call.
        thread_local bool bound = false;
        if (!bound) {
          engine::MainThreadQueue::BindThisThread(toMain);
          bound = true;
        }
        game::ThreadDispatcher::Enqueue(std::move(f));
      },
      [] { game::ThreadDispatcher::Drain(); });
}

// The baseline.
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
        std::deque<std::function<void()>> batch;
        {
          std::lock_guard lock(gMutex);
          batch.swap(gQueue);
        }
        for (auto& f : batch)
          f();
      });
}

BENCHMARK(BM_DispatcherFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(8);
BENCHMARK(BM_PlainMutexDequeFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(8);

}  // namespace

// Interleaving is on unless the command line says otherwise.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  bool given = false;
  for (int i = 1; i < argc; ++i)
    given |= std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
  if (!given) args.push_back(interleave.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
