/*
 * Pins down when the engine calls components, routines and delayed calls, and what happens to
 * objects that are switched off, destroyed or created along the way. Most tests build a few
 * objects, step the engine with Frames or Seconds, and compare the exact list of callbacks.
 * Recorder components write that list through Note into the running fixture's vector, and Take
 * hands it over and empties it. The remaining tests cover handles, lookup by name, tag and path,
 * prefabs and transforms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Points at the running fixture's list and is null between tests, when Note drops what it is
// given.
std::vector<std::string>* gEvents = nullptr;
void Note(const std::string& s) {
  if (gEvents) gEvents->push_back(s);
}

struct Recorder : Component {
  std::string id;
  explicit Recorder(std::string i) : id(std::move(i)) {}
  void Awake() override { Note(id + ".Awake"); }
  void OnEnable() override { Note(id + ".OnEnable"); }
  void Start() override { Note(id + ".Start"); }
  void Update() override { Note(id + ".Update"); }
  // Off by default, because the number of fixed steps in a frame depends on the frame's length and
  // would make the other tests' lists harder to predict.
  void FixedUpdate() override {
    if (noteFixed) Note(id + ".FixedUpdate");
  }
  bool noteFixed = false;
  void LateUpdate() override { Note(id + ".LateUpdate"); }
  void OnDisable() override { Note(id + ".OnDisable"); }
  void OnDestroy() override { Note(id + ".OnDestroy"); }
};

class Lifecycle : public testsupport::EngineTest {
 protected:
  Lifecycle() { gEvents = &events; }
  // Runs before the events vector and the EngineTest base are destroyed, so callbacks during
  // engine teardown are dropped and do not write to a dead vector.
  ~Lifecycle() override { gEvents = nullptr; }
  // Empties the list as it returns it, so each comparison covers only what happened since the last
  // call.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
};

TEST_F(Lifecycle, FrameOrderWithinOneFrame) {
  struct Ordered : Recorder {
    using Recorder::Recorder;
    void Update() override {
      Recorder::Update();
      if (!routineStarted) {
        routineStarted = true;
        // The lambda must capture nothing: its closure is a temporary that is gone after this
        // statement, while the coroutine runs on into the next frame.
        StartRoutine([]() -> Routine {
          co_await NextFrame();
          Note("routine");
          co_await EndOfFrame();
          Note("endOfFrame");
        }());
        // A delay of 0 does not mean an immediate call: it runs later in the same frame, after the
        // updates and before LateUpdate.
        Invoke("later", 0, [] { Note("invoke"); });
      }
    }
    bool routineStarted = false;
  };
  GameObject::Create("a")->AddComponent<Ordered>("a")->noteFixed = true;
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  // One fixed step per 1/50 s frame.
  Frames(1, 0.02);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "invoke", "a.LateUpdate"}));
  Frames(1, 0.02);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"a.FixedUpdate", "a.Update", "routine", "a.LateUpdate", "endOfFrame"}));
}

TEST_F(Lifecycle, ActivationPropagatesAndStartRunsOnce) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  auto* c = child->AddComponent<Recorder>("c");
  Frames(1);
  Take();

  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // Switching off the parent leaves the child's own flag alone, which is how the child comes back
  // by itself when the parent is switched on again.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
  Frames(1);
  EXPECT_TRUE(Take().empty());

  parent->SetActive(true);
  Frames(1);
  // There is no second c.Start: a component starts once, however often it is re-enabled.
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable", "c.Update", "c.LateUpdate"}));

  c->enabled(false);
  Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
  GameObject* go = GameObject::Create("sleeper");
  // Has to come before AddComponent, which on an active object would call Awake at once.
  go->SetActive(false);
  go->AddComponent<Recorder>("s");
  Frames(2);
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  Frames(1);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "s.LateUpdate"}));
}

TEST_F(Lifecycle, BuildScopeWakesAfterTheWholeBuild) {
  struct Reader : Component {
    int seen = -1;
    int* field = nullptr;
    void Awake() override { seen = *field; }
  };
  int value = 0;
  Reader* r;
  {
    // Holds back Awake until the scope closes. Without it Awake would run inside AddComponent and
    // read through field while it is still null.
    BuildScope scope;
    r = GameObject::Create("r")->AddComponent<Reader>();
    r->field = &value;
    value = 42;  // bound after AddComponent, as a scene editor's data would be
  }
  EXPECT_EQ(r->seen, 42);
}

TEST_F(Lifecycle, RoutinesStopOnDeactivationButDelayedCallsGoOn) {
  struct Ticker : Component {
    int routineTicks = 0, invokeTicks = 0;
    void Start() override {
      StartRoutine(Loop());
      InvokeRepeating("tick", 0.1f, 0.1f, [this] { ++invokeTicks; });
    }
    Routine Loop() {
      while (true) {
        co_await Wait(0.1);
        ++routineTicks;
      }
    }
  };
  GameObject* go = GameObject::Create("ticker");
  auto* t = go->AddComponent<Ticker>();
  // Ticks fall every 0.1 s, so 0.55 s holds five and stops halfway to the sixth, where small
  // timing errors cannot change the count.
  Seconds(0.55);
  EXPECT_EQ(t->routineTicks, 5);
  EXPECT_EQ(t->invokeTicks, 5);
  go->SetActive(false);
  Seconds(0.5);
  EXPECT_EQ(t->routineTicks, 5);
  // The repeating call has now run for 1.05 s, which makes ten ticks, while the routine stopped at
  // five when the object was switched off.
  EXPECT_EQ(t->invokeTicks, 10);
  EXPECT_TRUE(t->IsInvoking("tick"));
  // A reactivated object does not get its old routine back.
  go->SetActive(true);
  Seconds(0.3);
  // Loop is started from Start, which does not run again on reactivation, so the count stays where
  // it was.
  EXPECT_EQ(t->routineTicks, 5);
  t->CancelInvoke("tick");
  EXPECT_FALSE(t->IsInvoking());
}

TEST_F(Lifecycle, HandlesReadNullAfterDestroyAtFrameEnd) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  auto* rec = child->AddComponent<Recorder>("c");
  Handle<GameObject> hp = parent, hc = child;
  Handle<Recorder> hr = rec;
  Frames(1);
  Take();

  Destroy(parent);
  EXPECT_TRUE(hp);  // still there for the rest of this frame
  Frames(1);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  EXPECT_TRUE(hr == nullptr);
  auto ev = Take();
  ASSERT_GE(ev.size(), 2u);
  // Other events of the last frame may come earlier in the list, so only the final two are
  // compared.
  EXPECT_EQ(ev[ev.size() - 2], "c.OnDisable");
  EXPECT_EQ(ev.back(), "c.OnDestroy");
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameTime) {
  Handle<GameObject> h = GameObject::Create("doomed");
  // The checks fall on both sides of the 0.5 s delay, at 0.4 s and at 0.6 s in total.
  Destroy(h.get(), 0.5f);
  Seconds(0.4);
  EXPECT_TRUE(h);
  Seconds(0.2);
  EXPECT_FALSE(h);
}

TEST_F(Lifecycle, StructuralChangesDuringAWalkAreDeferred) {
  // An updater destroys the next one and creates objects while the walk runs.
  static int updatesA, updatesB, spawnedUpdates;
  updatesA = updatesB = spawnedUpdates = 0;
  struct Spawned : Component {
    void Update() override { ++spawnedUpdates; }
  };
  struct Spawner : Component {
    // The handle reads null once b is gone, so a's second Update skips the Destroy call.
    Handle<GameObject> victim;
    int* counter = nullptr;
    void Update() override {
      ++*counter;
      if (victim) Destroy(victim.get());
      for (int i = 0; i < 50; ++i)
        GameObject::Create("spawned")->AddComponent<Spawned>();
    }
  };
  auto* a = GameObject::Create("a")->AddComponent<Spawner>();
  auto* b = GameObject::Create("b")->AddComponent<Spawner>();
  a->counter = &updatesA;
  b->counter = &updatesB;
  a->victim = b->gameObject();
  Handle<GameObject> hb = b->gameObject();
  Frames(1);
  // b was marked during the walk but still ran this frame; the spawned objects wait.
  EXPECT_EQ(updatesA, 1);
  EXPECT_EQ(updatesB, 1);
  EXPECT_EQ(spawnedUpdates, 0);
  EXPECT_FALSE(hb);
  Frames(1);
  EXPECT_EQ(updatesA, 2);
  EXPECT_EQ(updatesB, 1);
  // In the first frame a and b each spawn 50 objects, and these 100 update for the first time now.
  // The 50 that a adds in this frame wait for the next one.
  EXPECT_EQ(spawnedUpdates, 100);
}

TEST_F(Lifecycle, FindByNameTagAndPath) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("GaragePanel", canvas->transform());
  GameObject* play = GameObject::Create("Play", panel->transform());
  play->tag("PlayButton");
  EXPECT_EQ(GameObject::Find("Play"), play);
  EXPECT_EQ(GameObject::Find("Canvas/GaragePanel/Play"), play);
  EXPECT_EQ(GameObject::FindWithTag("PlayButton"), play);
  EXPECT_EQ(canvas->transform()->Find("GaragePanel/Play"), play->transform());
  EXPECT_EQ(canvas->transform()->GetChild(0), panel->transform());
  panel->SetActive(false);
  // Find looks only at objects active in the hierarchy, so switching off the panel hides Play
  // although its own flag is still on.
  EXPECT_EQ(GameObject::Find("Play"), nullptr);
  EXPECT_EQ(GameObject::FindIncludingInactive("Canvas/GaragePanel/Play"), play);
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("PlayButton").empty());
}

TEST_F(Lifecycle, PrefabFactoriesBuildFreshCopies) {
  RegisterPrefab("Test.Crate", [] {
    GameObject* go = GameObject::Create("Crate");
    go->AddComponent<Recorder>("crate");
    return go;
  });
  GameObject* a = Instantiate("Test.Crate");
  GameObject* b = Instantiate("Test.Crate");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"crate.Awake", "crate.OnEnable", "crate.Awake", "crate.OnEnable"}));
  // An unregistered name gives null, so callers have to check the result.
  EXPECT_EQ(Instantiate("Test.NoSuchPrefab"), nullptr);
}

TEST_F(Lifecycle, TransformWorldAndLocal) {
  GameObject* parent = GameObject::Create("p");
  parent->transform()->position({10, 0, 0});
  parent->transform()->eulerAngles({0, 90, 0});
  GameObject* child = GameObject::Create("c", parent->transform());
  child->transform()->localPosition({0, 0, 5});
  Vector3 w = child->transform()->position();
  // A yaw of 90 degrees turns forward (+z) to +x.
  EXPECT_NEAR(w.x, 15, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  // Detaching keeps the world pose, not the local one: x stays at 15, where keeping the local
  // position would move the object to (0, 0, 5).
  child->transform()->SetParent(nullptr);
  EXPECT_NEAR(child->transform()->position().x, 15, 1e-4);
  EXPECT_NEAR(child->transform()->eulerAngles().y, 90, 1e-3);
}

}  // namespace
