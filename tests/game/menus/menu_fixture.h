// A launch of the "Vehicle Selection" scene through the runner, with helpers to open it on
// either panel with chosen stored values and to click like a player (strict: a click that
// does not land fails the test).
#pragma once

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
#include "game/ads/RemoteValues.h"
#include "game/menus/VehicleSelection.h"
#include "game/state/DataManager.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace menutest {

class MenuFixture : public ::testing::Test {
 protected:
  // Starts the scene on its own (it brings the long-lived objects); online devices can
  // watch rewarded videos.
  void Launch(bool online = false, bool testAds = false) {
    auto options = testsupport::TestRun(dir_.str(), "Vehicle Selection", !online);
    engine::json::Object settings{{"TestAds", testAds}};
    testsupport::AddQuickAds(settings);
    if (online) {
      settings.emplace_back("Reachability", "lan");
      settings.emplace_back("DeviceTotalMemoryBytes", int64_t(8) << 30);
      settings.emplace_back("DeviceAvailableMemoryBytes", int64_t(2) << 30);
      testsupport::AddQuickAds(settings);
    }
    options.settingsOverride = settings;
    runner_ = std::make_unique<app::Runner>(options);
    runner_->Start();
    runner_->Seconds(online ? 2 : 0.5);
    // The privacy question is answered once per install.
    if (Active("Canvas/PrivacyPanel")) Click("Canvas/PrivacyPanel/Box/Accept");
  }
  // Reloads the scene on the garage (true) or the menu panel.
  void Open(bool garage) {
    Data()->CheckMenuOrVehicleSelcGetSet(garage ? 1 : 0);
    engine::SceneManager::LoadScene("Vehicle Selection");
    // Long enough for the scene's sound players, which come 0.02 s after its start.
    runner_->Seconds(0.1);
  }
  void OpenGarage() { Open(true); }

  game::DataManager* Data() { return game::DataManager::Instance.get(); }
  game::VehicleSelection* Vs() { return game::VehicleSelection::instance.get(); }
  game::RemoteValues* Hub() { return game::RemoteValues::Instance.get(); }

  void Click(const std::string& path) {
    ASSERT_TRUE(runner_->Exec("click " + path)) << path << ": " << runner_->error();
    ASSERT_EQ(LastClick(), "clicked") << path;
  }
  void Exec(const std::string& line) { ASSERT_TRUE(runner_->Exec(line)) << line << ": " << runner_->error(); }
  void Seconds(double s) { runner_->Seconds(s); }

  engine::GameObject* Find(const std::string& path) {
    return engine::GameObject::FindIncludingInactive(path);
  }
  bool Active(const std::string& path) {
    engine::GameObject* go = Find(path);
    return go && go->activeInHierarchy();
  }
  std::string Text(const std::string& path) {
    engine::GameObject* go = Find(path);
    if (!go) return "<missing " + path + ">";
    auto* t = go->GetComponent<engine::Text>();
    if (!t) t = go->GetComponentInChildren<engine::Text>(true);
    return t ? t->text() : "<no text>";
  }
  std::string Scene() { return engine::SceneManager::GetActiveScene()->name(); }
  std::vector<engine::json::Value> Records(const std::string& kind) { return runner_->trace().Select(kind); }
  // What became of the last click.
  std::string LastClick() {
    auto clicks = Records("click");
    return clicks.empty() ? "" : clicks.back()["result"].asString();
  }
  int Count(const std::string& kind, const std::string& field, const std::string& value) {
    int n = 0;
    for (auto& r : Records(kind))
      n += r[field].asString() == value;
    return n;
  }
  // The ops of the placement records from `from` on, in order.
  std::vector<std::string> PlacementOps(size_t from = 0) {
    std::vector<std::string> ops;
    auto all = Records("placement");
    for (size_t i = from; i < all.size(); ++i)
      ops.push_back(all[i]["op"].asString());
    return ops;
  }

  testsupport::TempDir dir_{"menus"};
  std::unique_ptr<app::Runner> runner_;
};

inline constexpr const char* kGarage = "Canvas/GaragePanel";
inline constexpr const char* kTruckUI = "Canvas/GaragePanel/TruckUI";
inline constexpr const char* kTankerUI = "Canvas/GaragePanel/TankerUI";

}  // namespace menutest
