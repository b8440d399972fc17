// The player's truck: what the run asks of it. (The run's set-up grows this class.)
#pragma once

#include "engine/object.h"

namespace game {

class PlayerScript : public engine::Component {
 public:
  static engine::Handle<PlayerScript> instance;

  // Stored "Sound" at -70 dB or lower: the engine sounds and the truck's child
  // "All Audio Sources" are off; otherwise on.
  void SetTruckAudioONorOFF();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
