// A fresh data directory per test (on the real disk: the store's guarantees are about files),
// and engines that use it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/trace.h"

namespace prefstest {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// just as an empty file does.
inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Truncating first leaves no tail of a longer old file. The stream closes on return, so a caller
// can open the file at once.
inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest() {
    engine::Log::SetEcho(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test and process id together keep tests that run in parallel processes out of each
    // other's directories.
    std::string name = "fuelrun-prefs-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                       std::to_string(::getpid());
    // Parameterized tests have '/' in their names, which would turn one directory into nested
    // ones.
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // Runs after the test body has returned, so engines and stores local to the test are gone before
  // their files are.
  ~PrefsTest() override { std::filesystem::remove_all(dir_); }

  std::string dir_str() const { return dir_.string(); }
  std::string storePath() const { return engine::PrefStore::PathIn(dir_.string()); }

  // An engine whose data directory is this test's, keeping its trace in memory.
  std::unique_ptr<engine::Engine> NewEngine() {
    engine::EngineConfig cfg;
    cfg.dataDir = dir_.string();
    auto e = std::make_unique<engine::Engine>(cfg);
    e->trace().KeepInMemory(true);
    return e;
  }

  // Texts of the log records whose level is not "info", in trace order. It reads the trace, so the
  // engine has to keep one in memory, as those from NewEngine do.
  std::vector<std::string> Warnings(const engine::Engine& e) const {
    std::vector<std::string> out;
    for (auto& r : e.trace().Select("log"))
      if (r["level"].asString() != "info") out.push_back(r["text"].asString());
    return out;
  }

  std::vector<std::filesystem::path> MovedAside() const {
    std::vector<std::filesystem::path> out;
    for (auto& f : std::filesystem::directory_iterator(dir_)) {
      std::string name = f.path().filename().string();
      // The sidecar files of a moved store carry the same prefix; skipping them makes one moved
      // store count once.
      if (name.rfind(std::string(engine::PrefStore::kFileName) + ".broken-", 0) == 0 &&
          !name.ends_with("-wal") && !name.ends_with("-journal") && !name.ends_with("-shm"))
        out.push_back(f.path());
    }
    return out;
  }

  std::filesystem::path dir_;
};

}  // namespace prefstest
