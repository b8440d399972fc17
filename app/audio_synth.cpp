/*
 * Builds each sound as a float buffer from its name. SynthesizeClip lower-cases the name to search
 * it for known words, and hashes the name as given into a seed that varies music, voices and
 * noise. Names matching a looping family return early with a buffer of fixed or seed-chosen
 * length; the rest share one buffer of the requested length. The generators write into a Buffer
 * that starts silent, in phases counted in cycles rather than radians. Normalize comes last, so
 * gains matter only relative to each other within a clip.
 */
#include "app/audio_synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace app {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Noise of our own: the game's seeded generator must not move because a sound was made.
class Noise {
 public:
  // Zero would stay zero through every shift and xor, so it is replaced by 1.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it on zero.
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

// FNV-1a; the multiplication is meant to wrap. The cast keeps the result the same whether char is
// signed or not.
uint32_t Hash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s)
    h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

bool Has(const std::string& lower, const char* word) {
  return lower.find(word) != std::string::npos;
}

// Rises from -1 to 1 once per whole unit of phase: 0.25 gives 0.5, and 0.75 wraps to -0.5.
float Saw(float phase) {
  return 2 * (phase - std::floor(phase + 0.5f));
}
float Square(float phase) {
  return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f;
}

struct Buffer {
  int rate;
  std::vector<float> s;
  Buffer(int r, float seconds)
      : rate(r), s(static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(r)))) {}
  float Time(size_t i) const { return static_cast<float>(i) / static_cast<float>(rate); }
  // Clamped to the buffer at both ends, so a sound that starts past the end, or has a negative
  // length, gives an empty loop instead of a bad index. Callers rely on this for very short clips.
  size_t At(float t) const {
    return std::min(s.size(), static_cast<size_t>(std::max(0.0f, t) * static_cast<float>(rate)));
  }
  float seconds() const { return static_cast<float>(s.size()) / static_cast<float>(rate); }

  // A decaying tone from `start` for `length` seconds (a pluck, a ding, a blip).
  void Tone(float start, float length, float freq, float gain, float decay, bool square = false) {
    for (size_t i = At(start), end = At(start + length); i < end; ++i) {
      float t = Time(i) - start;
      // The 4 ms rise and 10 ms fall keep the wave from starting or stopping with a jump, which
      // would be heard as a click.
      float attack = std::min(1.0f, t / 0.004f);
      float release = std::min(1.0f, (length - t) / 0.01f);
      float phase = freq * t;
      float wave = square ? 0.6f * Square(phase) : std::sin(2 * kPi * phase);
      s[i] += gain * wave * attack * release * std::exp(-decay * t);
    }
  }
  void NoiseBurst(float start, float length, float gain, float decay, float smoothing, uint32_t seed) {
    Noise n(seed);
    float low = 0;
    for (size_t i = At(start), end = At(start + length); i < end; ++i) {
      float t = Time(i) - start;
      // One-pole low-pass: each sample moves `low` by the fraction `smoothing` towards the noise.
      // At 1 the noise passes unchanged; smaller values sound duller and quieter.
      low += (n.Next() - low) * smoothing;
      float release = std::min(1.0f, (length - t) / 0.02f);
      s[i] += gain * low * std::exp(-decay * t) * release;
    }
  }
  void Normalize(float peak) {
    float m = 0;
    for (float v : s)
      m = std::max(m, std::fabs(v));
    // A silent buffer is left alone rather than divided by zero.
    if (m > 1e-6f)
      for (float& v : s)
        v *= peak / m;
  }
  // Blends the tail into the head so the buffer loops without a click.
  void MakeSeamless(float fadeSeconds) {
    // At most a quarter of the buffer, so the head being written and the tail being read cannot
    // overlap.
    size_t fade = std::min(s.size() / 4, At(fadeSeconds));
    if (fade == 0) return;
    size_t n = s.size() - fade;
    for (size_t i = 0; i < fade; ++i) {
      float k = static_cast<float>(i) / static_cast<float>(fade);
      // At i = 0 this is exactly s[n], the sample that followed the last one kept, so the wrap
      // carries on where the end left off; the head then takes over gradually.
      s[i] = s[i] * k + s[n + i] * (1 - k);
    }
    s.resize(n);
  }
};

// Equal temperament: 12 semitones double the frequency, so 12 gives 880 Hz and -12 gives 220 Hz.
float Note(int semitonesFromA4) {
  return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

void Music(Buffer& b, uint32_t seed) {
  // Eight beats of a chord progression with a bass line and an arpeggio; keys and tempo
  // vary by clip so the radio stations differ.
  static const int kProgressions[3][4] = {{0, -4, -7, -2}, {0, 5, -3, -5}, {0, -5, -3, -7}};
  const int* prog = kProgressions[seed % 3];
  int key = static_cast<int>(seed % 7) - 9;
  // The loop length sets the tempo: 3.2 s gives beats of 0.4 s, 4.0 s gives 0.5 s.
  float beat = b.seconds() / 8;
  for (int bar = 0; bar < 4; ++bar) {
    int root = key + prog[bar];
    float t0 = static_cast<float>(bar) * 2 * beat;
    b.Tone(t0, 2 * beat, Note(root - 24), 0.35f, 1.2f, true);
    const int chord[4] = {0, 4, 7, 12};
    // Eight notes of a quarter beat fill the two-beat bar; the seed picks which chord note comes
    // first.
    for (int i = 0; i < 8; ++i)
      b.Tone(t0 + static_cast<float>(i) * beat / 4, beat / 4, Note(root + chord[(i + seed) % 4]), 0.18f, 9);
    b.NoiseBurst(t0, 0.05f, 0.25f, 60, 0.9f, seed + static_cast<uint32_t>(bar));
    b.NoiseBurst(t0 + beat, 0.03f, 0.12f, 90, 1.0f, seed + 7u + static_cast<uint32_t>(bar));
  }
}

// `base` must be even for its half-speed sine to fit: 70 gives 35 cycles in a second, while 71
// would leave half a cycle over at the join. Samples are assigned, not added, so this replaces
// what the buffer held.
void EngineHum(Buffer& b, float base, float rumble) {
  // Whole numbers of cycles per second (the half-speed rumble too), so a one-second buffer
  // loops cleanly.
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = b.Time(i);
    float am = 0.75f + 0.25f * std::sin(2 * kPi * rumble * t);
    b.s[i] = am * (0.6f * Saw(base * t) + 0.4f * std::sin(2 * kPi * base * 0.5f * t));
  }
}

void Sweep(Buffer& b, float from, float to, float gain, bool decays) {
  float phase = 0;
  float len = b.seconds();
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = b.Time(i);
    float f = from + (to - from) * (t / len);
    // The phase is summed because the pitch moves. Using f * t would overshoot: a sweep from 25 to
    // 60 Hz would end sounding at 95 Hz.
    phase += f / static_cast<float>(b.rate);
    float env = std::min(1.0f, t / 0.05f) * std::min(1.0f, (len - t) / 0.1f);
    if (decays) env *= 1 - t / len;
    b.s[i] += gain * env * (0.7f * Saw(phase) + 0.3f * std::sin(2 * kPi * phase * 0.5f));
  }
}

void Voice(Buffer& b, uint32_t seed) {
  // A few syllables of a buzzing voice: harmonics of a gliding pitch, shaped like vowels.
  int syllables = 2 + static_cast<int>(seed % 3);
  float len = std::min(b.seconds(), 0.3f * static_cast<float>(syllables) + 0.2f);
  float per = len / static_cast<float>(syllables);
  float phase = 0;
  for (size_t i = 0; i < b.At(len); ++i) {
    float t = b.Time(i);
    // The min guards against rounding at the very end, where t / per could reach `syllables`.
    int k = std::min(syllables - 1, static_cast<int>(t / per));
    float local = t - static_cast<float>(k) * per;
    float pitch = 150 + 20 * std::sin(2 * kPi * 0.8f * t) - 30 * (t / len);
    phase += pitch / static_cast<float>(b.rate);
    // Three seed bits per syllable choose the loudest harmonic, 2 to 6; those further from it are
    // weaker, one step away having half the weight.
    float formant = 2 + static_cast<float>((seed >> (k * 3)) % 5);
    float v = 0;
    for (int h = 1; h <= 8; ++h)
      v += std::sin(2 * kPi * phase * static_cast<float>(h)) /
           (1 + std::fabs(static_cast<float>(h) - formant));
    // The half sine ends at 90% of the syllable, and the min holds it near zero for the rest,
    // leaving a gap before the next.
    float env = std::sin(kPi * std::min(1.0f, local / (per * 0.9f)));
    b.s[i] += 0.3f * v * env;
  }
}

void Ambience(Buffer& b, bool rain, uint32_t seed) {
  Noise n(seed);
  float low = 0, lower = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = b.Time(i);
    float x = n.Next();
    low += (x - low) * (rain ? 0.5f : 0.02f);
    lower += (low - lower) * 0.05f;
    // Only wind uses the swell. One cycle takes 4 s, the length left once MakeSeamless takes 0.5 s
    // off the 4.5 s buffer, so changing either length breaks the match.
    float swell = 0.7f + 0.3f * std::sin(2 * kPi * 0.25f * t);
    // Rain is a band of noise plus a faint hiss in which about one sample in 400 is much louder,
    // as a drop. Wind is smoothed so heavily that it needs the factor of 6.
    b.s[i] = rain ? (low - lower) * 1.5f + 0.2f * x * (n.Next() > 0.995f ? 4.0f : 0.3f) : low * 6 * swell;
  }
}

}  // namespace

SynthClip SynthesizeClip(std::string_view name, float lengthSeconds, int sampleRate) {
  std::string lower(name);
  // Taken as unsigned char because tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  uint32_t seed = Hash(name);
  // Only the one-shots below use this; the looping families set their own lengths.
  float length = std::clamp(lengthSeconds, 0.02f, kLongestOneShotSeconds);
  SynthClip out;

  if (Has(lower, "music") || Has(lower, "radio")) {
    Buffer b(sampleRate, 3.2f + 0.4f * static_cast<float>(seed % 3));
    Music(b, seed);
    b.Normalize(0.5f);
    out.samples = std::move(b.s);
    out.seamless = true;
    return out;
  }
  if (Has(lower, "rain") || Has(lower, "wind")) {
    Buffer b(sampleRate, 4.5f);
    Ambience(b, Has(lower, "rain"), seed);
    // Before Normalize, since blending can change the peak.
    b.MakeSeamless(0.5f);
    b.Normalize(0.4f);
    out.samples = std::move(b.s);
    out.seamless = true;
    return out;
  }
  if (Has(lower, "engineidle") || Has(lower, "enginerun")) {
    // EngineHum loops cleanly only over a whole second.
    Buffer b(sampleRate, 1.0f);
    bool run = Has(lower, "run");
    EngineHum(b, run ? 70.0f : 44.0f, run ? 12.0f : 6.0f);
    b.Normalize(0.5f);
    out.samples = std::move(b.s);
    out.seamless = true;
    return out;
  }

  Buffer b(sampleRate, length);
  // The first match wins, so order matters: "enginestart" also contains "star" and has to be
  // tested before it.
  if (Has(lower, "enginestart")) {
    Sweep(b, 25, 60, 0.6f, false);
    b.NoiseBurst(0, 0.3f, 0.3f, 8, 0.2f, seed);
  } else if (Has(lower, "engineoff")) {
    Sweep(b, 55, 20, 0.6f, true);
  } else if (Has(lower, "horn")) {
    b.Tone(0, length, 370, 0.5f, 0.3f, true);
    b.Tone(0, length, 466, 0.4f, 0.3f, true);
  } else if (Has(lower, "coin")) {
    for (int i = 0; i < 4; ++i) {
      float t = static_cast<float>(i) * 0.09f;
      b.Tone(t, 0.09f, 988, 0.5f, 20);
      // The second note overlaps the first and rings to the end of the clip, whatever its start.
      b.Tone(t + 0.045f, length - t - 0.045f, 1319, 0.5f, 6);
    }
  } else if (Has(lower, "star")) {
    const int notes[] = {12, 16, 19, 24};
    for (int i = 0; i < 4; ++i)
      b.Tone(static_cast<float>(i) * 0.12f, length - static_cast<float>(i) * 0.12f, Note(notes[i]), 0.4f, 5);
  } else if (Has(lower, "success") || Has(lower, "gamestart") || Has(lower, "letsstart")) {
    const int notes[] = {3, 7, 10, 15};
    for (int i = 0; i < 4; ++i)
      b.Tone(static_cast<float>(i) * 0.15f, length - static_cast<float>(i) * 0.15f, Note(notes[i]), 0.35f, 2);
    if (!Has(lower, "success")) Voice(b, seed);
  } else if (Has(lower, "fail")) {
    const int notes[] = {3, 2, 1, -2};
    for (int i = 0; i < 4; ++i)
      b.Tone(static_cast<float>(i) * 0.25f, length - static_cast<float>(i) * 0.25f, Note(notes[i] - 12), 0.4f,
             2, true);
  } else if (Has(lower, "checkpoint")) {
    b.Tone(0, 0.2f, 880, 0.5f, 8);
    b.Tone(0.12f, length - 0.12f, 1320, 0.5f, 5);
  } else if (Has(lower, "glass")) {
    b.NoiseBurst(0, length, 0.5f, 6, 0.9f, seed);
    for (int i = 0; i < 5; ++i)
      b.Tone(0.05f * static_cast<float>(i), 0.4f, 2500 + 700 * static_cast<float>(i), 0.15f, 10);
  } else if (Has(lower, "crash") || Has(lower, "damaged") || Has(lower, "joint")) {
    b.NoiseBurst(0, length, 0.8f, Has(lower, "joint") ? 15.0f : 5.0f, 0.15f, seed);
    b.Tone(0, length, Has(lower, "joint") ? 320.0f : 90.0f, 0.4f, 8);
  } else if (Has(lower, "skid")) {
    b.NoiseBurst(0, length, 0.4f, 1, 0.6f, seed);
    for (size_t i = 0; i < b.s.size(); ++i) {
      float t = b.Time(i);
      // The inner sine bends the phase seven times a second, so the squeal wavers about 132 Hz
      // either side of 1800 while it fades out.
      b.s[i] += 0.3f * std::sin(2 * kPi * (1800 * t + 3 * std::sin(2 * kPi * 7 * t))) * (1 - t / length);
    }
  } else if (Has(lower, "brake")) {
    b.NoiseBurst(0, length, 0.5f, 3, 0.3f, seed);
  } else if (Has(lower, "reverse")) {
    b.Tone(0, 0.25f, 1000, 0.5f, 0, true);
    // A clip of half a second or less gets a length of zero or below here, and so only the first
    // beep.
    b.Tone(0.5f, std::min(0.25f, length - 0.5f), 1000, 0.5f, 0, true);
  } else if (Has(lower, "voiceover") || Has(lower, "turn") || Has(lower, "careful")) {
    Voice(b, seed);
  } else if (Has(lower, "animationmove")) {
    b.NoiseBurst(0, length, 0.5f, 4, Has(lower, "pro") ? 0.3f : 0.1f, seed);
  } else if (Has(lower, "typing")) {
    b.NoiseBurst(0, length, 0.5f, 80, 1.0f, seed);
  } else if (Has(lower, "click") || Has(lower, "popup") || Has(lower, "selection")) {
    float freq = Has(lower, "next")        ? 1500.0f
                 : Has(lower, "popup")     ? 700.0f
                 : Has(lower, "selection") ? 900.0f
                                           : 1200.0f;
    b.Tone(0, length, freq, 0.6f, 25);
    b.Tone(0, std::min(length, 0.03f), freq * 2, 0.3f, 60);
  } else {
    b.Tone(0, std::min(length, 0.5f), 660, 0.5f, 6);
  }
  // One-shots peak higher than the loops, which are scaled to 0.4 or 0.5.
  b.Normalize(0.7f);
  out.samples = std::move(b.s);
  return out;
}

}  // namespace app
