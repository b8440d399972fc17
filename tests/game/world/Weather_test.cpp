// What changes from one run to the next: the weather (its effects, sky, light, fog and
// music) and the set of props the map shows, both kept in the store between launches.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/sky.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "game/content/Hazards.h"
#include "game/state/SoundManager.h"
#include "game/world/WeatherManager.h"
#include "game/world/randomprops.h"
#include "scenes/world/HazardBuilder.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

using engine::GameObject;

// A gameplay scene cut down to what changes between runs: the camera, the sound, the
// weather and a map with three prop sets (and a prop list left empty).
void BuildLivingWorld() {
  // The camera has to exist first, because BuildWeather takes the component as its argument.
  GameObject* cam = GameObject::Create("DriveCameraObject");
  auto* camera = cam->AddComponent<engine::Camera>();
  GameObject::Create("SoundManager")->AddComponent<game::SoundManager>()->isMainMenu = false;
  scenes::world::BuildWeather(camera);
  std::vector<game::content::PropSetRecord> sets;
  // The three sets hold the same bench at the same spot, so only the set's name tells which one is
  // showing. RandomProps tests compare those names.
  for (const char* name : {"Market", "Roadworks", "Park"})
    sets.push_back({name, {{"bench", {20, 0, 0}, 0}}});
  scenes::world::BuildPropSets(sets, nullptr);
  // This component gets no sets, and it sits under its own name so that a test can find it beside
  // the filled "RandomProps".
  GameObject::Create("NoProps")->AddComponent<game::randomprops>();
}
// Registered during static initialisation, before any test runs. The name has to match the one
// Launch passes to TestRun.
const engine::SceneRegistration kLivingWorld("LivingWorldTest", BuildLivingWorld);

using Stored = std::map<std::string, int>;

// One launch of the scene on `dir`'s store, with `before` written into it first.
class Launch {
 public:
  Launch(const testsupport::TempDir& dir, const Stored& before = {}) {
    // With nothing to seed, the store is left untouched, so a second launch on the same directory
    // starts from what the first one left there.
    if (!before.empty()) {
      engine::PrefStore store;
      store.Open(engine::PrefStore::PathIn(dir.str()));
      for (auto& [k, v] : before)
        store.SetInt(k, v);
      // The seed values are committed and the store closed before the runner starts on the same
      // directory, so the scene already finds them when it is built.
      store.Commit();
      store.Close();
    }
    runner_ = std::make_unique<app::Runner>(testsupport::TestRun(dir.str(), "LivingWorldTest"));
    runner_->Start();
  }
  // Finishing here ends one launch before the next begins. The tests build a Launch inside the
  // loop body, so each one is finished before the following one starts on the same directory.
  ~Launch() { runner_->Finish(); }
  app::Runner& runner() { return *runner_; }
  game::WeatherManager* weather() {
    return GameObject::Find("WeatherManager")->GetComponent<game::WeatherManager>();
  }
  // Goes through the whole sound trace and keeps overwriting the clip, so the result is the music
  // started last, or an empty string if none has started.
  std::string Music() {
    std::string clip;
    for (auto& r : runner_->engine().trace().Select("sound"))
      if (r["op"].asString() == "play" && r["group"].asString() == "music") clip = r["clip"].asString();
    return clip;
  }

 private:
  std::unique_ptr<app::Runner> runner_;
};

TEST(Weather, FourFreshRunsAreSunnyRainyFoggyAndSunnyAgain) {
  testsupport::TempDir dir("weather");
  struct Expected {
    const char* name;
    // Index of the effect, counted from 0, while CurrentWeatherNum counts from 1. Rainy is
    // therefore 1 here and 2 there.
    int particels;
    const char* effect;
    const char* music;
    bool fog;
  };
  const Expected runs[] = {{"sunny", 0, "SunnyAir", "GamePlayMusicSunny", false},
                           {"rainy", 1, "Rain", "GamePlayMusicRainy", true},
                           {"foggy", 2, "Mist", "GamePlayMusicFoggy", true},
                           {"sunny again", 0, "SunnyAir", "GamePlayMusicSunny", false}};
  for (const Expected& e : runs) {
    SCOPED_TRACE(e.name);
    // All four launches share one directory, and nothing is seeded, so the turn passes from run to
    // run through the store alone.
    Launch run(dir);
    run.runner().Seconds(0.5);
    game::WeatherManager* w = run.weather();
    EXPECT_EQ(w->CurrentWeatherNum, e.particels + 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Particels", -1), e.particels);
    // The store already holds the next run's weather, wrapped into 1 to 3. Sunny (0) leaves 2,
    // rainy (1) leaves 3, and foggy (2) leaves 3 % 3 + 1 = 1, which makes the fourth run sunny.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Weather"), (e.particels + 1) % 3 + 1);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(w->particelobjects[i]->activeSelf(), static_cast<int>(i) == e.particels);
      EXPECT_EQ(w->particelobjectsAnother[i]->activeSelf(), static_cast<int>(i) == e.particels);
    }
    EXPECT_EQ(w->particelobjects[static_cast<size_t>(e.particels)]->name(), e.effect);
    const std::shared_ptr<engine::Skybox>* skies[] = {&w->daySunyskybox, &w->dayRainyskybox,
                                                      &w->dayFogyskybox};
    EXPECT_EQ(engine::RenderSettings::skybox(), *skies[e.particels]);
    EXPECT_EQ(engine::RenderSettings::fog().enabled, e.fog);
    EXPECT_EQ(run.Music(), "") << "the music waits a second";
    // Brings the run to 1.1 s, just past the one-second wait.
    run.runner().Seconds(0.6);
    EXPECT_EQ(run.Music(), e.music);
  }
}

TEST(Weather, AStoredWeatherOutsideTheThreeReadsAsSunny) {
  // 0 and 4 lie directly either side of the valid range 1 to 3, and the other two lie far outside
  // it. Each gets a directory of its own, so no value inherits another's result.
  for (int stored : {0, 4, -2, 1000}) {
    SCOPED_TRACE(stored);
    testsupport::TempDir dir("weather-odd");
    Launch run(dir, {{"Weather", stored}});
    run.runner().Seconds(1.2);
    EXPECT_EQ(run.weather()->CurrentWeatherNum, game::WeatherManager::kSunny);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Weather"), 2) << "a rainy run comes next";
    EXPECT_EQ(run.Music(), "GamePlayMusicSunny");
  }
}

TEST(RandomProps, ThreeRunsShowEachSetInTurnThenTheFirstAgain) {
  testsupport::TempDir dir("props");
  const char* shown[] = {"Market", "Roadworks", "Park", "Market"};
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    Launch run(dir);
    run.runner().Frames(2);
    auto* props = GameObject::Find("RandomProps")->GetComponent<game::randomprops>();
    // Exactly one set may be active: the check covers the hidden sets as well as the shown one.
    for (auto& set : props->props)
      EXPECT_EQ(set->activeSelf(), set->name() == shown[r]) << set->name();
    // Unlike the weather, the stored turn isn't wrapped when it is saved. Showing Park (r = 2)
    // leaves 3, one past the last index, and the fourth run reads that as the first set and stores
    // 1.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Props"), r % 3 + 1);
    // The empty list shows nothing and leaves the turn alone.
    EXPECT_EQ(GameObject::Find("NoProps")->GetComponent<game::randomprops>()->shown, -1);
  }
}

TEST(RandomProps, ABrokenStoredTurnStartsTheRoundAgain) {
  // 3 is what a run that showed the last of three sets leaves behind, so it must wrap just as the
  // values that are plainly out of range do.
  for (int stored : {3, 99, -4}) {
    SCOPED_TRACE(stored);
    testsupport::TempDir dir("props-odd");
    Launch run(dir, {{"Props", stored}});
    run.runner().Frames(2);
    auto* props = GameObject::Find("RandomProps")->GetComponent<game::randomprops>();
    EXPECT_EQ(props->shown, 0);
    EXPECT_TRUE(props->props[0]->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Props"), 1);
  }
}

}  // namespace
