#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/worker/worker_thread.h"
#include "game/adnetworks/ThreadDispatcher.h"
#include "game/ads/RemoteValues.h"
#include "support/engine_fixture.h"

using game::ThreadDispatcher;

namespace {

class DispatcherStress : public testsupport::EngineTest {
 protected:
  DispatcherStress() {
    // Failing items are logged by the hub instead of going to the analytics back-ends.
    engine::GameObject::Create("Hub")->AddComponent<game::RemoteValues>()->ShowDebugLogs = true;
    ThreadDispatcher::Initialize();
  }
};

// Four SDK-like threads enqueue 100,000 items in all while the main loop drains: every item
// runs once, in enqueue order per thread, and failing items do not stop the drain. After the
// threads have joined, one more drain finds nothing left over and nothing runs twice.
TEST_F(DispatcherStress, EveryItemRunsOnceInOrderPerThread) {
  constexpr int kThreads = 4, kPerThread = 25000;
  std::array<std::vector<int>, kThreads> seen;
  std::atomic<int> failures{0};
  engine::MainThreadQueue::Sender toMain = ThreadDispatcher::Sender();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      engine::MainThreadQueue::BindThisThread(toMain);
      for (int i = 0; i < kPerThread; ++i) {
        if (i % 1000 == 999) {
          ThreadDispatcher::Enqueue([&seen, &failures, t, i] {
            seen[t].push_back(i);
            ++failures;
            throw std::runtime_error("sdk callback failed");
          });
        } else {
          ThreadDispatcher::Enqueue([&seen, t, i] { seen[t].push_back(i); });
        }
      }
    });
  auto total = [&] {
    size_t n = 0;
    for (auto& s : seen)
      n += s.size();
    return n;
  };
  int frames = 0;
  while (total() < size_t(kThreads * kPerThread)) {
    Frames(1);
    ASSERT_LT(++frames, 1000000);
  }
  for (auto& t : threads)
    t.join();
  Frames(2);
  EXPECT_TRUE(ThreadDispatcher::queueEmptyHint());
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t(kPerThread)) << "thread " << t << " lost or repeated items";
    for (int i = 0; i < kPerThread; ++i)
      ASSERT_EQ(seen[t][i], i);
  }
  EXPECT_EQ(failures, kThreads * kPerThread / 1000);
}

// The old drain held its lock while items ran: an item that waits on an SDK thread which
// enqueues never came back.
TEST_F(DispatcherStress, AnItemThatWaitsOnAThreadThatEnqueuesDoesNotStallTheDrain) {
  bool late = false;
  engine::MainThreadQueue::Sender toMain = ThreadDispatcher::Sender();
  ThreadDispatcher::Enqueue([&] {
    std::thread sdk([&] {
      engine::MainThreadQueue::BindThisThread(toMain);
      ThreadDispatcher::Enqueue([&] { late = true; });
    });
    sdk.join();
  });
  ThreadDispatcher::Drain();
  EXPECT_FALSE(late);  // another thread's item waits for the next drain
  ThreadDispatcher::Drain();
  EXPECT_TRUE(late);
}

// A worker the engine created hands its work to that engine without being told how.
TEST_F(DispatcherStress, AWorkerThreadReachesTheEngineThatCreatedIt) {
  std::atomic<bool> posted{false};
  bool ran = false;
  {
    engine::WorkerThread worker("sdk");
    worker.Post([&](std::stop_token) {
      ThreadDispatcher::Enqueue([&] { ran = true; });
      posted = true;
    });
    while (!posted)
      std::this_thread::yield();
  }
  Frames(1);
  EXPECT_TRUE(ran);
}

TEST_F(DispatcherStress, AThreadBoundToNoEngineCannotEnqueue) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(std::thread([] { ThreadDispatcher::Enqueue([] {}); }).join(),
               "ThreadDispatcher::Enqueue .*no engine");
}

// Two engines on two threads, each draining its own: no item crosses over.
TEST_F(DispatcherStress, TwoEnginesOnTwoThreadsKeepTheirItems) {
  std::atomic<int> wrong{0};
  auto run = [&wrong] {
    engine::Engine e;
    ThreadDispatcher::Initialize();
    engine::MainThreadQueue::Sender toMain = ThreadDispatcher::Sender();
    std::atomic<bool> stop{false};
    int mine = 0;
    std::thread sdk([&] {
      engine::MainThreadQueue::BindThisThread(toMain);
      for (int i = 0; i < 2000; ++i)
        ThreadDispatcher::Enqueue([&mine, &wrong, &e] {
          if (engine::Engine::Current() != &e) ++wrong;
          ++mine;
        });
      stop = true;
    });
    while (!stop || mine < 2000)
      e.Frame(1.0 / 60);
    sdk.join();
    if (mine != 2000) ++wrong;
  };
  std::thread a(run), b(run);
  a.join();
  b.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
