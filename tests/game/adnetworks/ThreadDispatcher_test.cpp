#include "game/adnetworks/ThreadDispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/object.h"
#include "sdk/analytics/AppMetrica.h"
#include "support/engine_fixture.h"

using game::ThreadDispatcher;

namespace {

class Dispatcher : public testsupport::EngineTest {
 protected:
  Dispatcher() {
    ThreadDispatcher::Drain();  // nothing left over from an earlier test
    ThreadDispatcher::SetHubDebugLog({});
    ThreadDispatcher::Initialize();
  }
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
  EXPECT_EQ(ga.back()["params"]["message"].asString().rfind("Dispatcher : Message = boom\n", 0), 0u);
}

TEST_F(Dispatcher, ErrorsGoToTheHubLogWhenItShowsDebugLogs) {
  std::vector<std::string> lines;
  ThreadDispatcher::SetHubDebugLog([&](const std::string& l) {
    lines.push_back(l);
    return true;
  });
  ThreadDispatcher::Enqueue([] { throw 42; });
  Frames(1);
  ThreadDispatcher::SetHubDebugLog({});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Dispatcher : Message = int");
  EXPECT_TRUE(Analytics("AppMetrica").empty());
}

TEST_F(Dispatcher, ItemsEnqueuedByAnItemRunInTheSameDrain) {
  std::vector<int> ran;
  ThreadDispatcher::Enqueue([&] {
    ran.push_back(1);
    ThreadDispatcher::Enqueue([&] { ran.push_back(2); });
  });
  ThreadDispatcher::Drain();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(ThreadDispatcher::queueEmptyHint());
}

TEST_F(Dispatcher, AnotherThreadEnqueueingDuringADrainWaitsForTheNextOne) {
  bool late = false;
  std::thread sdk;
  ThreadDispatcher::Enqueue([&] {
    sdk = std::thread([&] { ThreadDispatcher::Enqueue([&] { late = true; }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  ThreadDispatcher::Drain();
  sdk.join();
  EXPECT_FALSE(late);
  ThreadDispatcher::Drain();
  EXPECT_TRUE(late);
}

TEST_F(Dispatcher, InitializeCreatesOneObjectAndAgainAfterItWasDisabled) {
  ThreadDispatcher::Initialize();
  EXPECT_EQ(DispatcherObjects(), 1);
  EXPECT_EQ(engine::GameObject::Find("Thread Dispatcher"), nullptr);  // hidden
  for (auto* root : engine_.dontDestroyScene()->rootObjects())
    if (root->GetComponent<ThreadDispatcher>()) root->SetActive(false);
  EXPECT_FALSE(ThreadDispatcher::isInitialized());
  ThreadDispatcher::Initialize();
  EXPECT_EQ(DispatcherObjects(), 2);
  int ran = 0;
  ThreadDispatcher::Enqueue([&] { ++ran; });
  Frames(1);
  EXPECT_EQ(ran, 1);
}

}  // namespace
