// Two runs with the same seed and settings leave the same data behind: the same stored
// values, the same player id and the same back-end records, apart from their wall-clock time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What one run left in its data directory, with each record's wall-clock time taken out.
struct Left {
  std::string prefs;
  std::string player;
  std::vector<std::pair<std::string, std::vector<engine::json::Value>>> records;
};

Left Play(int seed) {
  testsupport::TempDir dir("same");
  std::string settings = (dir.path() / "settings.json").string();
  std::ofstream(settings) << R"({"Reachability":"lan"})";
  std::string bin = FUELRUN_BINARY;
  std::string data = " --data-dir " + (dir.path() / "data").string();
  int status = std::system((bin + " --headless --autoplay --seconds 20 --seed " + std::to_string(seed) +
                            " --settings " + settings + data + " >/dev/null 2>&1")
                               .c_str());
  EXPECT_EQ(status, 0);
  Left left;
  left.prefs = Capture(bin + " prefs --compact" + data);
  left.player = ReadAll(dir.path() / "data" / "remote_config_player");
  for (const auto& file : std::filesystem::directory_iterator(dir.path() / "data" / "analytics")) {
    std::vector<engine::json::Value> lines;
    std::ifstream in(file.path());
    for (std::string line; std::getline(in, line);) {
      engine::json::Value record = engine::json::Parse(line).value;
      EXPECT_TRUE(record.isObject()) << line;
      engine::json::Object rest;
      for (auto& [key, value] : record.asObject())
        if (key != "time") rest.emplace_back(key, value);
      lines.push_back(std::move(rest));
    }
    left.records.emplace_back(file.path().filename().string(), std::move(lines));
  }
  std::sort(left.records.begin(), left.records.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return left;
}

TEST(Determinism, TheSameSeedLeavesTheSameStoreAndRecords) {
  Left a = Play(11), b = Play(11);
  ASSERT_FALSE(a.prefs.empty());
  EXPECT_EQ(a.prefs, b.prefs);
  EXPECT_EQ(a.player.size(), 29u);  // 28 characters and a line end
  EXPECT_EQ(a.player, b.player);
  ASSERT_FALSE(a.records.empty());
  EXPECT_EQ(a.records, b.records);
  // The seed is what decides: another seed signs in as another player.
  EXPECT_NE(Play(12).player, a.player);
}

}  // namespace
