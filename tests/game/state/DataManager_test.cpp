/*
 * Runs a small engine on a data directory and checks what DataManager writes to the preference
 * store and reads back from it. Launch builds the engine and loads the scene; the tests then work
 * through DataManager::Instance and PlayerPrefs while it lives, or open the store themselves once
 * its scope has ended. Tests about persistence hand one TempDir to several openings in turn, and
 * the rest launch with an empty directory name. The closing StoredKeys test needs no engine: it
 * checks the table of keys for duplicates and for lookups that miss.
 */
#include "game/state/DataManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "game/state/StoredKeys.h"
#include "support/temp_dir.h"

using engine::PlayerPrefs;
using game::DataManager;

namespace {

// One launch of the game on a data directory: an engine whose first scene holds a DataManager.
class Launch {
 public:
  // When the constructor returns, the scene has been loaded and stepped for one frame of 1/60 s,
  // so a test can use DataManager::Instance at once.
  explicit Launch(const std::string& dir) {
    engine::Log::SetEcho(false);
    engine::EngineConfig cfg;
    cfg.dataDir = dir;
    engine_ = std::make_unique<engine::Engine>(cfg);
    engine_->LoadFirstScene("Test.DataManagerScene");
    engine_->Frame(1.0 / 60);
  }
  engine::Engine& engine() { return *engine_; }

 private:
  // Owned here, so the end of a Launch's scope ends its engine; tests use that to finish one
  // launch before they open the same directory again.
  std::unique_ptr<engine::Engine> engine_;
};

// Registered during static initialisation, before the first test runs; the lambda builds the scene
// later, when it is loaded by this name.
const engine::SceneRegistration kScene("Test.DataManagerScene", [] {
  engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
});
// The same content under a second name: loading it while the first scene's DataManager lives
// brings in a duplicate.
const engine::SceneRegistration kOther("Test.OtherScene", [] {
  engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
});

// Every key a fresh install finds in the store once the game has started, with its type and
// value; nothing else may be there. A misspelt key shows up twice: missing and unexpected.
engine::PrefMap FreshInstallStore() {
  engine::PrefMap want;
  // Both ends are inclusive and the value is worked out per number: ints("Vehicle", 1, 10, ...)
  // fills Vehicle1 to Vehicle10, with 1 for Vehicle1 and 0 for the other nine.
  auto ints = [&](const std::string& prefix, int from, int to, auto value) {
    for (int n = from; n <= to; ++n)
      want[prefix + std::to_string(n)] = value(n);
  };
  ints("LevelStar", 0, 19, [](int) { return -1; });
  ints("LevelStarParking", 0, 9, [](int) { return -1; });
  // The f suffix counts: the test compares types as well as values, so an int -20 here would not
  // match a stored float.
  want["Sound"] = -20.0f;
  want["Music"] = -20.0f;
  ints("Vehicle", 1, 10, [](int n) { return n == 1 ? 1 : 0; });
  ints("TruckVideoNum", 0, 9, [](int) { return 1; });
  want["CurrentVehicle"] = 1;
  ints("Tanker", 1, 5, [](int n) { return n == 1 ? 1 : 0; });
  ints("TankerVideoNum", 0, 4, [](int) { return 1; });
  want["CurrentTanker"] = 1;
  ints("FreeModeMission", 0, 4, [](int) { return 0; });
  want["isRandomPlaneTry"] = 0;
  want["CheckMenuOrVehicleSelc"] = 0;
  return want;
}

TEST(DataManager, AFreshInstallStoresExactlyTheFirstLaunchKeys) {
  testsupport::TempDir dir("dm");
  { Launch launch(dir.str()); }
  // The launch above has gone out of scope, so the store is read after the engine has ended.
  engine::PrefStore store;
  ASSERT_TRUE(store.Open(engine::PrefStore::PathIn(dir.str()), engine::PrefOpenMode::kInspect));
  const engine::PrefMap want = FreshInstallStore();
  for (const auto& [key, value] : want) {
    SCOPED_TRACE(key);
    // Find gives a pointer, null for an absent key, so the assertion has to come before the
    // dereferences below.
    const engine::PrefValue* got = store.Find(key);
    ASSERT_NE(got, nullptr) << "missing";
    // Types are compared by name so that a mismatch prints as two readable names, ahead of the
    // value check.
    EXPECT_EQ(engine::PrefTypeName(engine::TypeOf(*got)),
              std::string(engine::PrefTypeName(engine::TypeOf(value))));
    EXPECT_EQ(*got, value);
  }
  // The loop above finds keys that are missing; this one goes the other way and finds keys that
  // nobody listed.
  for (const std::string& key : store.SortedKeys())
    EXPECT_TRUE(want.count(key)) << "unexpected key " << key;
}

// Keys a fresh install does not store load their own defaults.
TEST(DataManager, FreshInstallValues) {
  testsupport::TempDir dir("dm");
  Launch launch(dir.str());
  DataManager* dm = DataManager::Instance.get();
  ASSERT_NE(dm, nullptr);
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(dm->GetVehicleUnlocked(n), n == 1) << n;
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(dm->GetTankerUnlocked(n), n == 1) << n;
  // Called without an argument these methods read; given one, as in the tests below, they store
  // it.
  EXPECT_FLOAT_EQ(dm->SoundGetSet(), -20);
  EXPECT_FLOAT_EQ(dm->MusicGetSet(), -20);
  EXPECT_EQ(dm->FreeModeUnlockGetSet(), 1);
  EXPECT_EQ(dm->ParkingModeUnlockGetSet(), 1);
  EXPECT_EQ(dm->UnlockLevelGetSet(), 1);
  EXPECT_EQ(dm->CurrentVehicleGetSet(), 1);
  EXPECT_EQ(dm->CurrentTankerGetSet(), 1);
  EXPECT_EQ(dm->TotalEarningGetSet(), 0);
  EXPECT_EQ(dm->GameOverStatusGetSet(), "LevelCompleted");
  EXPECT_EQ(dm->RewardStringGetSet(), "Empty");
  EXPECT_FLOAT_EQ(dm->GameoverUnlockLastImageFillGetSet(), 1.0f);
  EXPECT_EQ(dm->AppOpenAddGetSet(), 1);
}

TEST(DataManager, OnlyMissingGroupsAreWrittenAndLaunchResetsTwoKeys) {
  testsupport::TempDir dir("dm");
  {
    Launch first(dir.str());
    DataManager* dm = DataManager::Instance.get();
    // Vehicle4 starts at 0 on a fresh install, so a 1 after the second launch shows that the
    // vehicle group was not rewritten.
    dm->SetVehiclePref(4, 1);
    dm->CheckMenuOrVehicleSelcGetSet(1);
    dm->TotalEarningGetSet(750);
    PlayerPrefs::SetInt("isRandomPlaneTry", 1);
    // Taking away Tanker1 alone is enough for the group to count as missing. The second launch
    // then writes the whole group again: Tanker1 returns to 1 and the Tanker3 set on the next line
    // falls back to 0.
    PlayerPrefs::DeleteKey("Tanker1");
    PlayerPrefs::SetInt("Tanker3", 1);
    PlayerPrefs::Save();
  }
  Launch second(dir.str());
  DataManager* dm = DataManager::Instance.get();
  EXPECT_TRUE(dm->GetVehicleUnlocked(4));  // the truck group was there: left alone
  EXPECT_FALSE(dm->GetTankerUnlocked(3));  // the tanker group was missing: written afresh
  EXPECT_TRUE(dm->GetTankerUnlocked(1));
  EXPECT_EQ(dm->TotalEarningGetSet(), 750);
  EXPECT_EQ(dm->CheckMenuOrVehicleSelcGetSet(), 0);
  // The fallback 9 is a value nothing here stores, so reading 0 proves that the key is present and
  // was reset, not that the fallback came back.
  EXPECT_EQ(PlayerPrefs::GetInt("CheckMenuOrVehicleSelc", 9), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("isRandomPlaneTry", 9), 0);
}

TEST(DataManager, OnlyAStoredOneCountsAsUnlocked) {
  Launch launch("");
  DataManager* dm = DataManager::Instance.get();
  const struct {
    // 2 and -1 rule out a test for "not zero" or "above zero": the stored number has to equal 1.
    int stored;
    bool unlocked;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (auto c : cases) {
    // Written behind DataManager's back: the getters must look in the store at each call, as a
    // value cached at launch would fail the first case.
    PlayerPrefs::SetInt("Vehicle7", c.stored);
    PlayerPrefs::SetInt("Tanker4", c.stored);
    EXPECT_EQ(dm->GetVehicleUnlocked(7), c.unlocked) << c.stored;
    EXPECT_EQ(dm->GetTankerUnlocked(4), c.unlocked) << c.stored;
  }
  // A string "1" is the wrong type and Vehicle11 lies past the last vehicle, 10; both read as
  // locked.
  PlayerPrefs::SetString("Vehicle8", "1");
  EXPECT_FALSE(dm->GetVehicleUnlocked(8));
  EXPECT_FALSE(dm->GetVehicleUnlocked(11));
}

TEST(DataManager, SettersStoreAndFlush) {
  testsupport::TempDir dir("dm");
  {
    Launch launch(dir.str());
    // The test makes no PlayerPrefs::Save call of its own, and the values are looked up after the
    // launch has ended.
    DataManager::Instance->TotalEarningGetSet(1200);
    DataManager::Instance->GameOverStatusGetSet("Crash");
    DataManager::Instance->SoundGetSet(-80.0f);
  }
  engine::PrefStore store;
  ASSERT_TRUE(store.Open(engine::PrefStore::PathIn(dir.str())));
  EXPECT_EQ(store.GetInt("TotalEarning"), 1200);
  EXPECT_EQ(store.GetString("GameOverStatus"), "Crash");
  EXPECT_FLOAT_EQ(store.GetFloat("Sound"), -80.0f);
}

TEST(DataManager, ADuplicateLeavesTheFirstInstanceWithItsValues) {
  Launch launch("");
  engine::Handle<DataManager> first = DataManager::Instance;
  first->CurrentLevelGetSet(6);
  first->CheckMenuOrVehicleSelcGetSet(1);
  engine::SceneManager::LoadScene("Test.OtherScene");
  // Two frames let the new scene start and the duplicate disappear before anything is checked.
  launch.engine().Frame(1.0 / 60);
  launch.engine().Frame(1.0 / 60);
  EXPECT_EQ(DataManager::Instance, first);
  EXPECT_EQ(DataManager::Instance->CurrentLevelGetSet(), 6);
  // The duplicate still ran its start-up steps before it went.
  EXPECT_EQ(PlayerPrefs::GetInt("CheckMenuOrVehicleSelc", 9), 0);
  int managers = 0;
  // Goes through every loaded scene, since the surviving manager need not sit in the scene loaded
  // last.
  for (auto* scene : launch.engine().loadedScenes())
    for (auto* root : scene->rootObjects())
      if (root->GetComponent<DataManager>()) ++managers;
  EXPECT_EQ(managers, 1);
}

}  // namespace

namespace {

// Every stored key has one row: no two rows (nor a row and a numbered family) share a key,
// and DataManager's rows come in its load order with their missing values.
TEST(StoredKeys, OneRowPerKey) {
  std::set<std::string_view> seen;
  for (const game::StoredKey& k : game::StoredKeys()) {
    SCOPED_TRACE(std::string(k.key));
    EXPECT_TRUE(seen.insert(k.key).second);
    // Compares addresses, so the lookup has to return this very row and not an equal one; that is
    // why the loop takes k by reference.
    EXPECT_EQ(game::FindStoredKey(k.key), &k);
  }
  for (const game::StoredKeyFamily& f : game::StoredKeyFamilies())
    for (int n = f.first; n <= f.last; ++n) {
      SCOPED_TRACE(f.At(n));
      EXPECT_FALSE(seen.count(f.At(n)));
      const game::StoredKey* row = game::FindStoredKey(f.At(n));
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->key, f.At(n));
    }
  // The LevelStar numbers run from 0 to 19, so 20 is the first one outside the family.
  EXPECT_EQ(game::FindStoredKey("LevelStar20"), nullptr);
  EXPECT_EQ(game::FindStoredKey("Nothing"), nullptr);
  EXPECT_EQ(game::keys::Privacy.missingInt, 1);
  EXPECT_EQ(game::keys::GameOverStatus.missingString, "LevelCompleted");
  EXPECT_EQ(game::FindStoredKey("CheckFirstTimeOpenApp")->owner, "Splash");
}

}  // namespace
