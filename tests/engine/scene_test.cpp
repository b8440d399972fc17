/*
 * Drives scene changes through the scene manager and checks when they take effect and what
 * outlives them. Small scenes are registered by name with a builder function; each test loads the
 * first one directly, then requests others and runs frames, since a requested scene becomes active
 * only as a frame runs. Handles show which objects were destroyed, and the engine's trace and log
 * show what was reported.
 */
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/scene.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

struct Marker : Component {};

class Scenes : public testsupport::EngineTest {
 protected:
  // Runs once for the whole suite, while each test gets its own fixture, so the registered names
  // have to outlast a single engine.
  static void SetUpTestSuite() {
    SceneManager::Register("Test.One", [] { GameObject::Create("one")->AddComponent<Marker>(); });
    SceneManager::Register("Test.Two", [] { GameObject::Create("two"); });
    SceneManager::Register("Test.Three", [] { GameObject::Create("three"); });
  }
  std::string Active() const { return SceneManager::GetActiveScene()->name(); }
};

TEST_F(Scenes, DirectLoadReplacesTheSceneAtTheEndOfTheFrame) {
  engine_.LoadFirstScene("Test.One");
  EXPECT_EQ(Active(), "Test.One");
  Handle<GameObject> one = GameObject::Find("one");
  SceneManager::LoadScene("Test.Two");
  EXPECT_EQ(Active(), "Test.One");
  Frames(1);
  EXPECT_EQ(Active(), "Test.Two");
  // The old scene's objects are destroyed with it, which the handle reports; a raw pointer could
  // not be tested here.
  EXPECT_FALSE(one);
  EXPECT_NE(GameObject::Find("two"), nullptr);
}

TEST_F(Scenes, AsyncLoadHeldAtNinetyPercentUntilAllowed) {
  engine_.LoadFirstScene("Test.One");
  auto op = SceneManager::LoadSceneAsync("Test.Two");
  op->allowSceneActivation(false);
  EXPECT_FLOAT_EQ(op->progress(), 0);
  Frames(10);
  // Ten frames are ample to load, so the progress rests at 0.9 purely because activation is held
  // back.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(Active(), "Test.One");
  op->allowSceneActivation(true);
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_EQ(Active(), "Test.Two");
  auto scenes = engine_.trace().Select("scene");
  // The first entry comes from LoadFirstScene; the async load then adds one event when it loads
  // and another when it activates.
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_EQ(scenes[1]["event"].asString(), "load");
  EXPECT_EQ(scenes[2]["event"].asString(), "activate");
  EXPECT_EQ(scenes[2]["how"].asString(), "async");
}

TEST_F(Scenes, ImmediateAsyncLoadActivatesWhenReady) {
  engine_.LoadFirstScene("Test.One");
  auto op = SceneManager::LoadSceneAsync("Test.Two");
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(Active(), "Test.Two");
}

TEST_F(Scenes, DontDestroyOnLoadSurvivesTwoChanges) {
  engine_.LoadFirstScene("Test.One");
  GameObject* keeper = GameObject::Create("keeper");
  GameObject* child = GameObject::Create("keeperChild", keeper->transform());
  DontDestroyOnLoad(child);  // applies to its root
  // Taken while both objects are alive, so the checks after two scene changes do not touch a
  // pointer that may be stale.
  Handle<GameObject> hk = keeper, hc = child;
  SceneManager::LoadScene("Test.Two");
  Frames(1);
  SceneManager::LoadScene("Test.Three");
  Frames(1);
  EXPECT_EQ(Active(), "Test.Three");
  EXPECT_TRUE(hk);
  EXPECT_TRUE(hc);
  EXPECT_EQ(GameObject::Find("keeperChild"), child);
}

TEST_F(Scenes, UnknownNamesAreLoggedAndTheSceneStays) {
  engine_.LoadFirstScene("Test.One");
  SceneManager::LoadScene("Nowhere");
  auto op = SceneManager::LoadSceneAsync("Nowhere Either");
  Frames(3);
  EXPECT_EQ(Active(), "Test.One");
  EXPECT_TRUE(op->failed());
  // A failed load does not count as done, so code that polls isDone alone would go on waiting.
  EXPECT_FALSE(op->isDone());
  auto logs = LogTexts();
  ASSERT_EQ(logs.size(), 2u);
  // The closing quote matters: without it the text would match the "Nowhere Either" message too.
  EXPECT_NE(logs[0].find("\"Nowhere\""), std::string::npos);
}

TEST_F(Scenes, RoutinesCanAwaitALoadFromASurvivingObject) {
  engine_.LoadFirstScene("Test.One");
  GameObject* loader = GameObject::Create("loader");
  // The routine belongs to this object. Left in the old scene, the object would be destroyed by
  // the change and the routine would not get past its await.
  DontDestroyOnLoad(loader);
  bool loaded = false;
  loader->AddComponent<Component>()->StartRoutine([](bool& l) -> Routine {
    auto op = SceneManager::LoadSceneAsync("Test.Two");
    co_await *op;
    // Read inside the routine, this shows that the new scene is already active when the await
    // resumes.
    l = SceneManager::GetActiveScene()->name() == "Test.Two";
  }(loaded));
  Frames(3);
  EXPECT_TRUE(loaded);
}

}  // namespace
