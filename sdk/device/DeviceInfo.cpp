/*
 * Supplies the device's memory figures and a lasting advertising id. Memory comes from
 * /proc/meminfo, with engine settings laid over it; the id comes from a file in the data
 * directory, or is generated and written there when no valid one is found. Both calls return an
 * empty optional when they have no answer.
 */
#include "sdk/device/DeviceInfo.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/settings.h"

namespace sdk {

namespace {
bool ReadMeminfo(MemoryInfo& out) {
  std::ifstream in("/proc/meminfo");
  if (!in) return false;
  std::string key;
  int64_t kb;
  std::string unit;
  bool total = false, avail = false;
  // Reads triples such as "MemTotal: 2048 kB", stored as 2097152 bytes. The loop ends at the first
  // entry that breaks this pattern, such as the counts without a unit, which come after the two
  // wanted lines.
  while (in >> key >> kb >> unit) {
    if (key == "MemTotal:")
      out.totalMem = kb * 1024, total = true;
    else if (key == "MemAvailable:")
      out.availMem = kb * 1024, avail = true;
  }
  return total && avail;
}

// Checks the 8-4-4-4-12 shape only, with dashes at 8, 13, 18 and 23; the version digits are not
// tested.
bool ValidId(const std::string& id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    char c = id[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}
}  // namespace

std::optional<MemoryInfo> DeviceInfo::GetMemoryInfo() {
  MemoryInfo info;
  bool measured = ReadMeminfo(info);
  if (engine::Engine* e = engine::Engine::Current()) {
    auto& s = e->settings();
    // A total from the settings is enough for an answer where /proc/meminfo gave none; an
    // available figure alone is not.
    if (s.Find("DeviceTotalMemoryBytes")) info.totalMem = s.GetInt("DeviceTotalMemoryBytes"), measured = true;
    if (s.Find("DeviceAvailableMemoryBytes")) info.availMem = s.GetInt("DeviceAvailableMemoryBytes");
  }
  if (!measured) return std::nullopt;
  return info;
}

std::optional<std::string> DeviceInfo::GetAdvertisingId() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || e->config().dataDir.empty()) return std::nullopt;
  std::string path = e->config().dataDir + "/advertising_id";
  {
    std::ifstream in(path);
    std::string id;
    // A missing or malformed id falls through and is replaced. The block closes the reader before
    // the same file is opened for writing.
    if (in >> id && ValidId(id)) return id;
  }
  // A version-4 UUID, like a phone's ad id, from the game's one seeded generator, so a run
  // with a given seed registers the same device.
  unsigned char b[16];
  for (auto& x : b)
    x = static_cast<unsigned char>(engine::Random::Range(0, 256));
  // Sets the version and variant bits and keeps the rest: 0xAB becomes 0x4B here, and 0xFF becomes
  // 0xBF in the next line.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  char id[37];
  std::snprintf(id, sizeof id, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  std::ofstream out(path, std::ios::trunc);
  // If the file cannot be opened, the caller gets nothing rather than an id that the next run
  // would not find.
  if (!(out << id << '\n')) return std::nullopt;
  return std::string(id);
}

}  // namespace sdk
