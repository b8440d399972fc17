// The built-in player killed with SIGKILL at random moments and started again on the same
// data directory, again and again (FUELRUN_AUTOPLAY_KILLS times, 200 unless told): after each
// kill the store opens, nothing a completed save wrote is lost (the frontiers, the
// all-complete flags and the owned vehicles never go back), and the career goes on from
// where it was, to its end once the kills stop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/pref_store.h"
#include "support/temp_dir.h"

namespace {

// Keys a save only ever raises.
const std::vector<std::string>& Rising() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = {
        "UnLockLevel", "UnLockLevelParking", "checkAllLevelsComplete", "checkAllLevelsCompleteParking",
        "Privacy",     "MY_REWARD_KEY",      "CheckLevelCompleteNum"};
    for (int i = 1; i <= 10; ++i)
      k.push_back("Vehicle" + std::to_string(i));
    for (int i = 1; i <= 5; ++i)
      k.push_back("Tanker" + std::to_string(i));
    return k;
  }();
  return keys;
}

pid_t Launch(const std::string& data, const std::string& policy) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::string bin = FUELRUN_BINARY;
    execl(bin.c_str(), bin.c_str(), "--headless", "--autoplay", "--autoplay-policy", policy.c_str(),
          "--data-dir", data.c_str(), "--set", "Reachability=\"lan\"", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

std::map<std::string, int> Snapshot(const std::string& data, std::string& why) {
  engine::PrefStore store;
  std::map<std::string, int> out;
  if (!store.Open(engine::PrefStore::PathIn(data), engine::PrefOpenMode::kRepair)) {
    why = store.error();
    return out;
  }
  for (const std::string& key : Rising())
    out[key] = store.GetInt(key, 0);
  out["TotalEarning"] = store.GetInt("TotalEarning", 0);
  return out;
}

TEST(AutoplaySoak, KilledAtRandomMomentsTheCareerKeepsItsSavesAndGoesOn) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the release build runs the soak";
#endif
  int kills = 200;
  if (const char* k = std::getenv("FUELRUN_AUTOPLAY_KILLS")) kills = std::atoi(k);
  testsupport::TempDir dir("soak");
  const std::string data = (dir.path() / "data").string();
  std::mt19937 random(20261224);
  // Mostly short lives (killed during the boot, the menus or the first saves of a drive),
  // some long enough to finish a few levels.
  std::uniform_int_distribution<int> shortLife(5, 120), longLife(800, 2500);
  std::map<std::string, int> before;
  int broken = 0;
  for (int round = 0; round < kills; ++round) {
    pid_t pid = Launch(data, "freeroam=0");
    int ms = round % 4 == 3 ? longLife(random) : shortLife(random);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string why;
    std::map<std::string, int> now = Snapshot(data, why);
    ASSERT_TRUE(why.empty()) << "kill " << round << ": the store does not open: " << why;
    for (const std::string& key : Rising())
      if (now[key] < before[key]) {
        ADD_FAILURE() << "kill " << round << " after " << ms << " ms: " << key << " went from " << before[key]
                      << " to " << now[key];
        ++broken;
      }
    ASSERT_LT(broken, 5);
    before = now;
  }
  RecordProperty("missionFrontierAfterKills", before["UnLockLevel"]);
  // A killed player starts its count of attempts afresh, so a level the drive rarely makes
  // can hold it for a while; the frontiers still move.
  EXPECT_GT(before["UnLockLevel"] + before["UnLockLevelParking"], 2)
      << "the career moved on across the restarts";
  // Left alone, the player finishes the career from where the kills left it.
  pid_t pid = Launch(data, "freeroam=0");
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string why;
  std::map<std::string, int> end = Snapshot(data, why);
  EXPECT_EQ(end["checkAllLevelsComplete"], 1);
  EXPECT_EQ(end["checkAllLevelsCompleteParking"], 1);
}

}  // namespace
