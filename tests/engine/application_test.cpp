#include "engine/application.h"

#include <gtest/gtest.h>

#include "engine/settings.h"
#include "support/engine_fixture.h"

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

}  // namespace
