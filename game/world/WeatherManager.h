// The weather of the run: sunny, rainy and foggy runs take turns ("Weather" holds the next
// one). Each weather switches on its effects (rain over the camera, mist, sun glare), puts
// up its sky, light and fog, stores "Particels" for the sound and a second later asks for
// its music.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/render/sky.h"

namespace game {

class WeatherManager : public engine::Component {
 public:
  static constexpr int kSunny = 1, kRainy = 2, kFoggy = 3;

  // Index 0 sunny, 1 rainy, 2 foggy.
  std::vector<engine::Handle<engine::GameObject>> particelobjects, particelobjectsAnother;
  std::shared_ptr<engine::Skybox> daySunyskybox, dayRainyskybox, dayFogyskybox;
  // How each weather lights the world and how far one sees (index as above).
  struct Look {
    float lightIntensity = 1;
    engine::Fog fog;
  };
  std::array<Look, 3> looks{};

  int CurrentWeatherNum = kSunny;

  // The weather a stored "Weather" stands for: 1..3, anything else is sunny.
  static int WeatherOf(int stored);

 protected:
  void Start() override;
};

}  // namespace game
