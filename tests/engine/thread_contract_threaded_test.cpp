// Game state is main-thread only. A worker that calls into it anyway (the bug a real SDK
// callback makes) must fail loudly, with the call named, instead of reading null or racing.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "sdk/ads/SimulatedPlayer.h"
#include "support/engine_fixture.h"

namespace {

// A minimal system that serves only as something to ask the engine for from the wrong thread.
struct Marker : engine::EngineSystem {
  int value = 0;
};

// Joins before returning, so lambdas may capture the test's locals by reference, and what the
// worker wrote can be read afterwards without a lock.
template <class F>
void OnWorker(F f) {
  std::thread worker(f);
  worker.join();
}

class ThreadContract : public testsupport::EngineTest {
 protected:
  // In this style the death test re-executes the test binary instead of only forking, which suits
  // statements that start threads.
  ThreadContract() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ThreadContract, AGameCallFromAWorkerDiesNamingTheCall) {
  struct Case {
    const char* call;
    void (*run)();
  };
  const Case cases[] = {
      {"Time::time", [] { (void)engine::Time::time(); }},
      {"Time::deltaTime", [] { (void)engine::Time::deltaTime(); }},
      {"PlayerPrefs::GetInt", [] { (void)engine::PlayerPrefs::GetInt("TotalEarning", 0); }},
      {"PlayerPrefs::SetInt", [] { engine::PlayerPrefs::SetInt("TotalEarning", 5); }},
      {"GameObject::Find", [] { (void)engine::GameObject::Find("Canvas"); }},
      {"SceneManager::LoadScene", [] { engine::SceneManager::LoadScene("Game Over"); }},
      {"SimulatedPlayer::NextFullScreenAd", [] { (void)sdk::SimulatedPlayer::NextFullScreenAd(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The statement runs in a child process, so its death leaves the loop running; the pattern is
    // matched against what the child wrote to stderr.
    EXPECT_DEATH(OnWorker(c.run), std::string(c.call) + ".*called from a thread that runs no engine");
  }
}

TEST_F(ThreadContract, AnEngineReachedFromAnotherThreadDiesNamingTheCall) {
  engine::Engine* e = &engine_;
  // The pointer itself is valid on the worker; it is the thread that the call rejects.
  EXPECT_DEATH(OnWorker([e] { e->System<Marker>().value = 1; }), "Engine::System.*no engine");
}

TEST_F(ThreadContract, WithoutFatalChecksAWorkerGetsSafeValuesAndAnError) {
  engine::Engine::SetThreadChecksFatal(false);
  // A real reading would give 12, so the 0 seen below can only be the fallback.
  engine_.clock().time = 12;
  float seen = -1;
  int earning = -1;
  // Starts as a non-null dummy that is not dereferenced, so the null seen later must have come
  // from Find.
  engine::GameObject* found = reinterpret_cast<engine::GameObject*>(1);
  OnWorker([&] {
    seen = engine::Time::time();
    earning = engine::PlayerPrefs::GetInt("TotalEarning", 7);
    found = engine::GameObject::Find("Anything");
  });
  // The switch is static and outlives this test's engine, so it is put back here; the next test
  // expects it to be on.
  engine::Engine::SetThreadChecksFatal(true);
  Frames(1);  // the worker's log lines reach the trace on the main thread
  EXPECT_EQ(seen, 0.0f);
  EXPECT_EQ(earning, 7);
  EXPECT_EQ(found, nullptr);
  int errors = 0;
  for (const std::string& line : LogTexts())
    if (line.find("called from a thread that runs no engine") != std::string::npos) ++errors;
  // One error for each of the three calls made on the worker.
  EXPECT_EQ(errors, 3);
}

TEST_F(ThreadContract, TheMainThreadPassesTheCheck) {
  EXPECT_EQ(engine::Engine::CurrentChecked("test"), &engine_);
  EXPECT_TRUE(engine::Engine::threadChecksFatal());
}

}  // namespace
