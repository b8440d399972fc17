// The sky: a gradient from the horizon to the top of the sky, a sun and a ring of clouds,
// drawn behind the world by a camera that clears to the skybox. `rotation` turns the sun and
// the clouds about the vertical axis, as a rotating sky does over the day.
//
//   RenderSettings::skybox(sky);               // the scene's sky, for every camera
//   sky->SetFloat("_Rotation", Time::time());  // a degree a second
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/ui/color.h"

namespace engine {

struct Skybox {
  Color top{0.28f, 0.5f, 0.86f, 1};       // straight up
  Color horizon{0.78f, 0.88f, 0.97f, 1};  // at the horizon, and below it
  bool sun = true;
  Color sunColor{1, 0.96f, 0.75f, 1};
  float sunAzimuth = 30;    // degrees clockwise from +z (north) seen from above
  float sunElevation = 28;  // degrees above the horizon
  float sunSize = 7;        // degrees across
  int clouds = 9;           // puffs in a ring about the sky; 0 for none
  Color cloudColor{1, 1, 1, 1};
  float cloudElevation = 14;  // degrees above the horizon (each puff varies about it)
  uint32_t cloudSeed = 5;     // where the puffs sit and how big they are
  float rotation = 0;         // degrees about the vertical axis, any value

  // "_Rotation" sets `rotation` (the name a sky material's rotation goes by); other names
  // are ignored. GetFloat gives 0 for them.
  void SetFloat(std::string_view property, float value) {
    if (property == "_Rotation") rotation = value;
  }
  float GetFloat(std::string_view property) const { return property == "_Rotation" ? rotation : 0; }

  static std::shared_ptr<Skybox> Create() { return std::make_shared<Skybox>(); }
};

// Distance fog: what lies farther than `startDistance` fades into `color`, wholly gone at
// `endDistance` (metres from the camera, linear), the sky's horizon with it.
struct Fog {
  bool enabled = false;
  Color color{0.75f, 0.77f, 0.8f, 1};
  float startDistance = 40;
  float endDistance = 180;
  // How much of `color` covers a point `distance` metres away: 0 near, 1 at the end. Pure.
  float Amount(float distance) const {
    if (!enabled || !(endDistance > startDistance)) return 0;
    float t = (distance - startDistance) / (endDistance - startDistance);
    return t < 0 ? 0 : t > 1 ? 1 : t;
  }
};

// Look settings of the active scene. The scene's sky, fog and light go when its scene is
// unloaded.
struct RenderSettings {
  // The sky of cameras that clear to the skybox and have none of their own; may be null.
  static std::shared_ptr<Skybox> skybox();
  static void skybox(std::shared_ptr<Skybox> sky);
  static Fog fog();
  static void fog(const Fog& fog);
  // The sun's strength on lit faces: 1 a clear day, less under cloud (0.2..1.5).
  static float lightIntensity();
  static void lightIntensity(float intensity);
};

}  // namespace engine
