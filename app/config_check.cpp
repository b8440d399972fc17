/*
 * Checks a remote ad configuration, read from a file or a URL, against the words and ranges the ad
 * code accepts, and reports what the hub would make of it. ConfigCommand obtains the text and an
 * offline baseline, LintRemoteConfig digs the ad record out of the document, and one Linter
 * gathers the problems and summary lines into the ConfigLint handed back. The record is used
 * twice: as raw JSON for the rule checks, which need the words as written, and laid over a typed
 * RemoteValuesLoad for the summary, which shows effective values. A static object at the end
 * registers the command before main runs.
 */
#include "app/config_check.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <span>
#include <sstream>

#include "app/subcommands.h"
#include "engine/engine.h"
#include "engine/http/http.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/text.h"
#include "game/ads/AdAdapters.h"
#include "game/ads/AdPlacements.h"
#include "game/ads/RemoteValuesLoad.h"

namespace app {

namespace {

using engine::json::Value;

constexpr const char* kUsage =
    "usage: fuelrun config check FILE|URL   lint a remote ad configuration document\n"
    "  exit 0 clean, 1 problems found, 2 the document could not be read\n";

constexpr std::string_view kPositions[] = {"TopLeft",    "TopCenter",    "TopRight",
                                           "Center",     "CenterLeft",   "CenterRight",
                                           "BottomLeft", "BottomCenter", "BottomRight"};
constexpr std::string_view kSizes[] = {"Banner", "Adaptive", "Smart", "Collapsible"};
constexpr std::string_view kPlacementFamilies[] = {"AppOpen", "Banner", "SquareBanner", "Interstitial",
                                                   "Rewarded"};

// The comparison is exact and case counts, so "banner" does not match the size "Banner".
bool OneOf(std::string_view v, std::span<const std::string_view> set) {
  return std::find(set.begin(), set.end(), v) != set.end();
}

std::string Quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Serves one document: the checks append to the same `out`, so problems are listed in the order
// the checks run. Paths are dotted, from the top member of the record down to the leaf.
struct Linter {
  ConfigLint out;
  void Problem(const std::string& path, const std::string& message) {
    out.problems.push_back(path + ": " + message);
  }

  // The network a placement's AdType selects, as the dispatcher reads it: app-open
  // placements take AdMob unless told "MAX"; every other family takes MAX unless told "Admob".
  static bool SelectsAdmob(std::string_view family, std::string_view adType) {
    // Only the one exact word moves a family off its default, so the misspelling "admob" selects
    // AdMob for AppOpen but MAX for Banner. An empty family, which single records pass, follows
    // the MAX rule.
    if (family == "AppOpen") return adType != "MAX";
    return adType == "Admob";
  }

  void CheckNetwork(const std::string& path, std::string_view family, std::string_view key, const Value& v) {
    if (!v.isString()) return;
    const std::string& t = v.asString();
    if (t == "Admob" || t == "MAX") return;
    // This third word is accepted at a single path, which has to equal what CheckRanges and
    // CheckLeaves build: family, placement and key joined by dots. Anywhere else it is reported as
    // unknown.
    if (t == "AdmobInter" && path == "AppOpen.OnPause_AppOpen.AdType") return;
    bool admob = SelectsAdmob(family, t);
    Problem(path, "unknown " + std::string(key) + " " + Quote(t) +
                      " (\"Admob\" or \"MAX\"): the hub would call " + (admob ? "AdMob" : "MAX"));
  }

  // `square` picks the square-banner half of the mapping. The mapping is looked up even for an
  // unknown word, because the message tells where each network would then place the banner.
  void CheckPosition(const std::string& path, const Value& v, std::string_view network, bool square) {
    if (!v.isString()) return;
    const std::string& p = v.asString();
    const game::PositionMapping& m = game::AdPlacements::MapPosition(p);
    if (!OneOf(p, kPositions)) {
      Problem(path, "unknown position " + Quote(p) + ": AdMob would show it at " +
                        game::Name(square ? m.admobSquareBanner : m.admobBanner) + ", MAX at " +
                        game::Name(square ? m.maxSquareBanner : m.maxBanner));
      return;
    }
    // AdMob has seven positions; the centre-side ones fall back to a corner.
    if (network == "Admob" && (p == "CenterLeft" || p == "CenterRight"))
      Problem(path, "AdMob has no " + p + " position: it would show at " +
                        game::Name(square ? m.admobSquareBanner : m.admobBanner));
  }

  void CheckSize(const std::string& path, const Value& v) {
    if (v.isString() && !OneOf(v.asString(), kSizes))
      Problem(path, "unknown size " + Quote(v.asString()) + " (Banner, Adaptive, Smart or Collapsible)");
  }

  // Zero passes, and so does a value that is not a number, which lets callers hand over members
  // without checking their type first.
  void CheckNotNegative(const std::string& path, const Value& v, const char* what) {
    if (v.isNumber() && v.asDouble() < 0)
      Problem(path,
              std::string("negative ") + what + " " + engine::FloatToText(static_cast<float>(v.asDouble())));
  }

  // One record object of the document (a placement, or a single record): the leaf rules.
  void CheckLeaves(const std::string& path, std::string_view family, const Value& record) {
    const Value* type = record.Find("AdType");
    std::string network = type && type->isString() ? type->asString() : "";
    // A placement in a banner, interstitial or rewarded family gets its network resolved here, so
    // a Banner without AdType counts as "MAX". AppOpen placements and single records keep the word
    // as written, possibly empty, and an empty one does not trigger the centre-side check in
    // CheckPosition.
    if (!family.empty() && family != "AppOpen") network = SelectsAdmob(family, network) ? "Admob" : "MAX";
    for (const auto& [key, v] : record.asObject()) {
      std::string at = path + "." + key;
      // Keys are matched literally, "Sqaure" included; a key spelled differently from these three
      // gets no network check.
      if (key == "AdType" || key == "AdBreakSqaureBannerType" || key == "AdBreakBannerType") {
        CheckNetwork(at, family, key, v);
      } else if (key == "BannerPosition" || key == "SqaureBannerPosition" || key == "SquareBannerPosition") {
        std::string net = network;
        // This record holds two banners, each with a type key of its own, so the network is chosen
        // per position key instead of from AdType. BannerPosition looks at AdBreakBannerType and
        // the square one at AdBreakSqaureBannerType; a missing type counts as MAX.
        if (path == "AdBreak_Interstitial") {
          const Value* t =
              record.Find(key == "BannerPosition" ? "AdBreakBannerType" : "AdBreakSqaureBannerType");
          net = t && t->isString() && t->asString() == "Admob" ? "Admob" : "MAX";
        }
        CheckPosition(at, v, net, key != "BannerPosition");
      } else if (key == "AdSize" || key == "BannerAdSize") {
        CheckSize(at, v);
      } else if (key.find("Timer") != std::string::npos) {
        // The substring test also catches on/off switches such as DelayTimer; their booleans are
        // not numbers, so the check ignores them.
        CheckNotNegative(at, v, "time");
      } else if (key == "Min_Total_RAM" || key == "Available_RAM_Threshold") {
        CheckNotNegative(at, v, "memory");
      } else if (key == "AdByLevelNumber" || key == "Collapsible_Banner_Level") {
        CheckNotNegative(at, v, "level");
      } else if (key == "ShowAfterLevel") {
        CheckNotNegative(at, v, "level interval");
      }
    }
  }

  void CheckRanges(const Value& doc) {
    for (const auto& [key, v] : doc.asObject()) {
      // Checks below call asObject on what they are given, so members that are not objects are
      // dropped first. AdIds gets no range checks.
      if (!v.isObject() || key == "AdIds") continue;
      // Families are one level deeper than the other members: their leaves sit under family and
      // placement name, while a single record holds its leaves directly and is checked with an
      // empty family.
      if (OneOf(key, kPlacementFamilies)) {
        for (const auto& [name, placement] : v.asObject())
          if (placement.isObject()) CheckLeaves(key + "." + name, key, placement);
      } else {
        CheckLeaves(key, "", v);
      }
    }
  }

  // A family given with fewer placements than the record has leaves the missing ones at the
  // hub's own values, which is rarely what the author meant.
  void CheckFamilies(const Value& doc) {
    // A default-constructed record turned into JSON supplies the expected placement names, so no
    // separate list has to be kept in step with the type.
    Value full = engine::json::ToValue(game::RemoteValuesLoad{});
    for (std::string_view family : kPlacementFamilies) {
      const Value* given = doc.Find(family);
      // A family left out altogether is not reported; only one that is given in part is.
      if (!given || !given->isObject()) continue;
      std::vector<std::string> missing;
      const auto& all = full[family].asObject();
      for (const auto& [name, unused] : all)
        if (!given->Find(name)) missing.push_back(name);
      if (missing.empty()) continue;
      std::string list;
      for (const std::string& m : missing)
        list += (list.empty() ? "" : ", ") + m;
      // The count comes from the expected names, so extra names in the document do not raise it:
      // with five expected and two missing it reads "3 of the record's 5".
      Problem(std::string(family), std::to_string(all.size() - missing.size()) + " of the record's " +
                                       std::to_string(all.size()) +
                                       " placements; missing (they keep the hub's values): " + list);
    }
  }

  void Summarise(const game::RemoteValuesLoad& r) {
    auto onOff = [](bool b) { return b ? "on" : "off"; };
    const auto& sw = r.Main_Control_Switch;
    std::ostringstream s;
    s << "master switches: app-open " << onOff(sw.All_AppOpen_Status) << ", banner "
      << onOff(sw.All_Banner_Status) << ", square banner " << onOff(sw.All_SquareBanner_Status)
      << ", interstitial " << onOff(sw.All_Intersitial_Status) << ", rewarded "
      << onOff(sw.All_Rewarded_Status);
    out.summary.push_back(s.str());
    const auto& fo = r.FailOver_Controls;
    // The leading std::string is required, since onOff returns a plain character pointer and two
    // of those cannot be added.
    out.summary.push_back(std::string("fail-over: banner ") + onOff(fo.Show_Banner_FailOver_Ads) +
                          ", interstitial " + onOff(fo.Show_Intersitial_FailOver_Ads) + ", rewarded " +
                          onOff(fo.Show_Rewarded_FailOver_Ads));
    auto seconds = [](float v) { return engine::FloatToText(v) + " s"; };
    const auto& d = r.DelayAds_Work;
    const auto& g = r.Initial_GearUpTimerWork;
    const auto& p = r.Interstitial_LoadingPanel;
    const auto& b = r.AdBreak_Interstitial;
    // Each duration is shown only while its own switch is on, so a timer value set under a
    // disabled switch reads as "off".
    out.summary.push_back(std::string("timers: delay between interstitials ") +
                          (d.DelayTimer ? seconds(d.AdsDelay_Timer) : "off") + ", initial gear-up " +
                          (g.InitialTimer ? seconds(g.InitialDelay_Timer) : "off") + ", loading panel " +
                          (p.ShowPanel ? seconds(p.Interstitial_AdTimer) : "off") + ", free-mode ad break " +
                          (b.AdStatus ? "every " + seconds(b.AdBreakPanelTimer) + " with a " +
                                            seconds(b.AdBreakAdTimer) + " countdown"
                                      : std::string("off")));
    const auto& o = r.Other_Varibles;
    out.summary.push_back("RAM gate: " + engine::FloatToText(o.Min_Total_RAM) + " MB total, " +
                          engine::FloatToText(o.Available_RAM_Threshold) + " MB free; internet check " +
                          onOff(o.Check_Device_Internet) + "; Firebase timer test " +
                          onOff(o.FireBase_AB_Test));
    // Back in JSON form the placements can be walked by name, without spelling out each field of
    // the typed record.
    Value record = engine::json::ToValue(r);
    for (std::string_view family : kPlacementFamilies) {
      int admob = 0, max = 0, off = 0;
      for (const auto& [name, placement] : record[family].asObject()) {
        // A disabled placement counts as off whatever its AdType. Four Banner placements, one
        // disabled, two "Admob" and one with an empty type, give 2 on AdMob, 1 on MAX and 1 off.
        if (!placement["AdStatus"].asBool()) {
          ++off;
          continue;
        }
        (SelectsAdmob(family, placement["AdType"].asString()) ? admob : max)++;
      }
      out.summary.push_back(std::string(family) + " placements: " + std::to_string(admob) + " on AdMob, " +
                            std::to_string(max) + " on MAX, " + std::to_string(off) + " off");
    }
  }
};

}  // namespace

ConfigLint LintRemoteConfig(std::string_view text, std::string_view baseline) {
  Linter lint;
  engine::json::ParseResult parsed = engine::json::Parse(text);
  if (!parsed.ok) {
    lint.Problem("document", "not JSON: " + parsed.error);
    // Code 2 returns before Summarise, so the summary stays empty.
    lint.out.exitCode = 2;
    return lint.out;
  }
  if (!parsed.value.isObject()) {
    lint.Problem("document", "should be a JSON object");
    lint.out.exitCode = 2;
    return lint.out;
  }
  // The service's document carries the ad record under "RemoteJsonValues", as an object or as
  // text holding one (which is how the console stores a JSON parameter).
  Value record;
  const Value* member = parsed.value.Find("RemoteJsonValues");
  if (!member) {
    lint.Problem("RemoteJsonValues", "not found: the hub would keep its offline configuration");
    if (parsed.value.Find("Main_Control_Switch") || parsed.value.Find("AdIds")) {
      lint.Problem("document",
                   "looks like the ad record itself; it should sit under \"RemoteJsonValues\" (checked as "
                   "such below)");
      // Checking goes on with the whole document, so one run shows both the misplacement and the
      // problems inside the record. The exit code is already settled at 1 by the "not found"
      // problem.
      record = parsed.value;
    }
  } else if (member->isString()) {
    // A string member needs a second parse, as the first only removed the outer quoting. If it
    // fails, the record stays null and the checks on it are skipped.
    engine::json::ParseResult inner = engine::json::Parse(member->asString());
    if (!inner.ok)
      lint.Problem("RemoteJsonValues", "holds text that is not JSON: " + inner.error);
    else
      record = inner.value;
  } else {
    record = *member;
  }
  // Null is let through because the cases above that leave the record unset have already added
  // their problem. Resetting a wrong type to null makes the isObject test below skip the checks
  // and the overwrite.
  if (!record.isNull() && !record.isObject()) {
    lint.Problem("RemoteJsonValues", "should be an object");
    record = Value();
  }

  // Three layers, later ones winning: the type's defaults, the baseline, then the document's
  // record. The summary therefore also covers settings the document does not mention.
  game::RemoteValuesLoad result;
  if (!baseline.empty()) engine::json::OverwriteFromText(result, baseline, "baseline");
  if (record.isObject()) {
    for (const engine::json::CheckProblem& p : engine::json::Check<game::RemoteValuesLoad>(record))
      lint.Problem(p.path, p.message);
    lint.CheckRanges(record);
    lint.CheckFamilies(record);
    engine::json::Overwrite(result, record, "RemoteJsonValues");
  }
  lint.Summarise(result);
  lint.out.exitCode = lint.out.problems.empty() ? 0 : 1;
  return lint.out;
}

namespace {

// A URL is fetched with the game's own HTTP client, on a small engine of its own.
bool Fetch(const std::string& url, std::string& body, std::string& error) {
  engine::Engine eng;
  std::shared_ptr<engine::HttpRequest> request = engine::Http::Get(url);
  // Nothing else drives this engine, so the loop steps it by hand. The limit is 60 * 120 = 7200
  // frames of 1/60 s, or 120 seconds of engine time.
  for (int frame = 0; frame < 60 * 120 && !request->isDone(); ++frame)
    eng.Frame(1.0 / 60);
  if (!request->isDone()) {
    error = "no answer from " + url;
    return false;
  }
  if (request->result() != engine::HttpResult::kSuccess) {
    // The result's name stands in when the request carries no error text, so the message has a
    // reason either way.
    error = url + ": " +
            (request->error().empty() ? engine::HttpResultName(request->result()) : request->error());
    return false;
  }
  body = request->text();
  return true;
}

}  // namespace

int ConfigCommand(const std::vector<std::string>& args) {
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  // args[0] is the command's own name, so a valid call has exactly three entries.
  if (args.size() != 3 || args[1] != "check") {
    std::cerr << kUsage;
    return 2;
  }
  const std::string& source = args[2];
  std::string text, error;
  // Anything without one of these two lower-case prefixes is opened as a file.
  bool url = source.starts_with("http://") || source.starts_with("https://");
  if (url ? !Fetch(source, text, error) : !engine::ReadFile(source, text)) {
    std::cerr << "fuelrun config check: cannot read " << (url ? error : source) << "\n";
    return 2;
  }
  // Overwriting logs each mismatch, which the problems already name.
  engine::Log::SetEcho(false);
  std::string baseline;
  // The result is not tested: with an empty baseline the linter simply starts from the record's
  // defaults.
  engine::ReadFile(engine::ContentPath("ads_offline.json"), baseline);
  ConfigLint lint = LintRemoteConfig(text, baseline);
  for (const std::string& p : lint.problems)
    std::cout << source << ": " << p << "\n";
  // The reason is already printed above, and there is no summary to follow it.
  if (lint.exitCode == 2) return 2;
  std::cout << (lint.problems.empty() ? "clean" : std::to_string(lint.problems.size()) + " problems") << "\n";
  for (const std::string& s : lint.summary)
    std::cout << "  " << s << "\n";
  return lint.exitCode;
}

namespace {
struct RegisterConfig {
  // Runs during static initialization, whose order between source files is not fixed, so Register
  // must not rely on another file's static object being constructed already.
  RegisterConfig() { Subcommands::Register("config", ConfigCommand); }
} kRegisterConfig;
}  // namespace

}  // namespace app
