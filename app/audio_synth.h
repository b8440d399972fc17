// The game's sounds, made in code: the clip name picks a family (clicks, coins, horn, engine
// hum, music loops, ambience, voice-like calls...) and simple waveforms and envelopes do the
// rest, so no sound files ship. Pure; any thread.
#pragma once

#include <string_view>
#include <vector>

namespace app {

struct SynthClip {
  std::vector<float> samples;  // mono, -1..1
  // The buffer repeats without a click: long and looping clips are played as this loop.
  bool seamless = false;
};

// Clips longer than this are made as a seamless loop of a few seconds and repeated.
inline constexpr float kLongestOneShotSeconds = 6;

// The sound of clip `name`, which the game lists as `lengthSeconds` long, at `sampleRate`
// samples per second. The same arguments give the same samples.
SynthClip SynthesizeClip(std::string_view name, float lengthSeconds, int sampleRate);

}  // namespace app
