// The scene's sound: effects as overlapping one-shots, menu and gameplay music, the truck's
// radio, through the mixer's "sounds" and "music" groups ("SoundVol" and "MusicVol").
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  static engine::Handle<SoundManager> instance;

  // Scene data: the groups and the clips.
  std::string sounds = "sounds", music = "music";
  std::string ClickSound = "ClickSound", NextClickSound = "NextClickSound", SuccessSound = "SuccessSound",
              FailedSound = "FailedSound", starsSound = "starsSound", JointSound = "JointSound",
              CoinsCollectSound = "CoinsCollectSound", CoinsPackTriggerSound = "CoinsPackTriggerSound",
              CheckPointSound = "CheckPointSound", Horn = "Horn", TruckDamagedSound = "TruckDamagedSound",
              LetsStartSound = "LetsStartSound", TurnLeftSound = "TurnLeftSound",
              TurnRightSound = "TurnRightSound", typingsound = "typingsound",
              LevelSelectionSound = "LevelSelectionSound", GameStartSound = "GameStartSound",
              TruckSelectionSound = "TruckSelectionSound", AnimationMoveSound = "AnimationMoveSound",
              AnimationMoveProSound = "AnimationMoveProSound", PopupSound = "PopupSound",
              GlassSound = "GlassSound", beCarefulSound = "beCarefulSound";
  std::vector<std::string> HitVoiceOver{"HitVoiceOver1", "HitVoiceOver2", "HitVoiceOver3", "HitVoiceOver4"};
  // The stations are entries 1 to 4.
  std::vector<std::string> RadioMusic{"Radio0", "Radio1", "Radio2", "Radio3", "Radio4"};
  // By weather: 0 sunny, 1 rainy, 2 foggy.
  std::vector<std::string> GamePlayMusicSeason{"GamePlayMusicSunny", "GamePlayMusicRainy",
                                               "GamePlayMusicFoggy"};
  std::string MenuMusic = "MenuMusic";
  bool isMainMenu = false;

  // Created 0.02 s after start; null before.
  engine::Handle<engine::AudioSource> MusicAudiosource, SoundsAudiosource, RadioAudiosource;

  static constexpr float kOn = -20, kOff = -80;
  // The stored levels in dB, through the persistent state (the store itself without one).
  static float StoredSound();
  static float StoredMusic();

  void PlayClickSound() { Effect(ClickSound); }
  void PlayNextClickSound() { Effect(NextClickSound); }
  void PlaySuccess() { Effect(SuccessSound); }
  void PlayFail() { Effect(FailedSound); }
  void PlayStarsSound() { Effect(starsSound); }
  void PlayJointSound() { Effect(JointSound); }
  void PlayCoinsCollectSound() { Effect(CoinsCollectSound); }
  void PlayCoinsPackTriggerSound() { Effect(CoinsPackTriggerSound); }
  void PlayCheckPointSound() { Effect(CheckPointSound); }
  void PlayHornSound() { Effect(Horn); }
  void PlayTruckDamgedSound() { Effect(TruckDamagedSound); }
  void LetsDriveStartSound() { Effect(LetsStartSound); }
  void PlayTurnLeftSound() { Effect(TurnLeftSound); }
  void PlayTurnRightSound() { Effect(TurnRightSound); }
  void PlayTypingSound() { Effect(typingsound); }
  void PlayLevelSelectionSound() { Effect(LevelSelectionSound); }
  void PlayStartGame() { Effect(GameStartSound); }
  void PlayTruckSelectionSound() { Effect(TruckSelectionSound); }
  void PlayAnimationMoveSound() { Effect(AnimationMoveSound); }
  void PlayAnimationMoveProSound() { Effect(AnimationMoveProSound); }
  void PlayPopupSound() { Effect(PopupSound); }
  void PlayGlassBrakeSound() { Effect(GlassSound); }
  void PlayBecarefullSound() { Effect(beCarefulSound); }
  // One of the hit voice-overs, chosen uniformly.
  void HitVoiceOverSound();

  void SetgameplayMusic(int index);
  void SetRadio(int index);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Effect(const std::string& clip);
  engine::Routine CreatePlayers();
};

// The current scene's click sound, when the scene has a sound manager (button handlers
// play it before anything else).
void PlayClickSound();
void PlayNextClickSound();

}  // namespace game
