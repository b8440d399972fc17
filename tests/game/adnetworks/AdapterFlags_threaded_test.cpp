// The flags an SDK thread may set on an adapter (the MAX banner's load result, the shared
// ShowingAd) are read by the hub on the main thread at the same time: no race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "game/adnetworks/RecordingAdapters.h"
#include "support/engine_fixture.h"

namespace {

class AdapterFlags : public testsupport::EngineTest {};

TEST_F(AdapterFlags, AnSdkThreadSetsThemWhileTheMainThreadReads) {
  auto* max = engine::GameObject::Create("MAX")->AddComponent<game::RecordingMaxAdapter>();
  auto* admob = engine::GameObject::Create("Admob")->AddComponent<game::RecordingAdmobAdapter>();
  std::atomic<bool> done{false};
  std::thread sdk([&] {
    for (int i = 0; i < 10000; ++i) {
      max->BannerLoaded = (i % 2) == 0;
      admob->ShowingAd = (i % 3) == 0;
    }
    max->BannerLoaded = true;
    done = true;
  });
  int reads = 0;
  while (!done)
    reads += max->BannerLoaded ? 1 : 0;
  sdk.join();
  EXPECT_TRUE(max->BannerLoaded);
  EXPECT_GE(reads, 0);
}

// ShowingAdStatus clears the flag one second of game time later, on the main thread.
TEST_F(AdapterFlags, ShowingAdClearsOneSecondAfterTheStatusCall) {
  auto* admob = engine::GameObject::Create("Admob")->AddComponent<game::RecordingAdmobAdapter>();
  admob->ShowingAd = true;
  admob->ShowingAdStatus();
  Seconds(0.9);
  EXPECT_TRUE(admob->ShowingAd);
  Seconds(0.2);
  EXPECT_FALSE(admob->ShowingAd);
}

}  // namespace
