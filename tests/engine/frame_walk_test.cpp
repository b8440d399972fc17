// The frame walks only components that have the hook and are enabled and started; the walk
// order and what happens to components enabled or disabled during a walk stay as documented.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

std::vector<std::string> gSeen;

struct Probe : Component {
  std::string id;
  std::function<void()> onUpdate;
  explicit Probe(std::string i, std::function<void()> f = {}) : id(std::move(i)), onUpdate(std::move(f)) {}
  void Update() override {
    gSeen.push_back(id);
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { gSeen.push_back(id + ".late"); }
};

// Has no frame hook at all: leaves every walk once it was found out.
struct Quiet : Component {};

class FrameWalk : public testsupport::EngineTest {
 protected:
  FrameWalk() { gSeen.clear(); }
  std::vector<std::string> Frame() {
    gSeen.clear();
    Frames(1);
    return gSeen;
  }
  Probe* Make(const std::string& id, std::function<void()> f = {}) {
    return GameObject::Create(id)->AddComponent<Probe>(id, std::move(f));
  }
};

TEST_F(FrameWalk, AComponentEnabledDuringTheWalkIsVisitedOnlyWhenItComesLater) {
  Probe* before = nullptr;
  Probe* after = nullptr;
  before = Make("before");
  Make("switcher", [&] {
    before->enabled(true);
    after->enabled(true);
  });
  after = Make("after");
  Frames(1);  // all start
  before->enabled(false);
  after->enabled(false);
  EXPECT_EQ(Frame(),
            (std::vector<std::string>{"switcher", "after", "before.late", "switcher.late", "after.late"}));
  // Back in their places from the next frame on.
  EXPECT_EQ(Frame(), (std::vector<std::string>{"before", "switcher", "after", "before.late", "switcher.late",
                                               "after.late"}));
}

TEST_F(FrameWalk, AComponentDisabledOrDestroyedDuringTheWalkIsSkippedFromThenOn) {
  Probe* later = nullptr;
  Probe* gone = nullptr;
  bool armed = false;
  Make("first", [&] {
    if (!armed) return;
    if (later->enabled()) later->enabled(false);
    if (gone) Destroy(gone->gameObject());
  });
  later = Make("later");
  gone = Make("gone");
  Frames(1);
  armed = true;
  auto seen = Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "gone", "first.late", "gone.late"}));
  gone = nullptr;
  EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "first.late"}));
  later->enabled(true);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "first.late"}));  // first turns it off again
}

TEST_F(FrameWalk, NotStartedInactiveAndHooklessComponentsAreNotWalked) {
  Make("a");
  GameObject* hidden = GameObject::Create("hidden");
  hidden->AddComponent<Probe>("hidden");
  hidden->SetActive(false);
  for (int i = 0; i < 20; ++i)
    GameObject::Create("quiet")->AddComponent<Quiet>();
  Probe* b = Make("b");
  EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "a.late", "b.late"}));
  // Created between frames: starts at the next frame's start step, then walks in attachment order.
  Make("c", [] {});
  EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c", "a.late", "b.late", "c.late"}));
  hidden->SetActive(true);
  EXPECT_EQ(Frame(),
            (std::vector<std::string>{"a", "hidden", "b", "c", "a.late", "hidden.late", "b.late", "c.late"}));
  b->enabled(false);
  b->enabled(true);
  EXPECT_EQ(Frame(),
            (std::vector<std::string>{"a", "hidden", "b", "c", "a.late", "hidden.late", "b.late", "c.late"}));
}

TEST_F(FrameWalk, WalkOrderSurvivesTheCompactionOfDestroyedSlots) {
  std::vector<GameObject*> junk;
  Make("a");
  for (int i = 0; i < 100; ++i)
    junk.push_back(GameObject::Create("junk"));
  for (GameObject* go : junk)
    go->AddComponent<Quiet>();
  Make("b");
  Frames(2);
  for (GameObject* go : junk)
    Destroy(go);
  Frames(1);  // destroyed, and the slots compacted
  Make("c");
  Frames(1);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c", "a.late", "b.late", "c.late"}));
}

}  // namespace
