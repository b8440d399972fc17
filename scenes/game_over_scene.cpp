// "Game Over": the results of a Mission or Parking run. The complete and failed panels with
// the earning count-up and its offers, the balance, the unlock bar under its next vehicle's
// icon, the vehicle-unlocked and mode-unlocked pop-ups, and the try-a-truck offer.
#include <string>

#include "engine/audio/audio.h"
#include "engine/scene.h"
#include "game/menus/levelstars.h"
#include "game/results/GameOver.h"
#include "scenes/animations.h"
#include "scenes/menu_frame.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using ui::Bind;
using ui::OnClick;

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Vector2;

GameObject* Shape(engine::Transform* parent, const std::string& name, Color c, Vector2 pos, Vector2 size,
                  const char* sprite = "") {
  return ui::MakeDecor(parent, name, c, pos, size, sprite);
}

// Takes its position from the parent's centre, so the offsets used below can be read against the
// parent's half size: in a panel 900 wide, x runs from -450 to 450.
GameObject* Button(engine::Transform* parent, const std::string& name, const std::string& label, Color color,
                   Vector2 pos, Vector2 size, int font = 40) {
  GameObject* b = ui::MakeButton(parent, name, label, color, size, font);
  ui::Place(b, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  b->GetComponent<engine::Image>()->sprite("pill");
  return b;
}

engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text, int font,
                    Color c, Vector2 pos, Vector2 size = {800, 90}) {
  GameObject* l = ui::MakeLabel(parent, name, text, font, c, size);
  ui::Place(l, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  return l->GetComponent<engine::Text>();
}

// The clip loops and does not start by itself, so whoever plays it for the count-up also has to
// stop it.
engine::AudioSource* CountSound(GameObject* on) {
  auto* s = on->AddComponent<engine::AudioSource>();
  s->clip("CoinsCount");
  s->loop(true);
  s->playOnAwake(false);
  return s;
}

GameObject* Sparkles(engine::Transform* parent, const std::string& name) {
  GameObject* fx = GameObject::Create(name, parent);
  ui::Stretch(fx);
  // Two columns of stars either side of the pop-ups.
  for (int i = 0; i < 16; ++i) {
    // The first eight stars go left and the rest right. For i = 11 the row is 3, so x = 700 + 90 =
    // 790, y = -350 + 300 = -50 and the size is the smaller 46; even rows stand at 700 with size
    // 64. The shift on odd rows is what splits each side into two columns.
    float side = i < 8 ? -1.f : 1.f;
    int row = i % 8;
    float x = side * (700.f + (row % 2 ? 90.f : 0.f)), y = -350.f + 100.f * row;
    Shape(fx->transform(), "Spark", {1, 0.85f, 0.3f, 1}, {x, y},
          {row % 2 ? 46.f : 64.f, row % 2 ? 46.f : 64.f}, "star");
  }
  fx->SetActive(false);
  return fx;
}

// Builds the screen in one pass: the shared menu frame, the GameOver component, the panels and
// pop-ups, and at the end the bind block that hands the pieces to the component. Parts that depend
// on the result are switched off as soon as they are complete and wait for the component to show
// them. A new part therefore needs three things here: its place, its starting state and its
// binding.
void Build() {
  // The results lay their buttons out around the banner themselves.
  MenuFrame frame = MakeMenuFrame("Results", {0.1f, 0.09f, 0.14f, 1}, false);
  frame.backButton->SetActive(false);  // the results leave only through their own buttons
  engine::Transform* root = frame.canvas->transform();
  // The result panels, stars, navigation and unlock bar go under `content`. The pop-ups, the
  // flying coins and the sparkles hang directly on the canvas root, so they can cover the whole
  // screen.
  engine::Transform* content = frame.content->transform();
  // Added before anything that reads what its start writes (the star record).
  auto* screen = frame.canvas->AddComponent<game::GameOver>();
  // The click handlers outlive this function, so they capture this handle and test it before each
  // call. The plain `screen` pointer serves only while building and must not be captured.
  Handle<game::GameOver> s = screen;
  const Color gold{1, 0.82f, 0.25f, 1};

  // ---- the two result panels ----
  GameObject* complete =
      ui::MakePanel(content, "levelComplete", {0.13f, 0.2f, 0.32f, 0.95f}, {900, 640}, "rounded");
  ui::Place(complete, {0.5f, 0.5f}, {0.5f, 0.5f}, {-420, 20}, {900, 640});
  // The panels are backdrops: touches pass through them to what they do not hold.
  complete->GetComponent<engine::Image>()->raycastTarget(false);
  Label(complete->transform(), "Title", "LEVEL COMPLETE", 72, gold, {0, 250}, {860, 110});
  Label(complete->transform(), "EarnedLabel", "Earned", 40, {0.8f, 0.85f, 0.95f, 1}, {0, -20}, {400, 60});
  engine::Text* net =
      Label(complete->transform(), "netEarningText", "0", 90, Color::white(), {0, -95}, {600, 110});
  // The button's own label is empty because two labels share its face: the caption covers x from
  // -170 to -70 and the amount from -70 to 170, inside a half width of 200. Only the amount is
  // bound, so the screen can rewrite it without touching the "x2".
  GameObject* twice = Button(complete->transform(), "WatchVideoButton", "", {0.85f, 0.3f, 0.25f, 1},
                             {-170, -235}, {400, 110});
  Label(twice->transform(), "Caption", "x2", 40, Color::white(), {-120, 0}, {100, 80});
  engine::Text* twiceAmount =
      Label(twice->transform(), "watchVideoBtnEarningText", "0", 44, Color::white(), {50, 0}, {240, 80});
  GameObject* noThanks = Button(complete->transform(), "NoThanksWatchVideo", "No thanks",
                                {0.3f, 0.33f, 0.4f, 1}, {230, -235}, {330, 110});
  // Has to follow Place, since the slide takes its end from the position set there: y runs from 20
  // - 900 = -880 up to 20.
  SlideIn(complete, {0, -900}, 0.45f);
  complete->SetActive(false);

  GameObject* failed =
      ui::MakePanel(content, "levelFailed", {0.3f, 0.13f, 0.15f, 0.95f}, {900, 640}, "rounded");
  // Same place and size as the complete panel, since a run ends with one or the other. Move both
  // together, and the stars and the coin burst with them.
  ui::Place(failed, {0.5f, 0.5f}, {0.5f, 0.5f}, {-420, 20}, {900, 640});
  failed->GetComponent<engine::Image>()->raycastTarget(false);
  GameObject* failedText = ui::MakeLabel(failed->transform(), "levelFailedText", "LEVEL FAILED", 72,
                                         {1, 0.45f, 0.4f, 1}, {860, 110});
  ui::Place(failedText, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250}, {860, 110});
  GameObject* skippedText =
      ui::MakeLabel(failed->transform(), "levelSkipedText", "LEVEL SKIPPED", 72, gold, {860, 110});
  // Shares its spot with "LEVEL FAILED", so the two titles must never be on together; this one
  // starts off and both are bound for the screen to swap.
  ui::Place(skippedText, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250}, {860, 110});
  skippedText->SetActive(false);
  Label(failed->transform(), "EarnedLabel", "Earned", 40, {0.95f, 0.85f, 0.85f, 1}, {0, -20}, {400, 60});
  engine::Text* netFail =
      Label(failed->transform(), "netEarningTextFail", "0", 90, Color::white(), {0, -95}, {600, 110});
  GameObject* skip = Button(failed->transform(), "watchVideoSkipedBtn", "Skip level (video)",
                            {0.85f, 0.3f, 0.25f, 1}, {0, -235}, {480, 110});
  // Off separately from its panel, so that showing the failed panel does not bring the skip offer
  // along.
  skip->SetActive(false);
  SlideIn(failed, {0, -900}, 0.45f);
  failed->SetActive(false);

  // The run's stars over both panels, landing one by one.
  GameObject* starObject = GameObject::Create("StarObject", content);
  // A child of `content` rather than of either panel, so one set of stars serves both results. Its
  // x matches the panels' -420, and y = 150 falls between their title at 20 + 250 = 270 and the
  // "Earned" label at 20 - 20 = 0.
  ui::Place(starObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {-420, 150}, {600, 140});
  // The same star display as the level lists, reading the record the screen writes at start.
  auto* stars = starObject->AddComponent<game::levelstars>();
  stars->delay = 0.35f;
  for (int k = 0; k < 3; ++k) {
    float x = -150.f + 150.f * k, y = k == 1 ? 15.f : 0.f;
    Shape(starObject->transform(), "Slot" + std::to_string(k), {0, 0, 0, 0.35f}, {x, y}, {120, 120}, "star");
    // Lies exactly over the dark slot made just before it. Only the gold star goes into `starFX`,
    // so the slot stays visible where a star is not shown.
    stars->starFX[static_cast<size_t>(k)] =
        Shape(starObject->transform(), "Star" + std::to_string(k), gold, {x, y}, {120, 120}, "star");
  }
  starObject->SetActive(false);

  // The balance's coin flies while the total counts.
  GameObject* coin = Shape(root, "animatedCoin", gold, {560, 470}, {70, 70}, "circle");
  coin->SetActive(false);
  // And a burst of coins leaves the earning for the balance as the count-up starts.
  auto* burst = MakeCoinBurst(root, "CoinsEffect", {-420, -75}, frame.coins->gameObject(), 14, 56);
  // The burst starts at the earned figure: the panel's {-420, 20} plus the label's {0, -95} gives
  // {-420, -75}. It is not bound to the screen; switching the coin on is what replays it.
  PlayWhenShown(coin, burst->gameObject());

  // ---- navigation ----
  GameObject* buttons = GameObject::Create("BtnsParent", content);
  // Clear of a banner along the bottom edge of the screen.
  ui::Place(buttons, {0.5f, 0}, {0.5f, 0}, {0, 150}, {1800, 120});
  // One row per navigation button, with the GameOver method it calls as a member pointer, so the
  // loop below can build and wire them all alike.
  struct Nav {
    const char* name;
    const char* label;
    float x;
    Color color;
    void (game::GameOver::*fn)();
  } nav[] = {
      {"HomeBtn", "Home", -700, {0.3f, 0.33f, 0.4f, 1}, &game::GameOver::HomeBtnFun},
      {"GarageBtn", "Garage", -380, {0.3f, 0.33f, 0.4f, 1}, &game::GameOver::GarageBtnFun},
      {"LevelSelectionBtn", "Levels", -60, {0.3f, 0.33f, 0.4f, 1}, &game::GameOver::LevelSelectionBtnFun},
      {"RestartBtn", "Restart", 260, {0.85f, 0.55f, 0.15f, 1}, &game::GameOver::RestartBtnFun},
      {"NextBtn", "Next", 600, {0.2f, 0.62f, 0.3f, 1}, &game::GameOver::NextBtnFun}};
  GameObject* next = nullptr;
  for (const Nav& n : nav) {
    GameObject* b =
        Button(buttons->transform(), n.name, n.label, n.color, {n.x, 0}, {n.x > 500 ? 380.f : 290.f, 120});
    // Copied out because `nav` is a local array, gone by the time a button is pressed; the handler
    // must not hold a reference into it.
    auto fn = n.fn;
    OnClick(b, [s, fn] {
      if (s) (s.get()->*fn)();
    });
    // Goes through std::string because comparing two `const char*` would compare addresses, not
    // letters. A renamed row would leave `next` null, and with it the binding and the breathing.
    if (std::string(n.name) == "NextBtn") next = b;
  }
  // The row stands at y = 150 and starts at 150 - 320 = -170. Being 120 high and measured from its
  // bottom edge, it begins with its top at -50, wholly below the screen.
  SlideIn(buttons, {0, -320}, 0.4f);
  if (next) Breathe(next);
  buttons->SetActive(false);

  // ---- the unlock bar ----
  GameObject* unlock =
      ui::MakePanel(content, "UnlockProgress", {0.08f, 0.09f, 0.13f, 0.9f}, {760, 640}, "rounded");
  // Spans x from 120 to 880, clear of the result panels, whose right edge is at -420 + 450 = 30.
  ui::Place(unlock, {0.5f, 0.5f}, {0.5f, 0.5f}, {500, 20}, {760, 640});
  unlock->GetComponent<engine::Image>()->raycastTarget(false);
  // Comes in from the right, from x = 1500 to 500. SlideIn returns the animator, which lets the
  // delay be set here. Unlike the result panels, this one is not switched off after it is built.
  SlideIn(unlock, {1000, 0}, 0.5f)->delay = 0.15f;
  Label(unlock->transform(), "Title", "NEXT VEHICLE", 48, {0.85f, 0.88f, 0.95f, 1}, {0, 250}, {700, 80});
  GameObject* iconBox = GameObject::Create("Icons", unlock->transform());
  ui::Place(iconBox, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {520, 260});
  // Every icon is made in the same spot and switched off, so the screen picks a vehicle by index.
  // Indexes start at 0 and names at 1: "Truck1" is in slot 0.
  for (int k = 0; k < 8; ++k) {
    GameObject* icon =
        MakeVehicleIcon(iconBox->transform(), "Truck" + std::to_string(k + 1), k, false, {480, 240});
    icon->SetActive(false);
    screen->TrucksIcon[static_cast<size_t>(k)] = icon;
    // Made after the icon so that it lies on top, and slightly larger, 500 by 250 against 480 by
    // 240, so no edge of the vehicle shows around it.
    GameObject* black = Shape(iconBox->transform(), "TruckBlack" + std::to_string(k + 1),
                              {0.02f, 0.02f, 0.03f, 0.88f}, {0, 0}, {500, 250}, "rounded");
    auto* img = black->GetComponent<engine::Image>();
    img->type(engine::Image::Type::kFilled);
    img->fillOrigin(1);  // the overlay lifts from the left, uncovering the vehicle bit by bit
    black->SetActive(false);
    // The array keeps the Image, not the object, because the fill amount that uncovers the vehicle
    // belongs to the image.
    screen->TrucksBlackIcon[static_cast<size_t>(k)] = img;
  }
  // The same pairs for the four tankers; `true` asks MakeVehicleIcon for a tanker instead of a
  // truck.
  for (int k = 0; k < 4; ++k) {
    GameObject* icon =
        MakeVehicleIcon(iconBox->transform(), "Tanker" + std::to_string(k + 1), k, true, {480, 240});
    icon->SetActive(false);
    screen->TankersIcon[static_cast<size_t>(k)] = icon;
    GameObject* black = Shape(iconBox->transform(), "TankerBlack" + std::to_string(k + 1),
                              {0.02f, 0.02f, 0.03f, 0.88f}, {0, 0}, {500, 250}, "rounded");
    auto* img = black->GetComponent<engine::Image>();
    img->type(engine::Image::Type::kFilled);
    img->fillOrigin(1);
    black->SetActive(false);
    screen->TankersBlackIcon[static_cast<size_t>(k)] = img;
  }
  Shape(unlock->transform(), "BarBack", {0, 0, 0, 0.5f}, {0, -125}, {640, 56}, "pill");
  // Covers "BarBack" exactly, so the dark bar shows wherever the gold is not filled. The
  // percentage label is made last to stay readable over both.
  GameObject* bar = Shape(unlock->transform(), "PlaneRewardBar", gold, {0, -125}, {640, 56}, "pill");
  auto* barImage = bar->GetComponent<engine::Image>();
  barImage->type(engine::Image::Type::kFilled);
  barImage->fillAmount(0);
  screen->PlaneRewardBar = barImage;
  screen->unlockPercentageText =
      Label(unlock->transform(), "Percentage", "0%", 44, Color::white(), {0, -125}, {300, 60});
  GameObject* tryBtn = Button(unlock->transform(), "TryPlaneBtn", "Try a new truck", {0.55f, 0.3f, 0.8f, 1},
                              {0, -210}, {460, 90});
  screen->TryPlaneBtn = tryBtn;
  OnClick(tryBtn, [s] {
    if (s) s->TryNewPlane();
  });

  // ---- pop-ups ----
  GameObject* unlocked = ui::MakePanel(root, "TruckUnlockPanel", {0, 0, 0, 0.75f});
  // Fills the screen, and its backdrop keeps taking touches, unlike the result panels', so the
  // buttons underneath cannot be pressed while the pop-up is open.
  ui::Stretch(unlocked);
  GameObject* ubox =
      ui::MakePanel(unlocked->transform(), "Box", {0.14f, 0.17f, 0.26f, 1}, {1100, 760}, "rounded");
  Label(ubox->transform(), "Title", "NEW VEHICLE UNLOCKED!", 66, gold, {0, 300}, {1040, 110});
  // A second, larger set of icons, needed because an object has one parent and the first set
  // belongs to the unlock bar. These have no dark overlay.
  for (int k = 0; k < 8; ++k) {
    GameObject* icon =
        MakeVehicleIcon(ubox->transform(), "TruckInPanel" + std::to_string(k + 1), k, false, {600, 300});
    icon->SetActive(false);
    screen->TrucksIconInPanel[static_cast<size_t>(k)] = icon;
  }
  for (int k = 0; k < 4; ++k) {
    GameObject* icon =
        MakeVehicleIcon(ubox->transform(), "TankerInPanel" + std::to_string(k + 1), k, true, {600, 300});
    icon->SetActive(false);
    screen->TankersIconInPanel[static_cast<size_t>(k)] = icon;
  }
  GameObject* drive = Button(ubox->transform(), "WatchVideoUnlockPanel", "See it in the garage (video)",
                             {0.85f, 0.3f, 0.25f, 1}, {-190, -280}, {600, 110}, 36);
  GameObject* later = Button(ubox->transform(), "NoThanksUnlockPanel", "Later", {0.3f, 0.33f, 0.4f, 1},
                             {330, -280}, {300, 110});
  // Neither button closes the pop-up here; both only tell the screen, which holds the panel
  // through its binding.
  OnClick(drive, [s] {
    if (s) s->WatchVideoUnlockPanel();
  });
  OnClick(later, [s] {
    if (s) s->NoThanksUnlockPanel();
  });
  unlocked->SetActive(false);

  GameObject* modePanel = ui::MakePanel(root, "ModeUnlockPanel", {0, 0, 0, 0.75f});
  ui::Stretch(modePanel);
  GameObject* mbox =
      ui::MakePanel(modePanel->transform(), "Box", {0.14f, 0.2f, 0.18f, 1}, {1000, 600}, "rounded");
  // The free-roam and parking pairs share the same places, icons at y = 90 and texts at y = -70,
  // and none is switched off here. The screen has to choose one pair, or they would be drawn on
  // top of each other.
  GameObject* freeIcon = Shape(mbox->transform(), "ModeUnlockPanelFreeIcon", {0.2f, 0.6f, 0.4f, 1}, {0, 90},
                               {260, 180}, "rounded");
  GameObject* parkingIcon = Shape(mbox->transform(), "ModeUnlockPanelParkingIcon", {0.75f, 0.45f, 0.2f, 1},
                                  {0, 90}, {260, 180}, "rounded");
  GameObject* freeText = ui::MakeLabel(mbox->transform(), "ModeUnlockPanelFreeText", "FREE ROAM UNLOCKED!",
                                       60, gold, {940, 100});
  ui::Place(freeText, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {940, 100});
  GameObject* parkingText = ui::MakeLabel(mbox->transform(), "ModeUnlockPanelParkingText",
                                          "PARKING UNLOCKED!", 60, gold, {940, 100});
  ui::Place(parkingText, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {940, 100});
  GameObject* ok =
      Button(mbox->transform(), "ModeUnlockPanelOff", "Great", {0.2f, 0.62f, 0.3f, 1}, {0, -210}, {300, 110});
  OnClick(ok, [s] {
    if (s) s->ModeUnlockPanelOff();
  });
  modePanel->SetActive(false);

  GameObject* skipped = ui::MakePanel(root, "SkippedPopUp", {0, 0, 0, 0.6f});
  ui::Stretch(skipped);
  GameObject* sbox =
      ui::MakePanel(skipped->transform(), "Box", {0.14f, 0.17f, 0.26f, 1}, {900, 420}, "rounded");
  Label(sbox->transform(), "Title", "Next level unlocked", 60, gold, {0, 80}, {860, 100});
  GameObject* sok = Button(sbox->transform(), "OkBtn", "OK", {0.2f, 0.62f, 0.3f, 1}, {0, -100}, {260, 110});
  // This pop-up closes itself without asking the GameOver component, so its handler needs a handle
  // to the panel instead.
  Handle<GameObject> skippedHandle = skipped;
  OnClick(sok, [skippedHandle] {
    if (skippedHandle) skippedHandle->SetActive(false);
  });
  skipped->SetActive(false);

  // The try-a-truck roll.
  GameObject* tryPanel = MakeTryTruckPanel(root, "TryPlanePanel");

  // Made after the pop-ups so the stars lie over them. It belongs to none of them, so hiding a
  // pop-up does not hide the stars; they are switched through their own binding.
  GameObject* fx = Sparkles(root, "ParticleForUnlockPanel");

  // ---- bind ----
  screen->levelComplete = complete;
  screen->levelFailed = failed;
  screen->nextButton = next;
  screen->BtnsParent = buttons;
  screen->loadingSimp = frame.loadingPanel;
  screen->netEarningText = net;
  screen->netEarningTextFail = netFail;
  // Each result panel carries its own counting sound, matching the separate earning texts bound
  // above.
  screen->netEarningSound = CountSound(complete);
  screen->netEarningSoundFail = CountSound(failed);
  // The frame's balance text, the same one the coin burst flies to.
  screen->totalEarningText = frame.coins;
  screen->animatedCoin = coin;
  screen->StarObject = starObject;
  screen->WatchVideoButton = twice->GetComponent<engine::Button>();
  screen->watchVideoBtnEarningText = twiceAmount;
  screen->NoThanksWatchVideo = noThanks;
  screen->watchVideoSkipedBtn = skip->GetComponent<engine::Button>();
  screen->levelFailedText = failedText;
  screen->levelSkipedText = skippedText;
  screen->SkippedPopUp = skipped;
  screen->ModeUnlockPanel = modePanel;
  screen->ModeUnlockPanelFreeIcon = freeIcon;
  screen->ModeUnlockPanelParkingIcon = parkingIcon;
  screen->ModeUnlockPanelFreeText = freeText;
  screen->ModeUnlockPanelParkingText = parkingText;
  screen->ParticleForUnlockPanel = fx;
  screen->settingPanel = frame.settingsPanel;
  screen->TruckUnlockPanel = unlocked;
  screen->TryPlanePanel = tryPanel;
  OnClick(twice, [s] {
    if (s) s->DoubleRewardFunction();
  });
  OnClick(noThanks, [s] {
    if (s) s->NoThanksDoubleReward();
  });
  OnClick(skip, [s] {
    if (s) s->SkipMissionFunction();
  });
  OnClick(frame.settingsButton, [s] {
    if (s) s->settingBtn();
  });
}

// The constructor of this file-scope object runs at program start, which makes the scene known by
// name without a call from elsewhere. Build is only passed on here, not run.
struct RegisterGameOver {
  RegisterGameOver() { engine::SceneManager::Register("Game Over", Build); }
} kRegisterGameOver;

}  // namespace

}  // namespace scenes
