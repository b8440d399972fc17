// Scrolls a water surface: moves its material's pattern along u at `scrollSpeed` repeats
// per second of game time since it started. Every surface sharing the material scrolls with it.
#pragma once

#include <memory>

#include "engine/object.h"

namespace engine {
struct Material;
}

namespace game {

class doomoffset : public engine::Component {
 public:
  std::shared_ptr<engine::Material> waterMaterial;  // the first material of the object's mesh
  float scrollSpeed = 0.5f;

 protected:
  void Start() override;
  void Update() override;

 private:
  float startedAt_ = 0;
};

}  // namespace game
