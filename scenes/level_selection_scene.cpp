// "LevelSelection" and "LevelSelectionParking": a strip of level cards (number, three stars,
// lock, tick, highlight, and a video unlock on the first locked one) that scrolls to the
// frontier, with the Play button on the Mission screen.
#include <string>

#include "engine/scene.h"
#include "game/menus/levelSelectionScript.h"
#include "game/menus/levelstars.h"
#include "game/ui/BubbleFast.h"
#include "scenes/animations.h"
#include "scenes/menu_frame.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using ui::Bind;
using ui::OnClick;

using engine::Color;
using engine::GameObject;
using engine::Handle;

// Card and gap together make a step of 350 units, used for both the card positions and the strip's
// width.
constexpr float kCardWidth = 300, kCardHeight = 380, kGap = 50;
constexpr float kViewWidth = 1920;

// Decorations lie on top of the card's button, so they are taken out of raycasts; otherwise they
// would catch the touches meant for it.
GameObject* Decoration(engine::Transform* parent, const std::string& name, Color color, engine::Vector2 pos,
                       engine::Vector2 size, const char* sprite) {
  GameObject* g = ui::MakePanel(parent, name, color, size, sprite);
  ui::Place(g, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  g->GetComponent<engine::Image>()->raycastTarget(false);
  return g;
}

// Both screens are built by the same code. A Screen type must convert to game::LevelSelection,
// which the click handlers use, and must have the member names filled in below.
template <class Screen>
void Build(const game::LevelSelectionMode& mode, Color backdrop, Color card) {
  MenuFrame frame = MakeMenuFrame(mode.levels == 20 ? "Mission Levels" : "Parking Levels", backdrop);
  auto* screen = frame.canvas->AddComponent<Screen>();
  // The listeners hold this handle rather than the raw pointer and test it before each call, so a
  // click after the screen is gone does nothing.
  Handle<game::LevelSelection> s = screen;

  // The strip is wider than the screen; the scrollbar's value moves it from its first card to
  // its last.
  float stripWidth = mode.levels * (kCardWidth + kGap) + kGap;
  GameObject* strip = GameObject::Create("Levels", frame.content->transform());
  // Anchor and pivot are both at the left edge, so x = 0 shows the first card and a negative x
  // moves the strip left.
  ui::Place(strip, {0, 0.5f}, {0, 0.5f}, {0, 40}, {stripWidth, kCardHeight + 60}, {0, 0.5f});
  // The whole content comes up: the strip's own position belongs to its scrollbar.
  SlideIn(frame.content, {0, -800}, 0.45f);
  for (int i = 0; i < mode.levels; ++i) {
    // The label and the click handler count levels from 1, while levelstars and the lists on the
    // screen count from 0.
    int level = i + 1;
    std::string n = std::to_string(level);
    GameObject* b = ui::MakeButton(strip->transform(), "Level" + n, "", card, {kCardWidth, kCardHeight});
    // The left edge of card i is 50 + i * 350, so the third card (i = 2) starts at 750.
    ui::Place(b, {0, 0.5f}, {0, 0.5f}, {kGap + i * (kCardWidth + kGap), 0}, {kCardWidth, kCardHeight},
              {0, 0.5f});
    b->GetComponent<engine::Image>()->sprite("rounded");
    b->AddComponent<game::BubbleFast>()->enabled(false);
    ui::Place(ui::MakeLabel(b->transform(), "Number", n, 120, Color::white(), {260, 150}), {0.5f, 0.5f},
              {0.5f, 0.5f}, {0, 40}, {260, 150});
    auto* stars = b->AddComponent<game::levelstars>();
    stars->lev = i;
    // The mode is told by its number of levels, so changing a level count also means changing this
    // test and the one that picks the title.
    stars->ParkingModeLevels = mode.levels == 10;
    stars->delay = 0.25f;
    // The slots sit at x = -80, 0 and 80. Each holds a dim star and a gold one at the same place,
    // and only the gold one is handed to levelstars.
    for (int k = 0; k < 3; ++k) {
      Decoration(b->transform(), "StarSlot" + std::to_string(k), {0, 0, 0, 0.35f}, {-80.f + 80.f * k, -90},
                 {70, 70}, "star");
      stars->starFX[static_cast<size_t>(k)] =
          Decoration(b->transform(), "Star" + std::to_string(k), {1, 0.82f, 0.2f, 1}, {-80.f + 80.f * k, -90},
                     {70, 70}, "star");
    }
    GameObject* tick =
        Decoration(b->transform(), "Tick", {0.25f, 0.8f, 0.35f, 1}, {110, 150}, {60, 60}, "circle");
    // Anchors from corner to corner with a zero size make the label fill the tick.
    ui::Place(ui::MakeLabel(tick->transform(), "Mark", "OK", 26, Color::white(), {60, 60}), {0, 0}, {1, 1},
              {0, 0}, {0, 0});
    GameObject* hover = MakeHighlightFrame(b->transform(), "Hover", {kCardWidth, kCardHeight});
    Breathe(hover, 1.03f, 1.4f);
    GameObject* lock = ui::MakePanel(b->transform(), "Lock", {0.03f, 0.04f, 0.06f, 0.78f},
                                     {kCardWidth, kCardHeight}, "rounded");
    ui::Stretch(lock);
    // The cover lets touches through, so tapping a locked card still reaches the card's own
    // button; the video button on the cover takes its own clicks.
    lock->GetComponent<engine::Image>()->raycastTarget(false);
    Decoration(lock->transform(), "LockIcon", {0.95f, 0.75f, 0.2f, 1}, {0, 40}, {100, 84}, "rounded");
    Decoration(lock->transform(), "Shackle", {0.95f, 0.75f, 0.2f, 1}, {0, 95}, {76, 76}, "ring");
    // Every card gets this button, and the screen receives them all in WatchVideoBtn. The click
    // passes no level number, so the screen itself has to know which level is being unlocked.
    GameObject* video =
        ui::MakeButton(lock->transform(), "WatchVideoBtn", "Unlock", {0.85f, 0.3f, 0.25f, 1}, {240, 90}, 36);
    ui::Place(video, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -95}, {240, 90});
    video->GetComponent<engine::Image>()->sprite("pill");
    OnClick(video, [s] {
      if (s) s->WatchVideotoUnlockLevel();
    });
    OnClick(b, [s, level] {
      if (s) s->LevelButtonClicked(level);
    });

    // One entry per card goes into each of these lists, in the same order, so index i means the
    // same level in all of them.
    screen->levels.push_back(b->GetComponent<engine::Button>());
    screen->locks.push_back(lock);
    screen->hover_Levels.push_back(hover);
    screen->TickIcon.push_back(tick);
    screen->WatchVideoBtn.push_back(video);
  }

  GameObject* bar =
      ui::MakePanel(frame.content->transform(), "Scrollbar", {0, 0, 0, 0.35f}, {1500, 36}, "pill");
  ui::Place(bar, {0.5f, 0}, {0.5f, 0}, {0, 200}, {1500, 36});
  auto* scrollbar = bar->AddComponent<engine::Scrollbar>();
  GameObject* handle = ui::MakePanel(bar->transform(), "Handle", {1, 0.82f, 0.3f, 1}, {300, 36}, "pill");
  auto* handleRect = ui::Place(handle, {0, 0}, {0.2f, 1}, {0, 0}, {0, 0});
  handle->GetComponent<engine::Image>()->raycastTarget(false);
  // The handle's length is the share of the strip in view: with 20 levels, 1920 / 7050, or about
  // 0.27.
  scrollbar->size(kViewWidth / stripWidth);
  scrollbar->handleRect(handleRect);
  engine::Handle<engine::RectTransform> stripRect = strip->GetComponent<engine::RectTransform>();
  // With 20 levels the strip is 20 * 350 + 50 = 7050 wide and travels 5130, which leaves its last
  // 1920 units in view at value 1. A strip that fits the view gets 0 and stays put.
  float travel = stripWidth > kViewWidth ? stripWidth - kViewWidth : 0;
  // The listener writes the whole position, so its y of 40 must match the one the strip was placed
  // with, or the strip would jump at the first scroll.
  scrollbar->onValueChanged.AddListener([stripRect, travel](float v) {
    if (stripRect) stripRect->anchoredPosition({-v * travel, 40});
  });
  screen->scroller = scrollbar;

  // In a mode without a Play button, nothing is made here and the card clicks are the only way on
  // from this screen's strip.
  if (mode.playButton) {
    GameObject* play =
        ui::MakeButton(frame.content->transform(), "PlayBtn", "PLAY", {0.2f, 0.62f, 0.3f, 1}, {420, 130}, 60);
    ui::Place(play, {0.5f, 0}, {0.5f, 0}, {0, 90}, {420, 130});
    play->GetComponent<engine::Image>()->sprite("pill");
    OnClick(play, [s] {
      if (s) s->playButtonClicked();
    });
  }
  screen->totalEarningText = frame.coins;
  screen->settingPanel = frame.settingsPanel;
  screen->loadingSimp = frame.loadingPanel;
  OnClick(frame.backButton, [s] {
    if (s) s->BackButtonClicked();
  });
  OnClick(frame.settingsButton, [s] {
    if (s) s->settingBtn();
  });
}

// The constructor of the object below registers both scenes during static initialisation. Only the
// builders are stored then; a screen is made when its builder is called.
struct RegisterLevelSelection {
  RegisterLevelSelection() {
    engine::SceneManager::Register("LevelSelection", [] {
      Build<game::levelSelectionScript>(game::kMissionLevelSelection, {0.08f, 0.16f, 0.15f, 1},
                                        {0.14f, 0.42f, 0.62f, 1});
    });
    engine::SceneManager::Register("LevelSelectionParking", [] {
      Build<game::levelSelectionScriptParking>(game::kParkingLevelSelection, {0.16f, 0.13f, 0.09f, 1},
                                               {0.58f, 0.36f, 0.16f, 1});
    });
  }
} kRegisterLevelSelection;

}  // namespace

}  // namespace scenes
