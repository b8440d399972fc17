// "ModeSelection": three mode cards (Mission, Free, Parking) with progress, the video locks of
// Free and Parking, and their unlock pop-ups.
#include "engine/scene.h"
#include "game/menus/modeselection.h"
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

// The parts of a card that Build still needs: the button for its handler and overlays, and the
// frame for the screen component.
struct Card {
  GameObject* button;
  GameObject* hover;
};

// Builds one card as a button with all its art parented to it, so moving or scaling the button
// carries everything along. The x offset is measured from the centre of the content area, and the
// accent colours only the cab.
Card MakeModeCard(engine::Transform* parent, const char* name, const char* title, const char* subtitle,
                  float x, Color color, Color accent) {
  GameObject* b = ui::MakeButton(parent, name, "", color, {500, 620});
  ui::Place(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -20}, {500, 620});
  b->GetComponent<engine::Image>()->sprite("rounded");
  // Added disabled, so the card has no such effect until the component is enabled.
  b->AddComponent<game::BubbleFast>()->enabled(false);
  // A picture of the mode in generated shapes: a road and the truck's silhouette.
  GameObject* pic =
      ui::MakePanel(b->transform(), "Picture", {0.08f, 0.1f, 0.14f, 0.85f}, {420, 250}, "rounded");
  ui::Place(pic, {0.5f, 1}, {0.5f, 1}, {0, -165}, {420, 250});
  GameObject* road = ui::MakePanel(pic->transform(), "Road", {0.25f, 0.26f, 0.3f, 1}, {420, 70});
  ui::Place(road, {0.5f, 0}, {0.5f, 0}, {0, 55}, {420, 70});
  GameObject* cab = ui::MakePanel(pic->transform(), "Cab", accent, {90, 80}, "rounded");
  ui::Place(cab, {0.5f, 0}, {0.5f, 0}, {110, 130}, {90, 80});
  GameObject* tank = ui::MakePanel(pic->transform(), "Tank", {0.85f, 0.87f, 0.9f, 1}, {210, 70}, "pill");
  ui::Place(tank, {0.5f, 0}, {0.5f, 0}, {-45, 125}, {210, 70});
  // The wheels straddle the line where truck and road meet. The road's top is 55 + 35 = 90, the
  // cab's underside 130 - 40 = 90 and the tank's 125 - 35 = 90, while wheels centred at 88 reach
  // from 68 to 108.
  for (float wx : {-110.f, -20.f, 110.f}) {
    GameObject* w = ui::MakePanel(pic->transform(), "Wheel", {0.05f, 0.05f, 0.06f, 1}, {40, 40}, "circle");
    ui::Place(w, {0.5f, 0}, {0.5f, 0}, {wx, 88}, {40, 40});
  }
  for (GameObject* g : {pic, road, cab, tank})
    g->GetComponent<engine::Image>()->raycastTarget(false);
  ui::Place(ui::MakeLabel(b->transform(), "Title", title, 60, Color::white(), {460, 90}), {0.5f, 0.5f},
            {0.5f, 0.5f}, {0, -70}, {460, 90});
  ui::Place(ui::MakeLabel(b->transform(), "Subtitle", subtitle, 30, {0.85f, 0.88f, 0.95f, 1}, {460, 60}),
            {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -135}, {460, 60});
  // The name derives from the card's, as in "Mode1Hover". As a child of the button the frame
  // follows the card while it slides in.
  GameObject* hover = MakeHighlightFrame(b->transform(), std::string(name) + "Hover", {500, 620});
  return {b, hover};
}

// A progress bar with its percentage, at the foot of a card.
engine::Text* MakeProgress(engine::Transform* card, const char* name, const char* textName,
                           GameObject** barOut) {
  // The label is a child of the bar, so hiding the bar hides the percentage too. The function
  // returns the text for updating and hands out the bar itself only to a caller that passes
  // barOut.
  GameObject* bar = ui::MakePanel(card, name, {0, 0, 0, 0.35f}, {420, 70}, "pill");
  ui::Place(bar, {0.5f, 0}, {0.5f, 0}, {0, 70}, {420, 70});
  bar->GetComponent<engine::Image>()->raycastTarget(false);
  GameObject* label = ui::MakeLabel(bar->transform(), textName, "0%", 40, {1, 0.85f, 0.3f, 1}, {400, 60});
  ui::Stretch(label);
  if (barOut) *barOut = bar;
  return label->GetComponent<engine::Text>();
}

// What Build takes from a lock: the overlay to show or hide, the text with the number of videos,
// and the button to wire.
struct Lock {
  GameObject* lock;
  engine::Text* videos;
  GameObject* watch;
};

// Lays a dark, mostly opaque sheet over the whole card. Icon, text and watch button are its
// children, so deactivating the sheet clears the entire lock in one step. It has to be made after
// the card's other children, or they would be drawn over it.
Lock MakeLock(engine::Transform* card, const char* name, const char* videosName, const char* watchName) {
  GameObject* lock = ui::MakePanel(card, name, {0.02f, 0.03f, 0.05f, 0.72f}, {500, 620}, "rounded");
  ui::Stretch(lock);
  GameObject* icon =
      ui::MakePanel(lock->transform(), "LockIcon", {0.95f, 0.75f, 0.2f, 1}, {120, 100}, "rounded");
  ui::Place(icon, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {120, 100});
  GameObject* shackle =
      ui::MakePanel(lock->transform(), "Shackle", {0.95f, 0.75f, 0.2f, 1}, {90, 90}, "ring");
  ui::Place(shackle, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 185}, {90, 90});
  GameObject* videos = ui::MakeLabel(lock->transform(), videosName, "1 VIDEO", 44, Color::white(), {400, 70});
  ui::Place(videos, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {400, 70});
  GameObject* watch =
      ui::MakeButton(lock->transform(), watchName, "Watch video", {0.85f, 0.3f, 0.25f, 1}, {360, 100}, 40);
  ui::Place(watch, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -110}, {360, 100});
  watch->GetComponent<engine::Image>()->sprite("pill");
  return {lock, videos->GetComponent<engine::Text>(), watch};
}

// Makes a hidden, full-screen notice that closes itself through its own button, so the screen
// component only has to activate it.
GameObject* MakeUnlockedPopup(engine::Transform* root, const char* name, const char* text) {
  GameObject* panel = ui::MakePanel(root, name, {0, 0, 0, 0.6f});
  ui::Stretch(panel);
  GameObject* box = ui::MakePanel(panel->transform(), "Box", {0.13f, 0.16f, 0.24f, 1}, {900, 460}, "rounded");
  ui::Place(ui::MakeLabel(box->transform(), "Title", text, 64, {1, 0.85f, 0.3f, 1}, {820, 120}), {0.5f, 0.5f},
            {0.5f, 0.5f}, {0, 90}, {820, 120});
  GameObject* ok = ui::MakeButton(box->transform(), "OkBtn", "Let's go", {0.2f, 0.6f, 0.3f, 1}, {320, 110});
  ui::Place(ok, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -110}, {320, 110});
  SlideIn(box, {0, -700}, 0.4f);
  Breathe(ok);
  // The handler keeps a handle and tests it on each click, because a raw pointer could outlive the
  // panel.
  engine::Handle<GameObject> self = panel;
  OnClick(ok, [self] {
    if (self) self->SetActive(false);
  });
  panel->SetActive(false);
  return panel;
}

// Builds the scene from the outside in: the shared frame, the cards, their progress bars and
// locks, then the pop-ups. Along the way it fills the public fields of the screen component, which
// has no other source for these objects here, and it ends by routing the buttons to that
// component's methods.
void Build() {
  MenuFrame frame = MakeMenuFrame("Select Mode", {0.1f, 0.11f, 0.2f, 1});
  engine::Transform* content = frame.content->transform();
  auto* screen = frame.canvas->AddComponent<game::modeselection>();
  Handle<game::modeselection> s = screen;

  // Cards 500 wide at a spacing of 580 leave gaps of 80. The highlight frames reach 12 beyond each
  // card, so 56 stays free even between two highlighted neighbours.
  Card mission = MakeModeCard(content, "Mode1", "MISSION", "20 deliveries against the clock", -580,
                              {0.16f, 0.36f, 0.7f, 1}, {0.95f, 0.35f, 0.2f, 1});
  Card free = MakeModeCard(content, "Mode2", "FREE ROAM", "Drive the town, take on jobs", 0,
                           {0.15f, 0.5f, 0.35f, 1}, {0.2f, 0.6f, 0.95f, 1});
  Card parking = MakeModeCard(content, "Mode3", "PARKING", "10 tight bays", 580, {0.55f, 0.3f, 0.15f, 1},
                              {0.95f, 0.8f, 0.2f, 1});
  // The cards come up one after another; the highlighted one's frame breathes.
  float delay = 0;
  // The delays come out as 0, 0.08 and 0.16, running from left to right across the screen.
  for (const Card* c : {&mission, &free, &parking}) {
    SlideIn(c->button, {0, -900}, 0.45f)->delay = delay;
    delay += 0.08f;
    Breathe(c->hover, 1.03f, 1.4f);
  }
  screen->Mode1Hover = mission.hover;
  screen->Mode2Hover = free.hover;
  screen->Mode3Hover = parking.hover;
  // Mission's bar stays visible for good as far as this builder goes, so its object isn't asked
  // for.
  screen->Mode1ProgressionText =
      MakeProgress(mission.button->transform(), "Mode1ProgressionBar", "Mode1ProgressionText", nullptr);
  GameObject* parkingBar = nullptr;
  screen->Mode3ProgressionText =
      MakeProgress(parking.button->transform(), "Mode3ProgressionBar", "Mode3ProgressionText", &parkingBar);
  // Parking's bar starts hidden, and the screen component gets the object as well as the text so
  // that it can show it.
  parkingBar->SetActive(false);
  screen->Mode3ProgressionBar = parkingBar;

  // The locks come after the progress bars, so that Parking's lock covers its bar. Their watch
  // buttons are not passed to the screen component but wired to it further down.
  Lock freeLock =
      MakeLock(free.button->transform(), "Mode2Lock", "FreeModeVideoNumText", "FreeModeUnlockWatchVideo");
  Lock parkingLock = MakeLock(parking.button->transform(), "Mode3Lock", "ParkingModeVideoNumText",
                              "ParkingModeUnlockWatchVideo");
  screen->Mode2Lock = freeLock.lock;
  screen->FreeModeVideoNumText = freeLock.videos;
  screen->Mode3Lock = parkingLock.lock;
  screen->ParkingModeVideoNumText = parkingLock.videos;
  // Until the screen starts and reads the unlock keys, a locked look is the safe one.
  free.button->GetComponent<engine::Button>()->interactable(false);
  parking.button->GetComponent<engine::Button>()->interactable(false);

  // These hang on the canvas rather than on the content area, and come after the frame's own
  // children, so they darken the header as well as the cards.
  screen->FreeModeUnlockPanel =
      MakeUnlockedPopup(frame.canvas->transform(), "FreeModeUnlockPanel", "Free Roam unlocked!");
  screen->ParkingModeUnlockPanel =
      MakeUnlockedPopup(frame.canvas->transform(), "ParkingModeUnlockPanel", "Parking unlocked!");
  GameObject* sparkle = GameObject::Create("ModeUnlockParticle", frame.canvas->transform());
  ui::Stretch(sparkle);
  // Twelve stars form a zigzag row above the cards, from x = -600 to -600 + 110 * 11 = 610, with
  // even ones at height 380 and odd ones at 330. They ignore touches, so they can't block the
  // pop-ups drawn beneath them.
  for (int i = 0; i < 12; ++i) {
    GameObject* star = ui::MakePanel(sparkle->transform(), "Star", {1, 0.85f, 0.3f, 1}, {60, 60}, "star");
    ui::Place(star, {0.5f, 0.5f}, {0.5f, 0.5f}, {-600.f + 110.f * i, (i % 2 ? 330.f : 380.f)}, {60, 60});
    star->GetComponent<engine::Image>()->raycastTarget(false);
  }
  sparkle->SetActive(false);
  screen->ModeUnlockParticle = sparkle;

  // The frame made these, but the screen component drives them, so it needs its own references.
  screen->totalEarningText = frame.coins;
  screen->settingPanel = frame.settingsPanel;
  screen->loadingSimp = frame.loadingPanel;

  // Each handler holds the component through a handle and does nothing once that is gone.
  OnClick(mission.button, [s] {
    if (s) s->Mode1();
  });
  OnClick(free.button, [s] {
    if (s) s->Mode2();
  });
  OnClick(parking.button, [s] {
    if (s) s->Mode3();
  });
  // The watch buttons stay usable while their cards are not interactable, since each is a button
  // in its own right on top of the card.
  OnClick(freeLock.watch, [s] {
    if (s) s->FreeModeUnlockWatchVideo();
  });
  OnClick(parkingLock.watch, [s] {
    if (s) s->ParkingModeUnlockWatchVideo();
  });
  OnClick(frame.backButton, [s] {
    if (s) s->BackFun();
  });
  OnClick(frame.settingsButton, [s] {
    if (s) s->settingBtn();
  });
}

// The constructor runs during static initialisation and makes the scene loadable by name.
// Registering must therefore not depend on namespace-scope objects of other source files, whose
// construction order is not fixed.
struct RegisterModeSelection {
  RegisterModeSelection() { engine::SceneManager::Register("ModeSelection", Build); }
} kRegisterModeSelection;

}  // namespace

}  // namespace scenes
