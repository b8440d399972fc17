// Stand-in for the device layer: memory figures and the advertising id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sdk {

struct MemoryInfo {
  int64_t totalMem = 0;  // bytes
  int64_t availMem = 0;  // bytes
};

class DeviceInfo {
 public:
  // The operating system's total and available memory, or the settings
  // "DeviceTotalMemoryBytes" / "DeviceAvailableMemoryBytes" when set (to play a small
  // device). Empty when the figures cannot be read.
  static std::optional<MemoryInfo> GetMemoryInfo();
  // A random id created on first use and kept in the data directory; empty when it
  // can be neither read nor created.
  static std::optional<std::string> GetAdvertisingId();
};

}  // namespace sdk
