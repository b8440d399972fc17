#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(Ease, EachFamilyMatchesItsClosedForm) {
  struct Row {
    Ease ease;
    const char* name;
    float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
    float overshoot = kDefaultOvershoot;
  };
  // Worked out independently from the textbook formulas (default overshoot 1.70158,
  // elastic period 0.3, or 0.45 in-out; the flashes with 1.70158 steps).
  const Row rows[] = {
      {Ease::kLinear, "kLinear", {0.000000f, 0.250000f, 0.500000f, 0.750000f, 1.000000f}},
      {Ease::kInSine, "kInSine", {0.000000f, 0.076120f, 0.292893f, 0.617317f, 1.000000f}},
      {Ease::kOutSine, "kOutSine", {0.000000f, 0.382683f, 0.707107f, 0.923880f, 1.000000f}},
      {Ease::kInOutSine, "kInOutSine", {0.000000f, 0.146447f, 0.500000f, 0.853553f, 1.000000f}},
      {Ease::kInQuad, "kInQuad", {0.000000f, 0.062500f, 0.250000f, 0.562500f, 1.000000f}},
      {Ease::kOutQuad, "kOutQuad", {0.000000f, 0.437500f, 0.750000f, 0.937500f, 1.000000f}},
      {Ease::kInOutQuad, "kInOutQuad", {0.000000f, 0.125000f, 0.500000f, 0.875000f, 1.000000f}},
      {Ease::kInCubic, "kInCubic", {0.000000f, 0.015625f, 0.125000f, 0.421875f, 1.000000f}},
      {Ease::kOutCubic, "kOutCubic", {0.000000f, 0.578125f, 0.875000f, 0.984375f, 1.000000f}},
      {Ease::kInOutCubic, "kInOutCubic", {0.000000f, 0.062500f, 0.500000f, 0.937500f, 1.000000f}},
      {Ease::kInQuart, "kInQuart", {0.000000f, 0.003906f, 0.062500f, 0.316406f, 1.000000f}},
      {Ease::kOutQuart, "kOutQuart", {0.000000f, 0.683594f, 0.937500f, 0.996094f, 1.000000f}},
      {Ease::kInOutQuart, "kInOutQuart", {0.000000f, 0.031250f, 0.500000f, 0.968750f, 1.000000f}},
      {Ease::kInQuint, "kInQuint", {0.000000f, 0.000977f, 0.031250f, 0.237305f, 1.000000f}},
      {Ease::kOutQuint, "kOutQuint", {0.000000f, 0.762695f, 0.968750f, 0.999023f, 1.000000f}},
      {Ease::kInOutQuint, "kInOutQuint", {0.000000f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
      {Ease::kInExpo, "kInExpo", {0.000000f, 0.005524f, 0.031250f, 0.176777f, 1.000000f}},
      {Ease::kOutExpo, "kOutExpo", {0.000000f, 0.823223f, 0.968750f, 0.994476f, 1.000000f}},
      {Ease::kInOutExpo, "kInOutExpo", {0.000000f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
      {Ease::kInCirc, "kInCirc", {0.000000f, 0.031754f, 0.133975f, 0.338562f, 1.000000f}},
      {Ease::kOutCirc, "kOutCirc", {0.000000f, 0.661438f, 0.866025f, 0.968246f, 1.000000f}},
      {Ease::kInOutCirc, "kInOutCirc", {0.000000f, 0.066987f, 0.500000f, 0.933013f, 1.000000f}},
      {Ease::kInElastic, "kInElastic", {0.000000f, -0.005524f, -0.052884f, -0.122379f, 1.000000f}},
      {Ease::kOutElastic, "kOutElastic", {0.000000f, 0.700844f, 0.978366f, 1.005524f, 1.000000f}},
      {Ease::kInOutElastic, "kInOutElastic", {0.000000f, 0.025797f, 0.500000f, 1.001858f, 1.000000f}},
      {Ease::kInBack, "kInBack", {0.000000f, -0.064137f, -0.087698f, 0.182590f, 1.000000f}},
      {Ease::kOutBack, "kOutBack", {0.000000f, 0.817410f, 1.087697f, 1.064137f, 1.000000f}},
      {Ease::kInOutBack, "kInOutBack", {0.000000f, -0.099682f, 0.500000f, 1.099682f, 1.000000f}},
      {Ease::kInBounce, "kInBounce", {0.000000f, 0.027344f, 0.234375f, 0.527344f, 1.000000f}},
      {Ease::kOutBounce, "kOutBounce", {0.000000f, 0.472656f, 0.765625f, 0.972656f, 1.000000f}},
      {Ease::kInOutBounce, "kInOutBounce", {0.000000f, 0.117188f, 0.500000f, 0.882812f, 1.000000f}},
      {Ease::kFlash, "kFlash", {0.000000f, 0.425395f, 0.850790f, 0.723815f, 0.298420f}},
      {Ease::kInFlash, "kInFlash", {0.000000f, 0.180961f, 0.723844f, 0.523908f, 0.089054f}},
      {Ease::kOutFlash, "kOutFlash", {0.000000f, 0.669829f, 0.977736f, 0.923722f, 0.507786f}},
      {Ease::kInOutFlash, "kInOutFlash", {0.000000f, 0.361922f, 0.955473f, 0.847444f, 0.178109f}},
      // Whole step counts: two steps end where they began, three at the end.
      {Ease::kFlash, "flash x2", {0, 0.5f, 1, 0.5f, 0}, 2},
      {Ease::kFlash, "flash x3", {0, 0.75f, 0.5f, 0.25f, 1}, 3},
  };
  for (const Row& r : rows)
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(EaseValue(r.ease, i * 0.25f, r.overshoot), r.at[i], 2e-5f) << r.name << " at " << i * 0.25f;
  // The flash period weights the steps: 1 fades them out, -1 grows them.
  EXPECT_NEAR(EaseValue(Ease::kOutFlash, 0.75f, 2, -1), 0.75f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::kFlash, 0.25f, 3, 0.5f), 0.958333f, 1e-5f);
}

class TweenTest : public ::testing::Test {
 protected:
  void Run(double seconds) {
    long frames = static_cast<long>(seconds / kFrame + 0.5);
    for (long i = 0; i < frames; ++i)
      engine.Frame(kFrame);
  }
  Engine engine;
  GameObject* box = GameObject::Create("Box");
  Transform* t = box->transform();
};

TEST_F(TweenTest, ReachesTheTargetAtItsDurationAndCompletesOnce) {
  t->localScale({0, 0, 0});
  int completed = 0;
  Tween::Scale(t, 1.0f, 0.5f).SetEase(Ease::kLinear).OnComplete([&] { ++completed; });
  Run(0.25);
  EXPECT_NEAR(t->localScale().x, 0.5f, 1e-4f);
  Run(0.25);
  EXPECT_EQ(t->localScale(), Vector3::one());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tween::activeCount(), 0);
  Run(0.5);
  EXPECT_EQ(completed, 1);
}

// A tween that names no ease follows the engine's default curve, out-quad, which the
// "default curve" legs of the UI animators rely on.
TEST_F(TweenTest, WithoutAnEaseItFollowsOutQuad) {
  t->localScale({0, 0, 0});
  Tween::Scale(t, 1.0f, 1.0f);
  Run(0.25);
  EXPECT_NEAR(t->localScale().x, 0.4375f, 1e-3f);
  Run(0.25);
  EXPECT_NEAR(t->localScale().x, 0.75f, 1e-3f);
  Run(0.5);
  EXPECT_EQ(t->localScale(), Vector3::one());
}

TEST_F(TweenTest, YoyoGoesThereAndBackAndEndlessLoopsNeverComplete) {
  int completed = 0, steps = 0;
  Tween::LocalMove(t, {10, 0, 0}, 1).SetEase(Ease::kLinear).SetLoops(2, LoopType::kYoyo).OnComplete([&] {
    ++completed;
  });
  Run(1.5);
  EXPECT_NEAR(t->localPosition().x, 5, 1e-3f);
  Run(0.5);
  EXPECT_EQ(t->localPosition().x, 0);
  EXPECT_EQ(completed, 1);

  GameObject* other = GameObject::Create("Pulse");
  TweenHandle pulse = Tween::Scale(other->transform(), 2.0f, 1)
                          .SetEase(Ease::kLinear)
                          .SetLoops(-1, LoopType::kYoyo)
                          .OnStepComplete([&] { ++steps; })
                          .OnComplete([&] { ++completed; });
  Run(10.25);
  EXPECT_NEAR(other->transform()->localScale().x, 1.25f, 1e-3f);  // ten cycles, a quarter out
  Run(1);
  EXPECT_NEAR(other->transform()->localScale().x, 1.75f, 1e-3f);  // a quarter of the way back
  EXPECT_EQ(steps, 11);
  EXPECT_TRUE(pulse.IsActive());
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RestartLoopsJumpBackToTheStart) {
  Tween::LocalMove(t, {10, 0, 0}, 1).SetEase(Ease::kLinear).SetLoops(3);
  Run(1.5);
  EXPECT_NEAR(t->localPosition().x, 5, 1e-3f);
  Run(1.5);
  EXPECT_EQ(t->localPosition().x, 10);
  EXPECT_EQ(Tween::activeCount(), 0);
}

TEST_F(TweenTest, RealTimeTweensRunWhileGameTimeStandsStill) {
  GameObject* other = GameObject::Create("Paused");
  Tween::Scale(t, 2.0f, 1).SetEase(Ease::kLinear).SetIgnoreTimeScale();
  Tween::Scale(other->transform(), 2.0f, 1).SetEase(Ease::kLinear);
  Time::timeScale(0);
  Run(0.5);
  EXPECT_NEAR(t->localScale().x, 1.5f, 1e-3f);
  EXPECT_EQ(other->transform()->localScale().x, 1);
  Time::timeScale(1);
  Run(0.5);
  EXPECT_EQ(t->localScale().x, 2);
  EXPECT_NEAR(other->transform()->localScale().x, 1.5f, 1e-3f);
}

TEST_F(TweenTest, KillByTargetByIdAndWithCompletion) {
  GameObject* other = GameObject::Create("Other");
  bool killedCompleted = false;
  Tween::Scale(t, 2.0f, 1).OnComplete([&] { killedCompleted = true; });
  Tween::Move(t, {5, 0, 0}, 1);
  Tween::Scale(other->transform(), 2.0f, 1).SetId("pulse");
  Run(0.5);
  EXPECT_EQ(Tween::KillTarget(t), 2);
  EXPECT_FALSE(Tween::IsTweening(t));
  Vector3 frozen = t->localScale();
  Run(1);
  EXPECT_EQ(t->localScale(), frozen);
  EXPECT_FALSE(killedCompleted);
  EXPECT_EQ(other->transform()->localScale().x, 2);

  int done = 0;
  Tween::Scale(other->transform(), 3.0f, 1).SetId("pulse").OnComplete([&] { ++done; });
  Run(0.25);
  EXPECT_EQ(Tween::Kill("pulse", true), 1);
  EXPECT_EQ(other->transform()->localScale().x, 3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tween::Kill("pulse"), 0);
}

TEST_F(TweenTest, ADestroyedTargetStopsItsTweensSilently) {
  bool completed = false;
  TweenHandle h = Tween::Scale(t, 2.0f, 0.5f).OnComplete([&] { completed = true; });
  Tween::Value(
      0, 1, 0.5f, [](float) {}, box);
  Run(0.1);
  Destroy(box);
  Run(1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tween::activeCount(), 0);
}

TEST_F(TweenTest, ACountUpDeliversEveryStep) {
  std::vector<int> shown;
  Tween::Value(0, 70, 0.5f, [&](float v) { shown.push_back(static_cast<int>(v)); }).SetEase(Ease::kLinear);
  Run(1);
  ASSERT_EQ(shown.size(), 30u);  // one step a frame
  EXPECT_EQ(shown.front(), 2);
  EXPECT_EQ(shown.back(), 70);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

TEST_F(TweenTest, ADelayedTweenReadsItsStartWhenItStarts) {
  Tween::LocalMove(t, {10, 0, 0}, 1).SetEase(Ease::kLinear).SetDelay(0.5f);
  Run(0.25);
  t->localPosition({4, 0, 0});  // moved while the tween waits
  Run(0.25);
  EXPECT_EQ(t->localPosition().x, 4);
  Run(0.5);
  EXPECT_NEAR(t->localPosition().x, 7, 1e-3f);
}

TEST_F(TweenTest, APathPassesItsPointsInItsTimeAndLooksAlong) {
  std::vector<Vector3> points{{10, 0, 0}, {10, 0, 10}};
  Tween::Path(t, points, 2, PathType::kLinear, true).SetEase(Ease::kLinear);
  Run(0.5);  // a quarter of 20 m: half way along the first leg, facing +x
  EXPECT_NEAR(t->position().x, 5, 1e-3f);
  EXPECT_NEAR(t->forward().x, 1, 1e-3f);
  Run(1);
  EXPECT_NEAR(t->position().x, 10, 1e-3f);
  EXPECT_NEAR(t->position().z, 5, 1e-3f);
  EXPECT_NEAR(t->forward().z, 1, 1e-3f);
  Run(0.5);
  EXPECT_EQ(t->position(), (Vector3{10, 0, 10}));

  // A smooth path still goes through every point.
  GameObject* walker = GameObject::Create("Walker");
  Tween::Path(walker->transform(), {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}}, 3).SetEase(Ease::kLinear);
  float closest = 1e9f;
  for (int i = 0; i < 180; ++i) {
    engine.Frame(kFrame);
    closest = std::min(closest, Vector3::Distance(walker->transform()->position(), {10, 0, 10}));
  }
  EXPECT_LT(closest, 0.2f);
  EXPECT_EQ(walker->transform()->position(), (Vector3{10, 0, 0}));
}

TEST_F(TweenTest, UiTweensMoveFadeAndFillInCanvasUnits) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* card = GameObject::Create("Card", canvas->transform());
  auto* rt = card->AddComponent<RectTransform>();
  auto* image = card->AddComponent<Image>();
  auto* group = card->AddComponent<CanvasGroup>();
  image->fillAmount(0);
  Tween::Move(card->transform(), {100, 200, 0}, 1).SetEase(Ease::kLinear);
  Tween::Fill(image, 0.7f, 0.7f).SetEase(Ease::kOutBounce);
  Tween::Fade(group, 0, 1).SetEase(Ease::kLinear);
  Run(0.5);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-3f);
  Run(0.5);
  EXPECT_EQ(rt->position(), (Vector2{100, 200}));
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.7f);
  EXPECT_EQ(group->alpha(), 0);
}

// World moves of children land where they aim even when the parent moves in the same
// frame: before them, after them (through a step callback) or between frames by hand.
TEST_F(TweenTest, WorldMovesFollowAParentThatMovesInTheSameFrame) {
  Transform* parent = t;
  parent->position({10, 0, 0});
  parent->eulerAngles({0, 90, 0});
  parent->localScale({2, 2, 2});
  auto child = [&](const char* name, Vector3 local) {
    Transform* c = GameObject::Create(name, parent)->transform();
    c->localPosition(local);
    return c;
  };
  struct Mover {
    Transform* t;
    Vector3 start, to;
  };
  std::vector<Mover> movers;
  auto move = [&](Transform* c, Vector3 to) {
    movers.push_back({c, c->position(), to});
    Tween::Move(c, to, 1.0f).SetEase(Ease::kLinear);
  };
  // Tweens run in the order they were made: the first child moves before its parent does
  // in each frame (and is carried off its line by it); the later ones move after it.
  Transform* carried = child("Carried", {1, 0, 0});
  Tween::Move(carried, {0, 5, 0}, 1.0f).SetEase(Ease::kLinear);
  Tween::Move(parent, {20, 0, 0}, 1.0f).SetEase(Ease::kLinear).SetDelay(0.1f);
  move(child("Early", {0, 1, 0}), {0, -5, 0});
  // A step callback turns the parent every sixth frame, between two children's moves.
  Tween::Scale(child("Ticker", {}), 1.0f, 0.1f).SetLoops(5).OnStepComplete([parent] {
    parent->Rotate({0, 15, 0});
  });
  move(child("Late", {0, 0, 1}), {3, 3, 3});
  for (int frame = 1; frame <= 60; ++frame) {
    engine.Frame(kFrame);
    bool turned = frame % 6 == 0 && frame <= 30;  // Early was carried off by the turn
    for (size_t i = turned ? 1 : 0; i < movers.size(); ++i)
      EXPECT_LT(Vector3::Distance(movers[i].t->position(),
                                  Vector3::Lerp(movers[i].start, movers[i].to, frame / 60.0f)),
                1e-3f)
          << movers[i].t->gameObject()->name() << " in frame " << frame;
  }

  // Completing a move by hand after the parent was moved outside the tweens.
  Transform* done = child("Done", {});
  TweenHandle h = Tween::Move(done, {-4, 1, 2}, 1.0f);
  Run(0.5);
  parent->position({-30, 2, 7});
  parent->eulerAngles({0, -40, 0});
  h.Complete();
  EXPECT_LT(Vector3::Distance(done->position(), {-4, 1, 2}), 1e-3f);
}

// Endless linear yoyo world moves, and where each should be at a game time.
struct WorldMover {
  Transform* t;
  Vector3 start, to;
  float duration;

  static WorldMover Start(Transform* t, Vector3 to, float duration) {
    Tween::Move(t, to, duration).SetEase(Ease::kLinear).SetLoops(-1, LoopType::kYoyo);
    return {t, t->position(), to, duration};
  }
  Vector3 At(double time) const {
    double cycles = time / duration + 1e-5;
    auto cycle = static_cast<long>(cycles);
    auto u = static_cast<float>(std::clamp(cycles - 1e-5 - static_cast<double>(cycle), 0.0, 1.0));
    return Vector3::Lerp(start, to, cycle % 2 == 1 ? 1 - u : u);
  }
};

Transform* Placed(const char* name, Transform* parent, Vector3 local, Vector3 euler, Vector3 scale) {
  Transform* c = GameObject::Create(name, parent)->transform();
  c->localPosition(local);
  c->localEulerAngles(euler);
  c->localScale(scale);
  return c;
}

// Runs frames up to `frames`, applying each change after its frame, and checks every
// mover against its world line in every frame.
struct Change {
  int frame;
  const char* what;
  std::function<void()> apply;
};
void ExpectOnTheirLines(Engine& engine, const std::vector<WorldMover>& movers,
                        const std::vector<Change>& changes, int frames) {
  const char* last = "nothing yet";
  size_t next = 0;
  for (int frame = 1; frame <= frames; ++frame) {
    engine.Frame(kFrame);
    for (const WorldMover& m : movers)
      EXPECT_LT(Vector3::Distance(m.t->position(), m.At(frame * kFrame)), 2e-4f)
          << m.t->gameObject()->name() << " in frame " << frame << ", after " << last;
    if (next < changes.size() && changes[next].frame == frame) {
      changes[next].apply();
      last = changes[next++].what;
    }
  }
  EXPECT_EQ(next, changes.size());
}

// World moves of children keep to their world line, frame by frame and over several yoyo
// cycles, while their parent, its parent, or the parent they hang from changes between
// frames (the ends of each cycle included).
TEST_F(TweenTest, WorldMovesKeepToTheirLineWhenTheParentChangesBetweenFrames) {
  Transform* grand = t;
  grand->position({-6, 1, 4});
  grand->eulerAngles({0, 40, 0});
  grand->localScale({1.5f, 1.5f, 1.5f});
  Transform* truck = Placed("Truck", grand, {3, 0, -2}, {10, 30, 0}, {2, 2, 2});
  Transform* trailer = Placed("Trailer", nullptr, {20, 0, 5}, {0, -70, 5}, {0.5f, 0.5f, 0.5f});
  // Placed exactly where the truck is, a parent that converts to the same floats.
  Transform* twin = Placed("Twin", nullptr, {}, {}, {1, 1, 1});
  Transform* hopper = Placed("Hopper", truck, {1, 2, 0}, {}, {1, 1, 1});
  Transform* orphan = Placed("Orphan", truck, {-1, 0, 1}, {}, {1, 1, 1});
  std::vector<WorldMover> movers{
      WorldMover::Start(hopper, {5, -2, 8}, 0.5f),
      WorldMover::Start(orphan, {-3, 4, -5}, 0.6f),
      WorldMover::Start(Placed("Towed", trailer, {0, 0, 2}, {}, {1, 1, 1}), {25, 1, 0}, 0.7f),
      WorldMover::Start(Placed("Axle", truck, {0, -1, 0}, {}, {1, 1, 1}), {-2, 0, 6}, 0.45f),
  };
  // A boom that moves every frame between two moves of its hooks: the later hook lands on
  // its line; the earlier one is carried off it, as any child moved before its parent.
  Transform* boom = Placed("Boom", grand, {0, 3, 0}, {0, 0, 20}, {1, 2, 1});
  Tween::Move(Placed("Early hook", boom, {1, 0, 0}, {}, {1, 1, 1}), {2, 2, 2}, 0.5f);
  movers.push_back(WorldMover::Start(boom, {-4, 6, 1}, 0.55f));
  // The hook reads its start in the first frame, after the boom's first step.
  Transform* hook = Placed("Hook", boom, {0, -1, 0}, {}, {1, 1, 1});
  Vector3 rest = boom->localPosition();
  boom->position(movers.back().At(kFrame));
  movers.push_back(WorldMover::Start(hook, {-3, 3, 3}, 0.65f));
  boom->localPosition(rest);
  std::vector<Change> changes{
      {10, "the truck drives on",
       [&] {
         truck->localPosition(truck->localPosition() + Vector3{2, 0, 1});
       }},
      {17, "the truck turns",
       [&] {
         truck->Rotate({0, 25, 5});
       }},
      {26, "the truck grows",
       [&] {
         truck->localScale({2.5f, 2, 3});
       }},
      {38, "the grand-parent moves",
       [&] {
         grand->position({4, -2, 9});
       }},
      {45, "the grand-parent turns and shrinks",
       [&] {
         grand->Rotate({15, -30, 0});
         grand->localScale({0.8f, 0.8f, 0.8f});
       }},
      {52, "the hopper hangs from the trailer", [&] { hopper->SetParent(trailer); }},
      {63, "the hopper hangs from the twin",
       [&] {
         twin->position(truck->position());
         twin->rotation(truck->rotation());
         twin->localScale(truck->lossyScale());
         hopper->SetParent(twin);
       }},
      {71, "the hopper comes back to the truck", [&] { hopper->SetParent(truck); }},
      {80, "the orphan is let go", [&] { orphan->SetParent(nullptr); }},
      {88, "the truck moves and comes back",
       [&] {
         Vector3 p = truck->localPosition();
         truck->localPosition(p + Vector3{5, 5, 5});
         truck->localPosition(p);
       }},
      {95, "the orphan is taken in by the trailer", [&] { orphan->SetParent(trailer); }},
      {96, "the trailer turns the next frame",
       [&] {
         trailer->Rotate({0, 0, 30});
       }},
  };
  ExpectOnTheirLines(engine, movers, changes, 130);
}

// More parents than the frame keeps in mind at once, their children's tweens made in turn,
// some of the parents turning between frames.
TEST_F(TweenTest, WorldMovesUnderACrowdOfParentsKeepToTheirLines) {
  std::vector<Transform*> crowd;
  std::vector<WorldMover> movers;
  for (int i = 0; i < 40; ++i) {
    auto f = static_cast<float>(i);
    crowd.push_back(Placed("Crowd", nullptr, {f, 0, -f}, {0, 17 * f, 0}, {1 + 0.1f * f, 1, 1}));
    movers.push_back(WorldMover::Start(Placed("Rider", crowd.back(), {0, 1, 0}, {}, {1, 1, 1}), {f, 3, 1},
                                       0.4f + 0.01f * f));
  }
  std::vector<Change> changes{{20, "every third turns", [&] {
                                 for (size_t i = 0; i < crowd.size(); i += 3)
                                   crowd[i]->Rotate({0, 9, 0});
                               }}};
  ExpectOnTheirLines(engine, movers, changes, 60);
}

// Callbacks that start many tweens while the frame walks the running ones: the new ones
// wait for the next frame, the callbacks' own tweens carry on and complete once.
TEST_F(TweenTest, CallbacksThatStartTweensMidFrameLeaveTheWalkIntact) {
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 64; ++i)
    boxes.push_back(GameObject::Create("Spawned"));
  size_t next = 0;
  int started = 0, completed = 0, steps = 0;
  float last = -1;
  auto spawn = [&] {
    for (int i = 0; i < 8; ++i) {
      Tween::Scale(boxes[next++ % boxes.size()]->transform(), 2.0f, 0.05f).OnComplete([&] { ++completed; });
      ++started;
    }
  };
  Tween::Value(0, 1, 0.5f, [&](float v) {
    last = v;
    if (started < 400) spawn();
  }).SetEase(Ease::kLinear);
  Tween::Scale(t, 3.0f, 0.1f).SetLoops(4).OnStepComplete([&] {
    ++steps;
    spawn();
  });
  engine.Frame(kFrame);
  ASSERT_EQ(started, 8);
  EXPECT_EQ(boxes[0]->transform()->localScale(), Vector3::one()) << "a tween started mid-walk waits a frame";
  engine.Frame(kFrame);
  EXPECT_GT(boxes[0]->transform()->localScale().x, 1.0f);
  Run(1.0);
  EXPECT_FLOAT_EQ(last, 1.0f);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(completed, started);
  EXPECT_EQ(Tween::activeCount(), 0);
}

// Tweens on the sine, expo, elastic and flash curves follow them to within a hair inside a
// cycle (the frame reads those curves from a table) and land exactly at the end.
TEST_F(TweenTest, TabledCurvesFollowTheirCurveAndLandExactly) {
  struct Case {
    Ease ease;
    float overshoot, period;
    float tolerance = 1e-4f;
  };
  for (Case c :
       {Case{Ease::kOutElastic, kDefaultOvershoot, 0}, Case{Ease::kInOutElastic, kDefaultOvershoot, 0},
        Case{Ease::kInElastic, 2.5f, 0.2f}, Case{Ease::kInOutSine, 0, 0}, Case{Ease::kInExpo, 0, 0},
        Case{Ease::kInOutExpo, 0, 0}, Case{Ease::kInFlash, 3, 0, 5e-4f}, Case{Ease::kOutFlash, 5, 0},
        Case{Ease::kFlash, kDefaultOvershoot, 0.5f}}) {
    t->localScale({0, 0, 0});
    Tween::Scale(t, 1.0f, 1.0f).SetEase(c.ease, c.overshoot, c.period).SetLoops(2, LoopType::kYoyo);
    for (int frame = 1; frame <= 120; ++frame) {
      engine.Frame(kFrame);
      if (frame == 60) continue;  // the turn: the frame sums land a hair either side of it
      float u = static_cast<float>(frame <= 60 ? frame : 120 - frame) / 60.0f;
      EXPECT_NEAR(t->localScale().x, EaseValue(c.ease, u, c.overshoot, c.period), c.tolerance)
          << static_cast<int>(c.ease) << " in frame " << frame;
    }
    EXPECT_EQ(t->localScale(), Vector3::zero());
    EXPECT_EQ(Tween::activeCount(), 0);
  }
}

}  // namespace
}  // namespace engine
