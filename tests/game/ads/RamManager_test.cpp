/*
 * Builds a memory gate and the text panel that reports on it inside a bare engine, with the
 * device's memory faked through two settings. The first test lets the panel run on engine time and
 * reads its labels back. The second drives the gate directly, and each case sets the device
 * figures before asking for a check, since the gate measures only when asked.
 */
#include "game/ads/RamManager.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/settings.h"
#include "game/ads/DeviceRamCheck.h"
#include "scenes/ui_kit.h"
#include "support/engine_fixture.h"

namespace {

class RamPanel : public testsupport::EngineTest {};

TEST_F(RamPanel, PrintsTheGateFiguresAfterThreeSeconds) {
  // 3865470566 / 1048576 is just under 3686.4, so this figure shows that a fraction is printed,
  // while the whole figures below print with no decimals.
  engine_.settings().Set("DeviceTotalMemoryBytes", int64_t(3865470566));  // 3686.4 MB
  engine_.settings().Set("DeviceAvailableMemoryBytes", int64_t(2048) << 20);
  auto* gate = engine::GameObject::Create("Gate")->AddComponent<game::DeviceRamCheck>();
  gate->deviceMemNeeded = 3000;
  gate->No_Ads_Threshold = 500;
  engine::GameObject* canvas = scenes::ui::MakeCanvas("Canvas");
  auto* panel =
      engine::GameObject::Create("RamManager", canvas->transform())->AddComponent<game::RamManager>();
  auto label = [&](const char* name) {
    return scenes::ui::MakeLabel(canvas->transform(), name, "-")->GetComponent<engine::Text>();
  };
  panel->TotalRAM = label("TotalRAM");
  panel->AvailableRAM = label("AvailableRAM");
  panel->RAMNeeded = label("RAMNeeded");
  panel->RAMThreshold = label("RAMThreshold");
  // The two waits bracket the three seconds: at 2.9 s the labels still hold their placeholder, at
  // 3.1 s they are filled.
  Seconds(2.9);
  EXPECT_EQ(panel->TotalRAM->text(), "-");
  Seconds(0.2);
  EXPECT_EQ(panel->TotalRAM->text(), "Total RAM: 3686.4 MB");
  EXPECT_EQ(panel->AvailableRAM->text(), "Available RAM: 2048 MB");
  EXPECT_EQ(panel->RAMNeeded->text(), "RAM Needed: 3000 MB");
  EXPECT_EQ(panel->RAMThreshold->text(), "Min RAM For Ads: 500 MB");
  EXPECT_TRUE(gate->Ram_Ok);
}

// Each threshold is inclusive: a device with exactly the memory asked for gets ads, one MB
// less on either figure keeps them off.
TEST_F(RamPanel, GateOpensAtEachThresholdExactly) {
  struct Case {
    int64_t totalMB, availableMB;
    bool ok;
  };
  const Case cases[] = {
      {3000, 500, true},   // both exactly at their threshold
      {2999, 500, false},  // total one MB short
      {3000, 499, false},  // free one MB short
      {3001, 501, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.totalMB << " MB total, " << c.availableMB << " MB free");
    engine_.settings().Set("DeviceTotalMemoryBytes", c.totalMB << 20);
    engine_.settings().Set("DeviceAvailableMemoryBytes", c.availableMB << 20);
    engine::GameObject* obj = engine::GameObject::Create("Gate");
    auto* gate = obj->AddComponent<game::DeviceRamCheck>();
    gate->deviceMemNeeded = 3000;
    gate->No_Ads_Threshold = 500;
    gate->Native_RAM_Check();
    EXPECT_EQ(gate->Ram_Ok, c.ok);
    // Native_RAM_Check has just measured, so RamCheck can judge the stored figures alone. The flag
    // is cleared first, or a pass left by the first check would hide a failure of the second.
    gate->Ram_Ok = false;
    gate->RamCheck();
    EXPECT_EQ(gate->Ram_Ok, c.ok);
    // A frame runs after the destruction so that one case's gate is gone before the next case
    // creates its own.
    engine::Destroy(obj);
    Frames(1);
  }
}

}  // namespace
