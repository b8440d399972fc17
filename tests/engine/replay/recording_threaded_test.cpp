// A live session (the window's way: wall-clock steps, work taken from other threads whenever
// it happens to arrive) recorded and replayed: the replay puts every step, input event and
// completion back in the frame it had, however the threads and the clock behave this time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/replay/recording.h"
#include "engine/time.h"
#include "engine/wallclock.h"
#include "engine/worker/deliveries.h"
#include "engine/worker/worker_thread.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

struct Seen {
  std::vector<std::pair<int, uint64_t>> completions;  // id, frame it ran in
  std::vector<std::string> frames;                    // per frame: time step, input, settings
  bool operator==(const Seen&) const = default;
};

// 40 frames of uneven steps; a finger and keys fed between frames; 20 completions on two
// workers that take random real time and are not waited for (live); the offline switch and
// the wall clock changed halfway, as a script or a platform notification would.
Seen Play(unsigned timingSeed, const std::string& record, std::shared_ptr<RecordedSession> replay) {
  Log::SetEcho(false);
  Engine engine;
  Deliveries::SetRepeatable(false);
  if (!record.empty()) {
    std::string why;
    EXPECT_TRUE(Recording::StartRecording(record, json::Object{}, why)) << why;
  }
  if (replay) Recording::StartReplay(replay);
  WallClock::Set("2026-03-01T10:00:00");
  Seen seen;
  std::mt19937 timing(timingSeed);
  {
    std::vector<std::unique_ptr<WorkerThread>> workers;
    for (int w = 0; w < 2; ++w)
      workers.push_back(std::make_unique<WorkerThread>("replay-worker"));
    for (int frame = 0; frame < 40; ++frame) {
      if (frame < 20) {
        int id = frame;
        auto delivery = Deliveries::Announce<int>(
            0.01 * (id % 4),
            [&seen](int v) {
              seen.completions.push_back({v, Time::frameCount()});
            },
            [] { ADD_FAILURE() << "lost"; });
        int sleepUs = static_cast<int>(timing() % 6000);
        workers[static_cast<size_t>(id % 2)]->Post([delivery, id, sleepUs](std::stop_token) mutable {
          std::this_thread::sleep_for(std::chrono::microseconds(sleepUs));
          delivery.Deliver(id);
        });
      }
      // Live input differs between runs; a replay takes the recorded one.
      float x = static_cast<float>(timing() % 500);
      if (frame == 3) Input::FeedTouch(0, {x, 100}, TouchPhase::kBegan);
      if (frame == 5) Input::FeedTouch(0, {x, 200}, TouchPhase::kMoved);
      if (frame == 7) Input::FeedTouch(0, {x, 200}, TouchPhase::kEnded);
      if (frame == 9 + static_cast<int>(timing() % 3)) Input::FeedKey(KeyCode::kSpace, true);
      if (frame == 15) Input::FeedKey(KeyCode::kSpace, false);
      if (frame == 20) Application::SetOffline(true);
      if (frame == 21) WallClock::Set("2026-03-02");
      double dt = 0.005 + 0.001 * static_cast<double>(timing() % 30);
      engine.Frame(dt);
      std::string line =
          std::to_string(Time::unscaledDeltaTime()) + " " + std::to_string(Input::touchCount());
      if (Input::touchCount() > 0)
        line += " " + std::to_string(Input::GetTouch(0).position.x) + "," +
                std::to_string(static_cast<int>(Input::GetTouch(0).phase));
      line += Input::GetKey(KeyCode::kSpace) ? " space" : "";
      line += Application::offline() ? " offline" : "";
      line += " " + WallClock::Now().ToIso();
      seen.frames.push_back(line);
      std::this_thread::sleep_for(std::chrono::microseconds(timing() % 3000));
    }
    // Work still in flight is given up with the engine; give the workers their time.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    for (int i = 0; i < 3; ++i)
      engine.Frame(0.01);
    Recording::Finish();
    EXPECT_EQ(Recording::divergence(), "");
  }
  return seen;
}

TEST(RecordingThreaded, ALiveSessionReplaysFrameForFrameWhateverTheTiming) {
  testsupport::TempDir dir("record");
  std::string file = dir.str() + "/session.jsonl";
  Seen recorded = Play(1, file, nullptr);
  ASSERT_EQ(recorded.completions.size(), 20u);

  auto session = std::make_shared<RecordedSession>();
  std::string why;
  ASSERT_TRUE(RecordedSession::Load(file, *session, why)) << why;
  EXPECT_EQ(session->frames.size(), 43u);
  for (unsigned seed : {2u, 3u}) {
    // A fresh copy each time: a replay uses up its recorded settings.
    auto copy = std::make_shared<RecordedSession>(*session);
    EXPECT_EQ(Play(seed, "", copy), recorded) << "timing seed " << seed;
  }
}

}  // namespace
