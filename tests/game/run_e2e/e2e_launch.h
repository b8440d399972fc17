// A launch of the whole game into a gameplay scene with chosen stored values: the
// long-lived objects first (as the splash would make them), then the scene of the stored
// mode, built as the game builds it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "game/run/GamePlayManager.h"
#include "game/run/UIManager.h"
#include "scenes/long_lived_objects.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace e2e {

// The long-lived objects are built before the gameplay scene is asked for. Mode 2 leads to
// "GamePlayParking"; any other value, or none stored, leads to "Game Play".
inline const engine::SceneRegistration kBoot("E2E.Boot", [] {
  scenes::BuildLongLivedObjects();
  int mode = engine::PlayerPrefs::GetInt("Mode", 0);
  engine::SceneManager::LoadScene(mode == 2 ? "GamePlayParking" : "Game Play");
});

class Launch {
 public:
  // The stored values are written, committed and closed before the runner starts on the same
  // directory, so the boot scene already finds them.
  explicit Launch(const std::map<std::string, int>& prefs, uint64_t seed = 1) : dir_("e2e") {
    engine::PrefStore store;
    store.Open(engine::PrefStore::PathIn(dir_.str()));
    store.SetInt("Vehicle1", 1);
    store.SetInt("Tanker1", 1);
    store.SetInt("CurrentVehicle", 1);
    store.SetInt("CurrentTanker", 0);
    // These come after the defaults, so a test that passes "Vehicle1" itself overrides the value
    // above.
    for (auto& [key, value] : prefs) store.SetInt(key, value);
    store.Commit();
    store.Close();
    app::RunnerOptions o = testsupport::TestRun(dir_.str(), "E2E.Boot");
    o.seed = seed;
    runner_ = std::make_unique<app::Runner>(o);
    runner_->Start();
    runner_->Frames(2);
  }
  ~Launch() { runner_->Finish(); }
  // A failed command is recorded with its text and the runner's error; the returned false lets the
  // caller's ASSERT_TRUE stop the test.
  bool Exec(const std::string& line) {
    bool ok = runner_->Exec(line);
    if (!ok) ADD_FAILURE() << line << ": " << runner_->error();
    return ok;
  }
  app::Runner& runner() { return *runner_; }
  game::UIManager* ui() const { return game::UIManager::instance.get(); }
  game::GamePlayManager* gm() const { return game::GamePlayManager::instance.get(); }
  std::string scene() { return engine::SceneManager::GetActiveScene()->name(); }
  // Counts "load" events since the launch, the constructor's own included: one restart of free
  // roaming gives 2.
  int Loads(const std::string& name) {
    int n = 0;
    for (auto& r : runner_->engine().trace().Select("scene"))
      if (r["name"].asString() == name && r["event"].asString() == "load") ++n;
    return n;
  }

 private:
  // Declared before the runner, so the directory is destroyed after it.
  testsupport::TempDir dir_;
  std::unique_ptr<app::Runner> runner_;
};

}  // namespace e2e
