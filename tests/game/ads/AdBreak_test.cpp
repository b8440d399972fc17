/*
 * These tests run the game with a served remote configuration and recording ad networks, then
 * check the timed ad break and the interstitial loading panel. A break counts free-mode time up to
 * the panel interval, opens the panel, counts down, asks for an interstitial and starts counting
 * again. The tests drive this through the RemoteValues hub and read the result mainly from trace
 * records, whose times they compare with a start time taken from the same run. Each scenario
 * starts its own runner, in a scene registered here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "game/ads/AdBreakPanelHandler.h"
#include "game/ads/InterstitialAdHandler.h"
#include "game/ads/RemoteValues.h"
#include "scenes/long_lived_objects.h"
#include "scenes/prefabs/prefabs.h"
#include "support/game_launch.h"
#include "support/temp_dir.h"

using engine::json::Value;
using game::AdBreakHandler;
using game::AdBreakPanelHandler;
using game::RemoteValues;

namespace {

const engine::SceneRegistration kWithPanel("Test.AdBreak", [] {
  scenes::BuildLongLivedObjects(scenes::AdNetworks::kRecording);
  scenes::MakeAdBreakPanel();
});
// A HUD whose start hook runs before the ad-break handler's start.
struct HudStartingFirst : engine::Component {
  void Start() override {
    if (RemoteValues* hub = RemoteValues::Instance.get()) hub->Start_FreeMode_RandomAdBreak();
  }
};
// The HUD is created before the panel, which is what puts its start hook ahead of the handler's.
const engine::SceneRegistration kHudFirst("Test.AdBreakHudFirst", [] {
  scenes::BuildLongLivedObjects(scenes::AdNetworks::kRecording);
  engine::GameObject::Create("HUD")->AddComponent<HudStartingFirst>();
  scenes::MakeAdBreakPanel();
});
const engine::SceneRegistration kWithoutPanel("Test.NoAdBreakPanel", [] {
  scenes::BuildLongLivedObjects(scenes::AdNetworks::kRecording);
});

// Starts one game run in the given scene with the given JSON as its remote values. Construction
// already advances the game by one second, so times measured by a test must start from now() and
// not from zero.
class AdBreakRun {
 public:
  AdBreakRun(const char* scene, const std::string& remote) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the runner is started and can ask for it.
    std::ofstream(dir_.path() / "remote.json") << R"({"RemoteJsonValues":)" << remote << "}";
    app::RunnerOptions o = testsupport::TestRun(dir_.str(), scene, false);
    o.settingsOverride = testsupport::ServedConfig((dir_.path() / "remote.json").string());
    runner_ = std::make_unique<app::Runner>(o);
    runner_->Start();
    runner_->Seconds(1);  // the configuration has arrived
  }
  void Seconds(double s) { runner_->Seconds(s); }
  RemoteValues& hub() { return *RemoteValues::Instance; }
  double now() { return runner_->engine().clock().unscaledTime; }
  std::vector<Value> Records(const std::string& kind) { return runner_->trace().Select(kind); }
  // The lookup includes inactive objects because the tests also need the panel while it is closed.
  engine::GameObject* Panel() {
    return engine::GameObject::FindIncludingInactive("AdBreakCanvas/AdBreakPanel");
  }

 private:
  // Declared before runner_ so that it is destroyed after it: the directory object outlives the
  // run that uses its files.
  testsupport::TempDir dir_{"adbreak"};
  std::unique_ptr<app::Runner> runner_;
};

// A panel after 60 s and a 3 s countdown. The delay and initial timers are switched off so that
// they cannot hold back the interstitial.
const char* kBreak60 =
    R"({"AdBreak_Interstitial":{"AdStatus":true,"AdType":"MAX","AdBreakPanelTimer":60,"AdBreakAdTimer":3},
  "DelayAds_Work":{"DelayTimer":false},"Initial_GearUpTimerWork":{"InitialTimer":false}})";

TEST(AdBreak, PanelAtSixtyCountdownThenInterstitialAndTheNextPanel) {
  AdBreakRun run("Test.AdBreak", kBreak60);
  double start = run.now();
  run.hub().Start_FreeMode_RandomAdBreak();
  // Long enough for the second panel at 123 s, but well short of a third, which would need another
  // 63 s.
  run.Seconds(130);
  std::vector<double> panelsOn;
  std::vector<int> digits;
  for (auto& r : run.Records("adpanel")) {
    if (r["panel"].asString() != "adbreak") continue;
    if (r["event"].asString() == "on") panelsOn.push_back(r["rt"].asDouble() - start);
    // Only digits seen while a single panel has opened are kept, so the second countdown does not
    // add another 3, 2, 1.
    if (r["event"].asString() == "countdown" && panelsOn.size() == 1)
      digits.push_back(int(r["value"].asInt()));
  }
  ASSERT_EQ(panelsOn.size(), 2u);
  EXPECT_NEAR(panelsOn[0], 60, 0.05);
  // The count starts again once the countdown is over: 60 + 3 + 60 = 123. The tolerance is wider
  // because frame rounding adds up over two cycles.
  EXPECT_NEAR(panelsOn[1], 123, 0.1);
  EXPECT_EQ(digits, (std::vector<int>{3, 2, 1}));
  std::vector<double> requests;
  for (auto& r : run.Records("placement"))
    if (r["op"].asString() == "ShowAdBreakInterstitial_Ad") requests.push_back(r["rt"].asDouble() - start);
  ASSERT_GE(requests.size(), 1u);
  // The request comes at the end of the countdown, 60 + 3 s, and not when the panel opens.
  EXPECT_NEAR(requests[0], 63, 0.05);
}

// The handler's start used to clear CanShowAd after the HUD had started the break: the
// break was lost for the whole run.
TEST(AdBreak, AStartFromAHudThatStartedFirstIsKept) {
  AdBreakRun run("Test.AdBreakHudFirst", kBreak60);
  AdBreakPanelHandler& breaks = *AdBreakPanelHandler::Instance;
  EXPECT_TRUE(breaks.CanShowAd);
  // Started in the first frame, before the configuration came: the offline interval.
  EXPECT_FLOAT_EQ(breaks.timeToCompleteAdBreak, 120);
  // With the second spent in the constructor this makes about 121 s, just past the 120 s interval.
  run.Seconds(120);
  int panels = 0;
  for (auto& r : run.Records("adpanel"))
    if (r["panel"].asString() == "adbreak" && r["event"].asString() == "on") ++panels;
  EXPECT_EQ(panels, 1);
}

TEST(AdBreak, PauseAndSecondStartKeepTheCountedTime) {
  AdBreakRun run("Test.AdBreak", kBreak60);
  auto& hub = run.hub();
  hub.Start_FreeMode_RandomAdBreak();
  run.Seconds(20);
  hub.Stop_FreeMode_RandomAdBreak();
  EXPECT_FALSE(hub.Is_FreeMode);
  run.Seconds(30);  // paused: does not count
  hub.Start_FreeMode_RandomAdBreak();
  run.Seconds(20);
  hub.Start_FreeMode_RandomAdBreak();  // again while counting: the count goes on
  // 20 s before the stop and 20 s after it. The 30 s in between are left out, and the repeated
  // start has not reset the count.
  EXPECT_NEAR(AdBreakPanelHandler::Instance->currentTimeAdBreak, 40, 0.05);
  // Brings the count to 59.9 s, just before the panel is due; the next 0.2 s carries it past 60.
  run.Seconds(19.9);
  EXPECT_FALSE(run.Panel()->activeSelf());
  run.Seconds(0.2);
  EXPECT_TRUE(run.Panel()->activeSelf());
}

// The expected digits equal the whole part of the length minus the whole seconds elapsed. For a
// length of 2.5 at 1.2 s that is 2 - 1 = 1, and at 2.1 s it is 2 - 2 = 0, so a fractional length
// ends on a 0.
TEST(AdBreak, CountdownDigits) {
  const struct {
    float length, elapsed;
    int digit;
  } cases[] = {{3, 0.01f, 3},   {3, 0.99f, 3},   {3, 1.0f, 2},    {3, 2.5f, 1},
               {2.5f, 0.2f, 2}, {2.5f, 1.2f, 1}, {2.5f, 2.1f, 0}, {2.5f, 2.49f, 0}};
  for (auto c : cases)
    EXPECT_EQ(AdBreakHandler::CountdownDigit(c.length, c.elapsed), c.digit) << c.length << " " << c.elapsed;
}

// With an interval of 0 the panel opens on the first frame. The countdown length of -1 counts as
// already over, so the panel closes one frame later instead of staying open.
TEST(AdBreak, AZeroLengthEndsOnTheNextFrame) {
  AdBreakRun run("Test.AdBreak",
                 R"({"AdBreak_Interstitial":{"AdStatus":true,"AdBreakPanelTimer":0,"AdBreakAdTimer":-1},
                                      "DelayAds_Work":{"DelayTimer":false}})");
  run.hub().Start_FreeMode_RandomAdBreak();
  run.Seconds(1.0 / 60);
  EXPECT_TRUE(run.Panel()->activeSelf());
  run.Seconds(1.0 / 60);
  EXPECT_FALSE(run.Panel()->activeSelf());
}

// The hub must accept start and stop when no handler instance exists, as in a scene without the
// panel.
TEST(AdBreak, WithoutAHandlerOnlyIsFreeModeChanges) {
  AdBreakRun run("Test.NoAdBreakPanel", kBreak60);
  EXPECT_FALSE(AdBreakPanelHandler::Instance);
  run.hub().Start_FreeMode_RandomAdBreak();
  EXPECT_TRUE(run.hub().Is_FreeMode);
  run.hub().Stop_FreeMode_RandomAdBreak();
  EXPECT_FALSE(run.hub().Is_FreeMode);
}

TEST(AdBreak, AnInterstitialThatCannotShowStillRestartsTheCycle) {
  AdBreakRun run(
      "Test.AdBreak",
      R"({"AdBreak_Interstitial":{"AdStatus":true,"AdType":"Admob","AdBreakPanelTimer":10,"AdBreakAdTimer":1},
    "DelayAds_Work":{"DelayTimer":true,"AdsDelay_Timer":600},"Initial_GearUpTimerWork":{"InitialTimer":false}})");
  auto& hub = run.hub();
  // The 600 s delay outlasts the whole run, so the request made after the countdown is certain to
  // fall inside it.
  hub.ConsumeInterstitialDelay();  // the delay timer is closed: the network refuses
  hub.Start_FreeMode_RandomAdBreak();
  run.Seconds(11.2);
  auto* handler = AdBreakPanelHandler::Instance.get();
  EXPECT_TRUE(handler->AutoAdShow);
  // Interval and countdown take 10 + 1 = 11 s, so at 11.2 s a restarted count stands near 0.2.
  // Without the restart it would be far above the limit.
  EXPECT_LT(handler->currentTimeAdBreak, 0.3f);
  bool refused = false;
  for (auto& r : run.Records("ad"))
    if (r["call"].asString() == "ShowInterstitialAd") refused = r["detail"].asString() == "refused:delay";
  EXPECT_TRUE(refused);
}

TEST(LoadingPanel, ClosesItselfAndTheNetworkIsCalledJustBeforeItsEnd) {
  AdBreakRun run("Test.AdBreak", R"({"Interstitial_LoadingPanel":{"ShowPanel":true,"Interstitial_AdTimer":2},
    "DelayAds_Work":{"DelayTimer":false},"Initial_GearUpTimerWork":{"InitialTimer":false},
    "Interstitial":{"PauseButton_Interstitial":{"AdStatus":true,"AdType":"MAX","AdByLevel":false}}})");
  auto* panel = engine::GameObject::FindIncludingInactive("OverlayCanvas/InterstitialLoadingPanel");
  ASSERT_NE(panel, nullptr);
  // Taken before the request, so the times below are measured from the call that opens the panel.
  double asked = run.now();
  engine::Time::timeScale(0);  // the panel and the wait run on real time
  run.hub().PauseButton_Interstitial_Ad();
  EXPECT_TRUE(panel->activeSelf());
  run.Seconds(2.1);
  EXPECT_FALSE(panel->activeSelf());
  double shown = -1, closed = -1;
  for (auto& r : run.Records("ad"))
    if (r["call"].asString() == "ShowInterstitial") shown = r["rt"].asDouble() - asked;
  for (auto& r : run.Records("adpanel"))
    if (r["panel"].asString() == "loading" && r["event"].asString() == "off")
      closed = r["rt"].asDouble() - asked;
  // The network call comes about 0.3 s before the 2 s panel ends, so the panel is still open at
  // that moment.
  EXPECT_NEAR(shown, 1.7, 0.05);
  EXPECT_NEAR(closed, 2.0, 0.05);
  engine::Time::timeScale(1);
}

}  // namespace
