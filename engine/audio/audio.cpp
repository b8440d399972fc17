/*
 * Tracks which clips are playing and reports each start, stop and change to a replaceable backend,
 * without producing samples itself. The mixer, listener and player calls are thin fronts over one
 * AudioSystem per engine, which owns the groups, clip lengths, voices and backend. Playing a clip
 * adds a voice; a volume, pitch or routing setter stores its value and then sends the affected
 * voices out again with recomputed levels. At the start of a frame OnInput advances the voices and
 * drops those that ended or whose player died, without telling the backend.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/file_read.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/trace.h"

namespace engine {

namespace {
constexpr float kMinDb = -80, kMaxDb = 20;
constexpr float kDefaultClipLength = 1;
// Positions are sums of float frame times, so sixty frames of 1/60 s may total slightly under 1;
// the tolerance still lets a 1 s clip end on the sixtieth.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

class AudioSystem : public EngineSystem {
 public:
  // The source pointer may be followed only while token->alive. An empty token marks the voice for
  // removal by the next erase_if, so loops can end voices without erasing mid-iteration.
  struct Voice {
    uint64_t id;
    AudioSource* source;
    std::shared_ptr<LifeToken> token;
    std::string clip;
    float length;
    double position = 0;
    float scale = 1;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
  };

  AudioSystem() : backend(std::make_unique<NullAudioBackend>()) {
    // Master is built by hand because Add would make the first group its own parent, and Gain
    // would then loop forever. It must exist before LoadContent, which hangs groups under it.
    groups.emplace_back();
    groups.back().name_ = "Master";
    LoadContent();
  }

  AudioMixerGroup* Find(std::string_view name) {
    for (auto& g : groups)
      if (g.name_ == name) return &g;
    return nullptr;
  }

  AudioMixerGroup* Add(std::string name, AudioMixerGroup* parent) {
    // An existing group comes back unchanged: a different parent passed here is ignored.
    if (AudioMixerGroup* g = Find(name)) return g;
    groups.emplace_back();
    groups.back().name_ = std::move(name);
    groups.back().parent_ = parent ? parent : &groups.front();
    return &groups.back();
  }

  AudioMixerGroup* Param(std::string_view name) {
    for (auto& [n, g] : params)
      if (n == name) return g;
    return nullptr;
  }

  void Expose(std::string name, AudioMixerGroup* group) {
    for (auto& [n, g] : params)
      if (n == name) {
        g = group;
        return;
      }
    params.emplace_back(std::move(name), group);
  }

  bool SetParam(std::string_view name, float db) {
    AudioMixerGroup* g = Param(name);
    if (!g) {
      Log::Warning("AudioMixer.SetFloat: no exposed parameter \"" + std::string(name) + "\"");
      return false;
    }
    // std::clamp lets NaN through, and it would spread to the gain of the groups below, so NaN
    // becomes 0 dB.
    g->volumeDb_ = std::isnan(db) ? 0 : std::clamp(db, kMinDb, kMaxDb);
    backend->OnParam(std::string(name), g->name_, g->volumeDb_);
    // Every live voice is sent again, since this group may be an ancestor of any voice's group.
    Changed(nullptr);
    return true;
  }

  // Decibels add along the parent chain where linear gains would multiply: a group at -20 under
  // Master at -20 sums to -40, and 10^(-40/20) is 0.01. A null group gives 0 dB, a gain of 1.
  static float Gain(const AudioMixerGroup* g) {
    float db = 0;
    for (; g; g = g->parent_)
      db += g->volumeDb_;
    return std::pow(10.0f, db / 20);
  }

  AudioVoiceInfo Info(const Voice& v) const {
    const AudioSource* s = v.source;
    AudioVoiceInfo info;
    info.id = v.id;
    info.clip = v.clip;
    info.group = s->group_ ? s->group_->name_ : "Master";
    info.volume = s->volume_ * v.scale;
    // Mute shows only here, while volume keeps its value. A one-shot of scale 0.8 on a player at
    // 0.5 has volume 0.4; through a total of -20 dB and a listener at 0.5 that becomes 0.02.
    info.effectiveVolume =
        s->mute_ ? 0 : info.volume * Gain(s->group_ ? s->group_ : &groups.front()) * listenerVolume;
    info.pitch = s->pitch_;
    info.loop = v.loop;
    info.oneShot = v.oneShot;
    info.ignoreListenerPause = s->ignoreListenerPause_;
    return info;
  }

  uint64_t Start(AudioSource* s, std::string clip, float scale, bool oneShot, uint64_t replaces = 0) {
    // Ids count up from 1, so 0 is free to mean no voice in mainVoice_ and replaces.
    Voice v{nextVoice++, s, s->lifeToken(), std::move(clip), 0};
    // Looked up through v.clip because clip has just been moved from. The length is fixed here, so
    // a later SetLength affects only voices started after it.
    v.length = Length(v.clip);
    v.scale = scale;
    v.loop = !oneShot && s->loop_;
    v.oneShot = oneShot;
    voices.push_back(v);
    AudioVoiceInfo info = Info(voices.back());
    info.replaces = replaces;
    backend->OnPlay(info);
    return v.id;
  }

  // Stops every voice of a player; true when any was playing.
  bool StopAll(AudioSource* s, bool tell) {
    // With tell false the voices vanish without OnStop, as when the player is destroyed.
    bool any = false;
    for (auto& v : voices)
      if (v.source == s && v.token) {
        any = true;
        if (tell) backend->OnStop(Info(v));
        v.token.reset();
      }
    std::erase_if(voices, [](const Voice& v) { return !v.token; });
    s->mainVoice_ = 0;
    return any;
  }

  void Changed(const AudioSource* only) {
    // The alive check must come before Info, which reads through the source pointer.
    for (auto& v : voices)
      if (v.token && v.token->alive && (!only || v.source == only)) backend->OnVoiceChanged(Info(v));
  }

  float Length(std::string_view clip) const {
    auto it = lengths.find(std::string(clip));
    return it == lengths.end() ? kDefaultClipLength : it->second;
  }

  // Playback advances at the start of each frame by the frame's unscaled time.
  void OnInput() override {
    if (voices.empty()) return;
    float dt = Engine::Current()->clock().unscaledDeltaTime;
    for (auto& v : voices) {
      if (!v.token || !v.token->alive) {
        v.token.reset();
        continue;
      }
      // A held voice keeps its position, and the two pauses are independent: releasing the
      // listener does not resume a voice its player paused.
      if (v.paused || (listenerPause && !v.source->ignoreListenerPause_)) continue;
      // At pitch 2 a 1 s clip ends after 0.5 s. A negative pitch still moves the position forward,
      // and at pitch 0 the clip does not end.
      v.position += static_cast<double>(dt) * std::fabs(v.source->pitch_);
      if (v.position + kTimeEpsilon < v.length) continue;
      // The overshoot carries into the next round: a 2 s loop reaching 2.03 goes on from 0.03. The
      // length check keeps fmod from dividing by zero.
      if (v.loop && v.length > 0) {
        v.position = std::fmod(v.position, static_cast<double>(v.length));
      } else {
        // Only the main voice clears this id; a one-shot that ends leaves the player's own clip in
        // place.
        if (v.source->mainVoice_ == v.id) v.source->mainVoice_ = 0;
        v.token.reset();
      }
    }
    std::erase_if(voices, [](const Voice& v) { return !v.token; });
  }

  std::deque<AudioMixerGroup> groups;  // a deque keeps group pointers valid as groups are added
  std::vector<std::pair<std::string, AudioMixerGroup*>> params;
  std::unordered_map<std::string, float> lengths;
  std::vector<Voice> voices;
  uint64_t nextVoice = 1;
  float listenerVolume = 1;
  bool listenerPause = false;
  std::unique_ptr<AudioBackend> backend;

 private:
  // The clip list and the mixer layout; a missing or broken file leaves Master alone.
  void LoadContent() {
    std::string text, why;
    std::string path = ContentPath("clips.json");
    if (!ReadLocalFile(path, FileKind::kContent, text, &why)) {
      Log::Warning("Audio: " + why + "; the game plays without its clip list");
      return;
    }
    json::ParseResult r = json::Parse(text);
    if (!r.ok || !r.value.isObject()) {
      Log::Warning("Audio: " + path + " is not a JSON object: " + r.error);
      return;
    }
    // Entries that are not positive numbers are skipped, so those clips fall back to the default
    // length.
    for (const auto& [name, seconds] : r.value["clips"].asObject())
      if (seconds.isNumber() && seconds.asDouble() > 0)
        lengths[name] = static_cast<float>(seconds.asDouble());
    for (const json::Value& g : r.value["mixer"]["groups"].asArray()) {
      std::string name = g["name"].asString("");
      if (name.empty()) continue;
      // Groups are added in file order, so a parent listed later is not found yet, and Add then
      // puts the group under Master.
      AudioMixerGroup* parent = Find(g["parent"].asString("Master"));
      // An entry named Master returns the existing root, which lets the file set its volume or
      // expose it.
      AudioMixerGroup* group = Add(name, parent);
      if (const json::Value* v = g.Find("volume"); v && v->isNumber())
        group->volumeDb_ = std::clamp(static_cast<float>(v->asDouble()), kMinDb, kMaxDb);
      std::string param = g["parameter"].asString("");
      if (!param.empty()) Expose(param, group);
    }
  }
};

namespace {
AudioSystem& Sys() {
  return Engine::Current()->System<AudioSystem>();
}
// Null while no audio has been touched in this engine (nothing can be playing then).
AudioSystem* Existing() {
  // Used where having no voices makes the call trivial, so adjusting a player does not start the
  // audio system and load its content.
  return Engine::Current() ? Engine::Current()->FindSystem<AudioSystem>() : nullptr;
}

void RecordSound(json::Object fields) {
  if (Engine* e = Engine::Current()) e->trace().Record("sound", std::move(fields));
}
}  // namespace

// ---- mixer, listener, clips ---------------------------------------------------------

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) {
  return Sys().Find(name);
}
AudioMixerGroup* AudioMixer::master() {
  return &Sys().groups.front();
}
AudioMixerGroup* AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
  return Sys().Add(std::move(name), parent);
}
void AudioMixer::ExposeParameter(std::string name, AudioMixerGroup* group) {
  if (group) Sys().Expose(std::move(name), group);
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
  return Sys().SetParam(name, db);
}

bool AudioMixer::GetFloat(std::string_view name, float& db) {
  AudioMixerGroup* g = Sys().Param(name);
  if (!g) return false;
  db = g->volumeDb();
  return true;
}

float AudioMixer::GroupGain(const AudioMixerGroup* group) {
  return AudioSystem::Gain(group);
}

float AudioListener::volume() {
  return Sys().listenerVolume;
}
void AudioListener::volume(float v) {
  AudioSystem& s = Sys();
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == s.listenerVolume) return;
  s.listenerVolume = v;
  s.backend->OnListener(s.listenerVolume, s.listenerPause);
  // The listener volume is part of effectiveVolume, so the voices are sent again; a pause changes
  // nothing in Info and needs only OnListener.
  s.Changed(nullptr);
}
bool AudioListener::pause() {
  return Sys().listenerPause;
}
void AudioListener::pause(bool p) {
  AudioSystem& s = Sys();
  if (p == s.listenerPause) return;
  s.listenerPause = p;
  s.backend->OnListener(s.listenerVolume, s.listenerPause);
}

float AudioClips::Length(std::string_view clip) {
  return Sys().Length(clip);
}
bool AudioClips::IsKnown(std::string_view clip) {
  return Sys().lengths.count(std::string(clip)) > 0;
}
void AudioClips::SetLength(std::string clip, float seconds) {
  // Zero, negative and NaN lengths are ignored, leaving the earlier length in force.
  if (seconds > 0) Sys().lengths[std::move(clip)] = seconds;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // Null is ignored so that the backend pointer stays valid to call. Voices already playing are
  // not announced to the new backend.
  if (backend) Sys().backend = std::move(backend);
}
AudioBackend& Audio::backend() {
  return *Sys().backend;
}
int Audio::playingVoiceCount() {
  AudioSystem* s = Existing();
  // Paused voices count too, and a destroyed player's voice may count until OnInput sweeps it.
  return s ? static_cast<int>(s->voices.size()) : 0;
}

// ---- AudioSource --------------------------------------------------------------------

void AudioSource::loop(bool l) {
  loop_ = l;
  // Only the main voice follows the flag; one-shots do not loop. Turning it off lets the current
  // round play to its end.
  if (AudioSystem* s = Existing())
    for (auto& v : s->voices)
      if (v.id == mainVoice_) v.loop = l;
  if (AudioSystem* s = Existing()) s->Changed(this);
}
void AudioSource::volume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (AudioSystem* s = Existing()) s->Changed(this);
}
void AudioSource::pitch(float p) {
  pitch_ = p;
  if (AudioSystem* s = Existing()) s->Changed(this);
}
void AudioSource::mute(bool m) {
  mute_ = m;
  if (AudioSystem* s = Existing()) s->Changed(this);
}
void AudioSource::outputAudioMixerGroup(AudioMixerGroup* g) {
  group_ = g;
  if (AudioSystem* s = Existing()) s->Changed(this);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on \"" + name() + "\" cannot play while it is disabled");
    return;
  }
  if (clip_.empty()) {
    Log::Warning("AudioSource on \"" + name() + "\" has no clip to play");
    return;
  }
  AudioSystem& s = Sys();
  // A restart replaces the clip; the one-shots go on.
  std::erase_if(s.voices, [this](const AudioSystem::Voice& v) { return v.id == mainVoice_; });
  // The old voice was erased without OnStop, so its id travels in replaces for the backend to end
  // it. It is 0 when nothing was playing.
  uint64_t replaced = mainVoice_;
  mainVoice_ = s.Start(this, clip_, 1, false, replaced);
}

void AudioSource::Stop() {
  if (AudioSystem* s = Existing()) s->StopAll(this, true);
}

void AudioSource::Pause() {
  // Holds the one-shots as well as the clip. Voices already paused are skipped, so the backend
  // hears of each pause once.
  if (AudioSystem* s = Existing())
    for (auto& v : s->voices)
      if (v.source == this && !v.paused) {
        v.paused = true;
        s->backend->OnPause(s->Info(v), true);
      }
}

void AudioSource::UnPause() {
  if (AudioSystem* s = Existing())
    for (auto& v : s->voices)
      if (v.source == this && v.paused) {
        v.paused = false;
        s->backend->OnPause(s->Info(v), false);
      }
}

void AudioSource::PlayOneShot(std::string clip, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on \"" + name() + "\" cannot play while it is disabled");
    return;
  }
  if (clip.empty()) {
    Log::Warning("AudioSource.PlayOneShot on \"" + name() + "\" was given no clip");
    return;
  }
  // The scale has no upper limit, so a one-shot can be louder than its player's volume.
  Sys().Start(this, std::move(clip), std::max(0.0f, volumeScale), true);
}

bool AudioSource::isPlaying() const {
  // Only the player's own pause counts: a voice held by the listener's pause still reads as
  // playing.
  if (AudioSystem* s = Existing())
    for (auto& v : s->voices)
      if (v.source == this && v.token && !v.paused) return true;
  return false;
}

float AudioSource::time() const {
  if (AudioSystem* s = Existing())
    for (auto& v : s->voices)
      if (v.id == mainVoice_) return static_cast<float>(v.position);
  return 0;
}

void AudioSource::OnEnable() {
  // Runs on each enable, not just the first, so a player switched off and on starts its clip
  // again.
  if (playOnAwake_ && !clip_.empty()) Play();
}
void AudioSource::OnDisable() {
  Stop();
}
void AudioSource::OnDestroy() {
  if (AudioSystem* s = Existing()) s->StopAll(this, false);
}

// ---- NullAudioBackend ---------------------------------------------------------------

void NullAudioBackend::OnPlay(const AudioVoiceInfo& v) {
  RecordSound(
      {{"op", v.oneShot ? "one-shot" : "play"}, {"clip", v.clip}, {"group", v.group}, {"value", v.volume}});
}
void NullAudioBackend::OnStop(const AudioVoiceInfo& v) {
  RecordSound({{"op", "stop"}, {"clip", v.clip}, {"group", v.group}});
}
void NullAudioBackend::OnParam(const std::string& name, const std::string& group, float db) {
  RecordSound({{"op", "param"}, {"name", name}, {"group", group}, {"value", db}});
}
void NullAudioBackend::OnListener(float volume, bool paused) {
  // Both values are recorded whichever one changed, so a single listener change leaves two trace
  // entries.
  RecordSound({{"op", "param"}, {"name", "AudioListener.volume"}, {"value", volume}});
  RecordSound({{"op", "param"}, {"name", "AudioListener.pause"}, {"value", paused}});
}

}  // namespace engine
