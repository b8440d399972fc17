#include "engine/application.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "engine/settings.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

class App : public testsupport::EngineTest {};

TEST_F(App, OnlyWebAndStoreLinksAreOpenedAndHeadlessRunsOnlyRecordThem) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {{"https://play.example/store/apps/details?id=com.fuelrun.game", true},
               {"http://example.org/privacy", true},
               {"market://details?id=com.fuelrun.game", true},
               {"HTTPS://example.org", true},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false},
               {"https://", false},
               {"https://example.org/\n--flag", false},
               {"-e https://example.org", false},
               {"", false}};
  for (auto c : cases) {
    EXPECT_EQ(Application::IsOpenableUrl(c.url), c.allowed) << c.url;
    EXPECT_FALSE(Application::OpenURL(c.url)) << c.url;  // headless: recorded, never launched
  }
  auto urls = engine_.trace().Select("url");
  ASSERT_EQ(urls.size(), std::size(cases));
  EXPECT_TRUE(urls[0]["allowed"].asBool());
  EXPECT_FALSE(urls[0]["opened"].asBool(true));
  EXPECT_FALSE(urls[4]["allowed"].asBool(true));
}

TEST_F(App, ReachabilityFollowsTheSettingAndTheOfflineSwitch) {
  const struct {
    const char* mode;
    NetworkReachability expected;
  } cases[] = {{"none", NetworkReachability::kNotReachable},
               {"lan", NetworkReachability::kReachableViaLocalAreaNetwork},
               {"carrier", NetworkReachability::kReachableViaCarrierDataNetwork}};
  for (auto c : cases) {
    engine_.settings().Set("Reachability", c.mode);
    EXPECT_EQ(Application::internetReachability(), c.expected) << c.mode;
    Application::SetOffline(true);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::kNotReachable) << c.mode;
    Application::SetOffline(false);
  }
}

TEST_F(App, AStoreSchemeOfFileJavascriptOrDataIsRefusedWhenTheSettingsLoad) {
  for (const char* scheme : {"file", "JavaScript", "data", "", "ht tp"}) {
    SCOPED_TRACE(scheme);
    engine_.settings().Merge(json::Object{{"StoreLinkScheme", scheme}});
    EXPECT_FALSE(engine_.settings().Set("StoreLinkScheme", scheme));
    EXPECT_EQ(engine_.settings().GetString("StoreLinkScheme", "market"), "market");
  }
  EXPECT_FALSE(Application::IsOpenableUrl("file:///etc/passwd"));
  EXPECT_FALSE(Application::IsOpenableUrl("javascript:alert(1)"));
  EXPECT_FALSE(Application::IsOpenableUrl("data:text/html,<script>"));
  EXPECT_TRUE(engine_.settings().Set("StoreLinkScheme", "itms-apps"));
  EXPECT_TRUE(Application::IsOpenableUrl("itms-apps://apps.example/app/id1"));
  EXPECT_FALSE(Application::IsOpenableUrl("market://details?id=x"));
}

// Children of this process that have ended and were never waited for.
int Zombies() {
  int found = 0;
  DIR* proc = opendir("/proc");
  while (dirent* d = proc ? readdir(proc) : nullptr) {
    std::ifstream stat(std::string("/proc/") + d->d_name + "/stat");
    std::string pid, name, state;
    long ppid = 0;
    if (!(stat >> pid >> name >> state >> ppid)) continue;
    if (ppid == getpid() && state == "Z") ++found;
  }
  if (proc) closedir(proc);
  return found;
}

TEST(AppWindow, AnOpenedLinkLeavesNoZombieAndItsQueryIsMaskedInTheTrace) {
  testsupport::TempDir dir("opener");
  // A stand-in for the desktop's opener that ends at once.
  std::string opener = dir.str() + "/xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.str() + ":" + oldPath).c_str(), 1);
  {
    EngineConfig cfg;
    cfg.headless = false;
    Engine e(cfg);
    e.trace().KeepInMemory(true);
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(Application::OpenURL("https://example.org/?ref=secret" + std::to_string(i)));
    auto urls = e.trace().Select("url");
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(urls[0]["url"].asString(), "https://example.org/?ref=***");
  }
  setenv("PATH", oldPath.c_str(), 1);
  int zombies = 0;
  for (int i = 0; i < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    zombies = Zombies();
    if (zombies == 0) break;
  }
  EXPECT_EQ(zombies, 0);
}

}  // namespace
