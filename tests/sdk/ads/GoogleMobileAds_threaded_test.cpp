// The simulated AdMob SDK raises its events on its own thread, at the same frame in every run
// however slowly that thread gets to them.
#include "sdk/ads/GoogleMobileAds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/engine.h"
#include "engine/log.h"
#include "sdk/ads/SimulatedPlayer.h"

using namespace sdk::admob;

namespace {

// State shared between the thread that pumps frames and the SDK's thread, so the fields written
// during a run are atomic. `main` is taken at construction, so a Session must be built on the
// thread that will call Play. The two flags start true and are only ever cleared, so one handler
// call on the wrong thread is remembered to the end.
struct Session {
  std::thread::id main = std::this_thread::get_id();
  std::atomic<bool> offMain{true}, noEngine{true};
  std::atomic<uint64_t> loadedFrame{0}, closedFrame{0}, rewardFrame{0};
  std::atomic<uint64_t> frame{0};
  void Check() {
    if (std::this_thread::get_id() == main) offMain = false;
    if (engine::Engine::Current() != nullptr) noEngine = false;
  }
};

// One rewarded ad, loaded and watched; the handlers dawdle by `delayMs`.
void Play(Session& r, int delayMs) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  std::shared_ptr<RewardedAd> ad;
  std::mutex m;
  auto dawdle = [delayMs] { std::this_thread::sleep_for(std::chrono::milliseconds(delayMs)); };
  RewardedAd::Load("rewarded", {}, [&](std::shared_ptr<RewardedAd> a, const LoadAdError*) {
    r.Check();
    dawdle();
    // Read after the sleep on purpose: if the engine let frames pass while a handler was busy, the
    // slow run would note a later frame than the quick one.
    r.loadedFrame = r.frame.load();
    std::lock_guard lock(m);
    ad = a;
  });
  for (int i = 0; i < 60 && !ad; ++i) {
    // Counting from 1 leaves 0 to mean that an event never came.
    r.frame = i + 1;
    e.Frame(1.0 / 60);
  }
  // A failed assert leaves Play but not the test; rewardFrame then stays 0 and the comparison with
  // loadedFrame fails as well.
  ASSERT_TRUE(ad);
  ad->OnAdFullScreenContentClosed += [&] {
    r.Check();
    dawdle();
    r.closedFrame = r.frame.load();
  };
  ad->Show([&](Reward) {
    r.Check();
    r.rewardFrame = r.frame.load();
  });
  // Numbering resumes at 61 however early the load finished, and runs to 1200, which is 20 seconds
  // of game time.
  for (int i = 60; i < 60 * 20; ++i) {
    r.frame = i + 1;
    e.Frame(1.0 / 60);
  }
}

TEST(AdmobSdkThreads, EventsRunOnTheSdkThreadAtTheSameFrameWhateverItsPace) {
  Session quick, slow;
  Play(quick, 0);
  // The loops in Play never wait for real time, so 15 ms per handler is long enough for many
  // frames to slip by if nothing held them back.
  Play(slow, 15);
  EXPECT_TRUE(quick.offMain);
  EXPECT_TRUE(quick.noEngine);
  EXPECT_TRUE(slow.offMain);
  EXPECT_GT(quick.loadedFrame.load(), 0u);
  EXPECT_GT(quick.rewardFrame.load(), quick.loadedFrame.load());
  EXPECT_GE(quick.closedFrame.load(), quick.rewardFrame.load());
  EXPECT_EQ(quick.loadedFrame.load(), slow.loadedFrame.load());
  EXPECT_EQ(quick.rewardFrame.load(), slow.rewardFrame.load());
  EXPECT_EQ(quick.closedFrame.load(), slow.closedFrame.load());
}

// Subscribing from the SDK's thread while the main thread raises is safe.
TEST(AdmobSdkThreads, SubscriptionsMayChangeWhileEventsAreRaised) {
  SdkEvent<int> event;
  std::atomic<int> sum{0};
  std::thread other([&] {
    for (int i = 0; i < 200; ++i) {
      int id = event.Add([&sum](int v) { sum += v; });
      event.Remove(id);
    }
  });
  for (int i = 0; i < 200; ++i)
    event.Raise(1);
  other.join();
  // How many of the 200 raises met a handler depends on scheduling, so sum has no exact value by
  // now. The weight of 1000 gives a lower bound that this last raise must reach alone.
  event += [&sum](int v) { sum += v * 1000; };
  event.Raise(1);
  EXPECT_GE(sum.load(), 1000);
}

}  // namespace
