// What the window's mixer backend needs to hear from the engine's audio model: a restart
// names the voice it replaces (that one gets no stop), a loop switched off reaches the
// backend, and a voice says whether it plays through the listener's pause.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

struct Heard {
  std::vector<AudioVoiceInfo> plays, changes, stops;
};

class RecordingBackend : public NullAudioBackend {
 public:
  // Shared: the engine outlives the test body and its players still stop as it goes.
  explicit RecordingBackend(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}
  void OnPlay(const AudioVoiceInfo& v) override { heard_->plays.push_back(v); }
  void OnStop(const AudioVoiceInfo& v) override { heard_->stops.push_back(v); }
  void OnVoiceChanged(const AudioVoiceInfo& v) override { heard_->changes.push_back(v); }

 private:
  std::shared_ptr<Heard> heard_;
};

class MixerContract : public testsupport::EngineTest {};

TEST_F(MixerContract, RestartsLoopsAndListenerPauseReachTheBackend) {
  auto shared = std::make_shared<Heard>();
  const Heard& heard = *shared;
  Audio::SetBackend(std::make_unique<RecordingBackend>(shared));
  auto* source = GameObject::Create("Radio")->AddComponent<AudioSource>();
  source->playOnAwake(false);
  source->clip("Radio1");
  source->loop(true);
  source->ignoreListenerPause(true);
  Frames(1);
  source->Play();
  source->Play();
  ASSERT_EQ(heard.plays.size(), 2u);
  EXPECT_EQ(heard.plays[0].replaces, 0u);
  EXPECT_EQ(heard.plays[1].replaces, heard.plays[0].id);
  EXPECT_TRUE(heard.stops.empty());
  EXPECT_TRUE(heard.plays[1].ignoreListenerPause);

  source->loop(false);
  ASSERT_FALSE(heard.changes.empty());
  EXPECT_EQ(heard.changes.back().id, heard.plays[1].id);
  EXPECT_FALSE(heard.changes.back().loop);
}

}  // namespace
