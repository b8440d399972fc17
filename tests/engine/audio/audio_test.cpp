#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/text.h"
#include "engine/time.h"
#include "engine/trace.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    engine.trace().KeepInMemory(true);
    GameObject* go = GameObject::Create("SoundManager");
    effects = go->AddComponent<AudioSource>();
    effects->outputAudioMixerGroup(AudioMixer::FindGroup("sounds"));
    music = go->AddComponent<AudioSource>();
    music->outputAudioMixerGroup(AudioMixer::FindGroup("music"));
  }
  void Run(double seconds) {
    for (long i = 0, n = static_cast<long>(seconds / kFrame + 0.5); i < n; ++i)
      engine.Frame(kFrame);
  }
  std::vector<std::string> Sounds() const {
    std::vector<std::string> out;
    for (const auto& r : engine.trace().Select("sound")) {
      std::string line = r["op"].asString();
      for (const char* f : {"clip", "name", "group"})
        if (!r[f].asString().empty()) line += " " + r[f].asString();
      if (r["value"].isNumber()) line += " " + FloatToText(static_cast<float>(r["value"].asDouble()));
      out.push_back(line);
    }
    return out;
  }

  Engine engine;
  AudioSource* effects = nullptr;
  AudioSource* music = nullptr;
};

TEST_F(AudioTest, TheNullBackendRecordsOverlappingOneShotsAndMixerChanges) {
  ASSERT_TRUE(AudioMixer::FindGroup("sounds"));  // laid out by content/clips.json
  EXPECT_TRUE(AudioMixer::SetFloat("SoundVol", -20));
  EXPECT_TRUE(AudioMixer::SetFloat("MusicVol", -80));
  EXPECT_FALSE(AudioMixer::SetFloat("NoSuchVol", 0));
  effects->PlayOneShot("ClickSound");
  effects->PlayOneShot("ClickSound");  // overlaps the first
  effects->PlayOneShot("Horn", 0.5f);
  EXPECT_EQ(Audio::playingVoiceCount(), 3);
  music->clip("MenuMusic");
  music->loop(true);
  music->Play();
  music->Stop();
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"param SoundVol sounds -20", "param MusicVol music -80",
                                                "one-shot ClickSound sounds 1",
                                                "one-shot ClickSound sounds 1", "one-shot Horn sounds 0.5",
                                                "play MenuMusic music 1", "stop MenuMusic music"}));
  float db = 0;
  EXPECT_TRUE(AudioMixer::GetFloat("MusicVol", db));
  EXPECT_EQ(db, -80);
  EXPECT_NEAR(AudioMixer::GroupGain(AudioMixer::FindGroup("sounds")), 0.1f, 1e-6f);
}

TEST_F(AudioTest, ClipsEndAfterTheirListedLengthUnlessTheyLoop) {
  effects->PlayOneShot("ClickSound");  // 0.2 s in clips.json
  music->clip("NotListed");            // 1 s by default
  music->Play();
  EXPECT_TRUE(effects->isPlaying());
  Run(0.25);
  EXPECT_FALSE(effects->isPlaying());
  EXPECT_TRUE(music->isPlaying());
  Run(0.75);
  EXPECT_FALSE(music->isPlaying());

  music->loop(true);
  music->Play();
  Run(2.5);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->time(), 0.5f, 1e-3f);
}

TEST_F(AudioTest, PlaybackFollowsRealTimeAndTheListenerPause) {
  music->clip("NotListed");
  music->Play();
  Time::timeScale(0);  // a paused game still plays its sounds
  Run(0.5);
  EXPECT_NEAR(music->time(), 0.5f, 1e-3f);
  AudioListener::pause(true);
  Run(2);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->time(), 0.5f, 1e-3f);
  AudioListener::pause(false);
  Run(0.6);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, ADisabledPlayerStopsAndRefusesToPlay) {
  music->clip("MenuMusic");
  music->Play();
  effects->PlayOneShot("Horn");
  music->gameObject()->SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FALSE(effects->isPlaying());
  music->Play();
  EXPECT_EQ(Audio::playingVoiceCount(), 0);
}

}  // namespace
}  // namespace engine
