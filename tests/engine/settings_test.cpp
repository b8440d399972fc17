/*
 * Checks how settings are read and how files are admitted. Typed getters fall back to the default
 * on a wrong type and clamp to a range, each with an exactly worded warning that the tests look up
 * in the log. The file part covers the size limit per kind of file, refusal of folders and endless
 * files, and the short excerpts used for showing long text.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "engine/file_read.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

class SettingsTest : public testsupport::EngineTest {
 protected:
  // Compares whole lines, so a changed word in a message gives 0 and a repeated warning gives 2.
  size_t Count(const std::string& text) {
    auto lines = LogTexts();
    return std::count(lines.begin(), lines.end(), text);
  }
};

TEST_F(SettingsTest, AValueOfTheWrongTypeGivesTheDefaultAndWarnsOncePerKey) {
  Settings s;
  s.Merge(json::Parse(R"({"Timeout": "abc", "Count": 2.5, "Big": 1e30, "Whole": 204.0, "On": 1, "Name": 7,
                          "Fine": 3})")
              .value);
  // Each reader turns its result into text, so getters of different types fit in one table. They
  // all read the same s, which lets the second read of a key show that its warning is not
  // repeated.
  const struct {
    std::function<std::string()> read;
    std::string value;
    std::string warning;  // "" when silent
  } cases[] = {
      {[&] { return json::ShortestDouble(s.GetDouble("Timeout", 20)); }, "20",
       "setting \"Timeout\" is \"abc\" (a string), not a number; using the default 20"},
      {[&] { return std::to_string(s.GetInt("Count", 5)); }, "5",
       "setting \"Count\" is 2.5, not a whole number; using the default 5"},
      {[&] { return std::to_string(s.GetInt("Big", 1)); }, "1",
       "setting \"Big\" is 1e+30, not a whole number; using the default 1"},
      {[&] { return std::to_string(s.GetInt("Whole", 0)); }, "204", ""},
      {[&] { return std::string(s.GetBool("On", false) ? "true" : "false"); }, "false",
       "setting \"On\" is 1 (a number), not true or false; using the default false"},
      {[&] { return s.GetString("Name", "market"); }, "market",
       "setting \"Name\" is 7 (a number), not a string; using the default \"market\""},
      {[&] { return std::to_string(s.GetInt("Missing", 9)); }, "9", ""},
      {[&] { return std::to_string(s.GetInt("Fine", 0, 0, 10)); }, "3", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " " + c.warning);
    EXPECT_EQ(c.read(), c.value);
    EXPECT_EQ(c.read(), c.value);  // read again: still one warning
    if (!c.warning.empty()) {
      EXPECT_EQ(Count(c.warning), 1u);
    }
  }
  size_t warnings = 0;
  for (auto& r : engine_.trace().Select("log"))
    warnings += r["level"].asString() == "warning";
  // Timeout, Count, Big, On and Name warn. The total also proves that Whole (204.0 is a whole
  // number), the missing key and Fine stay silent.
  EXPECT_EQ(warnings, 5u);
}

TEST_F(SettingsTest, ARangedReadClampsIntoItsRange) {
  Settings s;
  s.Set("Timeout", 1e10);
  s.Set("Retries", -4);
  EXPECT_EQ(s.GetDouble("Timeout", 20, 0, 600), 600);
  // -4 is a valid whole number, so the value is pulled up to the minimum 0 and the default 3 is
  // not used.
  EXPECT_EQ(s.GetInt("Retries", 3, 0, 10), 0);
  EXPECT_EQ(Count("setting \"Timeout\" is 1e+10, above its maximum 600; using 600"), 1u);
  EXPECT_EQ(Count("setting \"Retries\" is -4, below its minimum 0; using 0"), 1u);
}

TEST_F(SettingsTest, AFileWithAByteOrderMarkMergesAndAHugeOneIsRefused) {
  testsupport::TempDir dir("settings");
  std::string path = dir.str() + "/s.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is read.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF{\"Reachability\": \"none\"}";
  Settings s;
  EXPECT_TRUE(s.MergeFile(path));
  EXPECT_EQ(s.GetString("Reachability"), "none");
  // This device yields bytes without end, so the read has to stop at the limit by counting what
  // arrives, not by waiting for the end of the file.
  EXPECT_FALSE(s.MergeFile("/dev/zero"));
  EXPECT_EQ(Count("settings: /dev/zero is larger than 1 MiB, the limit for a settings file"), 1u);
  EXPECT_FALSE(s.MergeFile(dir.str()));
  EXPECT_EQ(Count("settings: cannot read " + dir.str() + ": it is a folder"), 1u);
}

TEST(FileRead, EachKindHasItsLimitAndAnExcerptIsShort) {
  testsupport::TempDir dir("read");
  std::string path = dir.str() + "/f";
  // Exactly the limit is still accepted; the single byte appended below tips it over.
  std::ofstream(path, std::ios::binary) << std::string(MaxFileBytes(FileKind::kSettings), 'x');
  std::string text, why;
  EXPECT_TRUE(ReadLocalFile(path, FileKind::kSettings, text, &why)) << why;
  EXPECT_EQ(text.size(), MaxFileBytes(FileKind::kSettings));
  std::ofstream(path, std::ios::binary | std::ios::app) << "y";
  EXPECT_FALSE(ReadLocalFile(path, FileKind::kSettings, text, &why));
  // A refused read empties the output, so text from the earlier successful read cannot be mistaken
  // for this one's.
  EXPECT_TRUE(text.empty());
  // The same file passes as another kind, whose limit is higher.
  EXPECT_TRUE(ReadLocalFile(path, FileKind::kRemoteValues, text, &why));
  for (FileKind k : {FileKind::kSettings, FileKind::kRemoteValues, FileKind::kScript, FileKind::kContent}) {
    EXPECT_FALSE(ReadLocalFile("/dev/zero", k, text, &why));
    // Shifting right by 20 turns bytes into MiB: 1048576 >> 20 is 1.
    EXPECT_EQ(why, std::string("/dev/zero is larger than ") + std::to_string(MaxFileBytes(k) >> 20) +
                       " MiB, the limit for a " + FileKindName(k) + " file");
  }
  // The limit of 8 covers only the kept text; the ellipsis (three bytes in UTF-8) and the full
  // original size are added after it.
  EXPECT_EQ(Excerpt(std::string(50'000'000, '1'), 8), "11111111\xE2\x80\xA6 (50000000 bytes)");
  // Never half a character: "é" is two bytes.
  EXPECT_EQ(Excerpt("abc\xC3\xA9xyz", 4), "abc\xE2\x80\xA6 (8 bytes)");
}

}  // namespace
