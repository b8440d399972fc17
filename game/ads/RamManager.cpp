/*
 * Has the RAM gate measure, then writes two measurements and two limits into labels; without a
 * gate the labels keep their text.
 */
#include "game/ads/RamManager.h"

#include "engine/text.h"
#include "game/ads/DeviceRamCheck.h"

namespace game {

engine::Routine RamManager::Show() {
  co_await engine::Wait(3.0);
  DeviceRamCheck* gate = DeviceRamCheck::Instance.get();
  if (!gate) co_return;
  // Once the gate has passed this returns early, and the panel prints the stored figures.
  gate->Native_RAM_Check();
  auto write = [](engine::Handle<engine::Text>& label, const char* head, float mb) {
    if (label) label->text(head + engine::FloatToText(mb) + " MB");
  };
  write(TotalRAM, "Total RAM: ", gate->totalMemoryMB);
  write(AvailableRAM, "Available RAM: ", gate->availableMemoryMB);
  write(RAMNeeded, "RAM Needed: ", gate->deviceMemNeeded);
  write(RAMThreshold, "Min RAM For Ads: ", gate->No_Ads_Threshold);
}

}  // namespace game
