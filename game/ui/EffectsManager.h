// Plays a particle effect (and its sound) at a point on request: the cutscenes' fuel spray
// at a station, the sparks of a repair. Effects and clips share their index.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/object.h"
#include "engine/render/particles.h"

namespace game {

class EffectsManager : public engine::Component {
 public:
  static engine::Handle<EffectsManager> Instance;

  std::vector<engine::Handle<engine::ParticleSystem>> effects;
  std::vector<std::string> effectClips;  // "" plays no sound
  engine::Handle<engine::AudioSource> effectSource;

  // Effect `index` from the start at (x, y, z); an index out of range does nothing.
  void PlayEffect(int index, float x, float y, float z);
  void StopEffects();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
