#include "app/desktop_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/audio_synth.h"
#include "engine/audio/audio.h"
#include "engine/dynamic_library.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace app {

namespace {

constexpr int kRate = 22050;
constexpr int kChannels = 32;
// Pitch is played by resampling the clip; one buffer per twentieth of pitch, 0.25..3.
constexpr int kPitchSteps = 20, kLowestStep = 5, kHighestStep = 60;

int PitchStep(float pitch) {
  return std::clamp(static_cast<int>(std::lround(std::fabs(pitch) * kPitchSteps)), kLowestStep, kHighestStep);
}

// SDL_mixer, opened when the device is: with its codecs it is a fifth of the libraries the
// binary would otherwise load at every start, headless runs and subcommands included.
// clang-format off
#define FUELRUN_MIXER_FUNCTIONS(X) \
  X(AllocateChannels) \
  X(CloseAudio) \
  X(FreeChunk) \
  X(HaltChannel) \
  X(OpenAudioDevice) \
  X(Pause) \
  X(PlayChannelTimed) \
  X(Playing) \
  X(QuickLoad_RAW) \
  X(Resume) \
  X(Volume)
// clang-format on
struct MixerLibrary {
  engine::DynamicLibrary library{"libSDL2_mixer-2.0.so.0"};
#define FUELRUN_DECLARE(name) decltype(&Mix_##name) name = nullptr;
  FUELRUN_MIXER_FUNCTIONS(FUELRUN_DECLARE)
#undef FUELRUN_DECLARE
  MixerLibrary() {
#define FUELRUN_BIND(name) library.Bind(name, "Mix_" #name);
    FUELRUN_MIXER_FUNCTIONS(FUELRUN_BIND)
#undef FUELRUN_BIND
  }
};
#undef FUELRUN_MIXER_FUNCTIONS

// Only called once the device opened, which needs the library usable.
const MixerLibrary& Mixer() {
  static const MixerLibrary mixer;
  return mixer;
}

// The clip's sound at one pitch, in the device's format (16-bit stereo).
struct Chunk {
  std::vector<int16_t> pcm;
  Mix_Chunk* chunk = nullptr;
  ~Chunk() {
    if (chunk) Mixer().FreeChunk(chunk);  // does not free pcm: it was loaded as raw memory
  }
};

struct Clip {
  SynthClip sound;
  float seconds = 1;  // as the game counts it
  std::map<int, std::unique_ptr<Chunk>> byPitch;

  Mix_Chunk* At(int step) {
    auto& slot = byPitch[step];
    if (!slot) {
      slot = std::make_unique<Chunk>();
      const std::vector<float>& s = sound.samples;
      double rate = static_cast<double>(step) / kPitchSteps;
      size_t frames = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(s.size()) / rate));
      slot->pcm.resize(frames * 2);
      for (size_t i = 0; i < frames; ++i) {
        double at = static_cast<double>(i) * rate;
        size_t a = static_cast<size_t>(at);
        size_t b = a + 1;
        if (b >= s.size()) b = sound.seamless ? b % s.size() : s.size() - 1;
        a = std::min(a, s.size() - 1);
        double f = at - std::floor(at);
        double v = s[a] * (1 - f) + s[b] * f;
        auto sample = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
        slot->pcm[2 * i] = slot->pcm[2 * i + 1] = sample;
      }
      slot->chunk = Mixer().QuickLoad_RAW(reinterpret_cast<Uint8*>(slot->pcm.data()),
                                          static_cast<Uint32>(slot->pcm.size() * sizeof(int16_t)));
    }
    return slot->chunk;
  }
};

// ALSA writes its own complaints to standard error when it finds no sound card (eight lines
// on a machine without one), although SDL reports the failure itself. SDL loads libasound
// at run time, so we load the same library first and hand it a handler that drops them;
// where there is no libasound there is nothing to silence.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  static engine::DynamicLibrary alsa("libasound.so.2");
  static const bool done = [] {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    int (*set)(Handler) = nullptr;
    alsa.Bind(set, "snd_lib_error_set_handler");
    if (set) set(DropAlsaMessage);
    return true;  // the library stays loaded, so the handler stays in place
  }();
  (void)done;
}

// Owns the open device; closed after the backend (and every chunk) is gone.
class MixerDevice {
 public:
  bool Open(std::string& why) {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
      return false;
    }
    subsystem_ = true;
    if (!Mixer().library.usable()) {
      why = Mixer().library.error();
      return false;
    }
    if (Mixer().OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
      why = Mix_GetError();
      return false;
    }
    open_ = true;
    Mixer().AllocateChannels(kChannels);
    return true;
  }
  ~MixerDevice() {
    if (open_) {
      Mixer().HaltChannel(-1);
      Mixer().CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  bool subsystem_ = false, open_ = false;
};

// Synthesising every clip takes tens of milliseconds, longer than the splash may wait for its
// first frame: a worker makes them in the background, in the order the list gives, and the
// main thread makes a clip itself only when it is played before the worker got to it.
class ClipMaker {
 public:
  explicit ClipMaker(std::vector<std::pair<std::string, float>> list) : list_(std::move(list)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~ClipMaker() {
    stop_.store(true, std::memory_order_relaxed);
    thread_.join();
  }
  // The sound of `name`: the worker's when it is done, else made here (the worker skips it).
  SynthClip Take(const std::string& name, float seconds) {
    {
      std::lock_guard lock(mutex_);
      if (auto it = done_.find(name); it != done_.end()) {
        SynthClip clip = std::move(it->second);
        done_.erase(it);
        return clip;
      }
      claimed_.insert(name);  // if the worker is making it right now, both make it; rare
    }
    return SynthesizeClip(name, seconds, kRate);
  }

 private:
  void Run() {
    for (const auto& [name, seconds] : list_) {
      if (stop_.load(std::memory_order_relaxed)) return;
      {
        std::lock_guard lock(mutex_);
        if (!claimed_.insert(name).second) continue;
      }
      SynthClip clip = SynthesizeClip(name, seconds, kRate);
      std::lock_guard lock(mutex_);
      done_.emplace(name, std::move(clip));
    }
  }

  const std::vector<std::pair<std::string, float>> list_;
  std::mutex mutex_;
  std::unordered_map<std::string, SynthClip> done_;
  std::unordered_set<std::string> claimed_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class MixerAudioBackend final : public engine::NullAudioBackend {
 public:
  explicit MixerAudioBackend(std::unique_ptr<MixerDevice> device) : device_(std::move(device)) {
    owner_.assign(kChannels, 0);
    std::string text;
    std::string path = engine::ContentPath("clips.json");
    std::vector<std::pair<std::string, float>> list;
    if (engine::ReadFile(path, text)) {
      engine::json::ParseResult r = engine::json::Parse(text);
      if (r.ok) {  // else the engine's audio model already warned about it
        for (const auto& [name, seconds] : r.value["clips"].asObject())
          if (seconds.isNumber()) list.emplace_back(name, static_cast<float>(seconds.asDouble()));
      }
    }
    maker_ = std::make_unique<ClipMaker>(std::move(list));
  }

  ~MixerAudioBackend() override {
    // Nothing may play from a chunk once it is freed.
    Mixer().HaltChannel(-1);
    maker_.reset();
    clips_.clear();
  }

  void OnPlay(const engine::AudioVoiceInfo& v) override {
    NullAudioBackend::OnPlay(v);
    if (v.replaces) Halt(v.replaces);
    Prune();
    Start(v, 0);
  }

  void OnStop(const engine::AudioVoiceInfo& v) override {
    NullAudioBackend::OnStop(v);
    Halt(v.id);
    voices_.erase(v.id);
  }

  void OnPause(const engine::AudioVoiceInfo& v, bool paused) override {
    NullAudioBackend::OnPause(v, paused);
    auto it = voices_.find(v.id);
    if (it == voices_.end()) return;
    it->second.paused = paused;
    Apply(v.id, it->second);
  }

  void OnVoiceChanged(const engine::AudioVoiceInfo& v) override {
    NullAudioBackend::OnVoiceChanged(v);
    auto it = voices_.find(v.id);
    if (it == voices_.end() || !Live(v.id, it->second)) return;
    Voice& voice = it->second;
    voice.ignoresListener = v.ignoreListenerPause;
    if (PitchStep(v.pitch) != voice.step || v.loop != voice.loop) {
      // A new pitch is a new buffer; what was left of a timed clip carries over.
      Uint32 now = SDL_GetTicks();
      double played = static_cast<double>(now - voice.started) / 1000.0 * voice.step / kPitchSteps;
      // A loop that stops looping finishes the round it is in.
      if (voice.loop) played = std::fmod(played, static_cast<double>(ClipFor(v.clip).seconds));
      Halt(v.id);
      Start(v, played);
      return;
    }
    Mixer().Volume(voice.channel, Volume(v));
  }

  void OnListener(float volume, bool paused) override {
    NullAudioBackend::OnListener(volume, paused);
    listenerPaused_ = paused;
    for (auto& [id, voice] : voices_)
      Apply(id, voice);
  }

 private:
  struct Voice {
    int channel = -1;
    int step = kPitchSteps;
    bool loop = false;
    bool paused = false;
    bool ignoresListener = false;
    Uint32 started = 0;
  };

  Clip& Make(const std::string& name, float seconds) {
    Clip& c = clips_[name];
    c.sound = maker_->Take(name, seconds);
    c.seconds = seconds;
    return c;
  }

  Clip& ClipFor(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    return Make(name, engine::AudioClips::Length(name));
  }

  static int Volume(const engine::AudioVoiceInfo& v) {
    return std::clamp(static_cast<int>(std::lround(v.effectiveVolume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
  }

  // `played`: seconds of the clip already heard (a voice restarted at a new pitch).
  void Start(const engine::AudioVoiceInfo& v, double played) {
    Clip& clip = ClipFor(v.clip);
    Voice voice;
    voice.step = PitchStep(v.pitch);
    voice.loop = v.loop;
    voice.ignoresListener = v.ignoreListenerPause;
    double rate = static_cast<double>(voice.step) / kPitchSteps;
    int loops = 0, ticks = -1;
    if (v.loop) {
      loops = -1;
    } else if (clip.sound.seamless) {
      // A long clip is its loop repeated until the clip's length is over, as the game counts it.
      double left = clip.seconds - played;
      if (left <= 0) return;
      loops = -1;
      ticks = static_cast<int>(std::lround(left / rate * 1000));
    } else if (played > 0) {
      return;  // a one-shot buffer cannot resume midway; a pitch change during it ends it early
    }
    Mix_Chunk* chunk = clip.At(voice.step);
    if (!chunk) return;
    int ch = Mixer().PlayChannelTimed(-1, chunk, loops, ticks);
    if (ch < 0 || ch >= kChannels) return;  // every channel busy: this sound is dropped
    if (uint64_t before = owner_[static_cast<size_t>(ch)]; before && before != v.id) voices_.erase(before);
    owner_[static_cast<size_t>(ch)] = v.id;
    voice.channel = ch;
    voice.started = SDL_GetTicks() - static_cast<Uint32>(played / rate * 1000);
    Mixer().Volume(ch, Volume(v));
    auto& stored = voices_[v.id];
    bool paused = stored.paused;
    stored = voice;
    stored.paused = paused;
    Apply(v.id, stored);
  }

  bool Live(uint64_t id, const Voice& v) const {
    return v.channel >= 0 && owner_[static_cast<size_t>(v.channel)] == id && Mixer().Playing(v.channel);
  }

  void Apply(uint64_t id, const Voice& v) {
    if (!Live(id, v)) return;
    bool hold = v.paused || (listenerPaused_ && !v.ignoresListener);
    if (hold)
      Mixer().Pause(v.channel);
    else
      Mixer().Resume(v.channel);
  }

  void Halt(uint64_t id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    if (!Live(id, it->second)) return;
    Mixer().HaltChannel(it->second.channel);
    owner_[static_cast<size_t>(it->second.channel)] = 0;
  }

  // Voices that ended by themselves get no call; forget them when new ones start.
  void Prune() {
    for (auto it = voices_.begin(); it != voices_.end();) {
      if (!Live(it->first, it->second))
        it = voices_.erase(it);
      else
        ++it;
    }
  }

  std::unique_ptr<MixerDevice> device_;
  std::unique_ptr<ClipMaker> maker_;
  std::unordered_map<std::string, Clip> clips_;
  std::unordered_map<uint64_t, Voice> voices_;
  std::vector<uint64_t> owner_;
  bool listenerPaused_ = false;
};

}  // namespace

void InstallDesktopAudio() {
  auto device = std::make_unique<MixerDevice>();
  std::string why;
  if (!device->Open(why)) {
    engine::Log::Info("no audio device (" + why + "): the game plays without sound");
    return;
  }
  engine::Audio::SetBackend(std::make_unique<MixerAudioBackend>(std::move(device)));
}

}  // namespace app
