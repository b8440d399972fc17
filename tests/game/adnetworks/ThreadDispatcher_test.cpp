/*
 * These tests queue callables through ThreadDispatcher and check when, where and in what order
 * they run on the main loop. Items wait in the queue of the current engine until a frame, or a
 * direct Drain call, runs them. A throwing item is reported and the drain moves on to the next
 * one. The fixture's constructor calls Initialize, so each test starts with a dispatcher object in
 * the fixture's engine; tests that need an engine without one create a second engine.
 */
#include "game/adnetworks/ThreadDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object.h"
#include "game/ads/RemoteValues.h"
#include "sdk/analytics/AppMetrica.h"
#include "support/engine_fixture.h"

using game::ThreadDispatcher;

namespace {

class Dispatcher : public testsupport::EngineTest {
 protected:
  Dispatcher() { ThreadDispatcher::Initialize(); }
  // Counts by component over the root objects of all loaded scenes, because the dispatcher object
  // is hidden and a search by name returns null.
  int DispatcherObjects() {
    int n = 0;
    for (auto* scene : engine_.loadedScenes())
      for (auto* root : scene->rootObjects())
        if (root->GetComponent<ThreadDispatcher>()) ++n;
    return n;
  }
  std::vector<engine::json::Value> Analytics(const std::string& backend) {
    std::vector<engine::json::Value> out;
    for (auto& r : engine_.trace().Select("analytics"))
      if (r["backend"].asString() == backend) out.push_back(r);
    return out;
  }
};

TEST_F(Dispatcher, AnErrorIsReportedAndTheItemsBehindItStillRun) {
  sdk::AppMetrica::Activate({});
  std::vector<int> ran;
  ThreadDispatcher::Enqueue([&] { ran.push_back(1); });
  ThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
  ThreadDispatcher::Enqueue(nullptr);  // not a real action: skipped
  ThreadDispatcher::Enqueue([&] { ran.push_back(3); });
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  auto am = Analytics("AppMetrica");
  ASSERT_FALSE(am.empty());
  EXPECT_EQ(am.back()["type"].asString(), "error");
  EXPECT_EQ(am.back()["name"].asString(), "Dispatcher");
  EXPECT_EQ(am.back()["params"]["message"].asString(), "Dispatcher : Message = boom");
  EXPECT_NE(am.back()["params"]["stackTrace"].asString().find("std::runtime_error: boom"), std::string::npos);
  auto ga = Analytics("GameAnalytics");
  ASSERT_FALSE(ga.empty());
  EXPECT_EQ(ga.back()["name"].asString(), "critical");
  // rfind with start position 0 is a prefix test: the message must open with this text and a line
  // break, and whatever follows is left unchecked.
  EXPECT_EQ(ga.back()["params"]["message"].asString().rfind("Dispatcher : Message = boom\n", 0), 0u);
}

TEST_F(Dispatcher, ErrorsGoToTheHubLogWhenItShowsDebugLogs) {
  auto* hub = engine::GameObject::Create("Hub")->AddComponent<game::RemoteValues>();
  hub->ShowDebugLogs = true;
  // An int has no message to read, so the type name stands in for it in the logged line.
  ThreadDispatcher::Enqueue([] { throw 42; });
  Frames(1);
  auto logs = LogTexts();
  auto line = std::find(logs.begin(), logs.end(), "Dispatcher : Message = int");
  ASSERT_NE(line, logs.end());
  // Guards the line[1] access below: the message must not be the last entry in the log.
  ASSERT_NE(line + 1, logs.end());
  EXPECT_EQ(line[1].rfind("int: ", 0), 0u);  // the stack trace follows as its own line
  EXPECT_TRUE(Analytics("AppMetrica").empty());
}

// Queue-jumping would give 1, 3, 2: the item enqueued inside the drain goes behind the
// ones that were already waiting.
TEST_F(Dispatcher, ItemsEnqueuedByAnItemRunInTheSameDrainBehindTheWaitingOnes) {
  std::vector<int> ran;
  ThreadDispatcher::Enqueue([&] {
    ran.push_back(1);
    ThreadDispatcher::Enqueue([&] {
      ran.push_back(3);
      ThreadDispatcher::Enqueue([&] { ran.push_back(4); });
    });
  });
  ThreadDispatcher::Enqueue([&] { ran.push_back(2); });
  // One direct drain instead of a frame, so 3 and 4 can only appear if the same drain picks up
  // items queued while it runs.
  ThreadDispatcher::Drain();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(ThreadDispatcher::queueEmptyHint());
}

TEST_F(Dispatcher, TwoEnginesDoNotShareItems) {
  int mine = 0, theirs = 0;
  ThreadDispatcher::Enqueue([&] { ++mine; });
  {
    // From here Initialize and Enqueue act on this engine. The item counted by mine stays with the
    // fixture's engine and runs only after this scope has ended.
    engine::Engine other;  // current on this thread while it lives
    ThreadDispatcher::Initialize();
    ThreadDispatcher::Enqueue([&] { ++theirs; });
    other.Frame(1.0 / 60);
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(theirs, 1);
  }
  Frames(1);
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(theirs, 1);
}

TEST_F(Dispatcher, ItemsEnqueuedBeforeTheObjectExistsWaitForIt) {
  // The fixture's own engine already has a dispatcher object, so the case without one needs a
  // fresh engine.
  engine::Engine other;
  int ran = 0;
  ThreadDispatcher::Enqueue([&] { ++ran; });
  other.Frame(1.0 / 60);
  EXPECT_EQ(ran, 0);
  ThreadDispatcher::Initialize();
  other.Frame(1.0 / 60);
  EXPECT_EQ(ran, 1);
}

TEST_F(Dispatcher, InitializeCreatesOneObjectAndAgainAfterItWasDisabled) {
  ThreadDispatcher::Initialize();
  EXPECT_EQ(DispatcherObjects(), 1);
  EXPECT_EQ(engine::GameObject::Find("Thread Dispatcher"), nullptr);  // hidden
  // Disabling does not destroy the object. It still counts below, which is why the next Initialize
  // brings the total to 2.
  for (auto* root : engine_.dontDestroyScene()->rootObjects())
    if (root->GetComponent<ThreadDispatcher>()) root->SetActive(false);
  EXPECT_FALSE(ThreadDispatcher::isInitialized());
  ThreadDispatcher::Initialize();
  EXPECT_EQ(DispatcherObjects(), 2);
  int ran = 0;
  ThreadDispatcher::Enqueue([&] { ++ran; });
  Frames(1);
  // Two dispatcher objects exist now, yet the item runs once.
  EXPECT_EQ(ran, 1);
}

}  // namespace
