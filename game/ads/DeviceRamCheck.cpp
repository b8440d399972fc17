/*
 * Takes a memory reading, converts it to MB and compares it with two limits set from outside;
 * until one reading passes, each check measures afresh.
 */
#include "game/ads/DeviceRamCheck.h"

#include "sdk/device/DeviceInfo.h"

namespace game {

engine::Handle<DeviceRamCheck> DeviceRamCheck::Instance;

void DeviceRamCheck::Awake() {
  if (!Instance) Instance = this;
}

void DeviceRamCheck::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

float DeviceRamCheck::BytesToMB(long long bytes) {
  return static_cast<float>(bytes) * 9.536743e-7f;
}

void DeviceRamCheck::Native_RAM_Check() {
  if (Ram_Ok) return;
  auto info = sdk::DeviceInfo::GetMemoryInfo();
  if (!info) return;
  totalMemoryMB = BytesToMB(info->totalMem);
  availableMemoryMB = BytesToMB(info->availMem);
  RamCheck();
}

// Both limits are inclusive: with 2000 needed, exactly 2000 MB passes.
void DeviceRamCheck::RamCheck() {
  Ram_Ok = totalMemoryMB >= deviceMemNeeded && availableMemoryMB >= No_Ads_Threshold;
}

}  // namespace game
