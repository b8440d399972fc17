#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/visual.h"
#include "engine/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

using P = AnimationTrack::Property;
using Mode = AnimatorCondition::Mode;
using Type = AnimatorParameter::Type;

// A walker: "Idle" stands, "Walk" swings the leg and bobs the body, "Run Fast" is a one-shot
// that ends holding its pose; "Idle" and "Walk" are reached by triggers, "Run Fast" by Play.
class Animators : public testsupport::EngineTest {
 protected:
  Animators() {
    auto walk = std::make_shared<AnimationClip>();
    walk->name = "Walk";
    walk->length = 1;
    walk->Track("Leg", P::kLocalEuler, {{0, {0, 0, 0}}, {0.5f, {40, 0, 0}}, {1, {0, 0, 0}}})
        .Track("", P::kLocalPosition, {{0, {0, 0, 0}}, {0.5f, {0, 0.2f, 0}}, {1, {0, 0, 0}}})
        .Event(0.5f, "step");
    auto run = std::make_shared<AnimationClip>();
    run->name = "Run Fast";
    run->length = 0.5f;
    run->loop = false;
    run->Track("", P::kLocalScale, {{0, {1, 1, 1}}, {0.5f, {1, 2, 1}}})
        .Track("", P::kColor, {{0, {1, 0, 0}}});
    controller = std::make_shared<AnimatorController>();
    controller->AddState("Idle", nullptr)
        .AddState("Walk", walk)
        .AddState("Run Fast", run)
        .AddParameter("Walk", Type::kTrigger)
        .AddParameter("Idle", Type::kTrigger)
        .AddParameter("Tired", Type::kBool)
        .AddTransition("", "Walk", {{"Walk", Mode::kIf}}, 0)
        .AddTransition("", "Idle", {{"Idle", Mode::kIf}}, 0);

    go = GameObject::Create("Walker");
    go->transform()->position({5, 0, 0});
    leg = GameObject::Create("Leg", go->transform());
    visual = go->AddComponent<Visual>();
    visual->color = {0, 0, 1, 0.5f};
    animator = go->AddComponent<Animator>();
    animator->controller(controller);
  }
  std::shared_ptr<AnimatorController> controller;
  GameObject* go;
  GameObject* leg;
  Visual* visual;
  Animator* animator;
};

TEST_F(Animators, TriggersMoveBetweenStatesInTheFrameTheyAreSet) {
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetTrigger("Walk");
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Walk"));
  // The trigger was used up: setting nothing more keeps walking.
  Frames(5);
  EXPECT_TRUE(animator->IsInState("Walk"));
  animator->SetTrigger("Idle");
  animator->SetTrigger("Idle");  // twice is once
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Idle"));
  // A trigger into the state that plays does nothing and stays set.
  animator->SetTrigger("Idle");
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_FLOAT_EQ(animator->stateTime(), 2.0f / 60);
}

TEST_F(Animators, TheStatePosesPartsOnTopOfWhatScriptsDo) {
  animator->Play("Walk");
  animator->Advance(0.25f);
  // Halfway up the swing: 20 degrees on the leg, 0.1 m up on the body.
  EXPECT_NEAR(leg->transform()->localEulerAngles().x, 20, 1e-3);
  EXPECT_NEAR(go->transform()->position().y, 0.1f, 1e-5);
  // A script walks the object on; the bob keeps riding on it.
  go->transform()->position(go->transform()->position() + Vector3{0, 0, 3});
  animator->Advance(0.25f);
  EXPECT_NEAR(go->transform()->position().z, 3, 1e-5);
  EXPECT_NEAR(go->transform()->position().y, 0.2f, 1e-5);
  EXPECT_NEAR(go->transform()->position().x, 5, 1e-5);
  // Back to a state that keys nothing: the pose returns to rest and the script's move stays.
  animator->Play("Idle");
  EXPECT_NEAR(go->transform()->position().y, 0, 1e-5);
  EXPECT_NEAR(go->transform()->position().z, 3, 1e-5);
  EXPECT_NEAR(leg->transform()->localEulerAngles().x, 0, 1e-3);
}

TEST_F(Animators, OneShotClipsHoldTheirLastPoseAndColour) {
  animator->Play("Run Fast");
  EXPECT_EQ(visual->color, (Color{1, 0, 0, 0.5f}));  // the alpha is the visual's own
  animator->Advance(2);
  EXPECT_NEAR(go->transform()->localScale().y, 2, 1e-5);
  EXPECT_NEAR(animator->normalizedTime(), 4, 1e-5);
  animator->Play("Idle");
  EXPECT_EQ(visual->color, (Color{0, 0, 1, 0.5f}));
  EXPECT_NEAR(go->transform()->localScale().y, 1, 1e-5);
}

TEST_F(Animators, CrossFadesBlendTheTwoStates) {
  animator->Play("Walk", 0.5f);  // leg at 40 degrees
  animator->CrossFade("Idle", 0.4f);
  animator->Advance(0.2f);
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->nextStateName(), "Idle");
  // Walk at 0.7 s gives 24 degrees, Idle 0: halfway through the fade, 12.
  EXPECT_NEAR(leg->transform()->localEulerAngles().x, 12, 1e-2);
  animator->Advance(0.2f);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_NEAR(leg->transform()->localEulerAngles().x, 0, 1e-3);
}

TEST_F(Animators, ExitTimesAndConditionsTable) {
  // Tired walkers stop after one stride; the bool is checked at the stride's end.
  controller->AddTransition({"Walk", "Idle", {{"Tired", Mode::kIf}}, true, 1, 0});
  struct Case {
    bool tired;
    float seconds;
    const char* state;
  };
  const Case cases[] = {{false, 1.5f, "Walk"}, {true, 0.5f, "Walk"}, {true, 1.2f, "Idle"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " after " + std::to_string(c.seconds));
    animator->Play("Walk");
    animator->SetBool("Tired", c.tired);
    for (float t = 0; t < c.seconds; t += 0.05f)
      animator->Advance(0.05f);
    EXPECT_EQ(animator->currentStateName(), c.state);
  }
}

TEST_F(Animators, EventsFireOncePerLoopAndStopWithGameTime) {
  std::vector<std::string> seen;
  animator->onEvent.AddListener([&](const std::string& name) { seen.push_back(name); });
  animator->Play("Walk");
  Seconds(2.2);
  EXPECT_EQ(seen, (std::vector<std::string>{"step", "step"}));  // at 0.5 s and 1.5 s
  Time::timeScale(0);
  float before = animator->stateTime();
  Seconds(1);
  EXPECT_FLOAT_EQ(animator->stateTime(), before);
  animator->updateMode = Animator::UpdateMode::kUnscaledTime;
  Seconds(0.5);
  EXPECT_GT(animator->stateTime(), before);
}

TEST_F(Animators, SwitchingOffRestsThePoseAndStartsOverWhenOn) {
  animator->SetBool("Tired", true);
  animator->Play("Walk", 0.5f);
  EXPECT_NEAR(leg->transform()->localEulerAngles().x, 40, 1e-3);
  go->SetActive(false);
  EXPECT_NEAR(leg->transform()->localEulerAngles().x, 0, 1e-3);
  Frames(3);
  go->SetActive(true);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FALSE(animator->GetBool("Tired"));
}

TEST_F(Animators, PartsMadeAfterTheAnimatorAreFound) {
  GameObject* dog = GameObject::Create("Dog");
  auto* a = dog->AddComponent<Animator>();
  a->controller(controller);
  GameObject* tail = GameObject::Create("Leg", dog->transform());  // built after the animator
  a->Play("Walk", 0.5f);
  EXPECT_NEAR(tail->transform()->localEulerAngles().x, 40, 1e-3);
}

TEST_F(Animators, UnknownNamesAreWarnedAndIgnored) {
  animator->SetTrigger("Jump");
  animator->SetFloat("Walk", 2);  // a trigger, not a float
  animator->Play("Fly");
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(animator->GetInteger("Walk"), 0);
  int warnings = 0;
  for (const std::string& t : LogTexts())
    if (t.find("Animator on \"Walker\"") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 4);
}

}  // namespace
