// `fuelrun report DATA_DIR [--trace FILE] -o report.html`: one self-contained page about a
// play session, read from the analytics back-ends' records in the data directory (and from a
// trace when given): the level funnel, stars and time left, coins, ad placements and their
// outcomes, fill and revenue per network, session lengths. Charts are drawn by gnuplot as
// SVG and embedded, so the page opens offline.
//
// Inputs are read line by line; what is kept is one row per level, placement and network and
// a coin curve of bounded length, so a day of autoplay reports in bounded memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct ReportLevel {
  int starts = 0, completions = 0, failures = 0;
  int outcomes = 0;  // finished runs seen in the trace (for stars and time left)
  long long starsSum = 0;
  double timeLeftSum = 0;
};

struct ReportNetwork {
  int requests = 0, loaded = 0, shown = 0, failedShows = 0, rewards = 0, impressions = 0;
  double revenue = 0;  // USD
};

struct ReportCoinPoint {
  double seconds;  // unscaled time of the trace
  int balance;
};

struct SessionData {
  // (mode name, level) -> row; mode names as the analytics ids spell them ("MissionMode").
  std::map<std::pair<std::string, int>, ReportLevel> levels;
  // placement -> outcome ("network:Admob", "refused:gearup", "delayed", "rewarded", ...) -> count
  std::map<std::string, std::map<std::string, int>> placements;
  std::map<std::string, ReportNetwork> networks;  // "AdMob", "MAX"
  std::vector<ReportCoinPoint> coins;             // the balance over the trace, thinned to a bounded length
  long long earned = 0, spent = 0;                // coins, from the resource events
  std::vector<double> sessionSeconds;             // one per launch
  long long records = 0, unreadable = 0;          // lines read, and lines that were not a JSON object
};

// Reads the records of `dataDir`'s analytics folder and, when `tracePath` is not empty, the
// trace. Missing files are skipped; `error` is set only when nothing at all could be read.
bool ReadSession(const std::string& dataDir, const std::string& tracePath, SessionData& out,
                 std::string& error);

// The whole page. Charts need gnuplot on the PATH; without it the page carries the tables alone
// and says so.
std::string RenderReport(const SessionData& data);

int ReportCommand(const std::vector<std::string>& args);

}  // namespace app
