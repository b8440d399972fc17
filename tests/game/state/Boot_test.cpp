/*
 * Runs the game from its splash and checks, by simulated time and trace records, what a launch
 * does. One test launches twice on the same directory to compare a first start with a later one.
 * The loader tests open small registered scenes holding the loading panel, start a load and follow
 * the bar, the images and the banner calls until the target scene arrives. The last test loads the
 * game's scenes by name and looks for errors in the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "engine/ui/graphic.h"
#include "game/state/DataManager.h"
#include "game/state/LoadingSimple.h"
#include "scenes/loading_panels.h"
#include "scenes/long_lived_objects.h"
#include "scenes/ui_kit.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

using engine::json::Value;

namespace {

// A launch of the real game from its first scene.
class Launch {
 public:
  // The caller owns the directory, so two launches can share one set of stored values. Start runs
  // here, but the simulated seconds pass only through Seconds.
  explicit Launch(const std::string& dir, bool offline = true) {
    runner_ = std::make_unique<app::Runner>(testsupport::TestRun(dir, "Splash", offline));
    runner_->Start();
  }
  app::Runner& runner() { return *runner_; }
  void Seconds(double s) { runner_->Seconds(s); }
  std::vector<Value> Records(const std::string& kind) { return runner_->trace().Select(kind); }
  // Returns the names in trace order, keeping one backend's records of type "design" or "event",
  // so the tests can compare the whole list, order included.
  std::vector<std::string> DesignEvents(const std::string& backend) {
    std::vector<std::string> out;
    for (auto& r : Records("analytics"))
      if (r["backend"].asString() == backend &&
          (r["type"].asString() == "design" || r["type"].asString() == "event"))
        out.push_back(r["name"].asString());
    return out;
  }
  std::string Scene() { return engine::SceneManager::GetActiveScene()->name(); }

 private:
  std::unique_ptr<app::Runner> runner_;
};

// The inner block ends the first launch before the second one starts on the same directory. What
// the first one stored is what makes the second differ: no "Open_First_FTUX" event, and one
// app-open ad.
TEST(Boot, FirstLaunchAgainstTheSecond) {
  testsupport::TempDir dir("boot");
  auto appOpen = [](Launch& l) {
    int n = 0;
    for (auto& r : l.Records("placement"))
      n += r["op"].asString() == "ShowAppOpenAd";
    return n;
  };
  {
    Launch first(dir.str());
    // 2.9 s and then 0.2 s more put the two checks on either side of the scene change at 3.0 s.
    first.Seconds(2.9);
    EXPECT_EQ(first.Scene(), "Splash");
    EXPECT_TRUE(engine::GameObject::FindIncludingInactive("SimpleSplash")->activeSelf());  // offline
    EXPECT_FALSE(engine::GameObject::FindIncludingInactive("RamadanSplash")->activeSelf());
    first.Seconds(0.2);
    EXPECT_EQ(first.Scene(), "Vehicle Selection");
    EXPECT_EQ(game::DataManager::Instance->AppOpenAddGetSet(), 0);
    // The getter gives 0 in both launches, so it can't tell them apart; the count of
    // "ShowAppOpenAd" records does, with 0 here and 1 in the second.
    EXPECT_EQ(appOpen(first), 0);
    EXPECT_EQ(first.DesignEvents("GameAnalytics"),
              (std::vector<std::string>{"Open_First_FTUX", "Game_Start"}));
    auto scenes = first.Records("scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_NEAR(scenes[2]["rt"].asDouble(), 3.0, 0.05);
  }
  Launch second(dir.str());
  second.Seconds(3.2);
  EXPECT_EQ(second.Scene(), "Vehicle Selection");
  // The main menu used the launch's one app-open ad.
  EXPECT_EQ(game::DataManager::Instance->AppOpenAddGetSet(), 0);
  EXPECT_EQ(appOpen(second), 1);
  EXPECT_EQ(second.DesignEvents("GameAnalytics"), (std::vector<std::string>{"Game_Start"}));
}

// A scene with the standard loading panel, and its trace of square-banner calls.
const engine::SceneRegistration kLoaderScene("Test.Loader", [] {
  scenes::BuildLongLivedObjects();
  engine::GameObject* canvas = scenes::ui::MakeCanvas("Canvas");
  scenes::MakeLoadingPanel(canvas->transform());
});
const engine::SceneRegistration kEmptyImages("Test.LoaderNoImages", [] {
  scenes::BuildLongLivedObjects();
  engine::GameObject* canvas = scenes::ui::MakeCanvas("Canvas");
  engine::GameObject* panel = scenes::MakeLoadingPanel(canvas->transform());
  panel->GetComponent<game::LoadingSimple>()->loadingImages.clear();
});
const engine::SceneRegistration kTarget("Test.LoaderTarget", [] { engine::GameObject::Create("Arrived"); });

// Open must come before Load, which needs the scene's panel and the running clock. The directory
// is declared before the runner and so outlives it.
class Loader : public ::testing::Test {
 protected:
  void Open(const char* scene) {
    runner_ = std::make_unique<app::Runner>(testsupport::TestRun(dir_.str(), scene));
    runner_->Start();
    runner_->Seconds(0.1);
  }
  void Load() {
    engine::GameObject::FindIncludingInactive("LoadingPanel")->SetActive(true);
    // Taken just before the load begins, so that a trace record's "rt" minus this value is the
    // time the loading took.
    loadStart_ = runner_->engine().clock().unscaledTime;
    game::LoadingSimple::instance->LoadLevel("Test.LoaderTarget");
  }
  int Count(const std::string& kind, const std::string& field, const std::string& value) {
    int n = 0;
    for (auto& r : runner_->trace().Select(kind))
      if (r[field].asString() == value) ++n;
    return n;
  }
  testsupport::TempDir dir_{"loader"};
  std::unique_ptr<app::Runner> runner_;
  double loadStart_ = 0;
};

TEST_F(Loader, FillsForAbout286SecondsThenLoadsAndHidesSquareBannersOnce) {
  Open("Test.Loader");
  Load();
  runner_->Seconds(2.8);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Test.Loader");
  // One record so far, the opening scene's, so scenes[1] below is the first one the load adds.
  EXPECT_EQ(runner_->trace().Select("scene").size(), 1u);
  runner_->Seconds(0.2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Test.LoaderTarget");
  auto scenes = runner_->trace().Select("scene");
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_NEAR(scenes[1]["rt"].asDouble() - loadStart_, 1 / 0.35, 0.05);
  EXPECT_EQ(Count("ad", "call", "DestroySquareBannerAd"), 1);
  EXPECT_EQ(Count("ad", "call", "HideMaxSqaureBanner"), 1);
  // The very first loading screen of an install asks for no banner; later ones do.
  EXPECT_EQ(Count("placement", "op", "Show_LoadingScreen_SquareBanner_Ad"), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CheckFirstTime"), 1);
}

TEST_F(Loader, LaterLoadsRequestTheBannerAndImagesShowOneByOne) {
  Open("Test.Loader");
  // Set before Load, this makes the loading screen behave as a later one of the install, and the
  // banner is requested.
  engine::PlayerPrefs::SetInt("CheckFirstTime", 1);
  Load();
  auto images = game::LoadingSimple::instance->loadingImages;
  ASSERT_EQ(images.size(), 5u);
  // The checks fall at 0.05 s with no image, 0.55 s with the first alone, and 2.55 s with all
  // five.
  runner_->Seconds(0.05);
  EXPECT_FALSE(images[0]->activeSelf());
  runner_->Seconds(0.5);
  EXPECT_TRUE(images[0]->activeSelf());
  EXPECT_FALSE(images[1]->activeSelf());
  runner_->Seconds(2.0);
  for (auto& image : images)
    EXPECT_TRUE(image->activeSelf());
  EXPECT_EQ(Count("placement", "op", "Show_LoadingScreen_SquareBanner_Ad"), 1);
  float fill = game::LoadingSimple::instance->loadingBar->fillAmount();
  // 2.55 s at 0.35 a second is about 0.89, short of full, so the loader scene and its bar are
  // still there to be read.
  EXPECT_NEAR(fill, 2.55f * 0.35f, 0.02f);
}

// The bar's progress must not depend on the images: with none to show, the target is still reached
// within 3 s.
TEST_F(Loader, AnEmptyImageRowStillFillsAndLoads) {
  Open("Test.LoaderNoImages");
  Load();
  runner_->Seconds(3.0);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Test.LoaderTarget");
}

// Each scene of the game, loaded by its name after the splash, builds its objects and runs
// a second without an error.
TEST(Scenes, EveryNameOfTheGameBuildsItsScene) {
  testsupport::TempDir dir("scenes");
  Launch launch(dir.str());
  launch.Seconds(0.5);
  for (const char* name : {"Splash", "Vehicle Selection", "ModeSelection", "LevelSelection",
                           "LevelSelectionParking", "Game Play", "GamePlayParking", "Game Over"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(engine::SceneManager::Exists(name));
    // Only log records added from here on are checked, so an error from an earlier scene is not
    // blamed on this one.
    size_t before = launch.Records("log").size();
    engine::SceneManager::LoadScene(name);
    // One second is less than the 3 s after which the splash moves on by itself, so "Splash" is
    // still the active scene when its name is compared.
    launch.Seconds(1);
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), name);
    EXPECT_FALSE(scene->rootObjects().empty());
    std::vector<Value> logs = launch.Records("log");
    for (size_t i = before; i < logs.size(); ++i)
      EXPECT_NE(logs[i]["level"].asString(), "error") << logs[i]["text"].asString();
  }
}

}  // namespace
