/*
 * Exercises coroutine routines started on a component: the waits they can await, nesting,
 * stopping, exceptions and the clock behind them. StartRoutine runs a routine at once up to its
 * first real wait; after that, frames resume it when its wait is due. The tests therefore check
 * some results straight after the start and others after advancing frames, and use the engine's
 * pending count to see that nothing is left behind.
 */
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class Routines : public testsupport::EngineTest {
 protected:
  Component* Host() { return GameObject::Create("host")->AddComponent<Component>(); }
};

TEST_F(Routines, TimeScaleZeroStopsGameTimeWaitsButNotRealTimeWaits) {
  bool game = false, real = false;
  Component* host = Host();
  // The lambda is a temporary that is gone after this statement while the coroutine lives on.
  // State is passed as a parameter, which the coroutine frame keeps; a capture would dangle at the
  // first resume.
  host->StartRoutine([](bool& done) -> Routine {
    co_await Wait(1.0);
    done = true;
  }(game));
  host->StartRoutine([](bool& done) -> Routine {
    co_await WaitRealtime(1.0);
    done = true;
  }(real));
  Time::timeScale(0);
  Seconds(2);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  EXPECT_FLOAT_EQ(Time::time(), 0);
  Time::timeScale(1);
  // A little over the full second, because none of the two paused seconds counted towards the
  // wait.
  Seconds(1.05);
  EXPECT_TRUE(game);
}

TEST_F(Routines, WaitResumesAtTheFirstFrameItIsDue) {
  double resumedAt = -1;
  Host()->StartRoutine([](double& at) -> Routine {
    co_await Wait(0.5);
    at = Time::timeAsDouble();
  }(resumedAt));
  Seconds(1);
  // The wait may end up to one 1/60 s frame late, but not early; the small terms absorb rounding
  // in the summed time.
  EXPECT_NEAR(resumedAt, 0.5, 1.0 / 60 + 1e-6);
  EXPECT_GE(resumedAt + 1e-5, 0.5);
}

TEST_F(Routines, ChildrenRunInlineAndParentsResumeAfterThem) {
  std::vector<int> order;
  // Logs id on entry and -id on completion, so the order list shows where each child was
  // suspended.
  auto child = [](std::vector<int>& o, int id, bool waits) -> Routine {
    o.push_back(id);
    if (waits) co_await NextFrame();
    o.push_back(-id);
  };
  Host()->StartRoutine([](std::vector<int>& o, auto child) -> Routine {
    co_await child(o, 1, false);
    co_await child(o, 2, true);
    o.push_back(99);
  }(order, child));
  // Before any frame, child 1 has finished and child 2 has stopped at its wait, so -2 and 99 are
  // still to come.
  EXPECT_EQ(order, (std::vector<int>{1, -1, 2}));
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, -1, 2, -2, 99}));
}

// 100,000 children that finish at once must not grow the stack (symmetric transfer is
// not a tail call at -O0 or under the address sanitizer).
TEST_F(Routines, LongChainsOfFinishedChildrenDoNotOverflowTheStack) {
  long count = 0;
  auto leaf = [](long& c) -> Routine {
    ++c;
    co_return;
  };
  Host()->StartRoutine([](long& c, auto leaf) -> Routine {
    for (int i = 0; i < 100000; ++i)
      co_await leaf(c);
  }(count, leaf));
  // Checked without running a frame: all the children finish inside StartRoutine.
  EXPECT_EQ(count, 100000);
  EXPECT_EQ(engine_.pendingRoutineCount(), 0u);
}

TEST_F(Routines, StoppedRoutinesAreNeverResumed) {
  int ticks = 0;
  Component* host = Host();
  RoutineHandle h = host->StartRoutine([](int& t) -> Routine {
    while (true) {
      co_await NextFrame();
      ++t;
    }
  }(ticks));
  Frames(3);
  EXPECT_EQ(ticks, 3);
  host->StopRoutine(h);
  Frames(3);
  EXPECT_EQ(ticks, 3);
}

TEST_F(Routines, ARoutineThatDeactivatesItsObjectStopsAtItsNextWait) {
  int after = 0;
  Component* host = Host();
  host->StartRoutine([](Component* self, int& a) -> Routine {
    co_await NextFrame();
    self->gameObject()->SetActive(false);
    ++a;  // the current step still finishes
    co_await NextFrame();
    ++a;
  }(host, after));
  Frames(5);
  EXPECT_EQ(after, 1);
  // The routine is dropped when its object goes inactive, not left parked.
  EXPECT_EQ(engine_.pendingRoutineCount(), 0u);
}

TEST_F(Routines, UntilAndFixedStep) {
  bool flag = false, reached = false;
  int fixed = 0;
  Component* host = Host();
  host->StartRoutine([](bool& f, bool& r) -> Routine {
    co_await Until([&f] { return f; });
    r = true;
  }(flag, reached));
  host->StartRoutine([](int& n) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await FixedStep();
      ++n;
    }
  }(fixed));
  // Each 0.02 s frame brings one fixed step, so two frames give a count of 2. The third step ends
  // the loop, and the fourth frame adds nothing.
  Frames(2, 0.02);
  EXPECT_FALSE(reached);
  EXPECT_EQ(fixed, 2);
  flag = true;
  Frames(2, 0.02);
  EXPECT_TRUE(reached);
  EXPECT_EQ(fixed, 3);
}

TEST_F(Routines, ExceptionsStopOnlyTheirRoutine) {
  bool parentGoesOn = false;
  auto thrower = []() -> Routine {
    throw std::runtime_error("boom");
    // Not reached, but it makes the lambda a coroutine. Without it the throw would come from a
    // plain call in the parent's body and would stop the parent.
    co_return;
  };
  Host()->StartRoutine([](bool& p, auto t) -> Routine {
    co_await t();
    p = true;
  }(parentGoesOn, thrower));
  EXPECT_TRUE(parentGoesOn);
  auto logs = LogTexts();
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs.back().find("boom"), std::string::npos);
}

TEST_F(Routines, TimeCapsLongFramesAndScalesDelta) {
  Time::timeScale(0.5f);
  Frames(1, 2.0);  // a stall
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
  // The cap comes before the scale: the game sees the maximum step times 0.5, while the unscaled
  // and real-time clocks take the full 2 s.
  EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime() * 0.5f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 2.0f);
}

}  // namespace
