/*
 * Samples keyed tracks at a given time and builds clips through chained calls. Track and Event
 * sort what they add, and Evaluate's binary search needs that order, so keys written straight into
 * a track must already be sorted.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

namespace engine {

Vector3 AnimationTrack::Rest(Property property) {
  return property == Property::kLocalScale ? Vector3::one() : Vector3::zero();
}

Vector3 AnimationTrack::Evaluate(float time) const {
  if (keys.empty()) return Rest(property);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // A time strictly between the first and last key always has a key on each side. With keys at 0 s
  // and 2 s, time 0.5 blends by 0.25.
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *after;
  const AnimationKey& a = *(after - 1);
  float span = b.time - a.time;
  return span <= 0 ? b.value : Vector3::Lerp(a.value, b.value, (time - a.time) / span);
}

AnimationClip& AnimationClip::Track(std::string path, AnimationTrack::Property property,
                                    std::vector<AnimationKey> keys) {
  // Stable, so of two keys at the same time the later one given takes over there, which makes a
  // step.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
  tracks.push_back({std::move(path), property, std::move(keys)});
  return *this;
}

AnimationClip& AnimationClip::Event(float time, std::string name) {
  events.push_back({time, std::move(name)});
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return *this;
}

}  // namespace engine
