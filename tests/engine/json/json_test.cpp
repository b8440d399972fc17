/*
 * Checks the JSON layer in both directions: text laid over C++ records, and values written out and
 * parsed again. A record lists its members in a Visit template, and that one list drives reading,
 * writing and checking. The record tests start from a Config with known defaults, overwrite it
 * from a document and compare it through json::ToValue, then look in the engine's trace for the
 * warnings or errors logged. The writer tests need no engine and check strings, numbers and
 * nesting on their own.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/json.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The strings passed in Visit are the JSON member names, and their order is the order of the
// output. A field left out of Visit would be neither read nor written.
struct Placement {
  bool AdStatus = true;
  std::string AdType = "Admob";
  int AdByLevelNumber = 0;
  template <class V>
  void Visit(V& v) {
    v("AdStatus", AdStatus);
    v("AdType", AdType);
    v("AdByLevelNumber", AdByLevelNumber);
  }
};

struct Switches {
  bool All_Banner_Status = true;
  bool All_Rewarded_Status = true;
  template <class V>
  void Visit(V& v) {
    v("All_Banner_Status", All_Banner_Status);
    v("All_Rewarded_Status", All_Rewarded_Status);
  }
};

// One field for each numeric kind, because each has its own limits: a float must fit the float
// range, and an int64_t must be whole and in range.
struct Numbers {
  float Min_Total_RAM = 1024;
  double Ratio = 0.5;
  int64_t Big = 7;
  template <class V>
  void Visit(V& v) {
    v("Min_Total_RAM", Min_Total_RAM);
    v("Ratio", Ratio);
    v("Big", Big);
  }
};

// Nests records and vectors to cover paths such as Extra[0].AdTyp and Grid[1][1]. The vectors have
// contents by default, so a vector that was kept can be told from one that was emptied or
// replaced.
struct Config {
  Switches Main_Control_Switch;
  Numbers Other_Varibles;
  Placement MainMenuPlay_Interstitial;
  std::vector<int> Levels{1, 2};
  std::vector<Placement> Extra{Placement{false, "MAX", 4}};
  std::vector<std::vector<float>> Grid{{1.5f}};
  std::vector<std::string> Names{"a"};
  std::vector<bool> Flags{true};
  template <class V>
  void Visit(V& v) {
    v("Main_Control_Switch", Main_Control_Switch);
    v("Other_Varibles", Other_Varibles);
    v("MainMenuPlay_Interstitial", MainMenuPlay_Interstitial);
    v("Levels", Levels);
    v("Extra", Extra);
    v("Grid", Grid);
    v("Names", Names);
    v("Flags", Flags);
  }
};

// The records have no operator==, so tests compare their json::Value forms, which cover every
// member that Visit lists.
json::Value Defaults() {
  return json::ToValue(Config{});
}

class JsonRecords : public testsupport::EngineTest {
 protected:
  // Filters the trace's log records by level. The trace keeps growing during a test, so loops over
  // several documents clear it before each one.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (auto& r : engine_.trace().Select("log"))
      if (r["level"].asString() == "warning") out.push_back(r["text"].asString());
    return out;
  }
  // Errors are for documents refused as a whole; a single member of the wrong type shows up in
  // Warnings instead.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& r : engine_.trace().Select("log"))
      if (r["level"].asString() == "error") out.push_back(r["text"].asString());
    return out;
  }
};

TEST_F(JsonRecords, MembersPresentSetFieldsAtEveryDepthAndTheRestKeepTheirValues) {
  Config c;
  auto r = json::OverwriteFromText(c, R"({"Main_Control_Switch":{"All_Banner_Status":false}})");
  ASSERT_TRUE(r.ok);
  Config want;
  want.Main_Control_Switch.All_Banner_Status = false;
  EXPECT_EQ(json::ToValue(c), json::ToValue(want));
  EXPECT_FALSE(c.Main_Control_Switch.All_Banner_Status);

  // A second document only touches what it names: the earlier change stays.
  ASSERT_TRUE(json::OverwriteFromText(c, R"({"MainMenuPlay_Interstitial":{"AdType":"MAX","AdByLevelNumber":3},
                                            "Other_Varibles":{"Big":-9}})"));
  // The expected record still carries the change from the first document, so the comparison fails
  // if the second load resets anything it does not name.
  want.MainMenuPlay_Interstitial.AdType = "MAX";
  want.MainMenuPlay_Interstitial.AdByLevelNumber = 3;
  want.Other_Varibles.Big = -9;
  EXPECT_EQ(json::ToValue(c), json::ToValue(want));
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(JsonRecords, UnknownMembersAreIgnoredSilently) {
  Config c;
  auto r =
      json::OverwriteFromText(c, R"({"Nope":1,"Main_Control_Switch":{"Zzz":true,"All_Rewarded_Status":false},
                                          "Extra_Stuff":{"deep":[1,2,3]}})");
  ASSERT_TRUE(r.ok);
  // Only a known field given an unusable value counts as a mismatch; an unknown name does not, at
  // any depth.
  EXPECT_EQ(r.mismatches, 0);
  EXPECT_FALSE(c.Main_Control_Switch.All_Rewarded_Status);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(JsonRecords, AMemberOfTheWrongTypeKeepsItsFieldAndIsLoggedByPath) {
  struct Case {
    const char* doc;
    const char* path;
  };
  // Nothing is converted between strings, booleans and numbers. The large numbers lie just outside
  // their types: 3000000000 is above INT_MAX (2147483647), 1e39 is above the largest float (about
  // 3.4e38), and 9223372036854775808 is INT64_MAX + 1.
  const Case cases[] = {
      {R"({"Main_Control_Switch":{"All_Banner_Status":"false"}})", "Main_Control_Switch.All_Banner_Status"},
      {R"({"Main_Control_Switch":{"All_Banner_Status":0}})", "Main_Control_Switch.All_Banner_Status"},
      {R"({"Main_Control_Switch":5})", "Main_Control_Switch"},
      {R"({"Main_Control_Switch":null})", "Main_Control_Switch"},
      {R"({"MainMenuPlay_Interstitial":{"AdByLevelNumber":3.5}})",
       "MainMenuPlay_Interstitial.AdByLevelNumber"},
      {R"({"MainMenuPlay_Interstitial":{"AdByLevelNumber":3000000000}})",
       "MainMenuPlay_Interstitial.AdByLevelNumber"},
      {R"({"MainMenuPlay_Interstitial":{"AdByLevelNumber":true}})",
       "MainMenuPlay_Interstitial.AdByLevelNumber"},
      {R"({"MainMenuPlay_Interstitial":{"AdType":7}})", "MainMenuPlay_Interstitial.AdType"},
      {R"({"Other_Varibles":{"Min_Total_RAM":1e39}})", "Other_Varibles.Min_Total_RAM"},
      {R"({"Other_Varibles":{"Min_Total_RAM":"512"}})", "Other_Varibles.Min_Total_RAM"},
      {R"({"Other_Varibles":{"Ratio":"0.25"}})", "Other_Varibles.Ratio"},
      {R"({"Other_Varibles":{"Ratio":false}})", "Other_Varibles.Ratio"},
      {R"({"Other_Varibles":{"Big":9223372036854775808}})", "Other_Varibles.Big"},
      {R"({"Levels":[1,"2",3]})", "Levels[1]"},
      {R"({"Levels":{"0":1}})", "Levels"},
      {R"({"Extra":[{"AdStatus":true},3]})", "Extra[1]"},
      {R"({"Grid":[[1],[2,"x"]]})", "Grid[1][1]"},
      {R"({"Flags":[true,1]})", "Flags[1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    // All rows share the fixture's engine, so without this the warnings of earlier rows would
    // break the count of one.
    engine_.trace().Clear();
    Config config;
    auto r = json::OverwriteFromText(config, c.doc, "RemoteValuesLoad");
    // A mismatch does not fail the load: ok stays true and the mismatch is only counted and
    // logged.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.mismatches, 1);
    // One bad element keeps the whole vector as it was. [1,"2",3] leaves Levels at {1, 2} and does
    // not store the two good numbers.
    EXPECT_EQ(json::ToValue(config), Defaults());
    auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    // The quotes are part of the search, so a warning about "Levels[1]" cannot pass for one about
    // "Levels".
    EXPECT_NE(warnings[0].find(std::string("\"") + c.path + "\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("RemoteValuesLoad"), std::string::npos) << warnings[0];
  }
}

TEST_F(JsonRecords, AWrongMemberDoesNotStopItsNeighbours) {
  Config c;
  auto r = json::OverwriteFromText(
      c, R"({"Main_Control_Switch":{"All_Banner_Status":"no","All_Rewarded_Status":false},"Levels":[9]})");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.mismatches, 1);
  // Fields of a record are taken one by one, unlike the elements of a vector: the bad one keeps
  // true while the fields after it are still set.
  EXPECT_TRUE(c.Main_Control_Switch.All_Banner_Status);
  EXPECT_FALSE(c.Main_Control_Switch.All_Rewarded_Status);
  EXPECT_EQ(c.Levels, std::vector<int>{9});
}

TEST_F(JsonRecords, NumbersConvertByTheDocumentedRules) {
  Config c;
  ASSERT_TRUE(json::OverwriteFromText(c, R"({"MainMenuPlay_Interstitial":{"AdByLevelNumber":3.0}})"));
  // A number with a fraction part of zero counts as whole, so 3.0 and 1e2 fit an int, while 3.5 is
  // refused.
  EXPECT_EQ(c.MainMenuPlay_Interstitial.AdByLevelNumber, 3);
  ASSERT_TRUE(json::OverwriteFromText(c, R"({"Levels":[1e2,-7,2147483647,-2147483648]})"));
  EXPECT_EQ(c.Levels, (std::vector<int>{100, -7, INT_MAX, INT_MIN}));
  ASSERT_TRUE(json::OverwriteFromText(
      c, R"({"Other_Varibles":{"Min_Total_RAM":2,"Ratio":5,"Big":9223372036854775807}})"));
  EXPECT_EQ(c.Other_Varibles.Min_Total_RAM, 2.0f);
  EXPECT_EQ(c.Other_Varibles.Ratio, 5.0);
  EXPECT_EQ(c.Other_Varibles.Big, INT64_MAX);
  ASSERT_TRUE(
      json::OverwriteFromText(c, R"({"Other_Varibles":{"Min_Total_RAM":0.1,"Big":-9223372036854775808}})"));
  // The text is read as a double and then narrowed, which must give the same float as the literal
  // 0.1f.
  EXPECT_EQ(c.Other_Varibles.Min_Total_RAM, 0.1f);
  EXPECT_EQ(c.Other_Varibles.Big, INT64_MIN);
  // The largest float's shortest text reads back as a double just above it; it still fits.
  ASSERT_TRUE(json::OverwriteFromText(c, R"({"Other_Varibles":{"Min_Total_RAM":3.4028235e38}})"));
  EXPECT_EQ(c.Other_Varibles.Min_Total_RAM, FLT_MAX);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(JsonRecords, AnArrayReplacesTheWholeVectorWithElementsFromTheirDefaults) {
  Config c;
  // Two elements are in place beforehand, so the test can see that the array neither merges into
  // them nor keeps the second.
  c.Extra = {Placement{false, "MAX", 4}, Placement{false, "MAX", 5}};
  ASSERT_TRUE(
      json::OverwriteFromText(c, R"({"Extra":[{"AdByLevelNumber":8}],"Names":[],"Grid":[[],[0.25,-1]]})"));
  ASSERT_EQ(c.Extra.size(), 1u);
  EXPECT_TRUE(c.Extra[0].AdStatus);
  // The new element starts from Placement's own defaults. "MAX" here would mean that the old
  // element at index 0 had been reused.
  EXPECT_EQ(c.Extra[0].AdType, "Admob");
  EXPECT_EQ(c.Extra[0].AdByLevelNumber, 8);
  EXPECT_TRUE(c.Names.empty());
  EXPECT_EQ(c.Grid, (std::vector<std::vector<float>>{{}, {0.25f, -1.0f}}));
}

TEST_F(JsonRecords, TextThatIsNotAJsonObjectIsAnErrorAndChangesNothing) {
  // A thousand open brackets check that deep nesting ends in an ordinary error and not in runaway
  // recursion.
  const std::string deep(1000, '[');
  // Two kinds of refusal are mixed here: text that is not JSON, such as single quotes, a trailing
  // comma or a comment, and valid JSON whose root is not an object, such as [1], 3 or null.
  const char* cases[] = {"",    "{", R"({"a":})", "[1,2", "nul",  R"({"a":1} x)", "{'a':1}", "\xff",
                         "[1]", "3", "\"s\"",     "null", "true", R"({"a":1,})",  "/**/{}",  deep.c_str()};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    engine_.trace().Clear();
    Config c;
    auto r = json::OverwriteFromText(c, text, "RemoteValuesLoad");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(json::ToValue(c), Defaults());
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("RemoteValuesLoad"), std::string::npos);
  }
}

TEST_F(JsonRecords, ALongRunOfMismatchesIsLoggedInShort) {
  std::string doc = R"({"Extra":[)";
  for (int i = 0; i < 100; ++i)
    doc += std::string(i ? "," : "") + R"({"AdStatus":"x"})";
  doc += "]}";
  Config c;
  auto r = json::OverwriteFromText(c, doc);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.mismatches, 100);
  auto warnings = Warnings();
  // The first 20 mismatches get a line each and one closing line sums up the other 80, so 100
  // mismatches make 21 warnings. The result's count is not cut short.
  ASSERT_EQ(warnings.size(), 21u);
  EXPECT_NE(warnings.back().find("80 more"), std::string::npos) << warnings.back();
}

TEST_F(JsonRecords, ARecordWrittenOutReadsBackTheSame) {
  Config c;
  c.Main_Control_Switch.All_Banner_Status = false;
  c.MainMenuPlay_Interstitial.AdType = "quote\" back\\slash \n\t\x01 nul\0end \xC3\xA9 \xF0\x9F\x9A\x9A";
  // The explicit length of 2 keeps the NUL character. Without it the string would end at once and
  // nothing would be appended.
  c.MainMenuPlay_Interstitial.AdType.append(std::string("\0z", 2));
  c.Other_Varibles = {1e-45f, 0.1, INT64_MIN};
  c.Levels = {INT_MIN, 0, INT_MAX};
  c.Extra = {Placement{}, Placement{false, "", -1}};
  // These are edges of the float format: negative zero, the largest and the smallest normal value,
  // and 2^24 + 1, which a float cannot hold, so the literal is already rounded to 16777216.
  c.Grid = {{}, {0.1f, -0.0f, FLT_MAX, FLT_MIN, 16777217.0f}};
  c.Names = {"", "\u2028", "</script>"};
  c.Flags = {false, true, false};

  std::string text = json::ToText(c);
  Config back;
  // With these two vectors emptied, what they hold afterwards can only have come from the text.
  back.Levels.clear();
  back.Extra.clear();
  auto r = json::OverwriteFromText(back, text);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.mismatches, 0);
  EXPECT_EQ(json::ToValue(back), json::ToValue(c));
  EXPECT_EQ(back.MainMenuPlay_Interstitial.AdType, c.MainMenuPlay_Interstitial.AdType);
  EXPECT_EQ(back.Grid, c.Grid);
  EXPECT_EQ(back.Other_Varibles.Ratio, 0.1);
  // -0.0f == 0.0f is true, so comparing the grids would not notice a lost sign.
  EXPECT_TRUE(std::signbit(back.Grid[1][1]));
  // Members come out in the order Visit lists them.
  EXPECT_EQ(json::ToText(Config{}).rfind(
                R"({"Main_Control_Switch":{"All_Banner_Status":true,"All_Rewarded_Status":true},)"
                R"("Other_Varibles":{"Min_Total_RAM":1024.0,"Ratio":0.5,"Big":7},)",
                0),
            0u);
}

TEST(JsonWriter, TrickyStringsParseBackUnchanged) {
  // Only the round trip is checked, so the writer may choose its own escapes. The string with a
  // NUL needs its length spelled out: 4 characters before it, the NUL and 7 after make 12.
  const std::string cases[] = {
      "",
      "plain",
      "\"quoted\" and \\back\\slashed\\",
      std::string("nul \0 inside", 12),
      "\b\f\n\r\t\x01\x1f\x7f",
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
      "\xE2\x80\xA8\xE2\x80\xA9 line separators",
      "</script><!--",
      "{\"not\":\"json\"}",
      std::string(10000, 'x'),
  };
  for (const std::string& s : cases) {
    std::string text = json::Write(json::Value(s));
    auto r = json::Parse(text);
    ASSERT_TRUE(r.ok) << text;
    EXPECT_EQ(r.value.asString(), s) << text;
  }
  // Bytes that are not UTF-8 become U+FFFD, so the output always parses.
  auto r = json::Parse(json::Write(json::Value(std::string("a\xff\xc3(b\xed\xa0\x80"))));
  ASSERT_TRUE(r.ok);
  // Each bad byte gives its own U+FFFD: one for \xff, one for \xc3, which lacks its second byte,
  // and three for \xed\xa0\x80, an encoded surrogate that UTF-8 does not allow. The valid "("
  // after \xc3 is kept.
  EXPECT_EQ(r.value.asString(), "a\xEF\xBF\xBD\xEF\xBF\xBD(b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(JsonWriter, FloatsAreShortestAndReadBackExactly) {
  struct FloatCase {
    float f;
    const char* text;
  };
  const FloatCase floats[] = {{0.1f, "0.1"},
                              {1.0f, "1.0"},
                              {-0.0f, "-0.0"},
                              {1e-45f, "1e-45"},
                              {FLT_MAX, "3.4028235e+38"},
                              {16777216.0f, "16777216.0"},
                              {0.3f, "0.3"},
                              {123456.79f, "123456.79"}};
  for (auto [f, text] : floats) {
    std::string out = json::Write(json::Value(f));
    EXPECT_EQ(out, text);
    auto r = json::Parse(out);
    ASSERT_TRUE(r.ok) << out;
    // This is why 1.0f is written as "1.0": a bare "1" would come back as an integer and change
    // the value's kind.
    EXPECT_TRUE(r.value.isFloat()) << out;
    EXPECT_EQ(static_cast<float>(r.value.asDouble()), f) << out;
  }
  // Holds the smallest subnormal and the smallest normal double. 9007199254740993 is 2^53 + 1,
  // which rounds to 2^53 in the literal, and 1e21 must still read back as a float though it is
  // whole.
  const double doubles[] = {0.1, 1.0 / 3, -1e300, 5e-324, 2.2250738585072014e-308, 9007199254740993.0, 1e21};
  for (double d : doubles) {
    std::string out = json::Write(json::Value(d));
    auto r = json::Parse(out);
    ASSERT_TRUE(r.ok) << out;
    EXPECT_TRUE(r.value.isFloat()) << out;
    EXPECT_EQ(r.value.asDouble(), d) << out;
  }
  // JSON has no notation for NaN or infinity, so both become null and the output still parses.
  EXPECT_EQ(json::Write(json::Value(std::nan(""))), "null");
  EXPECT_EQ(json::Write(json::Value(INFINITY)), "null");
}

TEST(JsonWriter, NestedArraysAndIntegersRoundTrip) {
  json::Value v(json::Array{
      json::Array{},
      json::Array{json::Value(json::Array{1, 2.5, "x", nullptr, true})},
      json::Object{{"k", json::Array{json::Object{}, json::Object{{"z", false}}}}},
      INT64_MAX,
      INT64_MIN,
      0,
      -1,
  });
  for (bool pretty : {false, true}) {
    auto r = json::Parse(json::Write(v, pretty));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value, v);
    // Index 3 is INT64_MAX. Read as a double it would round up to 2^63, so it has to stay an
    // integer.
    EXPECT_TRUE(r.value.asArray()[3].isInt());
  }
  // Unsigned values past the int64 range are kept as numbers, not wrapped negative.
  json::Value big(UINT64_MAX);
  // Wrapped into an int64_t, UINT64_MAX would be -1. As a double it is about 1.8447e19, and the
  // parser makes the same choice for the same digits.
  EXPECT_TRUE(big.isFloat());
  EXPECT_GT(big.asDouble(), 1.8e19);
  EXPECT_EQ(json::Parse("18446744073709551615").value, big);
}

}  // namespace

TEST(JsonShortest, PlainNumbersStayPlain) {
  // ShortestFloat leaves out the ".0" that Write adds: -20.0f gives "-20" here but "-20.0" as
  // JSON.
  const struct {
    float f;
    const char* text;
  } cases[] = {{-20.0f, "-20"}, {0.1f, "0.1"}, {3686.4f, "3686.4"}, {1e-5f, "1e-05"}, {100.0f, "100"}};
  for (auto c : cases)
    EXPECT_EQ(engine::json::ShortestFloat(c.f), c.text);
  EXPECT_EQ(engine::json::Write(engine::json::Value(-20.0f)), "-20.0");
}

namespace {

TEST_F(JsonRecords, CheckNamesUnknownMembersWithTheirNearestFieldAndWrongTypesByPath) {
  auto doc = json::Parse(R"({
    "Main_Control_Switch": {"All_Baner_Status": true, "all_rewarded_status": false, "Colour": 1},
    "Other_Varibles": {"Ratio": "half"},
    "Extra": [{"AdStatus": true, "AdTyp": "MAX"}],
    "Levels": [1, "two"],
    "Unheard": 3
  })");
  ASSERT_TRUE(doc.ok);
  // Check takes the record as a type only, so there is no instance to change and problems are
  // returned, not logged.
  std::vector<json::CheckProblem> problems = json::Check<Config>(doc.value);
  std::vector<std::string> lines;
  for (const auto& p : problems)
    lines.push_back(p.path + ": " + p.message);
  // Wrong types come first, then unknown members. Within one object the unknown names are in byte
  // order, capitals before small letters, so Colour precedes all_rewarded_status although the
  // document has them the other way round. A name that differs only in case still gets a
  // suggestion, while Colour is close to no field and gets none.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Other_Varibles.Ratio: should be a finite number, not a string",
                       "Levels[1]: should be a whole number in the int range, not a string",
                       "Main_Control_Switch.All_Baner_Status: unknown member, ignored (did you mean "
                       "\"All_Banner_Status\"?)",
                       "Main_Control_Switch.Colour: unknown member, ignored",
                       "Main_Control_Switch.all_rewarded_status: unknown member, ignored (did you mean "
                       "\"All_Rewarded_Status\"?)",
                       "Extra[0].AdTyp: unknown member, ignored (did you mean \"AdType\"?)",
                       "Unheard: unknown member, ignored",
                   }));
  EXPECT_TRUE(Warnings().empty()) << "a check logs nothing";
  EXPECT_TRUE(json::Check<Config>(Defaults()).empty()) << "a record's own form is clean";
  // A root that is not an object is one problem, not one for each field.
  EXPECT_EQ(json::Check<Config>(json::Value(3)).size(), 1u);
}

}  // namespace
