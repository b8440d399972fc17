// Shows a drop in a world whose physics is flat: the object's children start `height`
// metres up and fall under gravity to where they stand, spinning a little on the way; the
// colliders named in `landColliders` switch on when it lands, so what falls only gets in
// the way once it is down. Harmless to switch off mid-fall (it lands when it comes back).
#pragma once

#include <vector>

#include "engine/object.h"

namespace engine {
class Collider;
}

namespace game {

class FallFromHeight : public engine::Component {
 public:
  float height = 12;      // metres above the ground it starts at
  float gravity = 9.81f;  // m/s²
  float spin = 90;        // degrees a second it tumbles while falling
  bool shake = false;     // a heavy landing the player feels: the phone vibrates
  std::vector<engine::Handle<engine::Collider>> landColliders;

  bool landed() const { return landed_; }
  float currentHeight() const { return height - drop_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Place();
  float drop_ = 0, speed_ = 0, turned_ = 0;
  bool landed_ = false;
  std::vector<float> baseY_;
};

}  // namespace game
