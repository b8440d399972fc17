// Audio: a mixer with groups and exposed volume parameters (decibels), audio players
// (AudioSource components), the listener's global volume and pause, and a backend that
// makes the sound. Clips are names; content/clips.json lists them with their lengths (and
// lays out the mixer), so a headless run knows when a clip that does not loop has ended.
//
// Playback time runs on unscaled time (a paused game still plays its menu music), advanced
// at the start of each frame; AudioListener::pause holds every player that does not ignore it.
// Everything here is main-thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace engine {

class AudioMixerGroup {
 public:
  const std::string& name() const { return name_; }
  AudioMixerGroup* parent() const { return parent_; }
  // The group's own attenuation in decibels (0: unchanged).
  float volumeDb() const { return volumeDb_; }

 private:
  friend class AudioSystem;
  std::string name_;
  AudioMixerGroup* parent_ = nullptr;
  float volumeDb_ = 0;
};

struct AudioMixer {
  // The group named so, or null. "Master" always exists; the rest come from clips.json.
  static AudioMixerGroup* FindGroup(std::string_view name);
  static AudioMixerGroup* master();
  // Adds a group under `parent` (Master when null); an existing name returns that group.
  static AudioMixerGroup* AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
  // Makes `name` set the volume of `group` in decibels. Exposing a name again rebinds it.
  static void ExposeParameter(std::string name, AudioMixerGroup* group);
  // Sets / reads an exposed parameter in decibels (clamped to -80..20). An unknown name is
  // logged and gives false. Setting the same value again is harmless (and recorded again).
  static bool SetFloat(std::string_view name, float db);
  static bool GetFloat(std::string_view name, float& db);
  // The linear gain of a group through its parents (-20 dB: 0.1, -80 dB: 0.0001).
  static float GroupGain(const AudioMixerGroup* group);
};

struct AudioListener {
  // 0..1, over everything.
  static float volume();
  static void volume(float v);
  // Holds every player that does not ignore the listener's pause.
  static bool pause();
  static void pause(bool p);
};

struct AudioClips {
  // Length in seconds of a clip listed in clips.json; 1 s for a clip it does not list.
  static float Length(std::string_view clip);
  static bool IsKnown(std::string_view clip);
  // Sets a clip's length for this engine (tests, generated clips).
  static void SetLength(std::string clip, float seconds);
};

// An audio player. A clip played with Play is the player's own (Stop, Pause, loop and
// isPlaying refer to it); PlayOneShot plays extra clips over it that may overlap each other.
class AudioSource : public Component {
 public:
  const std::string& clip() const { return clip_; }
  // Changing the clip does not stop the one playing.
  void clip(std::string name) { clip_ = std::move(name); }
  bool loop() const { return loop_; }
  void loop(bool l);
  // 0..1 (clamped).
  float volume() const { return volume_; }
  void volume(float v);
  float pitch() const { return pitch_; }
  void pitch(float p);
  bool mute() const { return mute_; }
  void mute(bool m);
  // Plays the clip when the player becomes enabled (default on, as in a scene editor).
  bool playOnAwake() const { return playOnAwake_; }
  void playOnAwake(bool p) { playOnAwake_ = p; }
  bool ignoreListenerPause() const { return ignoreListenerPause_; }
  void ignoreListenerPause(bool i) { ignoreListenerPause_ = i; }
  // Null: straight to Master.
  AudioMixerGroup* outputAudioMixerGroup() const { return group_; }
  void outputAudioMixerGroup(AudioMixerGroup* g);

  // Starts the clip from the beginning (restarting it if it plays). Refused, with a warning,
  // while the player is disabled or has no clip.
  void Play();
  // Stops the clip and every one-shot of this player. Harmless when nothing plays.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once at volume x volumeScale, over whatever this player plays.
  void PlayOneShot(std::string clip, float volumeScale = 1);

  // The clip or a one-shot is playing (not paused, not ended).
  bool isPlaying() const;
  // Seconds into the clip (0 when it is not playing).
  float time() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  std::string clip_;
  bool loop_ = false;
  float volume_ = 1, pitch_ = 1;
  bool mute_ = false;
  bool playOnAwake_ = true;
  bool ignoreListenerPause_ = false;
  AudioMixerGroup* group_ = nullptr;
  uint64_t mainVoice_ = 0;
};

// What the backend hears about a playing clip.
struct AudioVoiceInfo {
  uint64_t id = 0;
  std::string clip;
  std::string group;          // the output group's name
  float volume = 1;           // the player's volume (x the one-shot's scale)
  float effectiveVolume = 1;  // x mute x the groups' gains x the listener volume
  float pitch = 1;
  bool loop = false;
  bool oneShot = false;
  bool ignoreListenerPause = false;  // plays on while AudioListener::pause holds the rest
  // On play: the voice of the same player this one restarts over (it gets no OnStop), or 0.
  uint64_t replaces = 0;
};

// Makes the sound. Calls come on the main thread as the game acts; a voice that ends by
// itself gets no call.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void OnPlay(const AudioVoiceInfo& voice) = 0;  // a clip or a one-shot starts
  virtual void OnStop(const AudioVoiceInfo& voice) = 0;  // stopped by the game
  virtual void OnPause(const AudioVoiceInfo& voice, bool paused) = 0;
  virtual void OnVoiceChanged(const AudioVoiceInfo& voice) = 0;  // volume, pitch or loop changed
  virtual void OnParam(const std::string& name, const std::string& group, float db) = 0;
  virtual void OnListener(float volume, bool paused) = 0;
};

// Plays nothing and records into the trace (kind "sound"): op "play" / "one-shot" with
// clip, group and value (the volume), "stop" with clip and group, "param" with name, group
// and value (dB; the listener's volume and pause as names "AudioListener.volume" and
// "AudioListener.pause"). A real backend derives from it to keep the trace.
class NullAudioBackend : public AudioBackend {
 public:
  void OnPlay(const AudioVoiceInfo& voice) override;
  void OnStop(const AudioVoiceInfo& voice) override;
  void OnPause(const AudioVoiceInfo&, bool) override {}
  void OnVoiceChanged(const AudioVoiceInfo&) override {}
  void OnParam(const std::string& name, const std::string& group, float db) override;
  void OnListener(float volume, bool paused) override;
};

struct Audio {
  // Replaces the current engine's backend (the null backend by default).
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  static AudioBackend& backend();
  // Voices playing now, one-shots included.
  static int playingVoiceCount();
};

}  // namespace engine
