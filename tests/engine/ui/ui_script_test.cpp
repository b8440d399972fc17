/*
 * Runs short UI scripts through app::Runner against one small menu scene and checks how clicks and
 * text expectations end. BuildMenu is registered as the first scene, the script goes in as text in
 * the runner options, and each test then reads the exit code, the error string or the recorded
 * trace. A plain click that does not land ends the run with code 1, while "click?" records its
 * result and lets the script go on. The Coins label carries the state: it starts at 0 and gains
 * 100 for each click on Play.
 */
#include <gtest/gtest.h>

#include "app/runner.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

GameObject* Element(const char* name, Transform* parent, Vector2 pos) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>()->anchoredPosition(pos);
  return go;
}

// A menu with a counter label, a working button, a closed panel's button and a button
// under a full-screen blocker of a higher canvas.
void BuildMenu() {
  Screen::SetSize(1920, 1080);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* label = Element("Coins", canvas->transform(), {0, 300})->AddComponent<Text>();
  label->text("0");
  GameObject* panel = Element("Panel", canvas->transform(), {0, 0});
  GameObject* play = Element("Play", panel->transform(), {0, 0});
  play->AddComponent<Image>();
  // The listener outlives this function, so it captures the handle by value. The label's text is
  // itself the counter and must stay numeric, since std::stoi throws on anything else: "0" becomes
  // "100", then "200".
  Handle<Text> labelHandle = label;
  play->AddComponent<Button>()->onClick.AddListener(
      [labelHandle] { labelHandle->text(std::to_string(std::stoi(labelHandle->text()) + 100)); });
  GameObject* shop = Element("Shop", canvas->transform(), {500, 0});
  Element("Buy", shop->transform(), {0, 0})->AddComponent<Button>();
  // Buy stays active itself; its inactive parent is what makes a click on it report "hidden".
  shop->SetActive(false);
  Element("Under", canvas->transform(), {-500, 0})->AddComponent<Button>();
  GameObject* overlay = GameObject::Create("Overlay");
  overlay->AddComponent<Canvas>()->sortingOrder(100);
  // Centred on the same point as Under, but on a canvas with sorting order 100, so it covers that
  // button and a click there reports "blocked".
  auto* blocker = Element("Blocker", overlay->transform(), {-500, 0})->GetComponent<RectTransform>();
  blocker->sizeDelta({300, 300});
  blocker->gameObject()->AddComponent<Image>();
}

TEST(UiScript, ClicksByPathAndChecksTexts) {
  SceneManager::Register("UiScriptMenu", BuildMenu);
  app::RunnerOptions o;
  o.firstScene = "UiScriptMenu";
  o.dataDir = ::testing::TempDir() + "ui_script";
  o.keepTrace = true;
  o.echoLogs = false;
  o.scriptText =
      "click Canvas/Panel/Play\n"
      "click Canvas/Panel/Play\n"
      "expect text Canvas/Coins 200\n"
      "click? Canvas/Shop/Buy\n"
      "click? Canvas/Under\n"
      "click? Canvas/Nowhere\n"
      "expect text Canvas/Coins 200\n";
  app::Runner runner(o);
  EXPECT_EQ(runner.Run(), 0) << runner.error();

  std::vector<std::string> results;
  // Clicks that missed are recorded too, so five click lines give five entries in script order.
  for (const auto& r : runner.trace().Select("click"))
    results.push_back(r["path"].asString() + " " + r["result"].asString());
  EXPECT_EQ(results, (std::vector<std::string>{"Canvas/Panel/Play clicked", "Canvas/Panel/Play clicked",
                                               "Canvas/Shop/Buy hidden", "Canvas/Under blocked",
                                               "Canvas/Nowhere missing"}));
}

TEST(UiScript, AClickThatDoesNotLandFailsTheRunAtItsLine) {
  SceneManager::Register("UiScriptMenu", BuildMenu);
  struct Case {
    const char* click;
    const char* reason;
  };
  // Coins exists but has no Button, and gives the same "missing" as a path that matches nothing.
  const Case cases[] = {
      {"click Canvas/Shop/Buy", "hidden"}, {"click Canvas/Under", "blocked"},
      {"click Canvas/Nowhere", "missing"}, {"click Canvas/Coins", "missing"},
      {"click", "usage: click PATH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    app::RunnerOptions o;
    o.firstScene = "UiScriptMenu";
    o.dataDir = ::testing::TempDir() + "ui_script";
    o.keepTrace = true;
    o.echoLogs = false;
    o.scriptText = std::string("click Canvas/Panel/Play\n") + c.click + "\nexpect text Canvas/Coins 999\n";
    app::Runner runner(o);
    EXPECT_EQ(runner.Run(), 1);
    // rfind with position 0 matches only at the start, making this a prefix test.
    EXPECT_EQ(runner.error().rfind(std::string("script line 2: ") + c.click + ": ", 0), 0u) << runner.error();
    EXPECT_NE(runner.error().find(c.reason), std::string::npos) << runner.error();
    EXPECT_TRUE(runner.trace().Select("expect").empty()) << "the run went on after the miss";
  }
}

TEST(UiScript, AClickThatMayMissPassesEitherWay) {
  SceneManager::Register("UiScriptMenu", BuildMenu);
  app::RunnerOptions o;
  o.firstScene = "UiScriptMenu";
  o.dataDir = ::testing::TempDir() + "ui_script";
  o.keepTrace = true;
  o.echoLogs = false;
  o.scriptText = "click? Canvas/Nowhere\nclick? Canvas/Panel/Play\nexpect text Canvas/Coins 100\n";
  app::Runner runner(o);
  EXPECT_EQ(runner.Run(), 0) << runner.error();
  // Asserted because the next line indexes the first entry.
  ASSERT_EQ(runner.trace().Select("click").size(), 2u);
  EXPECT_EQ(runner.trace().Select("click")[0]["result"].asString(), "missing");
}

TEST(UiScript, AFailedTextExpectationStopsTheRun) {
  SceneManager::Register("UiScriptMenu", BuildMenu);
  app::RunnerOptions o;
  o.firstScene = "UiScriptMenu";
  o.dataDir = ::testing::TempDir() + "ui_script";
  o.echoLogs = false;
  // The expectation comes before any click, so the label still shows its initial "0".
  o.scriptText = "expect text Canvas/Coins 300\nclick Canvas/Panel/Play\n";
  app::Runner runner(o);
  EXPECT_EQ(runner.Run(), 1);
  EXPECT_NE(runner.error().find("shows \"0\", not \"300\""), std::string::npos) << runner.error();
}

}  // namespace
}  // namespace engine
