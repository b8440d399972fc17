// The write-ahead log is folded back into the file by the store's worker, never inside a
// save: after thousands of saves the log is still about one checkpoint long, and every save
// is in the file once the game closes the store.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/prefs/pref_store.h"
#include "prefs_fixture.h"

namespace {

using PrefsCheckpoint = prefstest::PrefsTest;

TEST_F(PrefsCheckpoint, TheLogStaysShortWhileSavesGoOnAndNothingIsLost) {
  engine::PrefStore store;
  ASSERT_TRUE(store.Open(storePath()));
  const std::string wal = storePath() + "-wal";
  uintmax_t largest = 0;
  for (int i = 1; i <= 6000; ++i) {
    store.SetInt("TotalEarning", i);
    store.SetString("Key" + std::to_string(i % 50), std::string(200, 'x'));
    ASSERT_TRUE(store.Commit()) << store.error();
    if (i % 500 == 0) {
      std::error_code ec;
      largest = std::max(largest, std::filesystem::file_size(wal, ec));
      // Give the worker a moment to catch up, as the frames between saves do in the game
      // (a passive checkpoint finishes only when the saves pause; sanitizer builds are slow).
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
  }
  // Without checkpoints 12,000 changed pages make a log of about 48 MB.
  EXPECT_LT(largest, 16u << 20);
  store.Close();
  engine::PrefStore again;
  ASSERT_TRUE(again.Open(storePath()));
  EXPECT_EQ(again.GetInt("TotalEarning"), 6000);
  EXPECT_EQ(again.GetString("Key0"), std::string(200, 'x'));
}

}  // namespace
