/*
 * Plays the scene's effects, music and radio through three audio sources made at run time. Start
 * applies the stored levels to the mixer and launches the routine that creates the sources; until
 * it has run, the play methods find null handles and do nothing. Effects share one source, while
 * music and radio each loop on their own.
 */
#include "game/state/SoundManager.h"

#include "engine/prefs/prefs.h"
#include "engine/random.h"
#include "game/state/DataManager.h"

namespace game {

engine::Handle<SoundManager> SoundManager::instance;

namespace {
float Stored(const char* key, float DataManager::*field) {
  // The member pointer lets one helper serve both levels. Without a live state the store is asked,
  // and a missing key gives 0.
  if (DataManager* dm = DataManager::Instance.get()) return dm->*field;
  return engine::PlayerPrefs::GetFloat(key, 0);
}
}  // namespace

float SoundManager::StoredSound() {
  return Stored("Sound", &DataManager::Sound);
}
float SoundManager::StoredMusic() {
  return Stored("Music", &DataManager::Music);
}

void PlayClickSound() {
  if (SoundManager::instance) SoundManager::instance->PlayClickSound();
}
void PlayNextClickSound() {
  if (SoundManager::instance) SoundManager::instance->PlayNextClickSound();
}

void SoundManager::Awake() {
  // The first manager stays: a second one destroys its own game object and returns before it can
  // take over the handle.
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
}

void SoundManager::OnDestroy() {
  // A duplicate rejected in Awake is destroyed too, and must not clear the first manager's handle.
  if (instance.get() == this) instance = nullptr;
}

void SoundManager::Start() {
  engine::AudioMixer::SetFloat("SoundVol", StoredSound());
  engine::AudioMixer::SetFloat("MusicVol", StoredMusic());
  StartRoutine(CreatePlayers());
}

engine::Routine SoundManager::CreatePlayers() {
  co_await engine::Wait(0.02);
  engine::AudioMixerGroup* effects = engine::AudioMixer::FindGroup(sounds);
  engine::AudioMixerGroup* tunes = engine::AudioMixer::FindGroup(music);
  auto make = [&](engine::AudioMixerGroup* group) {
    auto* source = gameObject()->AddComponent<engine::AudioSource>();
    source->playOnAwake(false);
    source->outputAudioMixerGroup(group);
    return source;
  };
  MusicAudiosource = make(tunes);
  SoundsAudiosource = make(effects);
  RadioAudiosource = make(tunes);
  if (isMainMenu) MusicAudiosource->clip(MenuMusic);
  MusicAudiosource->loop(true);
  MusicAudiosource->volume(1);
  // In gameplay the music has no clip until the weather picks one.
  if (!MusicAudiosource->clip().empty()) MusicAudiosource->Play();
}

void SoundManager::Effect(const std::string& clip) {
  if (SoundsAudiosource && !clip.empty()) SoundsAudiosource->PlayOneShot(clip);
}

void SoundManager::HitVoiceOverSound() {
  if (HitVoiceOver.empty()) return;
  // Range excludes its upper bound for ints, so four clips give 0 to 3.
  Effect(HitVoiceOver[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(HitVoiceOver.size())))]);
}

void SoundManager::SetgameplayMusic(int index) {
  // With three seasons, 0 to 2 pass; -1 or 3 leaves the current music playing.
  if (!MusicAudiosource || index < 0 || index >= static_cast<int>(GamePlayMusicSeason.size())) return;
  MusicAudiosource->clip(GamePlayMusicSeason[static_cast<size_t>(index)]);
  MusicAudiosource->loop(true);
  MusicAudiosource->Play();
}

void SoundManager::SetRadio(int index) {
  if (!RadioAudiosource || index < 0 || index >= static_cast<int>(RadioMusic.size())) return;
  RadioAudiosource->clip(RadioMusic[static_cast<size_t>(index)]);
  RadioAudiosource->loop(true);
  RadioAudiosource->Play();
}

}  // namespace game
