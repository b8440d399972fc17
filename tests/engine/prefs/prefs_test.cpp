/*
 * Checks the preferences from the calling side: values are set through the static PlayerPrefs
 * calls, then read back by a second engine or by a bare PrefStore opened on the same file. The
 * static calls name no engine, so a test has to hold one alive while it uses them. Where a
 * relaunch matters, an inner block destroys the first engine before the file is opened again.
 * Other tests look at the trace records and warnings an engine leaves, and at what happens to a
 * file that cannot serve as a store.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "prefs_fixture.h"

using engine::PlayerPrefs;
using engine::PrefStore;
using prefstest::ReadAll;
using prefstest::WriteAll;

namespace {

using PlayerPrefsTest = prefstest::PrefsTest;

TEST_F(PlayerPrefsTest, MissingAndMistypedKeysGiveTheCallersDefault) {
  auto e = NewEngine();
  PlayerPrefs::SetInt("anInt", 5);
  PlayerPrefs::SetFloat("aFloat", 2.5f);
  PlayerPrefs::SetString("aString", "text");

  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing", -20.0f), -20.0f);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  EXPECT_EQ(PlayerPrefs::GetString("missing", "LevelCompleted"), "LevelCompleted");

  // Nothing is converted between the three types: asking for the float 2.5 as an int gives the
  // caller's 7, not 2.
  EXPECT_EQ(PlayerPrefs::GetInt("aFloat", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("aString", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("anInt", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetFloat("aString", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("anInt", "x"), "x");
  EXPECT_EQ(PlayerPrefs::GetString("aFloat", "x"), "x");

  // The mistyped reads above must not have changed or dropped the stored values.
  EXPECT_EQ(PlayerPrefs::GetInt("anInt", 7), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("aFloat"), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("aString"), "text");
  EXPECT_TRUE(PlayerPrefs::HasKey("aFloat"));
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
}

TEST_F(PlayerPrefsTest, AwkwardKeysAndTextSurviveARelaunch) {
  // Each text serves both as a key and as a value. The explicit length of 10 on the string with a
  // nul is needed because building it from the bare literal would stop after three characters.
  const std::vector<std::string> texts = {
      "with spaces",
      "quote\" and 'single'",
      "'); DROP TABLE prefs; --",
      "Ünïcødé Tänker 🚚 油罐车",
      "",
      std::string("nul\0inside", 10),
      std::string(2000, 'k'),
  };
  {
    auto e = NewEngine();
    for (size_t i = 0; i < texts.size(); ++i) {
      // Values run through the list backwards: with seven texts, key 0 gets text 6, the 2000
      // letters, and key 6 gets text 0.
      PlayerPrefs::SetString(texts[i], texts[texts.size() - 1 - i]);
      PlayerPrefs::SetInt("n:" + texts[i], static_cast<int>(i));
    }
    PlayerPrefs::Save();
  }
  auto e = NewEngine();
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(PlayerPrefs::GetString(texts[i], "?"), texts[texts.size() - 1 - i]) << "key #" << i;
    EXPECT_EQ(PlayerPrefs::GetInt("n:" + texts[i], -1), static_cast<int>(i)) << "key #" << i;
  }
  // Seven texts with two entries each make 14. A smaller count would mean that two keys had been
  // merged, for instance by being cut at the nul.
  EXPECT_EQ(engine::CurrentPrefStore().values().size(), 2 * texts.size());
}

TEST_F(PlayerPrefsTest, NumbersComeBackExactly) {
  const float floats[] = {0.1f,
                          -20.0f,
                          1.0f / 3.0f,
                          FLT_MAX,
                          -FLT_MAX,
                          FLT_MIN,
                          FLT_TRUE_MIN,
                          -0.0f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  const int ints[] = {0, -1, 1, INT_MAX, INT_MIN};
  {
    auto e = NewEngine();
    for (size_t i = 0; i < std::size(floats); ++i)
      PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i)
      PlayerPrefs::SetInt("i" + std::to_string(i), ints[i]);
    PlayerPrefs::Save();
  }
  auto e = NewEngine();
  for (size_t i = 0; i < std::size(floats); ++i) {
    // 42 is in neither list, so a key that was not stored cannot pass for one that was.
    float got = PlayerPrefs::GetFloat("f" + std::to_string(i), 42.0f);
    if (std::isnan(floats[i])) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      // Compares bits because == calls -0.0f and 0.0f equal, and a lost sign would go unnoticed.
      // NaN is handled above, where any NaN will do.
      EXPECT_EQ(std::memcmp(&got, &floats[i], sizeof got), 0) << floats[i] << " came back as " << got;
    }
  }
  for (size_t i = 0; i < std::size(ints); ++i)
    EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(i), 42), ints[i]);
  EXPECT_TRUE(Warnings(*e).empty());
}

TEST_F(PlayerPrefsTest, RetypesAndDeletesPersist) {
  {
    auto e = NewEngine();
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::Save();
    // A key holds one value of one type, so the text replaces the int 1. After the relaunch
    // GetInt("a", -1) therefore gives -1 and not the old 1.
    PlayerPrefs::SetString("a", "now text");
    PlayerPrefs::DeleteKey("b");
    // Deleting a key that does not exist is allowed and must not disturb the save that follows.
    PlayerPrefs::DeleteKey("never there");
    PlayerPrefs::Save();
  }
  {
    auto e = NewEngine();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);
    // Order counts within one save: the clearing comes first, so "fresh" has to survive it while
    // "a" and "c" go.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("fresh", 9);
    PlayerPrefs::Save();
  }
  PrefStore store;
  ASSERT_TRUE(store.Open(storePath(), engine::PrefOpenMode::kInspect)) << store.error();
  EXPECT_EQ(store.SortedKeys(), std::vector<std::string>{"fresh"});
}

TEST_F(PlayerPrefsTest, ShuttingDownSavesWhatIsPending) {
  {
    // There is no Save in this block; the engine's destruction alone has to write both values.
    auto e = NewEngine();
    PlayerPrefs::SetInt("TotalEarning", 500);
    PlayerPrefs::SetFloat("Sound", -20.0f);
  }
  PrefStore store;
  ASSERT_TRUE(store.Open(storePath(), engine::PrefOpenMode::kInspect)) << store.error();
  EXPECT_EQ(store.GetInt("TotalEarning"), 500);
  EXPECT_EQ(store.GetFloat("Sound"), -20.0f);
}

// The number in a save record is not the count of calls since the last save: three sets give 3,
// but DeleteKey followed by DeleteAll gives 1.
TEST_F(PlayerPrefsTest, TraceRecordsEverySetDeleteAndSave) {
  auto e = NewEngine();
  PlayerPrefs::SetInt("TotalEarning", 500);
  PlayerPrefs::SetFloat("Sound", -20.0f);
  PlayerPrefs::SetString("GameOverStatus", "Crash");
  PlayerPrefs::Save();
  PlayerPrefs::DeleteKey("Sound");
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  using engine::json::Object;
  using engine::json::Value;
  std::vector<Value> got;
  for (auto& r : e->trace().Select("pref")) {
    // Whole objects are compared below, so the four fields that are not about the preference
    // itself are taken out first.
    Object fields;
    for (auto& [k, v] : r.asObject())
      if (k != "frame" && k != "t" && k != "rt" && k != "kind") fields.emplace_back(k, v);
    got.emplace_back(std::move(fields));
  }
  const std::vector<Value> want = {
      Object{{"key", "TotalEarning"}, {"type", "int"}, {"value", 500}},
      Object{{"key", "Sound"}, {"type", "float"}, {"value", -20.0f}},
      Object{{"key", "GameOverStatus"}, {"type", "string"}, {"value", "Crash"}},
      Object{{"save", 3}},
      Object{{"key", "Sound"}, {"delete", true}},
      Object{{"deleteAll", true}},
      Object{{"save", 1}},
  };
  // Has to stop the test on a mismatch, because the loop indexes `want` by the size of `got`.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(got[i] == want[i]) << engine::json::Write(got[i]) << " vs " << engine::json::Write(want[i]);
}

// Builds a database at `path` with the given SQL, as another program would.
void MakeDatabase(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A real store with its pages then overwritten in the middle: the header still says SQLite.
void MakeDamagedStore(const std::string& path) {
  {
    // The inner block closes the store before its bytes are read, so the rows are in the main file
    // and not still in the write-ahead log.
    PrefStore store;
    ASSERT_TRUE(store.Open(path));
    for (int i = 0; i < 400; ++i)
      store.SetString("key" + std::to_string(i), std::string(100, 'v'));
    ASSERT_TRUE(store.Commit());
  }
  std::string bytes = prefstest::ReadAll(path);
  // 400 values of 100 characters take at least 40,000 bytes, well over the 24,576 asked for here.
  // The loop then overwrites bytes 8192 to 20479 and leaves the start and the end of the file
  // intact.
  ASSERT_GT(bytes.size(), 6u * 4096u);
  for (size_t i = 2 * 4096; i < 5 * 4096; ++i)
    bytes[i] = static_cast<char>(0xA5);
  prefstest::WriteAll(path, bytes);
}

TEST_F(PlayerPrefsTest, UnusableFilesAreMovedAsideAndAFreshStoreTakesOver) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool movedAside;
  };
  const Case cases[] = {
      {"text",
       [](const std::string& p) { WriteAll(p, "these are not the preferences you are looking for\n"); },
       true},
      {"truncated header",
       [](const std::string& p) { WriteAll(p, std::string("SQLite format 3\0\x10\0", 19)); }, true},
      {"another program's database",
       [](const std::string& p) { MakeDatabase(p, "CREATE TABLE scores (name TEXT, points INTEGER)"); },
       true},
      {"a table named prefs of another layout",
       [](const std::string& p) {
         // A table with the right name is not enough to be taken for a store; here its columns are
         // only k and v.
         MakeDatabase(
             p, "CREATE TABLE prefs (k, v); PRAGMA application_id = 1179807312; PRAGMA user_version = 1");
       },
       true},
      {"damaged pages", MakeDamagedStore, true},
      {"an empty file", [](const std::string& p) { WriteAll(p, ""); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty directory for each case, so MovedAside counts only what this case caused.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    c.make(storePath());
    // Read before the engine starts, since starting it may move this file away.
    std::string original = ReadAll(storePath());
    {
      auto e = NewEngine();
      EXPECT_EQ(PlayerPrefs::GetInt("key0", 7), 7);
      EXPECT_FALSE(PlayerPrefs::HasKey("points"));
      std::vector<std::string> warnings = Warnings(*e);
      auto aside = MovedAside();
      if (c.movedAside) {
        // Both size checks in this branch are ASSERTs because the lines after them index element
        // 0.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), original) << "the old file is kept as it was";
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(aside[0].string()), std::string::npos) << warnings[0];
      } else {
        // SQLite takes a file of zero length for a new database, so there is nothing to keep and
        // nothing to warn about.
        EXPECT_TRUE(aside.empty());
        EXPECT_TRUE(warnings.empty());
      }
      PlayerPrefs::SetInt("TotalEarning", 250);
      PlayerPrefs::Save();
    }
    // The second launch must find the replacement store in order: the value is there, no new
    // warning appears, and no further file is moved aside.
    auto e = NewEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 250);
    EXPECT_TRUE(Warnings(*e).empty());
    EXPECT_EQ(MovedAside().size(), c.movedAside ? 1u : 0u);
  }
}

TEST_F(PlayerPrefsTest, AStoreThatCannotBeOpenedIsLeftAloneAndSavesReportFailure) {
  // A directory where the file should be: nothing may be moved or deleted.
  std::filesystem::create_directories(storePath());
  auto e = NewEngine();
  PlayerPrefs::SetInt("TotalEarning", 10);
  // The value is still served from memory although no file stands behind it.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 10);
  PlayerPrefs::Save();
  PlayerPrefs::SetInt("TotalEarning", 20);
  PlayerPrefs::Save();
  // The "pref" records include the sets as well; the last one belongs to the second Save and has
  // to carry an error text.
  auto saves = e->trace().Select("pref");
  ASSERT_FALSE(saves.empty());
  EXPECT_FALSE(saves.back()["error"].asString().empty());
  EXPECT_TRUE(std::filesystem::is_directory(storePath()));
  EXPECT_TRUE(MovedAside().empty());
  // One line when the store cannot open, one for the first failed save, none for the next.
  EXPECT_EQ(Warnings(*e).size(), 2u);
}

TEST_F(PlayerPrefsTest, AnEngineWithoutDataDirectoryKeepsPrefsInMemory) {
  // Built directly, because NewEngine would set a data directory.
  engine::Engine e;
  e.trace().KeepInMemory(true);
  PlayerPrefs::SetInt("TotalEarning", 10);
  PlayerPrefs::Save();
  EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 10);
  auto records = e.trace().Select("pref");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]["save"].asInt(), 1);
  // Having no file is not a failure: the save record counts one change and has no "error" field at
  // all.
  EXPECT_EQ(records[1].Find("error"), nullptr);
}

}  // namespace
