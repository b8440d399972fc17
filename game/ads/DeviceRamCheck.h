// The RAM gate: ads stay off devices with too little memory. Once a device has passed it
// passes for the rest of the run.
#pragma once

#include "engine/object.h"

namespace game {

class DeviceRamCheck : public engine::Component {
 public:
  static engine::Handle<DeviceRamCheck> Instance;

  float deviceMemNeeded = 0;    // MB of total memory needed (replaced by the configuration)
  float totalMemoryMB = 0;      // as last measured
  float availableMemoryMB = 0;  // as last measured
  float No_Ads_Threshold = 0;   // MB of free memory needed (replaced by the configuration)
  bool Ram_Ok = false;

  // Measures (unless the gate already passed) and updates Ram_Ok. A measurement that
  // fails keeps the previous result.
  void Native_RAM_Check();
  // Recomputes Ram_Ok from the stored figures, without measuring.
  void RamCheck();

  // Bytes to MB the way the device figures are converted: times 2^-20 in single precision.
  static float BytesToMB(long long bytes);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
