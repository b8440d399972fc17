// A first launch on an empty data directory stores the fresh-install values.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/json.h"
#include "support/temp_dir.h"

namespace {

std::string Capture(const std::string& cmd) {
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p.get()))
    out.append(buf, n);
  return out;
}

TEST(FirstLaunch, OneSecondOfTheGameWritesTheFreshInstallValues) {
  testsupport::TempDir dir("first");
  std::string bin = FUELRUN_BINARY;
  ASSERT_EQ(std::system(
                (bin + " --headless --offline --seconds 1 --data-dir " + dir.str() + " 2>/dev/null").c_str()),
            0);
  auto prefs = engine::json::Parse(Capture(bin + " prefs --compact --data-dir " + dir.str()));
  ASSERT_TRUE(prefs.ok);
  // The whole first-launch table is DataManager's test; here the binary's own launch must
  // leave it on disk, as the prefs command prints it.
  auto value = [&](const std::string& key) { return prefs.value[key]["value"]; };
  EXPECT_EQ(value("Vehicle1").asInt(), 1);
  EXPECT_EQ(value("FreeModeMission4").asInt(-9), 0);
  EXPECT_DOUBLE_EQ(value("Sound").asDouble(), -20);
  EXPECT_EQ(prefs.value["Sound"]["type"].asString(), "float");
}

}  // namespace
