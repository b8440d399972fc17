// A game killed at any moment keeps exactly what its last completed Save wrote. The writer
// runs in a child process that dies by SIGKILL, the way a phone or a user ends a game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/prefs.h"
#include "prefs_fixture.h"

using engine::PlayerPrefs;
using engine::PrefStore;

namespace {

using PrefsCrashTest = prefstest::PrefsTest;

// Runs `body` in a child with its own engine on `dataDir`; the child reports through the
// returned pipe and never returns into the test.
struct Child {
  pid_t pid = -1;
  int fd = -1;
};
Child Spawn(const std::string& dataDir, std::function<void(int fd)> body) {
  int p[2];
  if (pipe(p) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    {
      engine::EngineConfig cfg;
      cfg.dataDir = dataDir;
      engine::Engine e(cfg);
      body(p[1]);
    }
    _exit(0);
  }
  close(p[1]);
  return {pid, p[0]};
}

// Waits for the child and tells whether SIGKILL ended it.
bool Killed(const Child& c) {
  int status = 0;
  if (waitpid(c.pid, &status, 0) != c.pid) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Every int the child wrote to its pipe, up to its death; the last one, or `none`.
int LastReported(int fd, int none) {
  int last = none, value = 0;
  size_t got = 0;
  char* bytes = reinterpret_cast<char*>(&value);
  for (;;) {
    ssize_t n = read(fd, bytes + got, sizeof value - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    if (got == sizeof value) {
      last = value;
      got = 0;
    }
  }
  close(fd);
  return last;
}

void Report(int fd, int value) {
  // Four bytes to a pipe arrive whole.
  if (write(fd, &value, sizeof value) != sizeof value) _exit(3);
}

TEST_F(PrefsCrashTest, ChangesAfterTheLastSaveAreAllLostAndTheSavedOnesAllKept) {
  constexpr int kKeys = 300;
  Child c = Spawn(dir_str(), [](int fd) {
    for (int i = 0; i < kKeys; ++i) {
      PlayerPrefs::SetInt("saved" + std::to_string(i), i);
      PlayerPrefs::SetString("text" + std::to_string(i), "kept " + std::to_string(i));
    }
    PlayerPrefs::Save();
    for (int i = 0; i < kKeys; ++i) {
      PlayerPrefs::SetInt("saved" + std::to_string(i), -1);
      PlayerPrefs::SetInt("unsaved" + std::to_string(i), i);
    }
    PlayerPrefs::DeleteKey("text0");
    Report(fd, 1);
    raise(SIGKILL);
  });
  ASSERT_GT(c.pid, 0);
  EXPECT_EQ(LastReported(c.fd, 0), 1);
  ASSERT_TRUE(Killed(c));

  PrefStore store;
  ASSERT_TRUE(store.Open(storePath(), engine::PrefOpenMode::kInspect)) << store.error();
  EXPECT_EQ(store.values().size(), 2u * kKeys);
  for (int i = 0; i < kKeys; ++i) {
    EXPECT_EQ(store.GetInt("saved" + std::to_string(i), -2), i);
    EXPECT_EQ(store.GetString("text" + std::to_string(i)), "kept " + std::to_string(i));
    EXPECT_FALSE(store.HasKey("unsaved" + std::to_string(i)));
  }
}

// 20 rounds by default; scripts/soak-prefs runs hundreds (FUELRUN_PREFS_KILL_ROUNDS).
int KillRounds() {
  const char* env = std::getenv("FUELRUN_PREFS_KILL_ROUNDS");
  int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 20;
}

TEST_F(PrefsCrashTest, KilledInTheMiddleOfSavingKeepsItsLastCompletedSave) {
  const int kRounds = KillRounds();
  constexpr int kKeys = 100;
  int inFlightLanded = 0;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayMs(1, 40);
  int counter = 0;
  int totalSaves = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Child c = Spawn(dir_str(), [](int fd) {
      // Each save writes the same counter into every key, so a torn save would show.
      for (int n = PlayerPrefs::GetInt("counter");;) {
        ++n;
        for (int k = 0; k < kKeys; ++k)
          PlayerPrefs::SetInt("k" + std::to_string(k), n);
        PlayerPrefs::SetFloat("f", static_cast<float>(n) + 0.5f);
        PlayerPrefs::SetString("s", "save " + std::to_string(n) + std::string(200, '.'));
        if (n % 3 == 0) {
          PlayerPrefs::DeleteKey("odd");
        } else {
          PlayerPrefs::SetInt("odd", n);
        }
        PlayerPrefs::SetInt("counter", n);
        PlayerPrefs::Save();
        Report(fd, n);
      }
    });
    ASSERT_GT(c.pid, 0);
    // Kill it at a random moment after its first save, so a loaded machine that starts the
    // child slowly still has each round write something.
    int first = counter;
    ASSERT_EQ(read(c.fd, &first, sizeof first), static_cast<ssize_t>(sizeof first));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    kill(c.pid, SIGKILL);
    int reported = LastReported(c.fd, first);
    ASSERT_TRUE(Killed(c));

    PrefStore store;
    ASSERT_TRUE(store.Open(storePath())) << store.error();
    EXPECT_TRUE(store.movedAside().empty()) << "the file was damaged";
    int n = store.GetInt("counter");
    // The save in flight at the kill may or may not have reached the file, but as a whole.
    ASSERT_TRUE(n == reported || n == reported + 1) << n << " after reporting " << reported;
    for (int k = 0; k < kKeys; ++k)
      ASSERT_EQ(store.GetInt("k" + std::to_string(k), -1), n) << "key k" << k;
    EXPECT_EQ(store.GetFloat("f"), static_cast<float>(n) + 0.5f);
    EXPECT_EQ(store.GetString("s"), "save " + std::to_string(n) + std::string(200, '.'));
    EXPECT_EQ(store.HasKey("odd"), n % 3 != 0);
    EXPECT_EQ(store.GetInt("odd", n), n);  // when present
    totalSaves += n - counter;
    inFlightLanded += n == reported + 1;
    counter = n;
  }
  std::printf("%d kills, %d saves kept, %d saves in flight at the kill that landed whole; %s\n", kRounds,
              totalSaves, inFlightLanded,
              HasFailure() ? "SOMETHING WAS LOST OR TORN" : "nothing lost, nothing torn");
  // The rounds have to have written something for the check to mean anything.
  EXPECT_GE(totalSaves, kRounds);
}

}  // namespace
