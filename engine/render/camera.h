// Cameras: perspective projection of the world for the front end and for code that needs
// to know where something is on screen. The enabled camera with the highest depth renders
// (the "main" camera); ties go to the one enabled last.
#pragma once

#include <memory>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/sky.h"
#include "engine/ui/color.h"

namespace engine {

class Camera : public Component {
 public:
  // Vertical field of view in degrees, clip planes in metres.
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  Color backgroundColor{0.53f, 0.74f, 0.92f, 1};
  // What shows behind the world: the sky (the camera's own, else the scene's; without
  // either, the background colour) or the plain background colour.
  enum class ClearFlags { kSkybox, kSolidColor };
  ClearFlags clearFlags = ClearFlags::kSkybox;
  std::shared_ptr<Skybox> skybox;
  // The sky this camera draws now, or null for the background colour.
  std::shared_ptr<Skybox> activeSkybox() const;

  // The camera that renders now, or null.
  static Camera* main();

  // Viewport coordinates: x, y in 0..1 from the bottom-left, z the distance in front of the
  // camera in metres (negative behind it).
  Vector3 WorldToViewportPoint(Vector3 world) const;
  // Screen pixels from the bottom-left of the Screen size, z as above.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // A point in camera space (x right, y up, z forward) for a world point.
  Vector3 WorldToCameraPoint(Vector3 world) const;
  float aspect() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct CameraRegistry;
  uint64_t enabledOrder_ = 0;
};

}  // namespace engine
