#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

// Notes what a counter read during Update, to show clicks land before Update.
struct UpdateProbe : Component {
  const int* watched = nullptr;
  int seenInUpdate = -1;
  void Update() override { seenInUpdate = *watched; }
};

// A 1920x1080 screen with one canvas, so canvas units are pixels unless a test resizes.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1920, 1080);
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }

  // An element under `parent`, centred-anchored at `pos` with `size`.
  static GameObject* Element(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition(pos);
    rt->sizeDelta(size);
    return go;
  }
  static Button* MakeButton(const char* name, GameObject* parent, Vector2 pos, int* clicks) {
    GameObject* go = Element(name, parent, pos, {200, 100});
    go->AddComponent<Image>();
    auto* b = go->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  static Vector2 Centre(GameObject* go) { return go->GetComponent<RectTransform>()->ScreenRect().center(); }

  Engine engine;
  GameObject* canvas = nullptr;
};

TEST_F(UiTest, PlacesElementsByAnchorsPivotAndScale) {
  GameObject* panel = Element("Panel", canvas, {100, 50}, {400, 200});
  EXPECT_EQ(panel->GetComponent<RectTransform>()->CanvasRect(), (Rect{860, 490, 400, 200}));

  // Stretched over the panel with a 20-unit margin, pivot at its bottom-left corner.
  GameObject* fill = Element("Fill", panel, {0, 0}, {-40, -40});
  auto* rt = fill->GetComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->pivot({0, 0});
  rt->anchoredPosition({20, 20});
  EXPECT_EQ(rt->CanvasRect(), (Rect{880, 510, 360, 160}));

  // The Transform's scale acts about the pivot.
  panel->transform()->localScale({2, 2, 1});
  EXPECT_EQ(panel->GetComponent<RectTransform>()->CanvasRect(), (Rect{660, 390, 800, 400}));

  // Half the screen: half the pixels per canvas unit.
  Screen::SetSize(960, 540);
  panel->transform()->localScale({1, 1, 1});
  EXPECT_EQ(panel->GetComponent<RectTransform>()->ScreenRect(), (Rect{430, 245, 200, 100}));

  // A wider screen matches width and height halfway on the log scale.
  EXPECT_NEAR(CanvasScaleFactor({2400, 1080}, {1920, 1080}, 0.5f), std::sqrt(1.25f), 1e-5f);
  EXPECT_NEAR(CanvasScaleFactor({2400, 1080}, {1920, 1080}, 0.0f), 1.25f, 1e-5f);
}

TEST_F(UiTest, PositionSettersMoveThePivotThroughTheAnchors) {
  GameObject* panel = Element("Panel", canvas, {0, 0}, {400, 200});
  GameObject* child = Element("Child", panel, {0, 0}, {50, 50});
  auto* rt = child->GetComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {0, 0});  // anchored at the panel's bottom-left corner
  rt->position({1000, 600});
  EXPECT_EQ(rt->position(), (Vector2{1000, 600}));
  EXPECT_EQ(rt->anchoredPosition(), (Vector2{240, 160}));
  EXPECT_EQ(rt->localPosition(), (Vector2{40, 60}));  // from the panel's centre
}

TEST_F(UiTest, HitTestingPicksTheTopMostElement) {
  GameObject* back = Element("Back", canvas, {0, 0}, {400, 400});
  back->AddComponent<Image>();
  GameObject* front = Element("Front", canvas, {0, 0}, {200, 200});
  front->AddComponent<Image>();
  GameObject* inner = Element("Inner", back, {0, 0}, {100, 100});  // deeper, but under Front
  inner->AddComponent<Image>();
  Vector2 centre{960, 540};

  auto hits = EventSystem::RaycastAll(centre);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0]->gameObject(), front);
  EXPECT_EQ(hits[1]->gameObject(), inner);
  EXPECT_EQ(hits[2]->gameObject(), back);

  // A canvas of a higher sorting order is on top, though created first... or later.
  GameObject* overlay = GameObject::Create("Overlay");
  overlay->AddComponent<Canvas>()->sortingOrder(10);
  GameObject* toast = Element("Toast", overlay, {0, 0}, {50, 50});
  toast->AddComponent<Image>();
  canvas->GetComponent<Canvas>()->sortingOrder(20);
  EXPECT_EQ(EventSystem::RaycastAll(centre)[0]->gameObject(), front);
  canvas->GetComponent<Canvas>()->sortingOrder(0);
  EXPECT_EQ(EventSystem::RaycastAll(centre)[0]->gameObject(), toast);

  // Graphics that are no raycast targets, or under a group letting rays through, are skipped.
  toast->GetComponent<Image>()->raycastTarget(false);
  front->AddComponent<CanvasGroup>()->blocksRaycasts(false);
  EXPECT_EQ(EventSystem::RaycastAll(centre)[0]->gameObject(), inner);
  // Outside everything: no hit.
  EXPECT_TRUE(EventSystem::RaycastAll({10, 10}).empty());
}

TEST_F(UiTest, ClickRulesByPath) {
  Button* play = MakeButton("Play", canvas, {0, 0}, nullptr);
  GameObject* label = Element("Label", play->gameObject(), {0, 0}, {200, 100});
  label->AddComponent<Text>()->text("Play");  // the button's own label does not block it

  GameObject* hiddenParent = Element("Closed", canvas, {600, 0}, {300, 300});
  MakeButton("Inside", hiddenParent, {0, 0}, nullptr);
  hiddenParent->SetActive(false);

  Button* off = MakeButton("Off", canvas, {-600, 300}, nullptr);
  off->interactable(false);

  GameObject* group = Element("Group", canvas, {-600, -300}, {300, 300});
  group->AddComponent<CanvasGroup>()->interactable(false);
  MakeButton("Grouped", group, {0, 0}, nullptr);

  Button* covered = MakeButton("Covered", canvas, {600, 300}, nullptr);
  Element("Cover", canvas, {600, 300}, {50, 50})->AddComponent<Image>();  // later sibling, on top

  Button* under = MakeButton("UnderOverlay", canvas, {600, -300}, nullptr);
  GameObject* overlay = GameObject::Create("Overlay");
  overlay->AddComponent<Canvas>()->sortingOrder(5);
  Element("Dim", overlay, {600, -300}, {300, 300})->AddComponent<Image>();

  Button* squashed = MakeButton("Squashed", canvas, {0, 400}, nullptr);
  squashed->transform()->localScale({0, 0, 0});

  struct Case {
    const char* path;
    ClickResult result;
  };
  const Case cases[] = {
      {"Canvas/Play", ClickResult::kClicked},        {"Canvas/Closed/Inside", ClickResult::kHidden},
      {"Canvas/Off", ClickResult::kNotInteractable}, {"Canvas/Group/Grouped", ClickResult::kNotInteractable},
      {"Canvas/Covered", ClickResult::kBlocked},     {"Canvas/UnderOverlay", ClickResult::kBlocked},
      {"Canvas/Squashed", ClickResult::kHidden},     {"Canvas/Nothing", ClickResult::kMissing},
      {"Canvas/Play/Label", ClickResult::kMissing},  // not a button
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClickResultName(EventSystem::CheckClick(GameObject::FindIncludingInactive(c.path))),
              std::string(ClickResultName(c.result)))
        << c.path;
  (void)covered;
  (void)under;
}

TEST_F(UiTest, PointerClickNeedsPressAndReleaseOnTheSameInteractableButton) {
  int playClicks = 0, backClicks = 0;
  Button* play = MakeButton("Play", canvas, {0, 0}, &playClicks);
  Button* back = MakeButton("Back", canvas, {400, 0}, &backClicks);
  auto* probe = GameObject::Create("Probe")->AddComponent<UpdateProbe>();
  probe->watched = &playClicks;
  engine.Frame(kFrame);

  uint64_t clickFrame = 0;
  play->onClick.AddListener([&] { clickFrame = Time::frameCount(); });
  Input::FeedTouch(0, Centre(play->gameObject()), TouchPhase::kBegan);
  Input::FeedTouch(0, Centre(play->gameObject()), TouchPhase::kEnded);  // applies one frame later
  engine.Frame(kFrame);
  EXPECT_TRUE(play->pressed());
  EXPECT_EQ(playClicks, 0);
  engine.Frame(kFrame);
  EXPECT_EQ(playClicks, 1);
  EXPECT_EQ(clickFrame, Time::frameCount());
  EXPECT_EQ(probe->seenInUpdate, 1);  // delivered in the input slot, before Update
  EXPECT_FALSE(play->pressed());

  // Pressed on one button, released on another: nobody is clicked.
  Input::FeedTouch(0, Centre(play->gameObject()), TouchPhase::kBegan);
  Input::FeedTouch(0, Centre(back->gameObject()), TouchPhase::kEnded);
  engine.Frame(kFrame);
  engine.Frame(kFrame);
  EXPECT_EQ(playClicks, 1);
  EXPECT_EQ(backClicks, 0);

  // A non-interactable button swallows the click: the button under it gets nothing.
  Button* cover = MakeButton("Cover", canvas, {400, 0}, nullptr);
  cover->interactable(false);
  Input::FeedTouch(0, Centre(back->gameObject()), TouchPhase::kBegan);
  Input::FeedTouch(0, Centre(back->gameObject()), TouchPhase::kEnded);
  engine.Frame(kFrame);
  engine.Frame(kFrame);
  EXPECT_EQ(backClicks, 0);
}

TEST_F(UiTest, SliderFollowsThePointer) {
  GameObject* go = Element("Volume", canvas, {0, 0}, {400, 40});
  go->AddComponent<Image>();
  auto* slider = go->AddComponent<Slider>();
  float heard = -1;
  slider->onValueChanged.AddListener([&](float v) { heard = v; });
  engine.Frame(kFrame);
  Input::FeedTouch(0, {960 + 100, 540}, TouchPhase::kBegan);  // three quarters along
  engine.Frame(kFrame);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  EXPECT_FLOAT_EQ(heard, 0.75f);
  Input::FeedTouch(0, {960 - 300, 540}, TouchPhase::kMoved);  // dragged past the left end
  engine.Frame(kFrame);
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}

TEST_F(UiTest, NestedCanvasGroupsMultiplyTheirAlpha) {
  GameObject* outer = Element("Outer", canvas, {0, 0}, {400, 400});
  outer->AddComponent<CanvasGroup>()->alpha(0.5f);
  GameObject* inner = Element("Inner", outer, {0, 0}, {200, 200});
  inner->AddComponent<CanvasGroup>()->alpha(0.5f);
  auto* image = inner->AddComponent<Image>();
  image->color({1, 0, 0, 0.8f});
  EXPECT_FLOAT_EQ(image->drawColor().a, 0.2f);
  inner->GetComponent<CanvasGroup>()->ignoreParentGroups(true);
  EXPECT_FLOAT_EQ(image->drawColor().a, 0.4f);

  auto draw = EventSystem::BuildDrawList();
  ASSERT_EQ(draw.size(), 1u);
  EXPECT_EQ(draw[0].graphic, image);
  EXPECT_EQ(draw[0].corners[0], (Vector2{860, 440}));
  EXPECT_EQ(draw[0].corners[2], (Vector2{1060, 640}));
}

}  // namespace
}  // namespace engine
