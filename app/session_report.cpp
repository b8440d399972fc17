/*
 * Reads line-based JSON records of a play session, reduces them to counters, sums and a bounded
 * coin curve, and writes an HTML page with embedded SVG charts. ReadSession drives one Reader over
 * the back-end files and then the optional trace, all of it adding to the same SessionData. The
 * trace has to come last, because its length replaces that of the last launch. RenderReport then
 * turns the filled SessionData into Chart values, runs gnuplot once per chart that has data, and
 * embeds the numbers beside each drawing. ReportCommand ties these steps to the command line and
 * is registered as a subcommand during static initialisation.
 */
#include "app/session_report.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>

#include "app/subcommands.h"
#include "engine/json.h"
#include "engine/text.h"

// POSIX leaves it to the program to declare this; it is handed to gnuplot so the child runs with
// our environment.
extern char** environ;

namespace app {

namespace {

namespace fs = std::filesystem;
using engine::json::Value;

constexpr size_t kMaxLineBytes = 1 << 20;  // a longer line is no record of ours
// Reaching this count halves the curve to 1000 points, so the stored curve stays below the limit
// between calls to Coin.
constexpr size_t kMaxCoinPoints = 2000;

// Calls `line` for each line of the file, in bounded memory: a line longer than the limit is
// skipped and counted as unreadable.
bool EachLine(const fs::path& path, long long& unreadable,
              const std::function<void(std::string_view)>& line) {
  // Returns false only when the file cannot be opened; an empty file gives true with no calls. A
  // view passed to the callback points into the buffer or `current`, so it is valid only during
  // that call.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string current;
  bool skipping = false;
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
      if (buffer[i] != '\n') continue;
      if (!skipping) {
        // A line lying wholly inside the buffer is passed on without a copy; only one begun in an
        // earlier read goes through `current`.
        if (current.empty()) {
          line(std::string_view(buffer + start, i - start));
        } else {
          current.append(buffer + start, i - start);
          line(current);
        }
      }
      // The newline also ends a skipped line, so reading resumes with the very next one.
      current.clear();
      skipping = false;
      start = i + 1;
    }
    // What follows the last newline is carried into the next read. The limit is tested here, once
    // per buffer, which keeps `current` from growing past the limit by more than one buffer. A
    // skipped line is counted once as unreadable and never reaches the callback.
    if (!skipping) {
      current.append(buffer + start, n - start);
      if (current.size() > kMaxLineBytes) {
        ++unreadable;
        skipping = true;
        current.clear();
      }
    }
  }
  // The last line may lack its newline and would otherwise be lost.
  if (!skipping && !current.empty()) line(current);
  std::fclose(f);
  return true;
}

// "2026-12-24T11:13:14" as seconds since 1970 (the back-ends write local wall-clock time to
// the second; only differences are used).
bool WallSeconds(const std::string& text, double& out) {
  int y, mo, d, h, mi, s;
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return false;
  // Years are counted from March, so a leap day falls at the end of the year and month lengths
  // follow one formula; January and February belong to the year before.
  y -= mo <= 2;
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 2026-12-24, era is 5, yoe 26, doy 298 and doe 9794, so days is 5 * 146097 + 9794 - 719468
  // = 20811. With 11:13:14 added as 40394 seconds the result is 1798110794.
  long long days = era * 146097LL + doe - 719468;
  out = static_cast<double>(days * 86400 + h * 3600 + mi * 60 + s);
  return true;
}

// Gives the revenue records the same keys NetworkName gives the ad events, so both files add to
// one row per network. An unknown source keeps its own name and gets its own row.
std::string NetworkOfSource(const std::string& source) {
  if (source == "admob_sdk") return "AdMob";
  if (source == "applovin_max_sdk") return "MAX";
  return source;
}
std::string NetworkName(const std::string& name) {
  if (name == "Admob" || name == "admob" || name == "AdMob") return "AdMob";
  if (name == "max" || name == "MAX" || name == "AppLovin") return "MAX";
  return name;
}

// The parsing state behind one SessionData, which it refers to and which must outlive it. `mode`
// and `level` follow the trace's preference writes, because the outcome records do not carry them;
// the defaults hold until the first such write.
struct Reader {
  SessionData& data;
  // The trace's run outcome record arrives as a few preference writes in one frame.
  struct Outcome {
    long long frame = -1;
    bool open = false;
    int stars = 0;
    double time = 0;
  } outcome;
  std::string mode = "MissionMode";
  int level = 0;
  // Only one balance in `coinStride` is stored; `coinSeen` counts those offered, stored or not.
  size_t coinStride = 1, coinSeen = 0;
  bool haveBalance = false;
  // Session lengths from the GameAnalytics file: a launch starts with its "initialize".
  double sessionStart = -1, sessionLast = -1;

  // Adds the open outcome to the row of the current mode and level, so it must run before a later
  // frame's writes change them. Without an open outcome it does nothing, which lets callers invoke
  // it freely.
  void CloseOutcome() {
    if (!outcome.open) return;
    ReportLevel& row = data.levels[{mode, level}];
    ++row.outcomes;
    row.starsSum += outcome.stars;
    row.timeLeftSum += outcome.time;
    outcome.open = false;
  }

  // The first thinning comes at 2000 points: samples 0, 2, ... 1998 stay and the stride becomes 2.
  // The next sample has number 2000, a multiple of the new stride, so the spacing stays even
  // across the join. The final balance may fall between two stored samples.
  void Coin(double seconds, int balance) {
    if (coinSeen++ % coinStride == 0) data.coins.push_back({seconds, balance});
    if (data.coins.size() >= kMaxCoinPoints) {
      // Keep every other point and halve the rate from now on.
      std::vector<ReportCoinPoint> thinned;
      for (size_t i = 0; i < data.coins.size(); i += 2)
        thinned.push_back(data.coins[i]);
      data.coins = std::move(thinned);
      coinStride *= 2;
    }
  }

  void GameAnalytics(const Value& r) {
    const std::string& type = r["type"].asString();
    double wall = 0;
    // An event with no readable time still counts below; it just leaves the session clock alone.
    bool timed = WallSeconds(r["time"].asString(), wall);
    if (type == "initialize") {
      // Closes the previous launch before its start time is overwritten.
      EndSession();
      if (timed) sessionStart = sessionLast = wall;
    } else if (timed && sessionStart >= 0) {
      // The launch lasts until its latest timed event, as the code looks for no explicit end
      // record.
      sessionLast = wall;
    }
    if (type == "progression") {
      // Static so the pattern is compiled once rather than per event.
      // "Mode_MissionMode_Complete_Level_12" adds a completion to the row {"MissionMode", 12}, the
      // same key CloseOutcome uses for that mode and level. Other progression names are ignored.
      static const std::regex kName(R"(^Mode_([A-Za-z]+)_(Start|Complete|Failed)_Level_(\d+)$)");
      std::smatch m;
      const std::string& name = r["name"].asString();
      if (!std::regex_match(name, m, kName)) return;
      ReportLevel& row = data.levels[{m[1].str(), std::atoi(m[3].str().c_str())}];
      if (m[2] == "Start")
        ++row.starts;
      else if (m[2] == "Complete")
        ++row.completions;
      else
        ++row.failures;
    } else if (type == "resource") {
      const Value& p = r["params"];
      // Fractions are cut off before summing, so the totals stay whole coins.
      long long amount = static_cast<long long>(p["amount"].asDouble());
      if (p["flow"].asString() == "Source")
        data.earned += amount;
      else if (p["flow"].asString() == "Sink")
        data.spent += amount;
    } else if (type == "ad") {
      const Value& p = r["params"];
      // Looking up the network creates its row, so a network appears in the report even when its
      // action is none of those counted here.
      ReportNetwork& n = data.networks[NetworkName(p["adSdkName"].asString())];
      const std::string& action = r["name"].asString();
      if (action == "Request")
        ++n.requests;
      else if (action == "Loaded")
        ++n.loaded;
      else if (action == "Show")
        ++n.shown;
      else if (action == "FailedShow")
        ++n.failedShows;
      else if (action == "RewardReceived")
        ++n.rewards;
    }
  }

  // A launch with a single timed event gets length 0. Clearing the start makes a second call
  // harmless.
  void EndSession() {
    if (sessionStart >= 0) data.sessionSeconds.push_back(sessionLast - sessionStart);
    sessionStart = sessionLast = -1;
  }

  void Adjust(const Value& r) {
    if (r["type"].asString() != "adrevenue") return;
    ReportNetwork& n = data.networks[NetworkOfSource(r["name"].asString())];
    ++n.impressions;
    n.revenue += r["params"]["revenue"].asDouble();
  }

  void Trace(std::string_view line) {
    // Only four kinds of the trace matter here; the others are not parsed at all.
    bool pref = line.find("\"kind\":\"pref\"") != std::string_view::npos;
    if (!pref && line.find("\"kind\":\"placement\"") == std::string_view::npos &&
        line.find("\"kind\":\"reward\"") == std::string_view::npos)
      return;
    // A preference write without a key cannot match any case below, so it is not worth parsing.
    if (pref && line.find("\"key\":") == std::string_view::npos) return;
    engine::json::ParseResult parsed = engine::json::Parse(line);
    if (!parsed.ok || !parsed.value.isObject()) {
      ++data.unreadable;
      return;
    }
    const Value& r = parsed.value;
    long long frame = r["frame"].asInt(-1);
    // This comes before the record is handled: a CurrentLevel write in a later frame must not move
    // the finished run to the new level.
    if (outcome.open && frame != outcome.frame) CloseOutcome();
    const std::string& kind = r["kind"].asString();
    if (kind == "placement") {
      data.placements[r["placement"].asString()][r["result"].asString()]++;
    } else if (kind == "reward") {
      data.placements[r["placement"].asString()]["rewarded"]++;
    } else {
      const std::string& key = r["key"].asString();
      const Value& v = r["value"];
      if (key == "Mode") {
        static const char* kModes[] = {"MissionMode", "FreeMode", "ParkingMode"};
        int m = static_cast<int>(v.asInt());
        // A number outside 0 to 2 leaves the previous mode in force.
        if (m >= 0 && m < 3) mode = kModes[m];
      } else if (key == "CurrentLevel") {
        level = static_cast<int>(v.asInt());
      } else if (key == "GameOverStatus") {
        // A second status in the same frame starts another outcome, so the first is booked here.
        // For example, a status, Stars 3 and Time 41.5 in frame 900 are added as one outcome once
        // a parsed record of another frame arrives.
        CloseOutcome();
        // Stars and time start at 0, so a run whose writes never come still counts in the means
        // with zeros.
        outcome = {frame, true, 0, 0};
      } else if (key == "Stars" && outcome.open) {
        // Stars and Time count only after the status that opened the outcome; writes at other
        // moments are ignored.
        outcome.stars = static_cast<int>(v.asInt());
      } else if (key == "Time" && outcome.open) {
        outcome.time = v.asDouble();
      } else if (key == "TotalEarning") {
        Coin(r["rt"].asDouble(), static_cast<int>(v.asInt()));
        haveBalance = true;
      }
    }
  }

  // Feeds each non-empty line that parses to a JSON object to the given member function. The
  // result tells whether the file could be opened, not whether it held usable records.
  bool Backend(const fs::path& path, void (Reader::*handle)(const Value&)) {
    return EachLine(path, data.unreadable, [&](std::string_view line) {
      if (line.empty()) return;
      ++data.records;
      engine::json::ParseResult parsed = engine::json::Parse(line);
      if (!parsed.ok || !parsed.value.isObject()) {
        ++data.unreadable;
        return;
      }
      (this->*handle)(parsed.value);
    });
  }
};

}  // namespace

bool ReadSession(const std::string& dataDir, const std::string& tracePath, SessionData& out,
                 std::string& error) {
  // The reader fills `out` directly, so a failed call can leave partial numbers in it.
  Reader reader{out};
  fs::path analytics = fs::path(dataDir) / "analytics";
  bool any = false;
  any |= reader.Backend(analytics / "gameanalytics.jsonl", &Reader::GameAnalytics);
  // The last launch has no following "initialize" to close it, so it is closed here. This must
  // happen before the trace replaces the last length below.
  reader.EndSession();
  any |= reader.Backend(analytics / "adjust.jsonl", &Reader::Adjust);
  if (!tracePath.empty()) {
    double lastSeconds = 0;
    // Once a trace is named it must be readable: failing to open it fails the whole call, even if
    // back-end records were found.
    bool read = EachLine(tracePath, out.unreadable, [&](std::string_view line) {
      if (line.empty()) return;
      ++out.records;
      reader.Trace(line);
      // The trace's own length is the session's, to the frame (its last record's unscaled time).
      size_t at = line.find("\"rt\":");
      if (at != std::string_view::npos)
        lastSeconds = std::strtod(std::string(line.substr(at + 5, 32)).c_str(), nullptr);
    });
    // The trace may end in the frame of an outcome, with no later record to close it.
    reader.CloseOutcome();
    if (!read) {
      error = "cannot read the trace " + tracePath;
      return false;
    }
    // The trace is the latest launch and times it to the frame; the back-ends' clock only
    // counts whole seconds.
    if (out.sessionSeconds.empty())
      out.sessionSeconds.push_back(lastSeconds);
    else
      out.sessionSeconds.back() = lastSeconds;
    any = true;
  }
  if (!any) {
    error = "no analytics records under " + analytics.string();
    return false;
  }
  return true;
}

namespace {

// ---- the page ---------------------------------------------------------------------------

std::string Html(std::string_view s) {
  // Single quotes pass through, so the result suits element text and double-quoted attributes, not
  // single-quoted ones.
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Text from records (levels, placements, outcomes) reaches gnuplot only as letters, digits and
// a few signs between double quotes, so no record can end the string and make gnuplot run
// anything of its own.
std::string Label(std::string_view s) {
  // "level 3/a" becomes "level_3_a" in quotes. Different names can end up with the same label,
  // which is why the chart's series keeps the original text. The cast matters because isalnum is
  // undefined for negative char values.
  std::string out = "\"";
  for (char c : s)
    out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' || c == '.')
               ? c
               : '_';
  return out + "\"";
}

// JSON inside a script element: entities are not decoded there, but "</" would end it.
std::string ScriptText(std::string json) {
  // A backslash before a slash is a valid JSON escape, so parsers still read the original text:
  // "</script>" is written as "<\/script>".
  for (size_t at = json.find("</"); at != std::string::npos; at = json.find("</", at + 2))
    json.replace(at, 2, "<\\/");
  return json;
}

std::string Number(double v) {
  return engine::json::ShortestDouble(v);
}

// Holds the numbers twice, once as text for gnuplot and once as JSON for the page. An empty `data`
// or `plot` tells RenderReport not to draw.
struct Chart {
  std::string id, title;
  std::string data;  // gnuplot data file: a label column then numbers
  std::string plot;  // the gnuplot commands after the common set-up (fixed text of ours)
  Value series;      // the same numbers, embedded in the page for tools and tests
};

// Renders one chart with gnuplot into SVG text; empty when gnuplot could not be run.
std::string Gnuplot(const Chart& chart) {
  // A writable array, because mkdtemp puts the generated name in place of the X's. The fresh
  // directory keeps simultaneous reports from overwriting each other's files.
  char dirTemplate[] = "/tmp/fuelrun-report-XXXXXX";
  if (!mkdtemp(dirTemplate)) return {};
  fs::path dir(dirTemplate);
  fs::path data = dir / "data.txt", script = dir / "chart.gp", svg = dir / "chart.svg";
  // Both streams are temporaries, destroyed at the end of their statements, so the files are
  // flushed and closed before gnuplot opens them.
  std::ofstream(data) << chart.data;
  std::ofstream(script)
      << "set terminal svg size 900,360 dynamic enhanced font 'DejaVu Sans,11' background '#ffffff'\n"
      << "set output '" << svg.string() << "'\n"
      << "set datafile separator whitespace\n"
      << "set style fill solid 0.85 border -1\nset grid ytics\nset key outside right top\n"
      << "set xtics rotate by -40 left noenhanced\n"
      << "data = '" << data.string() << "'\n"
      << chart.plot << "\n";
  std::string scriptPath = script.string();
  char* argv[] = {const_cast<char*>("gnuplot"), scriptPath.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // gnuplot's own messages are discarded; a failure is seen only through its exit status.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawnp returns its error rather than setting errno. On some systems a missing program
  // shows up instead as a child exiting with 127; both cases leave `out` empty.
  int rc = posix_spawnp(&pid, "gnuplot", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  std::string out;
  if (rc == 0) {
    int status = 0;
    // Waiting ensures the SVG is complete before it is read and the directory is still there while
    // gnuplot works.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      std::ifstream in(svg);
      std::stringstream ss;
      ss << in.rdbuf();
      out = ss.str();
      // The XML declaration and doctype before the root element do not belong inside an HTML body,
      // so they are cut off.
      size_t svgStart = out.find("<svg");
      out = svgStart == std::string::npos ? std::string() : out.substr(svgStart);
    }
  }
  // The error_code form does not throw on a file system error, so a failed clean-up cannot lose
  // the finished chart.
  std::error_code ec;
  fs::remove_all(dir, ec);
  return out;
}

// Shortens the key for the axis: {"MissionMode", 12} gives "Mission_12".
std::string LevelName(const std::pair<std::string, int>& key) {
  std::string mode = key.first;
  if (mode.ends_with("Mode")) mode.resize(mode.size() - 4);
  return mode + "_" + std::to_string(key.second);
}

// Builds every chart even when there are no records for it, leaving RenderReport to print a note
// instead. Rows follow the maps' order, so levels sort by mode and then by number.
std::vector<Chart> Charts(const SessionData& d) {
  std::vector<Chart> charts;
  {
    Chart c{"funnel", "Level funnel: starts, completions and failures per level and mode"};
    Value labels = engine::json::Array{}, starts = engine::json::Array{}, completions = engine::json::Array{},
          failures = engine::json::Array{};
    for (const auto& [key, row] : d.levels) {
      // Rows known only from the trace's outcomes have nothing to show in the funnel.
      if (!row.starts && !row.completions && !row.failures) continue;
      c.data += Label(LevelName(key)) + " " + std::to_string(row.starts) + " " +
                std::to_string(row.completions) + " " + std::to_string(row.failures) + "\n";
      labels.Push(LevelName(key));
      starts.Push(row.starts);
      completions.Push(row.completions);
      failures.Push(row.failures);
    }
    c.series = engine::json::Object{
        {"labels", labels}, {"starts", starts}, {"completions", completions}, {"failures", failures}};
    // Column 1 holds the label, so the counts start at column 2; '' means the same data file
    // again.
    c.plot =
        "set style data histograms\nset style histogram clustered gap 1\nset ylabel 'runs'\nset yrange "
        "[0:*]\n"
        "plot data using 2:xtic(1) title 'starts' lc rgb '#4c78a8', '' using 3 title 'completions' lc rgb "
        "'#54a24b',"
        " '' using 4 title 'failures' lc rgb '#e45756'";
    charts.push_back(std::move(c));
  }
  {
    Chart c{"stars", "Stars and time left per level (mean over the finished runs of the trace)"};
    Value labels = engine::json::Array{}, stars = engine::json::Array{}, timeLeft = engine::json::Array{};
    for (const auto& [key, row] : d.levels) {
      // Skips levels without a finished run in the trace, which also avoids dividing by zero
      // below.
      if (!row.outcomes) continue;
      double s = static_cast<double>(row.starsSum) / row.outcomes, t = row.timeLeftSum / row.outcomes;
      c.data += Label(LevelName(key)) + " " + Number(s) + " " + Number(t) + "\n";
      labels.Push(LevelName(key));
      stars.Push(s);
      timeLeft.Push(t);
    }
    c.series = engine::json::Object{{"labels", labels}, {"stars", stars}, {"timeLeft", timeLeft}};
    // Column 0 is gnuplot's row number, which puts each time point over its level's bar. Time has
    // its own right-hand axis because its range differs from that of the stars.
    c.plot =
        "set style data histograms\nset ylabel 'stars'\nset yrange [0:3.2]\nset y2label 'seconds left'\n"
        "set y2range [0:*]\nset y2tics\n"
        "plot data using 2:xtic(1) title 'stars' lc rgb '#f2b701', '' using 0:3 axes x1y2 with linespoints "
        "lw 2 pt 7 "
        "lc rgb '#4c78a8' title 'time left'";
    charts.push_back(std::move(c));
  }
  {
    Chart c{"coins", "Coin balance over the session"};
    Value seconds = engine::json::Array{}, balance = engine::json::Array{};
    for (const ReportCoinPoint& p : d.coins) {
      // The constant first column only keeps the label-first layout; the plot reads columns 2 and
      // 3.
      c.data += "\"t\" " + Number(p.seconds) + " " + std::to_string(p.balance) + "\n";
      seconds.Push(p.seconds);
      balance.Push(p.balance);
    }
    c.series = engine::json::Object{
        {"seconds", seconds}, {"balance", balance}, {"earned", d.earned}, {"spent", d.spent}};
    c.plot =
        "unset xtics\nset xtics norotate\nset xlabel 'seconds'\nset ylabel 'coins'\n"
        "plot data using 2:3 with steps lw 2 lc rgb '#f2b701' title 'balance'";
    charts.push_back(std::move(c));
  }
  {
    Chart c{"placements", "Ad requests per placement, by what became of them"};
    std::vector<std::string> outcomes;
    // Each placement lists only the outcomes it had, but gnuplot needs the same columns in every
    // row, so the full set is gathered first.
    for (const auto& [placement, counts] : d.placements)
      for (const auto& [outcome, n] : counts)
        if (std::find(outcomes.begin(), outcomes.end(), outcome) == outcomes.end())
          outcomes.push_back(outcome);
    std::sort(outcomes.begin(), outcomes.end());
    Value labels = engine::json::Array{}, byOutcome = engine::json::Object{};
    for (const std::string& o : outcomes)
      byOutcome.Set(o, engine::json::Array{});
    for (const auto& [placement, counts] : d.placements) {
      c.data += Label(placement.empty() ? "(none)" : placement);
      labels.Push(placement);
      for (const std::string& o : outcomes) {
        auto it = counts.find(o);
        // A missing outcome is written as 0, keeping the later columns in place and each outcome's
        // array as long as `labels`.
        int n = it == counts.end() ? 0 : it->second;
        c.data += " " + std::to_string(n);
        for (auto& [name, values] : byOutcome.mutableObject())
          if (name == o) values.Push(n);
      }
      c.data += "\n";
    }
    c.series = engine::json::Object{{"labels", labels}, {"outcomes", byOutcome}};
    std::string plot =
        "set style data histograms\nset style histogram rowstacked\nset boxwidth 0.75\nset ylabel "
        "'requests'\n"
        "set yrange [0:*]\nplot ";
    // Outcome i sits in column i + 2, after the label. For "delayed" and "rewarded" this gives
    // data using 2:xtic(1) title "delayed", '' using 3 title "rewarded".
    for (size_t i = 0; i < outcomes.size(); ++i) {
      // Outcome names go into the key through the data file's header-free column titles.
      plot += (i ? ", '' using " : "data using ") + std::to_string(i + 2) + (i ? "" : ":xtic(1)") +
              " title " + Label(outcomes[i]);
    }
    // Without outcomes the command would be a bare "plot" with nothing to draw, so it is left
    // empty.
    c.plot = outcomes.empty() ? std::string() : plot;
    charts.push_back(std::move(c));
  }
  {
    Chart c{"networks", "Fill and revenue per ad network"};
    engine::json::Array labels, requests, loaded, shown, failed, revenue, fill;
    for (const auto& [name, n] : d.networks) {
      // 8 loaded of 10 requested gives 0.8, and no requests give 0. The fill goes only into the
      // series, not into the drawn columns.
      double f = n.requests ? static_cast<double>(n.loaded) / n.requests : 0;
      c.data += Label(name) + " " + std::to_string(n.requests) + " " + std::to_string(n.loaded) + " " +
                std::to_string(n.shown) + " " + std::to_string(n.failedShows) + " " + Number(n.revenue) +
                "\n";
      labels.push_back(name);
      requests.push_back(n.requests);
      loaded.push_back(n.loaded);
      shown.push_back(n.shown);
      failed.push_back(n.failedShows);
      revenue.push_back(n.revenue);
      fill.push_back(f);
    }
    c.series = engine::json::Object{{"labels", labels}, {"requests", requests},  {"loaded", loaded},
                                    {"shown", shown},   {"failedShows", failed}, {"revenue", revenue},
                                    {"fill", fill}};
    // Revenue, column 6, is drawn as points against the right-hand axis, since money and ad counts
    // do not share a scale.
    c.plot =
        "set style data histograms\nset style histogram clustered gap 1\nset ylabel 'ads'\nset yrange [0:*]\n"
        "set y2label 'revenue (USD)'\nset y2range [0:*]\nset y2tics\nset xtics norotate\n"
        "plot data using 2:xtic(1) title 'requested' lc rgb '#4c78a8', '' using 3 title 'loaded' lc rgb "
        "'#72b7b2',"
        " '' using 4 title 'shown' lc rgb '#54a24b', '' using 5 title 'failed to show' lc rgb '#e45756',"
        " '' using 0:6 axes x1y2 with points pt 7 ps 1.6 lc rgb '#b279a2' title 'revenue'";
    charts.push_back(std::move(c));
  }
  {
    Chart c{"sessions", "Session lengths"};
    Value seconds = engine::json::Array{};
    for (size_t i = 0; i < d.sessionSeconds.size(); ++i) {
      // Launches are numbered from 1 in the order they were read.
      c.data += Label("launch_" + std::to_string(i + 1)) + " " + Number(d.sessionSeconds[i]) + "\n";
      seconds.Push(d.sessionSeconds[i]);
    }
    c.series = engine::json::Object{{"seconds", seconds}};
    c.plot =
        "set style data histograms\nset ylabel 'seconds'\nset yrange [0:*]\n"
        "plot data using 2:xtic(1) title 'length' lc rgb '#9d755d'";
    charts.push_back(std::move(c));
  }
  return charts;
}

}  // namespace

std::string RenderReport(const SessionData& data) {
  std::ostringstream page;
  page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
       << "<title>fuelrun session report</title>\n<style>\n"
       << "body{font-family:'DejaVu Sans',sans-serif;margin:24px;background:#f6f7f9;color:#1d2330}\n"
       << "section{background:#fff;border-radius:8px;padding:12px 18px;margin:0 0 18px;box-shadow:0 1px 3px "
          "#0002}\n"
       << "h1{font-size:22px}h2{font-size:16px;margin:4px 0 8px}.none{color:#888;font-style:italic}\n"
       << "table{border-collapse:collapse;font-size:13px}td,th{padding:2px 10px;border-bottom:1px solid "
          "#e3e6ea;text-align:right}"
       << "th:first-child,td:first-child{text-align:left}\n</style></head><body>\n"
       << "<h1>fuelrun session report</h1>\n<p>" << data.records << " records read";
  if (data.unreadable) page << ", " << data.unreadable << " unreadable lines skipped";
  page << "; coins earned " << data.earned << ", spent " << data.spent << ".</p>\n";
  bool missingGnuplot = false;
  for (const Chart& chart : Charts(data)) {
    page << "<section id=\"" << chart.id << "\"><h2>" << Html(chart.title) << "</h2>\n";
    if (chart.data.empty() || chart.plot.empty()) {
      page << "<p class=\"none\">no records of this kind in the session</p>\n";
    } else {
      std::string svg = Gnuplot(chart);
      // An empty string covers each way Gnuplot can fail. The flag gathers them into one message
      // after the loop, and the page is still produced.
      if (svg.empty()) {
        missingGnuplot = true;
        page << "<p class=\"none\">chart not drawn: gnuplot could not be run (install gnuplot-nox)</p>\n";
      } else {
        page << "<div class=\"chart\">" << svg << "</div>\n";
      }
    }
    // The chart's numbers, for tools that read the page (a data block, never run).
    page << "<script type=\"application/json\" class=\"series\" data-chart=\"" << chart.id << "\">"
         << ScriptText(engine::json::Write(chart.series)) << "</script>\n</section>\n";
  }
  if (missingGnuplot) std::cerr << "fuelrun report: gnuplot not found, the page has no charts\n";
  page << "</body></html>\n";
  return page.str();
}

// Returns 0 on success or after printing help, and 2 for bad arguments, unreadable input or a
// failed write.
int ReportCommand(const std::vector<std::string>& args) {
  constexpr const char* kUsage = "usage: fuelrun report DATA_DIR [--trace FILE] -o report.html\n";
  std::string dataDir, trace, output;
  // Index 0 is skipped. An option given last without its value matches no case before the final
  // branch and is reported as unexpected, as is a second directory.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--trace" && i + 1 < args.size())
      trace = args[++i];
    else if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size())
      output = args[++i];
    else if (args[i] == "--help" || args[i] == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (dataDir.empty() && !args[i].starts_with("-"))
      dataDir = args[i];
    else {
      std::cerr << "fuelrun report: unexpected " << args[i] << "\n" << kUsage;
      return 2;
    }
  }
  if (dataDir.empty() || output.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  SessionData data;
  std::string error;
  if (!ReadSession(dataDir, trace, data, error)) {
    std::cerr << "fuelrun report: " << error << "\n";
    return 2;
  }
  std::string page = RenderReport(data);
  // Opened only after reading and rendering are done, so a failed read leaves an earlier report at
  // this path untouched.
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << page;
  // Flushing here brings out write errors that the destructor would swallow; a failed open is
  // caught too, as the stream stays in its failed state.
  if (!out.flush()) {
    std::cerr << "fuelrun report: cannot write " << output << "\n";
    return 2;
  }
  return 0;
}

namespace {
// The constructor runs during static initialisation, so Register must not depend on another source
// file's globals already being constructed.
struct RegisterReport {
  RegisterReport() { Subcommands::Register("report", ReportCommand); }
} kRegisterReport;
}  // namespace

}  // namespace app
