// Work produced on real worker threads: the frames wait for it, so the outcome is the same
// whatever the threads' timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings.h"
#include "engine/time.h"
#include "engine/worker/deliveries.h"
#include "engine/worker/worker_thread.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// One completion as it ran. The defaulted comparison covers every field, so comparing two vectors
// checks order, frame and thread together.
struct Completion {
  int id;
  uint64_t frame;
  bool onMainThread;
  bool operator==(const Completion&) const = default;
};

// 60 completions on three workers that take random real time; announced in two frames.
std::vector<Completion> PlayScenario(unsigned timingSeed) {
  Log::SetEcho(false);
  Engine engine;
  const auto mainThread = std::this_thread::get_id();
  std::vector<Completion> runs;
  {
    // The inner block destroys the workers while the engine still exists.
    std::vector<std::unique_ptr<WorkerThread>> workers;
    for (int w = 0; w < 3; ++w)
      workers.push_back(std::make_unique<WorkerThread>("test-worker"));
    std::mt19937 timing(timingSeed);
    auto announce = [&](int id) {
      // id * 7 % 11 runs from 0 to 10, giving delays of 0 to 0.5 s out of id order: id 3 gives 10
      // and 0.5 s, id 4 gives 6 and 0.3 s. Ids 11 apart share a delay, which produces ties.
      double delay = (id * 7 % 11) * 0.05;
      // The callback writes to runs without a lock, which relies on completions running on the
      // main thread; the recorded flag lets the caller check that.
      auto delivery = Deliveries::Announce<int>(
          delay,
          [&runs, mainThread](int v) {
            runs.push_back({v, Time::frameCount(), std::this_thread::get_id() == mainThread});
          },
          [] { ADD_FAILURE() << "lost"; });
      // Drawn on the main thread, so the generator is not shared between threads. The seed changes
      // just the real sleeping time, 0 to 2999 microseconds, and none of the game-time delays.
      int sleepUs = static_cast<int>(timing() % 3000);
      // The job holds its own copy of the handle, which keeps the work from counting as dropped
      // after announce returns.
      workers[static_cast<size_t>(id % 3)]->Post([delivery, id, sleepUs](std::stop_token) mutable {
        std::this_thread::sleep_for(std::chrono::microseconds(sleepUs));
        delivery.Deliver(id);
      });
    };
    for (int id = 0; id < 30; ++id)
      announce(id);
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    for (int id = 30; id < 60; ++id)
      announce(id);
    // The second batch starts in frame 2, and its longest delay of 0.5 s ends in frame 32, so
    // running on to frame 62 leaves nothing pending.
    for (int i = 0; i < 60; ++i)
      engine.Frame(1.0 / 60);
    EXPECT_EQ(Deliveries::pendingCount(), 0u);
  }
  return runs;
}

TEST(DeliveriesThreaded, FramesWaitForDueWorkSoTheOutcomeIsTheSameWhateverTheTiming) {
  std::vector<Completion> first = PlayScenario(1);
  ASSERT_EQ(first.size(), 60u);
  // What the clock says, worked out by hand: frame n is at n/60 s; the second batch was
  // announced in frame 2; nothing runs in the frame that announced it.
  std::vector<Completion> want;
  struct Due {
    double due;
    int id;
    uint64_t announced;
  };
  std::vector<Due> dues;
  for (int id = 0; id < 60; ++id) {
    uint64_t announced = id < 30 ? 0 : 2;
    dues.push_back({announced / 60.0 + (id * 7 % 11) * 0.05, id, announced});
  }
  // dues is filled in id order, so the stable sort keeps announcement order among equal due times.
  std::stable_sort(dues.begin(), dues.end(), [](const Due& a, const Due& b) { return a.due < b.due; });
  for (auto& d : dues) {
    uint64_t n = d.announced + 1;
    // The small tolerance absorbs rounding where a due time falls exactly on a frame. Id 8 waits
    // 0.05 s and runs in frame 3; id 30, announced in frame 2, is due at 2/60 + 0.05 s and runs in
    // frame 5.
    while (n / 60.0 + 1e-5 < d.due)
      ++n;
    want.push_back({d.id, n, true});
  }
  EXPECT_EQ(first, want);
  // Other seeds reorder the workers' real finishing times; the result must still equal the first
  // run in every field.
  for (unsigned seed : {2u, 3u})
    EXPECT_EQ(PlayScenario(seed), first) << "timing seed " << seed;
}

class DeliveriesThreadedEngine : public testsupport::EngineTest {};

TEST_F(DeliveriesThreadedEngine, AFrameBlocksUntilASlowWorkerHasProducedWhatIsDue) {
  WorkerThread worker("slow");
  bool ran = false;
  auto delivery = Deliveries::Announce<int>(0, [&](int) { ran = true; }, {});
  worker.Post([delivery](std::stop_token) mutable {
    // The sleep is far longer than the single frame needs by itself, so ran can be true after
    // Frames(1) just because the frame waited.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    delivery.Deliver(1);
  });
  Frames(1);
  EXPECT_TRUE(ran);
}

TEST_F(DeliveriesThreadedEngine, LiveRunsGoOnWithoutWaitingAndTakeTheWorkWhenItComes) {
  Deliveries::SetRepeatable(false);
  WorkerThread worker("live");
  std::atomic<bool> go{false}, delivered{false};
  // Zero stands for "not run": work is not run in the frame that announced it, here frame 0.
  uint64_t ranIn = 0;
  auto delivery = Deliveries::Announce<int>(0, [&](int) { ranIn = Time::frameCount(); }, {});
  worker.Post([delivery, &go, &delivered](std::stop_token) mutable {
    while (!go.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    delivery.Deliver(1);
    // Set after Deliver has returned, so when the main thread sees it the value is already in. A
    // live frame does not wait, and without this signal frame 4 could pass before the value came.
    delivered.store(true);
  });
  Frames(3);
  EXPECT_EQ(ranIn, 0u);
  go.store(true);
  while (!delivered.load())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Frames(1);
  EXPECT_EQ(ranIn, 4u);
}

TEST_F(DeliveriesThreadedEngine, StoppingAWorkerFailsItsWorkAtOnceInsteadOfWaitingForTheTimeLimit) {
  std::vector<std::string> outcomes;
  auto expect = [&](const char* name) {
    return Deliveries::Announce<int>(
        0, [&outcomes](int) { outcomes.push_back("arrived"); },
        [&outcomes, name] { outcomes.push_back(name); });
  };
  auto running = expect("running job lost");
  auto queued = expect("queued job lost");
  std::atomic<bool> started{false};
  {
    WorkerThread worker("stopping");
    // This job never delivers; it ends when the worker's destructor at the end of the block asks
    // it to stop.
    worker.Post([running, &started](std::stop_token stop) mutable {
      started.store(true);
      while (!stop.stop_requested())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    worker.Post([queued](std::stop_token) mutable { queued.Deliver(2); });
    // Waits until the first job is really running, so the second is certain to be still in the
    // queue when the worker stops.
    while (!started.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The test's own copies must go too. While a handle is left the work is not dropped, and the
  // frame would wait for it until the time limit.
  running = {};
  queued = {};
  Frames(1);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"running job lost", "queued job lost"}));
  for (auto& text : LogTexts())
    EXPECT_NE(text.find("dropped by its worker"), std::string::npos) << text;
}

TEST(DeliveriesThreadedShutdown, TheEngineCanBeDestroyedWhileWorkersAreBusy) {
  Log::SetEcho(false);
  // Declared before the engine's block, so the thread is still running its job when the engine is
  // destroyed.
  WorkerThread worker("outlives");
  // deliveredAfter starts as true, so the false expected at the end has to come from the worker's
  // own late Deliver.
  std::atomic<bool> started{false}, sawAbandoned{false}, deliveredAfter{true};
  bool ran = false;
  {
    Engine engine;
    auto delivery = Deliveries::Announce<int>(
        1, [&](int) { ran = true; }, [&] { ran = true; });
    worker.Post([delivery, &started, &sawAbandoned, &deliveredAfter](std::stop_token stop) mutable {
      started.store(true);
      // The stop check keeps Stop() from hanging if the delivery were never abandoned;
      // sawAbandoned would then stay false and fail the test.
      while (!delivery.abandoned() && !stop.stop_requested())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      sawAbandoned.store(delivery.abandoned());
      deliveredAfter.store(delivery.Deliver(1));
    });
    engine.Frame(1.0 / 60);
    // Makes sure the engine goes while the job is in its loop, not before the job began.
    while (!started.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.Stop();
  EXPECT_TRUE(sawAbandoned.load());
  EXPECT_FALSE(deliveredAfter.load());
  EXPECT_FALSE(ran);
}

}  // namespace
