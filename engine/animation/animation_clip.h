// Animation clips: how an object and its parts move while an animator state plays. A clip
// is a set of keyed tracks, each on one property of the animated object or of a child
// reached by a slash path ("Body/LeftLeg"), and named events at given times.
//
// Tracks act on top of whatever else moves the object, so a script can walk an animal along
// a path while its "Run Fast" clip swings the legs and bobs the body:
//   - kLocalPosition adds metres to the part's local position,
//   - kLocalEuler turns the part by degrees (x pitch, y yaw, z roll) on top of its rotation,
//   - kLocalScale multiplies the part's local scale (per axis),
//   - kColor sets the part's Visual colour (x, y, z = red, green, blue; alpha stays).
// A property no track of the playing state keys goes back to how it was (no offset, no
// turn, factor 1, the colour the part had when the animator bound it).
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct AnimationKey {
  float time = 0;  // seconds into the clip
  Vector3 value;
};

struct AnimationTrack {
  enum class Property { kLocalPosition, kLocalEuler, kLocalScale, kColor };
  std::string path;  // "" for the animated object itself
  Property property = Property::kLocalPosition;
  // Sorted by time. Linear between keys; held before the first and after the last.
  std::vector<AnimationKey> keys;

  // The value at `time` seconds. Pure; an empty track gives the property's rest value.
  Vector3 Evaluate(float time) const;
  // What "not animated" means for the property: no offset, no turn, factor 1.
  static Vector3 Rest(Property property);
};

// A named moment of a clip; the animator raises it (Animator::onEvent) when the state's
// time passes it, once per loop.
struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string name;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds; clips shorter than a millisecond count as a millisecond
  bool loop = true;  // false: holds its last pose at the end
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;

  // Adds a track; returns the clip for chaining. Keys need not be sorted.
  AnimationClip& Track(std::string path, AnimationTrack::Property property, std::vector<AnimationKey> keys);
  AnimationClip& Event(float time, std::string name);
};

}  // namespace engine
