/*
 * Restarts a particle effect at a requested point and plays the clip stored under the same index.
 * Start publishes the instance and stops the effects, so Instance is not available to code that
 * runs before it.
 */
#include "game/ui/EffectsManager.h"

namespace game {

engine::Handle<EffectsManager> EffectsManager::Instance;

void EffectsManager::Awake() {
  if (!effectSource) effectSource = GetComponent<engine::AudioSource>();
}

void EffectsManager::Start() {
  Instance = this;
  // Pads with empty names, so effects beyond the end of a shorter clip list play without sound.
  if (effectClips.size() < effects.size()) effectClips.resize(effects.size());
  StopEffects();
}

void EffectsManager::OnDestroy() {
  // A second copy being destroyed leaves the handle of the registered one alone.
  if (Instance.get() == this) Instance = nullptr;
}

void EffectsManager::StopEffects() {
  for (auto& e : effects)
    if (e) e->Stop();
}

void EffectsManager::PlayEffect(int index, float x, float y, float z) {
  if (index < 0 || static_cast<size_t>(index) >= effects.size() || !effects[static_cast<size_t>(index)]) return;
  engine::ParticleSystem* effect = effects[static_cast<size_t>(index)].get();
  effect->transform()->position({x, y, z});
  if (!effect->gameObject()->activeSelf()) effect->gameObject()->SetActive(true);
  if (effect->isPlaying()) effect->Stop();
  effect->Play();
  size_t i = static_cast<size_t>(index);
  if (i < effectClips.size() && !effectClips[i].empty() && effectSource) {
    effectSource->clip(effectClips[i]);
    effectSource->Play();
  }
}

}  // namespace game
