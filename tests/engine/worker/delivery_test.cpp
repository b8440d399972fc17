// The delivery step driven from the main thread alone: order, timing and the guards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/worker/deliveries.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Every test here runs on one thread: it announces work through Expect, hands in values itself
// with Deliver, and steps the clock with Frames or Seconds. Values and losses go into the one
// list, runs, as name@frame, so a single comparison checks order, timing and which callback ran.
class DeliveryStep : public testsupport::EngineTest {
 protected:
  std::vector<std::string> runs;
  // Announces a completion and records, when it runs, its name and the frame.
  Delivery<std::string> Expect(double delay, std::string lostName = "lost") {
    // lostName is captured by copy because the callback runs in a later frame, after Expect has
    // returned.
    return Deliveries::Announce<std::string>(
        delay, [this](std::string s) { runs.push_back(s + "@" + std::to_string(Time::frameCount())); },
        [this, lostName] { runs.push_back(lostName + "@" + std::to_string(Time::frameCount())); });
  }
};

TEST_F(DeliveryStep, RunInOrderOfDueTimeWithTiesInAnnouncementOrder) {
  // Moves the clock to frame 1 first, so the due times count from 1/60 s and not from zero.
  Frames(1);
  auto a = Expect(0.5);
  auto b = Expect(0.2);
  auto c = Expect(0.2);
  auto d = Expect(0);
  // Produced in the opposite order: that must not matter.
  d.Deliver("d");
  c.Deliver("c");
  b.Deliver("b");
  a.Deliver("a");
  // At 60 frames a second 0.2 s is 12 frames and 0.5 s is 30, hence frames 1 + 12 = 13 and 1 + 30
  // = 31. The zero delay still moves on one frame.
  Seconds(1);
  // Announced in frame 1 at 1/60 s: due in frame 2 (0), 13 (0.2 s) and 31 (0.5 s).
  EXPECT_EQ(runs, (std::vector<std::string>{"d@2", "b@13", "c@13", "a@31"}));
  EXPECT_EQ(Deliveries::pendingCount(), 0u);
}

TEST_F(DeliveryStep, NeverRunInTheFrameThatAnnouncedThemAndRunBeforeLateUpdate) {
  struct Probe : Component {
    std::vector<std::string>* log = nullptr;
    void Update() override {
      log->push_back("update");
      if (Time::frameCount() == 2) {
        // The value is ready at once, yet frame 2 logs just "update" and "late"; "delivered"
        // appears in frame 3, between its Update and LateUpdate.
        Deliveries::Announce<int>(0, [this](int) { log->push_back("delivered"); }, {}).Deliver(1);
      }
    }
    void LateUpdate() override { log->push_back("late"); }
  };
  std::vector<std::string> log;
  // log must be set before the first frame, because Update uses the pointer without a null check.
  GameObject::Create("probe")->AddComponent<Probe>()->log = &log;
  Frames(4);
  // Frame 2 announces, frame 3 delivers.
  EXPECT_EQ(log, (std::vector<std::string>{"update", "late", "update", "late", "update", "delivered", "late",
                                           "update", "late"}));
}

TEST_F(DeliveryStep, CountUnscaledTimeSoTheyGoOnAtTimeScaleZero) {
  Time::timeScale(0);
  auto d = Expect(0.5);
  d.Deliver("x");
  // 0.45 s is short of the 0.5 s delay; the further 0.1 s below passes it.
  Seconds(0.45);
  EXPECT_TRUE(runs.empty());
  Seconds(0.1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].substr(0, 2), "x@");
}

TEST_F(DeliveryStep, AWorkerThatNeverAnswersIsGivenUpAfterItsTimeLimit) {
  engine_.settings().Set("DeliveryTimeoutSeconds", 0.05);
  // The test keeps d alive and never delivers, so the work is not dropped and the time limit is
  // what ends the wait.
  auto d = Expect(0, "timed-out");
  Frames(1);
  EXPECT_EQ(runs, std::vector<std::string>{"timed-out@1"});
  EXPECT_TRUE(d.abandoned());
  // Once given up, a delivery refuses its value; the two frames below show that neither callback
  // runs afterwards.
  EXPECT_FALSE(d.Deliver("too late"));
  Frames(2);
  EXPECT_EQ(runs.size(), 1u);
  auto logs = LogTexts();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("gave no answer within 0.05 s"), std::string::npos) << logs[0];
}

TEST_F(DeliveryStep, AWorkerThatDropsItsWorkIsAFailureAtTheDueTimeWithoutWaiting) {
  {
    auto d = Expect(0.1, "dropped");
    auto copy = d;  // copies share the work: dropping one is not dropping it
  }
  // The delay of 0.1 s from frame 0 falls due in frame 6, so at frame 3 the loss is not reported
  // yet, though both handles are gone.
  Frames(3);
  EXPECT_TRUE(runs.empty());
  Seconds(0.1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], "dropped@6");
  auto logs = LogTexts();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("dropped by its worker"), std::string::npos);
}

TEST_F(DeliveryStep, LiveRunsDoNotWaitAndRunLateWorkWhenItArrives) {
  Deliveries::SetRepeatable(false);
  auto early = Expect(0);
  auto later = Expect(0.05);
  Frames(5);
  EXPECT_TRUE(runs.empty());
  // early was due first but has no value, and it does not hold later back: each runs in the frame
  // after its own value comes in, 6 and then 7.
  later.Deliver("later");
  Frames(1);
  early.Deliver("early");
  Frames(1);
  EXPECT_EQ(runs, (std::vector<std::string>{"later@6", "early@7"}));
}

TEST_F(DeliveryStep, ACompletionMayAnnounceMoreWork) {
  Deliveries::Announce<int>(0,
                            [this](int) {
                              runs.push_back("first@" + std::to_string(Time::frameCount()));
                              // Announced from inside the delivery step of frame 1, this waits for
                              // frame 2 even with no delay, so a chain of such work advances one
                              // link a frame.
                              Expect(0).Deliver("second");
                            },
                            {})
      .Deliver(0);
  Frames(3);
  EXPECT_EQ(runs, (std::vector<std::string>{"first@1", "second@2"}));
}

TEST(DeliveriesEngine, DestroyingTheEngineGivesUpWorkInFlightWithoutRunningIt) {
  Log::SetEcho(false);
  bool ran = false;
  // Declared outside the block so the handle outlives the engine and can still be asked about its
  // state.
  Delivery<int> pending;
  {
    Engine engine;
    pending = Deliveries::Announce<int>(
        10, [&](int) { ran = true; }, [&] { ran = true; });
    engine.Frame(1.0 / 60);
    ASSERT_FALSE(pending.abandoned());
  }
  EXPECT_TRUE(pending.abandoned());
  EXPECT_FALSE(pending.Deliver(3));
  EXPECT_FALSE(ran);
}

}  // namespace
