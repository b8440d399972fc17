// The session report over an hour of dense headless play: how long it takes and how much
// memory it holds at its peak (goal: under 5 s and 100 MB).
//
// The hour is written once, in the game's own record forms, at a rate well above what a run
// produces today: five trace records a frame at 60 frames a second (1.08 million lines: pref
// writes, placements, rewards, sounds and logs), and a GameAnalytics record every half second
// (progressions, resources, ad events) with an Adjust revenue record for each shown ad.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/session_report.h"

namespace {

namespace fs = std::filesystem;

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

const fs::path& HourOfPlay() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "fuelrun-report-bench";
    fs::remove_all(d);
    fs::create_directories(d / "data/analytics");
    std::FILE* trace = std::fopen((d / "trace.jsonl").c_str(), "w");
    std::FILE* ga = std::fopen((d / "data/analytics/gameanalytics.jsonl").c_str(), "w");
    std::FILE* adjust = std::fopen((d / "data/analytics/adjust.jsonl").c_str(), "w");
    static const char* kPlacements[] = {"GameOverNext_Interstitial", "PauseButton_Interstitial",
                                        "GamePlay_Banner", "MissionComplete2xReward_Rewarded",
                                        "UnlockVehicle_Rewarded"};
    static const char* kResults[] = {"network:Admob", "network:MAX", "refused:delay", "refused:gearup",
                                     "delayed"};
    std::fprintf(
        ga,
        R"({"time":"2026-12-24T10:00:00","backend":"GameAnalytics","type":"initialize","name":"","params":{}})"
        "\n");
    int balance = 0;
    for (int frame = 0; frame < 60 * 3600; ++frame) {
      double rt = frame / 60.0;
      std::fprintf(trace,
                   R"({"frame":%d,"t":%.6f,"rt":%.6f,"kind":"sound","clip":"engine_loop","volume":0.8})"
                   "\n",
                   frame, rt, rt);
      std::fprintf(
          trace,
          R"({"frame":%d,"t":%.6f,"rt":%.6f,"kind":"log","level":"info","text":"frame %d","shown":false})"
          "\n",
          frame, rt, rt, frame);
      std::fprintf(
          trace,
          R"({"frame":%d,"t":%.6f,"rt":%.6f,"kind":"pref","key":"TotalEarning","type":"int","value":%d})"
          "\n",
          frame, rt, rt, balance += 3);
      std::fprintf(
          trace,
          R"({"frame":%d,"t":%.6f,"rt":%.6f,"kind":"placement","op":"x","format":"f","placement":"%s","result":"%s"})"
          "\n",
          frame, rt, rt, kPlacements[frame % 5], kResults[frame % 5]);
      std::fprintf(trace,
                   R"({"frame":%d,"t":%.6f,"rt":%.6f,"kind":"reward","op":"x","placement":"%s"})"
                   "\n",
                   frame, rt, rt, kPlacements[3 + frame % 2]);
      if (frame % 30 == 0) {
        int second = frame / 60;
        int level = 1 + (frame / 1800) % 20;
        const char* kinds[] = {"Start", "Complete", "Failed"};
        std::fprintf(
            ga,
            R"({"time":"2026-12-24T%02d:%02d:%02d","backend":"GameAnalytics","type":"progression","name":"Mode_MissionMode_%s_Level_%d","params":{}})"
            "\n",
            10 + second / 3600, second / 60 % 60, second % 60, kinds[frame / 30 % 3], level);
        std::fprintf(
            ga,
            R"({"time":"2026-12-24T10:00:00","backend":"GameAnalytics","type":"ad","name":"Show","params":{"adSdkName":"%s"}})"
            "\n",
            frame % 60 ? "admob" : "max");
        std::fprintf(
            adjust,
            R"({"time":"x","backend":"Adjust","type":"adrevenue","name":"admob_sdk","params":{"revenue":0.0012}})"
            "\n");
      }
    }
    std::fclose(trace);
    std::fclose(ga);
    std::fclose(adjust);
    return d;
  }();
  return dir;
}

void BM_ReportAnHourOfPlay(benchmark::State& state) {
  const fs::path& dir = HourOfPlay();
  long before = PeakRssKb();
  size_t pageBytes = 0;
  for (auto _ : state) {
    app::SessionData data;
    std::string error;
    app::ReadSession((dir / "data").string(), (dir / "trace.jsonl").string(), data, error);
    std::string page = app::RenderReport(data);
    pageBytes = page.size();
    benchmark::DoNotOptimize(page);
  }
  state.counters["trace_MB"] = static_cast<double>(fs::file_size(dir / "trace.jsonl")) / 1e6;
  state.counters["page_KB"] = static_cast<double>(pageBytes) / 1e3;
  state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb()) / 1024;
  state.counters["peak_growth_MB"] = static_cast<double>(PeakRssKb() - before) / 1024;
}
BENCHMARK(BM_ReportAnHourOfPlay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
