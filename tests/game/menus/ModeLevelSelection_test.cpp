// Mode selection and the two level lists, played in the real game from its first scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/object.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/menus/levelSelectionScript.h"
#include "game/menus/modeselection.h"
#include "game/state/DataManager.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

using engine::json::Value;

namespace {

// A launch of the real game, booted through its splash, then put on a menu scene.
class Menus : public ::testing::Test {
 protected:
  // Starts from the splash and lets four seconds pass so the game reaches its normal state. The
  // flag is turned round because the launch helper takes an offline flag. Online, the overrides
  // report a LAN connection and a device with 8 GiB of memory, 2 GiB of it available.
  void Boot(bool online = true) {
    app::RunnerOptions o = testsupport::TestRun(dir_.str(), "Splash", !online);
    if (online)
      o.settingsOverride = engine::json::Object{{"Reachability", "lan"},
                                                {"DeviceTotalMemoryBytes", int64_t(8) << 30},
                                                {"DeviceAvailableMemoryBytes", int64_t(2) << 30}};
    runner_ = std::make_unique<app::Runner>(o);
    runner_->Start();
    runner_->Seconds(4);
  }
  // Started straight on a menu, as `--first-scene` does.
  void StartOn(const std::string& scene) {
    // Uses the same data directory as Boot, so progress stored by an earlier run is found again.
    app::RunnerOptions o = testsupport::TestRun(dir_.str(), scene);
    // Skipping the splash would leave out the objects that outlive a scene, such as the data
    // manager, so they are requested here.
    o.longLivedObjects = true;
    runner_ = std::make_unique<app::Runner>(o);
    runner_->Start();
    runner_->Frames(2);
  }
  // Dereferences the instance, so it may be called only after a launch has created it.
  game::DataManager& Data() { return *game::DataManager::Instance; }
  void Open(const std::string& scene) {
    // The frames after the request let the new scene load and start before a test looks at it.
    engine::SceneManager::LoadScene(scene);
    runner_->Frames(2);
  }
  // A failed assertion leaves only this helper and not the test that called it. Use it for
  // commands that must succeed; a click that may miss goes to the runner directly.
  void Exec(const std::string& line) { ASSERT_TRUE(runner_->Exec(line)) << line << ": " << runner_->error(); }
  std::string Scene() { return engine::SceneManager::GetActiveScene()->name(); }
  engine::GameObject* Find(const std::string& path) { return engine::GameObject::FindIncludingInactive(path); }
  bool Active(const std::string& path) {
    // A missing object counts as inactive, so a false answer does not prove that the path exists.
    engine::GameObject* go = Find(path);
    return go && go->activeInHierarchy();
  }
  std::string Text(const std::string& path) {
    engine::GameObject* go = Find(path);
    // The marker text keeps a missing object or label apart from a label that is empty.
    return go && go->GetComponent<engine::Text>() ? go->GetComponent<engine::Text>()->text() : "<none>";
  }
  bool Interactable(const std::string& path) {
    engine::GameObject* go = Find(path);
    // A missing object or button gives false, the same answer as a disabled button.
    return go && go->GetComponent<engine::Button>() && go->GetComponent<engine::Button>()->interactable();
  }
  // The ad and analytics records since `from`, in order, as short lines.
  std::vector<std::string> Calls(size_t from) {
    std::vector<std::string> out;
    auto& all = runner_->trace().records();
    // Starting from an earlier Mark leaves out everything traced before the action under test.
    for (size_t i = from; i < all.size(); ++i) {
      const Value& r = all[i];
      // Placements keep their result after the name, even when it is empty, so such a line ends in
      // a space. Analytics are limited to the design events of one back-end, so an event sent to
      // several appears once. Records of other kinds are skipped.
      const std::string& kind = r["kind"].asString();
      if (kind == "placement") out.push_back("placement " + r["op"].asString() + " " + r["result"].asString());
      else if (kind == "analytics" && r["backend"].asString() == "GameAnalytics" && r["type"].asString() == "design")
        out.push_back("event " + r["name"].asString());
      else if (kind == "scene" && r["event"].asString() == "loaded") out.push_back("scene " + r["name"].asString());
      else if (kind == "ad" && r["call"].asString() == "DestroyBannerAd") out.push_back("hide banners");
    }
    return out;
  }
  // The position of the next record; take it just before an action and hand it to Calls.
  size_t Mark() { return runner_->trace().records().size(); }

  // Declared before the runner, so it is destroyed after it and the directory outlives the game
  // that writes there.
  testsupport::TempDir dir_{"menus"};
  std::unique_ptr<app::Runner> runner_;
};

TEST(ModeProgress, TextsAreWholePercentsAndNeverPastAHundred) {
  // The percentage counts the levels before the frontier: 5 of 20 gives 4/20, or 20%. The
  // completion flag adds the last level only when the frontier has reached it, so 20 of 20 reads
  // 95% without it and 100% with it. Frontiers outside the range are pulled in first: 99 counts as
  // 20 and -4 as 1.
  struct Row {
    int frontier, levels, allComplete;
    const char* text;
  } rows[] = {{1, 20, 0, "0%"},  {20, 20, 0, "95%"}, {20, 20, 1, "100%"}, {5, 20, 1, "20%"},
              {1, 10, 0, "0%"},  {10, 10, 1, "100%"}, {99, 20, 1, "100%"}, {99, 20, 0, "95%"},
              {-4, 10, 0, "0%"}, {7, 10, 0, "60%"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.frontier) + "/" + std::to_string(r.levels));
    EXPECT_EQ(game::modeselection::ProgressText(r.frontier, r.levels, r.allComplete), r.text);
  }
}

TEST_F(Menus, BothModesAreOpenOnAFreshInstallAndEachButtonStoresReportsAndLoadsInOrder) {
  // Nothing is stored beforehand, so the checks that follow describe the defaults of a new
  // install.
  Boot();
  Open("ModeSelection");
  EXPECT_EQ(Text("Canvas/Content/Mode1/Mode1ProgressionBar/Mode1ProgressionText"), "0%");
  EXPECT_EQ(Text("Canvas/Content/Mode3/Mode3ProgressionBar/Mode3ProgressionText"), "0%");
  EXPECT_FALSE(Active("Canvas/Content/Mode2/Mode2Lock"));
  EXPECT_FALSE(Active("Canvas/Content/Mode3/Mode3Lock"));
  EXPECT_TRUE(Active("Canvas/Content/Mode3/Mode3ProgressionBar"));
  EXPECT_TRUE(Interactable("Canvas/Content/Mode2"));

  // Each row gives the stored mode, the value left in the free-mode hand-over, the first three
  // calls in order and the final scene. Mode2 goes straight to gameplay, yet its interstitial
  // carries the level selection name.
  struct Row {
    const char* button;
    int mode, freeModeToMission;
    std::vector<std::string> calls;
    const char* scene;
  } rows[] = {
      {"Mode1", 0, 0,
       {"event Selected_Mode_MissionMode", "hide banners", "placement ModeSelection_Interstitial_Ad "},
       "LevelSelection"},
      {"Mode2", 1, 7,
       {"event Selected_Mode_FreeMode", "hide banners", "placement LevelSelection_Interstitial_Ad "},
       "Game Play"},
      {"Mode3", 2, 0,
       {"event Selected_Mode_ParkingMode", "hide banners", "placement ModeSelection_Interstitial_Ad "},
       "LevelSelectionParking"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.button);
    Open("ModeSelection");
    Data().FreeModetoMissionGetSet(7);  // Free mode leaves it as it was; the others clear it
    // Marked after the scene opened, so the banner requested by the mode screen is not among the
    // calls.
    size_t mark = Mark();
    Exec(std::string("click Canvas/Content/") + r.button);
    runner_->Seconds(4);  // through the loader where there is one
    EXPECT_EQ(Data().ModeGetSet(), r.mode);
    EXPECT_EQ(Data().FreeModetoMissionGetSet(), r.freeModeToMission);
    EXPECT_EQ(Scene(), r.scene);
    std::vector<std::string> calls = Calls(mark);
    // The dispatcher's own outcome words are the placement issue's; here the order counts.
    std::vector<std::string> firstThree;
    for (const std::string& c : calls) {
      // The word "placement" and its space take ten characters, so the search from there finds the
      // end of the name. The cut keeps that space and drops the result, which matches the expected
      // strings.
      std::string shortened = c.starts_with("placement") ? c.substr(0, c.find(' ', 10) + 1) : c;
      // Scene lines are left out, and calls made after the third, such as those of the next scene,
      // are not compared.
      if (firstThree.size() < 3 && !c.starts_with("scene")) firstThree.push_back(shortened);
    }
    EXPECT_EQ(firstThree, r.calls);
  }
}

TEST_F(Menus, AModeCounterOfTwoNeedsTwoWatchedVideosAndNothingOffline) {
  Boot();
  // Free mode is open on a new install, so the lock and its counter are set by hand before the
  // screen opens.
  Data().FreeModeUnlockGetSet(0);
  Data().FreeModeUnlockVideoNumGetSet(2);
  Open("ModeSelection");
  EXPECT_TRUE(Active("Canvas/Content/Mode2/Mode2Lock"));
  EXPECT_FALSE(Interactable("Canvas/Content/Mode2"));
  EXPECT_EQ(Text("Canvas/Content/Mode2/Mode2Lock/FreeModeVideoNumText"), "2 VIDEO");

  Exec("ads close");
  Exec("click Canvas/Content/Mode2/Mode2Lock/FreeModeUnlockWatchVideo");
  runner_->Seconds(1);
  EXPECT_EQ(Data().FreeModeUnlockVideoNumGetSet(), 2) << "a video not finished changes nothing";

  Exec("ads watch");
  Exec("click Canvas/Content/Mode2/Mode2Lock/FreeModeUnlockWatchVideo");
  runner_->Seconds(1);
  EXPECT_EQ(Data().FreeModeUnlockVideoNumGetSet(), 1);
  EXPECT_EQ(Text("Canvas/Content/Mode2/Mode2Lock/FreeModeVideoNumText"), "1 VIDEO");
  // One of the two videos has been counted, and the mode is still locked.
  EXPECT_EQ(Data().FreeModeUnlockGetSet(), 0);

  Exec("net offline");
  // The counter stands at 1 here, so a reward given while offline would open the mode and be
  // noticed.
  Exec("click Canvas/Content/Mode2/Mode2Lock/FreeModeUnlockWatchVideo");
  runner_->Seconds(1);
  EXPECT_EQ(Data().FreeModeUnlockGetSet(), 0) << "offline the button only clicks";
  Exec("net online");

  Exec("click Canvas/Content/Mode2/Mode2Lock/FreeModeUnlockWatchVideo");
  // Looks between the reward and the delayed unlock: still closed at 0.1 seconds, open once 0.4
  // have passed.
  runner_->Seconds(0.1);
  EXPECT_EQ(Data().FreeModeUnlockGetSet(), 0) << "the mode opens 0.2 s after the reward";
  runner_->Seconds(0.3);
  EXPECT_EQ(Data().FreeModeUnlockGetSet(), 1);
  EXPECT_FALSE(Active("Canvas/Content/Mode2/Mode2Lock"));
  EXPECT_TRUE(Active("Canvas/FreeModeUnlockPanel"));
  EXPECT_TRUE(Active("Canvas/Content/Mode2/Mode2Hover"));
  EXPECT_TRUE(Interactable("Canvas/Content/Mode2"));
}

// One stored progress and the scrollbar position expected for it. The level count also tells the
// two lists apart.
struct LevelCase {
  const char* scene;
  int frontier, allComplete, levels;
  float scroll;
};

TEST_F(Menus, TheListOpensTicksHighlightsAndScrollsToTheFrontier) {
  Boot();
  const LevelCase cases[] = {{"LevelSelection", 1, 0, 20, 0.0f},
                             {"LevelSelection", 5, 0, 20, 0.165f},
                             {"LevelSelection", 20, 1, 20, 0.99f},
                             {"LevelSelectionParking", 10, 1, 10, 0.88f}};
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.frontier));
    // Twenty levels mean the Mission list and ten the Parking list, and each keeps its frontier
    // and completion flag under separate accessors.
    if (c.levels == 20) {
      Data().UnlockLevelGetSet(c.frontier);
      Data().CheckAllLevelCompleteGetSet(c.allComplete);
    } else {
      Data().UnlockLevelParkingGetSet(c.frontier);
      Data().CheckAllLevelsCompleteParkingGetSet(c.allComplete);
    }
    // Opened after the progress is stored, because the list takes its frontier from there.
    Open(c.scene);
    EXPECT_EQ(Data().CurrentLevelGetSet(), c.frontier) << "the frontier is preselected";
    for (int level = 1; level <= c.levels; ++level) {
      std::string card = "Canvas/Content/Levels/Level" + std::to_string(level);
      SCOPED_TRACE(card);
      // With the frontier at 5, levels 1 to 5 can be clicked, 1 to 4 carry a tick, 5 is
      // highlighted and 6 to 20 are locked.
      EXPECT_EQ(Interactable(card), level <= c.frontier);
      EXPECT_EQ(Active(card + "/Lock"), level > c.frontier);
      // The last level has no later one to prove it was finished, so its tick depends on the
      // completion flag.
      EXPECT_EQ(Active(card + "/Tick"), level < c.frontier || (c.allComplete && level == c.levels));
      EXPECT_EQ(Active(card + "/Hover"), level == c.frontier);
    }
    auto* bar = Find("Canvas/Content/Scrollbar")->GetComponent<engine::Scrollbar>();
    EXPECT_FLOAT_EQ(bar->value(), 1.0f) << "the list starts at its end";
    runner_->Seconds(0.4);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f) << "and waits half a second";
    // With the earlier 0.4 this makes 2.2 seconds, enough for the half-second wait and the scroll
    // itself.
    runner_->Seconds(1.8);
    EXPECT_NEAR(bar->value(), c.scroll, 1e-5);
  }
}

TEST_F(Menus, StarsLandOneByOneFromTheStoredRecords) {
  Boot();
  Data().UnlockLevelGetSet(5);
  // Records count from 0, so LevelStar0 belongs to level 1. The stars shown are the record plus
  // one: -1 gives none, 0 gives one and 2 gives three.
  engine::PlayerPrefs::SetInt("LevelStar0", -1);
  engine::PlayerPrefs::SetInt("LevelStar1", 0);
  engine::PlayerPrefs::SetInt("LevelStar2", 1);
  engine::PlayerPrefs::SetInt("LevelStar3", 2);
  engine::PlayerPrefs::SetInt("LevelStar4", 99);  // a corrupt record reads as three stars
  Open("LevelSelection");
  // Counts the visible star objects, numbered 0 to 2, so it can be asked again while they are
  // landing.
  auto stars = [&](int level) {
    int n = 0;
    for (int k = 0; k < 3; ++k)
      n += Active("Canvas/Content/Levels/Level" + std::to_string(level) + "/Star" + std::to_string(k));
    return n;
  };
  EXPECT_EQ(stars(4), 0) << "no star before the first interval";
  // Just past the first interval only one of the three stars of level 4 has landed.
  runner_->Seconds(0.26);
  EXPECT_EQ(stars(4), 1);
  // After about a second and a half in all, the full counts are there.
  runner_->Seconds(1.2);
  EXPECT_EQ(stars(1), 0);
  EXPECT_EQ(stars(2), 1) << "a failed run shows one star";
  EXPECT_EQ(stars(3), 2);
  EXPECT_EQ(stars(4), 3);
  EXPECT_EQ(stars(5), 3);
}

TEST_F(Menus, PlayStartsThePreselectedLevelWithoutAClickSoundBannerOrInterstitial) {
  Boot();
  Data().UnlockLevelGetSet(3);
  Open("LevelSelection");
  // Marked after the list opened, so its own banner request is not blamed on Play.
  size_t mark = Mark();
  Exec("click Canvas/Content/PlayBtn");
  runner_->Seconds(4);
  EXPECT_EQ(Scene(), "Game Play");
  EXPECT_EQ(Data().CurrentLevelGetSet(), 3);
  std::vector<std::string> calls = Calls(mark);
  auto& all = runner_->trace().records();
  // Up to the gameplay scene, which asks for its own banner.
  int placements = 0;
  // Stops at the first scene record, since placements after it belong to the scene being entered.
  for (size_t i = mark; i < all.size() && all[i]["kind"].asString() != "scene"; ++i)
    placements += all[i]["kind"].asString() == "placement";
  EXPECT_EQ(placements, 0) << "no banner change or interstitial";
  // Sounds are checked over the whole stretch, gameplay included; neither click clip may appear in
  // it.
  for (size_t i = mark; i < all.size(); ++i) {
    if (all[i]["kind"].asString() != "sound") continue;
    EXPECT_NE(all[i]["clip"].asString(), "ClickSound");
    EXPECT_NE(all[i]["clip"].asString(), "NextClickSound");
  }
  // The level is reported twice, once by number alone and once with its mode. Only their presence
  // is checked, not their order.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "event Selected_Level_3"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "event Mode_MissionMode_Selected_Level_3"), calls.end());
}

TEST_F(Menus, ALevelCardLoadsItsLevelAndTheParkingListLoadsTheLot) {
  Boot();
  // Level 4 is the frontier and would be preselected, so ending on level 2 shows that the clicked
  // card decides.
  Data().UnlockLevelParkingGetSet(4);
  Open("LevelSelectionParking");
  EXPECT_EQ(Find("Canvas/Content/PlayBtn"), nullptr) << "the Parking list has no Play button";
  size_t mark = Mark();
  Exec("click Canvas/Content/Levels/Level2");
  // The loading panel is up as soon as the click is handled, before any time passes.
  EXPECT_TRUE(Active("Canvas/LoadingPanel"));
  runner_->Seconds(4);
  EXPECT_EQ(Scene(), "GamePlayParking");
  EXPECT_EQ(Data().CurrentLevelGetSet(), 2);
  std::vector<std::string> calls = Calls(mark);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "event Mode_ParkingMode_Selected_Level_2"), calls.end());
  Open("LevelSelectionParking");
  ASSERT_TRUE(runner_->Exec("click? Canvas/Content/Levels/Level5"));  // a miss: the level is locked
  runner_->Seconds(4);
  EXPECT_EQ(Scene(), "LevelSelectionParking") << "a locked level cannot be started";
  // Reopening the list preselected the frontier again, and the missed click left it at 4.
  EXPECT_EQ(Data().CurrentLevelGetSet(), 4);
}

TEST_F(Menus, TheVideoUnlockIsOfferedOnTheFirstLockedLevelOnlyAndNeverPastTheCareer) {
  Boot();
  // With the frontier at 19, level 20 is the only locked level and so the only one that may offer
  // a video.
  Data().UnlockLevelGetSet(19);
  Open("LevelSelection");
  for (int level = 1; level <= 20; ++level)
    EXPECT_EQ(Active("Canvas/Content/Levels/Level" + std::to_string(level) + "/Lock/WatchVideoBtn"), level == 20)
        << level;
  Exec("ads watch");
  Exec("click Canvas/Content/Levels/Level20/Lock/WatchVideoBtn");
  runner_->Seconds(1);
  EXPECT_EQ(Data().UnlockLevelGetSet(), 20);
  EXPECT_TRUE(Interactable("Canvas/Content/Levels/Level20")) << "the scene reloaded with the level open";
  // Once the last level is open no offer is left anywhere in the list.
  for (int level = 1; level <= 20; ++level)
    EXPECT_FALSE(Active("Canvas/Content/Levels/Level" + std::to_string(level) + "/Lock/WatchVideoBtn")) << level;
  // Calls the unlock directly because no button leads to it any more, which tests the limit in the
  // handler itself.
  game::levelSelectionScript::instance->DoUnlockLevel();
  runner_->Frames(2);
  EXPECT_EQ(Data().UnlockLevelGetSet(), 20) << "the frontier never passes the last level";
}

TEST_F(Menus, CorruptStoredValuesShowASaneScreen) {
  Boot();
  // One value lies past the 20 levels and the other below the first. They must act as 20 and 1,
  // which gives 19/20, or 95%, and 0%.
  Data().UnlockLevelGetSet(57);
  Data().UnlockLevelParkingGetSet(-3);
  Open("ModeSelection");
  EXPECT_EQ(Text("Canvas/Content/Mode1/Mode1ProgressionBar/Mode1ProgressionText"), "95%");
  EXPECT_EQ(Text("Canvas/Content/Mode3/Mode3ProgressionBar/Mode3ProgressionText"), "0%");
  Open("LevelSelection");
  // The preselected level is limited as well, so Play cannot start a level that does not exist.
  EXPECT_EQ(Data().CurrentLevelGetSet(), 20);
  EXPECT_TRUE(Interactable("Canvas/Content/Levels/Level20"));
  Open("LevelSelectionParking");
  EXPECT_EQ(Data().CurrentLevelGetSet(), 1);
  EXPECT_TRUE(Interactable("Canvas/Content/Levels/Level1"));
  EXPECT_FALSE(Interactable("Canvas/Content/Levels/Level2"));
}

TEST_F(Menus, BackLeadsFromLevelsToModesToTheGarage) {
  Boot();
  Open("LevelSelection");
  // One mark covers both steps back, so the order of placements across the two scene changes can
  // be compared as a single list.
  size_t mark = Mark();
  Exec("click Canvas/BackBtn");
  runner_->Frames(2);
  EXPECT_EQ(Scene(), "ModeSelection");
  Exec("click Canvas/BackBtn");
  runner_->Frames(2);
  EXPECT_EQ(Scene(), "Vehicle Selection");
  EXPECT_EQ(Data().CheckMenuOrVehicleSelcGetSet(), 1) << "the garage opens on its garage panel";
  std::vector<std::string> calls = Calls(mark);
  std::vector<std::string> placements;
  // Cuts each line at the space after the placement name, which removes the result.
  for (const std::string& c : calls)
    if (c.starts_with("placement")) placements.push_back(c.substr(0, c.find(' ', 10)));
  // Each step asks for its interstitial before the banner of the screen it leads to.
  EXPECT_EQ(placements, (std::vector<std::string>{"placement Back_LevelToMode_Interstitial_Ad",
                                                  "placement Show_ModeSelection_Banner_Ad",
                                                  "placement Back_ModeToGarage_Interstitial_Ad",
                                                  "placement Show_VehicleSelection_Banner_Ad"}));
  EXPECT_TRUE(engine::GameObject::Find("GaragePanel")) << "the garage panel shows";
}

TEST_F(Menus, AScreenStartedDirectlyReadsTheStoredProgress) {
  Boot();
  Data().UnlockLevelGetSet(7);
  // The first run is finished and destroyed before the second starts, so the progress has to come
  // from the data directory and not from memory.
  runner_->Finish();
  runner_.reset();
  StartOn("ModeSelection");
  ASSERT_TRUE(game::DataManager::Instance);
  // A frontier of 7 means six finished levels out of 20, or 30%.
  EXPECT_EQ(Text("Canvas/Content/Mode1/Mode1ProgressionBar/Mode1ProgressionText"), "30%");
  EXPECT_FALSE(Active("Canvas/Content/Mode2/Mode2Lock"));
}

}  // namespace
