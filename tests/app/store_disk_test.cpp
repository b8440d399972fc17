// The preference store on a hostile machine: a disk that fills up, a data folder that may
// not be written. The tests make a small tmpfs of their own, so they need root (as in CI);
// elsewhere they skip and say why.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/trace.h"
#include "game/state/DataManager.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A tmpfs of `kilobytes` mounted on a fresh folder, unmounted when the test ends.
class SmallDisk {
 public:
  explicit SmallDisk(int kilobytes) : options_("size=" + std::to_string(kilobytes) + "k,mode=0755") {
    if (geteuid() != 0) {
      why_ = "mounting a small file system needs root";
      return;
    }
    if (mount("fuelrun-test", dir_.str().c_str(), "tmpfs", 0, options_.c_str()) != 0) {
      why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.str().c_str(), MNT_DETACH);
  }
  bool ok() const { return mounted_; }
  const std::string& why() const { return why_; }
  std::string path(const std::string& relative = "") const { return (dir_.path() / relative).string(); }
  bool MakeReadOnly() {
    return mount(nullptr, dir_.str().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
  }
  // Writes a filler file until the disk refuses; returns how many bytes it took.
  size_t Fill() {
    std::FILE* f = std::fopen(path("filler").c_str(), "ab");
    if (!f) return 0;
    std::setvbuf(f, nullptr, _IONBF, 0);
    static const std::string block(4096, 'f');
    size_t written = 0;
    for (size_t n = block.size(); n > 0; n /= 2)
      while (std::fwrite(block.data(), 1, n, f) == n)
        written += n;
    std::fclose(f);
    return written;
  }
  void Free() { fs::remove(path("filler")); }

 private:
  testsupport::TempDir dir_{"disk"};
  std::string options_;
  std::string why_;
  bool mounted_ = false;
};

size_t CountToasts(const engine::Trace& trace, const std::string& text) {
  size_t n = 0;
  for (auto& r : trace.Select("toast"))
    n += r["text"].asString() == text;
  return n;
}

// Error lines containing `part`, and whether every one of them reached standard error.
size_t CountShownErrors(const engine::Trace& trace, const std::string& part) {
  size_t n = 0;
  for (auto& r : trace.Select("log"))
    if (r["level"].asString() == "error" && r["text"].asString().find(part) != std::string::npos &&
        r["shown"].asBool())
      ++n;
  return n;
}

std::string Capture(const std::string& cmd) {
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p.get()))
    out.append(buf, n);
  return out;
}

TEST(StoreDisk, SavesFailWhileTheDiskIsFullAndResumeOnceThereIsRoomWithNothingLost) {
  SmallDisk disk(768);
  if (!disk.ok()) GTEST_SKIP() << disk.why();
  {
    // A first launch, closed cleanly: the store file holds everything, its -wal is gone.
    app::Runner first(testsupport::TestRun(disk.path("data")));
    first.Start();
    first.Frames(30);
    game::DataManager::Instance->SetVehiclePref(3, 1);
  }
  app::Runner run(testsupport::TestRun(disk.path("data")));
  run.Start();
  run.Frames(30);
  game::DataManager* dm = game::DataManager::Instance.get();
  ASSERT_NE(dm, nullptr);
  dm->TotalEarningGetSet(1000);
  ASSERT_EQ(engine::CurrentPrefStore().pendingCount(), 0u) << engine::CurrentPrefStore().error();

  // A nearly full disk: the write-ahead log grows into the little room left until none is,
  // and only a checkpoint gives it back; without one, every save after that fails.
  ASSERT_GT(disk.Fill(), 0u);
  fs::resize_file(disk.path("filler"), fs::file_size(disk.path("filler")) - 48 * 1024);
  int smallFailures = 0;
  for (int coins = 1001; coins <= 2000; ++coins) {
    dm->TotalEarningGetSet(coins);
    smallFailures += engine::CurrentPrefStore().pendingCount() > 0;
  }
  EXPECT_EQ(smallFailures, 0);
  run.Frames(1);
  EXPECT_EQ(CountToasts(run.trace(), engine::PlayerPrefs::kSaveFailedNotice), 0u);

  // A save that needs more room than there is fails, every time, while the disk stays full.
  engine::PlayerPrefs::SetString("Journal", std::string(200 * 1024, 'j'));
  for (int coins = 2001; coins <= 2010; ++coins) {
    dm->TotalEarningGetSet(coins);
    EXPECT_GT(engine::CurrentPrefStore().pendingCount(), 0u) << "saved on a full disk at " << coins;
  }
  run.Frames(1);
  EXPECT_EQ(CountToasts(run.trace(), engine::PlayerPrefs::kSaveFailedNotice), 1u);
  EXPECT_EQ(CountShownErrors(run.trace(), "Saving the preferences failed"), 1u);

  disk.Free();
  dm->TotalEarningGetSet(30000);
  EXPECT_EQ(engine::CurrentPrefStore().pendingCount(), 0u) << engine::CurrentPrefStore().error();
  run.Finish();

  engine::PrefStore store;
  ASSERT_TRUE(store.Open(engine::PrefStore::PathIn(disk.path("data")), engine::PrefOpenMode::kInspect))
      << store.error();
  EXPECT_EQ(store.GetInt("TotalEarning"), 30000);
  EXPECT_EQ(store.GetInt("Vehicle3"), 1);
  EXPECT_EQ(store.GetInt("Vehicle1"), 1);
  EXPECT_EQ(store.GetString("Journal").size(), 200u * 1024);
}

TEST(StoreDisk, AReadOnlyDataFolderShowsTheSavedCoinsAndOverwritesNothing) {
  SmallDisk disk(1024);
  if (!disk.ok()) GTEST_SKIP() << disk.why();
  std::string data = disk.path("data");
  {
    app::Runner first(testsupport::TestRun(data));
    first.Start();
    first.Frames(30);
    game::DataManager::Instance->TotalEarningGetSet(30000);
    game::DataManager::Instance->SetVehiclePref(2, 1);  // a fresh install would set it to 0
    first.Finish();
  }
  std::string path = engine::PrefStore::PathIn(data);
  std::ifstream before(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(before)), {});
  ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);

  auto options = testsupport::TestRun(data);
  options.scriptText = "wait 2\nexpect pref TotalEarning 30000\nexpect pref Vehicle2 1\n";
  app::Runner again(options);
  EXPECT_EQ(again.Run(), 0) << again.error();
  EXPECT_EQ(game::DataManager::Instance ? game::DataManager::Instance->TotalEarning : 30000, 30000);
  EXPECT_EQ(CountToasts(again.trace(), engine::PlayerPrefs::kNotSavedNotice), 1u);
  EXPECT_EQ(CountShownErrors(again.trace(), "is read-only: the saved progress is loaded"), 1u);
  // Saves are refused quietly after the one notice.
  EXPECT_EQ(CountToasts(again.trace(), engine::PlayerPrefs::kSaveFailedNotice), 0u);
  again.Finish();

  std::ifstream after(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes);
  auto shown =
      engine::json::Parse(Capture(std::string(FUELRUN_BINARY) + " prefs --compact --data-dir " + data));
  ASSERT_TRUE(shown.ok);
  EXPECT_EQ(shown.value["TotalEarning"]["value"].asInt(), 30000);
}

TEST(StoreDisk, AReadOnlyStoreLeftByAKilledGameStillHasItsNewestSaves) {
  SmallDisk disk(1024);
  if (!disk.ok()) GTEST_SKIP() << disk.why();
  std::string path = engine::PrefStore::PathIn(disk.path());
  pid_t pid = fork();
  if (pid == 0) {
    engine::PrefStore store;
    store.Open(path);
    store.SetInt("TotalEarning", 4200);
    store.Commit();
    _exit(store.GetInt("TotalEarning") == 4200 ? 0 : 1);  // no close: the -wal stays un-checkpointed
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(fs::exists(path + "-wal"));
  ASSERT_TRUE(disk.MakeReadOnly());
  engine::PrefStore store;
  ASSERT_TRUE(store.Open(path)) << store.error();
  EXPECT_TRUE(store.writeProtected());
  EXPECT_EQ(store.GetInt("TotalEarning"), 4200);
  store.SetInt("TotalEarning", 1);
  EXPECT_FALSE(store.Commit());
  EXPECT_NE(store.error().find("read-only"), std::string::npos);
}

}  // namespace
