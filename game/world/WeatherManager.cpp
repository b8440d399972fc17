/*
 * Start reads this run's weather, stores the next run's at once, then applies the look and saves.
 * Only the music waits, and it takes its index from the store.
 */
#include "game/world/WeatherManager.h"

#include "engine/prefs/prefs.h"
#include "game/state/SoundManager.h"
#include "game/state/StoredKeys.h"

namespace game {

int WeatherManager::WeatherOf(int stored) {
  return stored >= kSunny && stored <= kFoggy ? stored : kSunny;
}

void WeatherManager::Start() {
  CurrentWeatherNum = WeatherOf(engine::PlayerPrefs::GetInt(keys::Weather.key, keys::Weather.missingInt));
  // Sunny, rainy, foggy, then sunny again.
  engine::PlayerPrefs::SetInt(keys::Weather.key, CurrentWeatherNum % kFoggy + 1);

  // Stored weathers count from 1 but the lists from 0: foggy is 3 and has index 2.
  auto index = static_cast<size_t>(CurrentWeatherNum - 1);
  // Whatever is not at this index is switched off, so an entry past the third never shows.
  for (auto* list : {&particelobjects, &particelobjectsAnother})
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i]) (*list)[i]->SetActive(i == index);
  const std::shared_ptr<engine::Skybox>* skies[] = {&daySunyskybox, &dayRainyskybox, &dayFogyskybox};
  // With no sky set for this weather, the scene keeps the one it has.
  if (*skies[index]) engine::RenderSettings::skybox(*skies[index]);
  engine::RenderSettings::lightIntensity(looks[index].lightIntensity);
  engine::RenderSettings::fog(looks[index].fog);
  engine::PlayerPrefs::SetInt(keys::Particels.key, static_cast<int>(index));
  engine::PlayerPrefs::Save();

  Invoke("WeatherMusic", 1, [] {
    // The sound manager is looked up when the call fires, so one created within that second is
    // still found.
    if (auto sm = SoundManager::instance)
      sm->SetgameplayMusic(engine::PlayerPrefs::GetInt(keys::Particels.key, keys::Particels.missingInt));
  });
}

}  // namespace game
