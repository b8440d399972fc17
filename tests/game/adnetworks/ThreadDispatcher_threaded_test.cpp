#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "game/adnetworks/ThreadDispatcher.h"
#include "support/engine_fixture.h"

using game::ThreadDispatcher;

namespace {

class DispatcherStress : public testsupport::EngineTest {};

// Four SDK-like threads enqueue 100,000 items in all while the main loop drains: every item
// runs once, in enqueue order per thread, and failing items do not stop the drain.
TEST_F(DispatcherStress, EveryItemRunsOnceInOrderPerThread) {
  ThreadDispatcher::Drain();
  ThreadDispatcher::SetHubDebugLog([](const std::string&) { return true; });
  ThreadDispatcher::Initialize();
  constexpr int kThreads = 4, kPerThread = 25000;
  std::array<std::vector<int>, kThreads> seen;
  std::atomic<int> finished{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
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
      ++finished;
    });
  int frames = 0;
  auto total = [&] {
    size_t n = 0;
    for (auto& s : seen) n += s.size();
    return n;
  };
  while (finished < kThreads || total() < size_t(kThreads * kPerThread)) {
    Frames(1);
    ++frames;
    ASSERT_LT(frames, 1000000);
  }
  for (auto& t : threads) t.join();
  ThreadDispatcher::SetHubDebugLog({});
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t(kPerThread));
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i);
  }
  EXPECT_EQ(failures, kThreads * kPerThread / 1000);
}

}  // namespace
