/*
 * These tests show toasts under an overlay canvas and follow them by simulated time: where each is
 * anchored, which label it carries and when it disappears. The fixture builds the canvas first,
 * since the toasts are expected as its children. Each test then reads the live children in the
 * order they were shown and compares them after each time step.
 */
#include "game/adnetworks/ToastMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui/OverlayCanvas.h"
#include "scenes/ui_kit.h"
#include "support/engine_fixture.h"

using game::ToastMessage;

namespace {

class Toast : public testsupport::EngineTest {
 protected:
  Toast() {
    overlay_ = scenes::ui::MakeCanvas("OverlayCanvas", game::OverlayCanvas::kSortingOrder);
    overlay_->AddComponent<game::OverlayCanvas>();
  }
  std::vector<engine::GameObject*> Toasts() {
    std::vector<engine::GameObject*> out;
    // Objects already marked destroyed are skipped, so an expired toast does not count even if it
    // is still listed as a child.
    for (auto* child : overlay_->transform()->children())
      if (!child->gameObject()->destroyed()) out.push_back(child->gameObject());
    return out;
  }
  // The text sits three first-child steps below the toast, the first step being the panel whose
  // anchors the tests read. A change to that nesting breaks this path.
  static std::string Label(engine::GameObject* toast) {
    return toast->transform()
        ->GetChild(0)
        ->GetChild(0)
        ->GetChild(0)
        ->gameObject()
        ->GetComponent<engine::Text>()
        ->text();
  }
  engine::GameObject* overlay_;
};

TEST_F(Toast, TwoToastsOverlapAtTheBottomAndEachGoesAfterItsSecond) {
  ToastMessage::ShowMessage("No Ad Available!");
  Seconds(0.5);
  ToastMessage::ShowMessage("Second");
  auto shown = Toasts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(Label(shown[0]), "No Ad Available!");
  EXPECT_EQ(Label(shown[1]), "Second");
  for (auto* t : shown) {
    auto* panel = t->transform()->GetChild(0)->gameObject()->GetComponent<engine::RectTransform>();
    EXPECT_EQ(panel->anchorMin(), (engine::Vector2{0.5f, 0}));
    EXPECT_EQ(panel->anchoredPosition(), (engine::Vector2{0.5f, 100}));
  }
  // Now 1.05 s after the first toast and 0.55 s after the second, so only the first has passed its
  // one second. The next half second takes the second one to 1.05 s.
  Seconds(0.55);
  ASSERT_EQ(Toasts().size(), 1u);
  EXPECT_EQ(Label(Toasts()[0]), "Second");
  Seconds(0.5);
  EXPECT_TRUE(Toasts().empty());
  auto trace = engine_.trace().Select("toast");
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0]["text"].asString(), "No Ad Available!");
  EXPECT_DOUBLE_EQ(trace[0]["seconds"].asDouble(), 1);
}

// Each lifetime form, seen by when its toast goes; an unknown form lasts three seconds.
TEST_F(Toast, PositionAndLifetimeForms) {
  // All five toasts are shown with no time step between them, so the running total of the Seconds
  // calls below is the age of each one.
  ToastMessage::ShowMessage("top", ToastMessage::Position::top, ToastMessage::Time::twoSecond);
  ToastMessage::ShowMessage("long", 2.5f);
  ToastMessage::ShowMessage("one", ToastMessage::Position::bottom, ToastMessage::Time::oneSecond);
  ToastMessage::ShowMessage("three", ToastMessage::Position::bottom, ToastMessage::Time::threeSecond);
  ToastMessage::ShowMessage("unknown", ToastMessage::Position::bottom, static_cast<ToastMessage::Time>(7));
  auto shown = Toasts();
  ASSERT_EQ(shown.size(), 5u);
  auto* top = shown[0]->transform()->GetChild(0)->gameObject()->GetComponent<engine::RectTransform>();
  EXPECT_EQ(top->anchorMax(), (engine::Vector2{0.5f, 1}));
  // The offset is measured from the anchored edge: -100 moves down from the top, where the bottom
  // toasts use +100 to move up.
  EXPECT_EQ(top->anchoredPosition(), (engine::Vector2{0.5f, -100}));
  auto labels = [&] {
    std::vector<std::string> out;
    for (auto* t : Toasts())
      out.push_back(Label(t));
    return out;
  };
  // At 0.9 s even the shortest lifetime has not ended. The later checks fall about 0.1 s after an
  // expected end, which leaves room for frame steps.
  Seconds(0.9);
  EXPECT_EQ(labels().size(), 5u);
  Seconds(0.2);  // 1.1 s
  EXPECT_EQ(labels(), (std::vector<std::string>{"top", "long", "three", "unknown"}));
  Seconds(1);  // 2.1 s
  EXPECT_EQ(labels(), (std::vector<std::string>{"long", "three", "unknown"}));
  Seconds(0.5);  // 2.6 s
  EXPECT_EQ(labels(), (std::vector<std::string>{"three", "unknown"}));
  Seconds(0.5);  // 3.1 s
  EXPECT_TRUE(Toasts().empty());
}

}  // namespace
