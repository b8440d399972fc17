// "Vehicle Selection": the main menu and the garage, two panels over one garage floor with a
// turntable, driven by one VehicleSelection. What a scene editor would hold: the layout, the
// models, the prices and spec bars (from the vehicles' content), and every button's handler.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/render/camera.h"
#include "engine/render/visual.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui/canvas.h"
#include "game/ads/RemoteValues.h"
#include "game/menus/CamRotate.h"
#include "game/menus/CurrencyManager.h"
#include "game/menus/DailyRewardCalendar.h"
#include "game/menus/IntegrationTimedRewards.h"
#include "game/menus/MenuCamRotate.h"
#include "game/menus/VehicleSelection.h"
#include "game/menus/mainmenunew.h"
#include "game/state/DataManager.h"
#include "game/state/SoundManager.h"
#include "game/ui/CoinAnim.h"
#include "game/ui/PlayerScriptOnSelection.h"
#include "game/ui/myfade.h"
#include "game/ui/specbaranimator.h"
#include "kit/daily/DailyRewards.h"
#include "scenes/animations.h"
#include "scenes/loading_panels.h"
#include "scenes/long_lived_objects.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"
#include "scenes/vehicle_shelf.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using game::VehicleSelection;
using ui::Bind;
using ui::OnClick;

// ---- palette ---------------------------------------------------------------------------
constexpr Color kInk{0.07f, 0.09f, 0.13f, 0.88f};
constexpr Color kBox{0.11f, 0.13f, 0.18f, 0.96f};
constexpr Color kGreen{0.16f, 0.66f, 0.3f, 1};
constexpr Color kOrange{0.96f, 0.55f, 0.1f, 1};
constexpr Color kPurple{0.52f, 0.3f, 0.85f, 1};
constexpr Color kBlue{0.16f, 0.45f, 0.85f, 1};
constexpr Color kRed{0.78f, 0.2f, 0.2f, 1};
constexpr Color kSlate{0.22f, 0.27f, 0.36f, 1};
constexpr Color kGold{1, 0.78f, 0.15f, 1};
constexpr Color kSoft{0.82f, 0.86f, 0.92f, 1};

// Binds a button to a controller handler; the handle keeps the call safe once the scene goes.
engine::Text* TextOf(GameObject* go) {
  // The object's own text wins, which suits labels; for a button the search goes on to its child
  // label. Passing true includes inactive children. The result is null when there is no text at
  // all.
  if (auto* t = go->GetComponent<engine::Text>()) return t;
  return go->GetComponentInChildren<engine::Text>(true);
}
engine::Image* ImageOf(GameObject* go) {
  return go->GetComponent<engine::Image>();
}
// Affects this object's image only, not its children, so each decorative part needs its own call.
// An object without an image passes through unchanged.
GameObject* Decor(GameObject* go) {
  if (auto* image = go->GetComponent<engine::Image>()) image->raycastTarget(false);
  return go;
}
// Both anchors are the same point, so `size` is the literal size and `position` runs from that
// point to the element's centre. Anchor {1, 1} with {-200, -70} puts the centre 200 left of and 70
// below the parent's top right corner.
GameObject* At(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size) {
  ui::Place(go, anchor, anchor, position, size);
  return go;
}
// The size is given twice because At places the button again and would otherwise overwrite what
// MakeButton set.
GameObject* Button(Transform* parent, const char* name, const char* label, Color color, Vector2 anchor,
                   Vector2 position, Vector2 size, int font = 44) {
  return At(ui::MakeButton(parent, name, label, color, size, font), anchor, position, size);
}
GameObject* Label(Transform* parent, const char* name, const std::string& text, int font, Vector2 anchor,
                  Vector2 position, Vector2 size, Color color = Color::white()) {
  return At(ui::MakeLabel(parent, name, text, font, color, size), anchor, position, size);
}
// A gold coin with a darker rim.
GameObject* Coin(Transform* parent, const char* name, float size, Vector2 anchor, Vector2 position) {
  GameObject* coin = Decor(At(ui::MakePanel(parent, name, {0.72f, 0.5f, 0.05f, 1}, {size, size}, "circle"),
                              anchor, position, {size, size}));
  // The face covers 78% of the coin: at size 64 it is 49.92 across, which leaves a rim of about 7.
  Decor(At(ui::MakePanel(coin->transform(), "Face", kGold, {size * 0.78f, size * 0.78f}, "circle"),
           {0.5f, 0.5f}, {0, 0}, {size * 0.78f, size * 0.78f}));
  return coin;
}
// The coin balance: a pill with a coin and the number; returns the number's text.
engine::Text* CoinCounter(Transform* parent, Vector2 anchor, Vector2 position) {
  GameObject* pill =
      Decor(At(ui::MakePanel(parent, "Coins", kInk, {330, 90}, "pill"), anchor, position, {330, 90}));
  // BuildMainMenu looks this child up by the name "Icon", starting from the returned text's
  // parent, to aim the coin burst. The name and the nesting have to stay in step with that lookup.
  Coin(pill->transform(), "Icon", 70, {0, 0.5f}, {50, 0});
  GameObject* text = Label(pill->transform(), "Text", "0", 48, {0.5f, 0.5f}, {30, 0}, {240, 80});
  // The number grows leftwards from a fixed right edge, at 315 of the pill's 330 units.
  TextOf(text)->alignment(engine::TextAnchor::kMiddleRight);
  return TextOf(text);
}
// A padlock: shackle and body.
GameObject* Padlock(Transform* parent, const char* name, float size, Vector2 anchor, Vector2 position,
                    Color color = kGold) {
  // The root has no image of its own; it exists so that one SetActive shows or hides both parts.
  GameObject* lock = At(GameObject::Create(name, parent), anchor, position, {size, size});
  // The two parts overlap so that they read as one shape. At size 100 the shackle spans y -17 to
  // 53 and the body -46 to 10.
  Decor(At(ui::MakePanel(lock->transform(), "Shackle", color, {size * 0.62f, size * 0.7f}, "ring"),
           {0.5f, 0.5f}, {0, size * 0.18f}, {size * 0.62f, size * 0.7f}));
  Decor(At(ui::MakePanel(lock->transform(), "Body", color, {size * 0.8f, size * 0.56f}, "rounded"),
           {0.5f, 0.5f}, {0, -size * 0.18f}, {size * 0.8f, size * 0.56f}));
  return lock;
}
// A play triangle for video buttons, at the left of the button.
void VideoMark(GameObject* button) {
  GameObject* mark =
      Decor(At(ui::MakePanel(button->transform(), "VideoIcon", Color::white(), {44, 44}, "triangle"),
               {0, 0.5f}, {52, 0}, {44, 44}));
  mark->transform()->localEulerAngles({0, 0, -90});
}
// A full-screen shade that swallows clicks, with a box in the middle.
GameObject* Modal(Transform* canvas, const char* name, Vector2 boxSize, GameObject** box) {
  // The shade's image stays a raycast target, unlike the Decor pieces, and that is what stops
  // clicks reaching the panels behind. The returned shade is the object to show and hide, while
  // content belongs in `*box`, so `box` must not be null.
  GameObject* shade = ui::MakePanel(canvas, name, {0, 0, 0, 0.72f});
  ui::Stretch(shade);
  *box =
      At(ui::MakePanel(shade->transform(), "Box", kBox, boxSize, "rounded"), {0.5f, 0.5f}, {0, 0}, boxSize);
  // Only the box gets the slide; the shade around it stays still.
  SlideIn((*box));
  shade->SetActive(false);
  return shade;
}

// ---- the garage floor ------------------------------------------------------------------

GameObject* Shape(Transform* parent, const char* name, engine::Visual::Shape shape, Vector3 size,
                  Vector3 offset, Color color, bool unlit = false) {
  // The position goes into the visual's offset, and the new object's own transform is left as
  // created.
  GameObject* go = GameObject::Create(name, parent);
  auto* v = go->AddComponent<engine::Visual>();
  v->shape = shape;
  v->size = size;
  v->offset = offset;
  v->color = color;
  v->unlit = unlit;
  return go;
}

void BuildGarageHall() {
  using S = engine::Visual::Shape;
  GameObject* hall = GameObject::Create("GarageHall");
  Transform* h = hall->transform();
  // The floor lies at y = 0, and the heights of everything else in the hall are measured from it.
  Shape(h, "Floor", S::kQuad, {90, 0, 90}, {0, 0, 0}, {0.16f, 0.17f, 0.2f, 1});
  // Nine lines run each way, 9 units apart from -36 to 36. They lie 0.01 above the floor, since
  // surfaces at the same height would flicker against each other.
  for (int i = -4; i <= 4; ++i) {
    float x = static_cast<float>(i) * 9;
    Shape(h, "FloorLineX", S::kQuad, {0.12f, 0, 90}, {x, 0.01f, 0}, {0.22f, 0.23f, 0.27f, 1}, true);
    Shape(h, "FloorLineZ", S::kQuad, {90, 0, 0.12f}, {0, 0.01f, x}, {0.22f, 0.23f, 0.27f, 1}, true);
  }
  // A height of 0.3 centred at 0.15 rests the disc on the floor with its top at 0.3.
  Shape(h, "Turntable", S::kCylinder, {15.6f, 0.3f, 0}, {0, 0.15f, 0}, {0.3f, 0.32f, 0.36f, 1});
  // Walls all round, since the camera orbits: panels, a hazard stripe and strip lights.
  struct Wall {
    Vector3 size, centre;
  };
  // Each wall is 14 high and centred at 7, so it stands on the floor. The long walls at z = 30 and
  // -30 and the side walls at x = 35 and -35 meet at the corners.
  const Wall walls[] = {{{70, 14, 0.6f}, {0, 7, 30}},
                        {{70, 14, 0.6f}, {0, 7, -30}},
                        {{0.6f, 14, 60}, {35, 7, 0}},
                        {{0.6f, 14, 60}, {-35, 7, 0}}};
  for (const Wall& w : walls) {
    Shape(h, "Wall", S::kBox, w.size, w.centre, {0.24f, 0.27f, 0.33f, 1});
    // Copying the wall's size keeps the stripe as long as its wall, whichever way the wall runs;
    // only the height is replaced.
    Vector3 stripe = w.size;
    stripe.y = 0.8f;
    // The negative factor points from any wall towards the middle of the hall, so one formula
    // serves all four. For the wall at z = 30 the shift is -0.36: the stripe's face comes to 29.64
    // - 0.325 = 29.315, in front of the wall's face at 29.7. Without it the stripe would be nearly
    // buried in the wall.
    Vector3 inward = w.centre * -0.012f;
    Shape(h, "Stripe", S::kBox, stripe + Vector3{0.05f, 0, 0.05f},
          Vector3{w.centre.x, 1.6f, w.centre.z} + inward, kGold, true);
    // Built like the stripe, with the same inward shift, but thinner and near the top of the wall.
    Vector3 light = w.size;
    light.y = 0.3f;
    Shape(h, "StripLight", S::kBox, light + Vector3{0.05f, 0, 0.05f},
          Vector3{w.centre.x, 11.5f, w.centre.z} + inward, {0.95f, 0.97f, 1, 1}, true);
  }
  // Tool racks and drums along the back wall, so the turning view has landmarks.
  for (int i = 0; i < 6; ++i) {
    // Racks stand at x -25 to 25 in steps of 10, each with a drum 3 to its right. A rack's back
    // reaches z = 29.3, which just clears the stripe's face at 29.315.
    float x = -25.0f + static_cast<float>(i) * 10;
    Shape(h, "Rack", S::kBox, {4, 5, 1.4f}, {x, 2.5f, 28.6f}, {0.38f, 0.2f, 0.16f, 1});
    Shape(h, "Drum", S::kCylinder, {1.2f, 1.6f, 0}, {x + 3, 0.8f, 27.5f}, i % 2 ? kBlue : kRed);
  }
  for (int i = 0; i < 4; ++i) {
    // Pairs stand at z -18, -6, 6 and 18, symmetrical about the middle of the side walls.
    float z = -18.0f + static_cast<float>(i) * 12;
    Shape(h, "Pillar", S::kBox, {1.2f, 14, 1.2f}, {33.8f, 7, z}, {0.3f, 0.33f, 0.4f, 1});
    Shape(h, "Pillar", S::kBox, {1.2f, 14, 1.2f}, {-33.8f, 7, z}, {0.3f, 0.33f, 0.4f, 1});
  }
}

// ---- the main menu ---------------------------------------------------------------------

struct Menu {
  // Plain pointers into the scene, collected so that BuildVehicleSelection can hand them to the
  // controller after the menu is built. The struct owns nothing.
  GameObject* panel;
  GameObject* exitDialog;
  GameObject* privacyPanel;
  GameObject* dailyPanel;
  GameObject* coinsEffect;
  engine::Text* coins;
};

// Both answers go to VehicleSelection, so the dialog holds no logic of its own and doesn't close
// itself.
GameObject* BuildExitDialog(Transform* canvas, VehicleSelection* vs) {
  GameObject* box = nullptr;
  GameObject* dialog = Modal(canvas, "ExitDialog", {900, 480}, &box);
  Label(box->transform(), "Title", "Leaving already?", 64, {0.5f, 1}, {0, -90}, {820, 100});
  Label(box->transform(), "Message", "Your trucks will wait for you in the garage.", 36, {0.5f, 1}, {0, -190},
        {820, 80}, kSoft);
  // The two 300-wide buttons sit 200 either side of the centre, which leaves 100 between them.
  Bind(Button(box->transform(), "Yes", "Yes", kRed, {0.5f, 0}, {-200, 100}, {300, 110}), vs,
       &VehicleSelection::Yes);
  Bind(Button(box->transform(), "No", "No", kGreen, {0.5f, 0}, {200, 100}, {300, 110}), vs,
       &VehicleSelection::No);
  return dialog;
}

// Both buttons call the menu's companion script rather than VehicleSelection, so that component
// has to exist before this panel is built.
GameObject* BuildPrivacyPanel(Transform* canvas, game::mainmenunew* companion) {
  GameObject* box = nullptr;
  GameObject* panel = Modal(canvas, "PrivacyPanel", {1100, 620}, &box);
  Label(box->transform(), "Title", "Privacy Policy", 64, {0.5f, 1}, {0, -80}, {1000, 100});
  Label(box->transform(), "Message",
        "We use your device's advertising id to show ads and count how the game is played. "
        "Read the policy to see what is collected and why.",
        34, {0.5f, 1}, {0, -230}, {980, 180}, kSoft);
  Bind(Button(box->transform(), "Link", "Read policy", kSlate, {0.5f, 0}, {-240, 100}, {380, 110}, 40),
       companion, &game::mainmenunew::PrivacyLink);
  Bind(Button(box->transform(), "Accept", "Accept", kGreen, {0.5f, 0}, {240, 100}, {380, 110}), companion,
       &game::mainmenunew::PrivacySave);
  return panel;
}

// Three components share the panel: the calendar with the prizes, the rewards integration, and the
// view that holds the cells. The last two are pointed at the same calendar.
GameObject* BuildDailyPanel(Transform* canvas, VehicleSelection* vs) {
  GameObject* box = nullptr;
  GameObject* panel = Modal(canvas, "DailyRewardPanel", {1560, 700}, &box);
  Label(box->transform(), "Title", "Daily Reward", 70, {0.5f, 1}, {0, -80}, {1000, 100});
  Label(box->transform(), "Hint", "Come back every day: the prizes grow all week.", 34, {0.5f, 1}, {0, -160},
        {1200, 60}, kSoft);
  auto* calendar = panel->AddComponent<kit::DailyRewards>();
  // The prizes have to be set before the loop below, which makes one cell for each of them and
  // reads the amounts from this list.
  calendar->prizes = {{"Coins", 100}, {"Coins", 200},  {"Coins", 300}, {"Coins", 500},
                      {"Coins", 700}, {"Coins", 1000}, {"Coins", 2000}};
  panel->AddComponent<game::IntegrationTimedRewards>()->dailyRewards = calendar;
  auto* view = panel->AddComponent<game::DailyRewardCalendar>();
  view->calendar = calendar;
  for (size_t i = 0; i < calendar->prizes.size(); ++i) {
    // Cells are 190 wide and 210 apart, from -630 to 630 with the fourth at 0. Seven fill the
    // 1560-wide box; an eighth would be centred at 840, outside it.
    float x = -630.0f + static_cast<float>(i) * 210;
    std::string name = "Day" + std::to_string(i + 1);
    GameObject* cell = Decor(At(ui::MakePanel(box->transform(), name, kSlate, {190, 250}, "rounded"),
                                {0.5f, 0.5f}, {x, 0}, {190, 250}));
    Label(cell->transform(), "Day", "Day " + std::to_string(i + 1), 34, {0.5f, 1}, {0, -34}, {180, 50});
    // The seventh and last day gets a larger coin.
    Coin(cell->transform(), "Coin", i == 6 ? 96 : 76, {0.5f, 0.5f}, {0, 6});
    // Read from the calendar, so the label follows any change to the prize list.
    Label(cell->transform(), "Amount", std::to_string(calendar->prizes[i].amount), 40, {0.5f, 0}, {0, 40},
          {180, 50}, kGold);
    GameObject* tick =
        Decor(At(ui::MakePanel(cell->transform(), "Tick", {0.25f, 0.85f, 0.4f, 1}, {70, 70}, "circle"),
                 {1, 1}, {-24, -24}, {70, 70}));
    Label(tick->transform(), "Mark", "OK", 28, {0.5f, 0.5f}, {0, 0}, {70, 70});
    tick->SetActive(false);
    // Added in prize order, so days[i] belongs to prizes[i].
    view->days.push_back({ImageOf(cell), tick});
  }
  GameObject* claim = Button(box->transform(), "Claim", "Claim", kGreen, {0.5f, 0}, {0, 90}, {520, 120});
  view->claimButton = claim->GetComponent<engine::Button>();
  view->claimLabel = TextOf(claim);
  // Handles rather than raw pointers, because a click may arrive after either object is gone.
  Handle<game::DailyRewardCalendar> v = view;
  Handle<VehicleSelection> s = vs;
  OnClick(claim, [v, s] {
    game::PlayClickSound();
    // The order of the tests matters: Claim runs whenever the view is alive, and a negative result
    // stops there. A result of 0 or more is passed on to the controller as a collected reward, if
    // the controller still exists.
    if (v && v->Claim() >= 0 && s) s->DailyRewardCollect();
  });
  Handle<GameObject> p = panel;
  // Closing only hides the panel, so it can be shown again with its cells and state in place.
  OnClick(Button(box->transform(), "Close", "X", kRed, {1, 1}, {-60, -60}, {90, 90}, 50), [p] {
    game::PlayClickSound();
    if (p) p->SetActive(false);
  });
  return panel;
}

// The target is where the coins should end up: the caller passes the icon of the menu's coin
// counter.
GameObject* BuildCoinsEffect(Transform* canvas, GameObject* target) {
  GameObject* burst = Decor(At(GameObject::Create("CoinsEffect", canvas), {0.5f, 0.5f}, {0, 0}, {10, 10}));
  // All twelve coins start on one spot in the middle of the canvas; nothing here spreads them out.
  for (int i = 0; i < 12; ++i)
    Coin(burst->transform(), "Coin", 64, {0.5f, 0.5f}, {0, 0});
  burst->AddComponent<game::CoinAnim1>()->upperCoinPos = target;
  burst->SetActive(false);
  return burst;
}

// The ad networks' own test buttons, on the menu only when test ads are switched on.
void BuildAdTestPanel(Transform* menu) {
  GameObject* panel = Decor(
      At(ui::MakePanel(menu, "AdTestPanel", kInk, {420, 320}, "rounded"), {1, 0.5f}, {-250, 60}, {420, 320}));
  auto* currency = panel->AddComponent<game::CurrencyManager>();
  Label(panel->transform(), "Title", "Ad test", 36, {0.5f, 1}, {0, -40}, {380, 50}, kSoft);
  currency->CurrencyText =
      TextOf(Label(panel->transform(), "CurrencyText", "0", 40, {0.5f, 1}, {0, -95}, {380, 50}, kGold));
  Bind(Button(panel->transform(), "TestRewardedCallMAX", "MAX video", kSlate, {0.5f, 0}, {0, 150}, {360, 80},
              34),
       currency, &game::CurrencyManager::TestRewardedCallMAX);
  Bind(Button(panel->transform(), "TestRewardedCallAdmob", "AdMob video", kSlate, {0.5f, 0}, {0, 55},
              {360, 80}, 34),
       currency, &game::CurrencyManager::TestRewardedCallAdmob);
  // The panel is built and wired either way, and the setting decides only whether it shows.
  // Without a "TestAds" setting it stays hidden.
  panel->SetActive(engine::Engine::Current()->settings().GetBool("TestAds", false));
}

// The companion script comes first because the buttons and the privacy panel bind to it. The
// dialogs follow, and only then are the companion's own fields filled with them.
Menu BuildMainMenu(Transform* canvas, VehicleSelection* vs) {
  Menu m{};
  m.panel = GameObject::Create("MainMenuPanel", canvas);
  // Children are anchored to this shortened area, not to the canvas: something 80 above the
  // panel's bottom edge is 220 above the bottom of the canvas.
  ui::StretchAboveBanner(m.panel);
  Transform* p = m.panel->transform();
  // Placed on the panel itself, where BuildVehicleSelection fetches it again with GetComponent.
  auto* companion = m.panel->AddComponent<game::mainmenunew>();

  // A dark band behind the left column keeps the buttons readable over the hall.
  Decor(At(ui::MakePanel(p, "Band", {0.04f, 0.05f, 0.08f, 0.55f}, {820, 1080}), {0, 0.5f}, {410, 0},
           {820, 1080}));
  // The title, subtitle and the three large buttons share x = 410, the middle of the 820-wide
  // band.
  Label(p, "Title", "FUEL RUN", 150, {0, 1}, {410, -150}, {780, 170}, kGold);
  Label(p, "Subtitle", "TANKER TRUCK DRIVER", 44, {0, 1}, {410, -250}, {780, 60}, kSoft);
  m.coins = CoinCounter(p, {1, 1}, {-200, -70});
  // The controller later receives this same text as totalEarningTextMenu, so two scripts can write
  // to it.
  companion->totalEarningText = m.coins;

  GameObject* play = Button(p, "Play", "PLAY", kGreen, {0, 0.5f}, {410, 60}, {520, 160}, 80);
  // The offsets grow down the column, 500, 560 and 620, which gives each button a longer slide
  // than the one above.
  SlideIn(play, {-500, 0});
  Breathe(play);
  Bind(play, vs, &VehicleSelection::PlayMainMenu);
  // The amount here is only text. What a click pays is decided in FreeCash, so the two have to be
  // changed together.
  GameObject* free = Button(p, "FreeCoins", "FREE  +300", kOrange, {0, 0.5f}, {410, -120}, {520, 120}, 50);
  SlideIn(free, {-560, 0});
  VideoMark(free);
  Bind(free, vs, &VehicleSelection::FreeCash);
  GameObject* daily =
      Button(p, "DailyReward", "DAILY REWARD", kPurple, {0, 0.5f}, {410, -270}, {520, 120}, 46);
  SlideIn(daily, {-620, 0});
  Bind(daily, vs, &VehicleSelection::DailyReward);

  struct Small {
    const char* name;
    const char* label;
    Color color;
  };
  // The order is tied to the numbered Bind calls below. Adding, removing or moving an entry means
  // changing the array size, the loop bound and those calls as well.
  const Small row[] = {{"Settings", "SETTINGS", kSlate},
                       {"RateUs", "RATE US", kBlue},
                       {"MoreGames", "MORE GAMES", kBlue},
                       {"Privacy", "PRIVACY", kSlate},
                       {"Exit", "EXIT", kRed}};
  GameObject* smalls[5];
  // Measured from the right edge, the centres are -1340, -1060, -780, -500 and -220. At 260 wide
  // the buttons have gaps of 20, and the last one ends 90 from the edge.
  for (int i = 0; i < 5; ++i)
    smalls[i] = Button(p, row[i].name, row[i].label, row[i].color, {1, 0}, {-1480.0f + 280.0f * i + 140, 80},
                       {260, 90}, 32);
  // The handlers are split between two objects: rating and privacy go to the companion, the other
  // three to the controller.
  Bind(smalls[0], vs, &VehicleSelection::settingBtn);
  Bind(smalls[1], companion, &game::mainmenunew::RateUs);
  Bind(smalls[2], vs, &VehicleSelection::MoreGames);
  Bind(smalls[3], companion, &game::mainmenunew::PrivacyActiveBtn);
  Bind(smalls[4], vs, &VehicleSelection::ExitFun);
  BuildAdTestPanel(p);

  // The dialogs hang from the canvas rather than from the menu panel, which ends above the banner
  // strip, so their shades cover the whole canvas.
  m.exitDialog = BuildExitDialog(canvas, vs);
  m.privacyPanel = BuildPrivacyPanel(canvas, companion);
  m.dailyPanel = BuildDailyPanel(canvas, vs);
  // Goes from the counter's text up to its pill and down to the coin beside it, so the burst aims
  // at the coin and not at the number.
  m.coinsEffect =
      BuildCoinsEffect(canvas, m.coins->gameObject()->transform()->parent()->Find("Icon")->gameObject());
  companion->exitdlg = m.exitDialog;
  companion->privacyPanel = m.privacyPanel;
  companion->coinsParticle = m.coinsEffect;
  // The five-star rating panel the menu's Rate Us button opens until the player has rated.
  GameObject* rating = MakeRateUsPanel(canvas);
  // The companion gets the inner "rateUsBG" child, not the root that MakeRateUsPanel returns, so
  // that child's name is part of the agreement between the two.
  companion->rateUsBG = rating->transform()->Find("rateUsBG")->gameObject();
  return m;
}

// ---- the garage ------------------------------------------------------------------------

struct SpecRows {
  // Entry i of both arrays describes the same spec.
  std::array<Handle<engine::Image>, VehicleSelection::kSpecs> bars;
  std::array<Handle<engine::Text>, VehicleSelection::kSpecs> texts;
};

// Lays out one row per spec, `step` apart, starting at `top` below the parent's upper edge. With
// top -40 and step 78 the rows start at -40, -118 and so on. If there are fewer names than specs,
// the remaining rows keep their bar and value but have a blank label.
SpecRows SpecBars(Transform* parent, const std::vector<std::string>& names, float width, float top,
                  float step = 78) {
  SpecRows rows;
  for (int i = 0; i < VehicleSelection::kSpecs; ++i) {
    float y = top - step * static_cast<float>(i);
    std::string label = i < static_cast<int>(names.size()) ? names[static_cast<size_t>(i)] : "";
    GameObject* name = Label(parent, ("Spec" + std::to_string(i + 1)).c_str(), label, 28, {0.5f, 1}, {0, y},
                             {width, 36}, kSoft);
    TextOf(name)->alignment(engine::TextAnchor::kMiddleLeft);
    // The -55 shift keeps the track's left edge in line with the label and makes room for the
    // value. At width 460 the track spans -230 to 120 and the value 130 to 230.
    GameObject* track = Decor(At(ui::MakePanel(parent, "Bar" + std::to_string(i + 1),
                                               {0.05f, 0.06f, 0.09f, 1}, {width - 110, 26}, "pill"),
                                 {0.5f, 1}, {-55, y - 34}, {width - 110, 26}));
    // The zero size doesn't matter, as the stretch that follows makes the fill cover its track.
    GameObject* fill =
        Decor(ui::MakePanel(track->transform(), "Fill", i % 2 ? kOrange : kGold, {0, 0}, "pill"));
    ui::Stretch(fill);
    auto* image = ImageOf(fill);
    // A filled image shows only part of itself, so the controller changes fillAmount and never has
    // to resize the bar.
    image->type(engine::Image::Type::kFilled);
    image->fillMethod(engine::Image::FillMethod::kHorizontal);
    image->fillAmount(0);
    // Each showing of the bars fills them from empty; the garage keeps the amount current.
    fill->AddComponent<game::myfade>();
    fill->AddComponent<game::specbaranimator>();
    GameObject* text = Label(parent, ("Value" + std::to_string(i + 1)).c_str(), "0%", 32, {0.5f, 1},
                             {width / 2 - 50, y - 34}, {100, 40}, Color::white());
    TextOf(text)->alignment(engine::TextAnchor::kMiddleRight);
    rows.bars[static_cast<size_t>(i)] = image;
    rows.texts[static_cast<size_t>(i)] = TextOf(text);
  }
  return rows;
}

// Creates the truck half of the garage and stores each part the controller needs in its fields.
// The panel stays active, while the tanker half is hidden at the end of BuildTankerUI, so the
// garage starts on the trucks.
void BuildTruckUI(Transform* garage, VehicleSelection* vs, const VehicleShelf& shelf) {
  GameObject* truckUI = GameObject::Create("TruckUI", garage);
  ui::Stretch(truckUI);
  Transform* t = truckUI->transform();
  vs->truckUI = truckUI;

  vs->truckNameText = TextOf(Label(t, "Name", "", 70, {0.5f, 1}, {0, -165}, {900, 90}, kGold));
  vs->jeepCounterText = TextOf(Label(t, "Counter", "1 / 10", 38, {0.5f, 1}, {0, -228}, {400, 50}, kSoft));

  GameObject* left = Button(t, "Left", "", kSlate, {0, 0.5f}, {110, 80}, {130, 130});
  // Both arrows use one picture; this one is turned half round to point left.
  Decor(At(ui::MakePanel(left->transform(), "Arrow", Color::white(), {70, 70}, "arrow"), {0.5f, 0.5f}, {0, 0},
           {70, 70}))
      ->transform()
      ->localEulerAngles({0, 0, 180});
  Bind(left, vs, &VehicleSelection::LeftFun);
  GameObject* right = Button(t, "Right", "", kSlate, {1, 0.5f}, {-110, 80}, {130, 130});
  Decor(At(ui::MakePanel(right->transform(), "Arrow", Color::white(), {70, 70}, "arrow"), {0.5f, 0.5f},
           {0, 0}, {70, 70}));
  Bind(right, vs, &VehicleSelection::RightFun);
  vs->leftButton_P = left->GetComponent<engine::Button>();
  vs->rightButton_P = right->GetComponent<engine::Button>();

  // Anchored at the bottom left, the box spans x 50 to 570 and y 170 to 520 of the garage panel.
  GameObject* specs =
      Decor(At(ui::MakePanel(t, "Specs", kInk, {520, 350}, "rounded"), {0, 0}, {310, 345}, {520, 350}));
  // The garage's pieces slide with UIAnimator_shop, whereas the menu and the modal boxes use
  // SlideIn's default animator.
  SlideIn<game::UIAnimator_shop>(specs, {-560, 0});
  // The unlock dialog below gets a second set of rows from the same names. The two sets are
  // separate objects, so a change of values has to reach both.
  SpecRows rows = SpecBars(specs->transform(), shelf.specNames, 460, -40);
  vs->specBars = rows.bars;
  vs->spectext = rows.texts;

  vs->lockImage = Padlock(t, "Lock", 100, {0.5f, 0.5f}, {0, 200});
  GameObject* price =
      Decor(At(ui::MakePanel(t, "Price", kInk, {300, 80}, "pill"), {0.5f, 0}, {0, 215}, {300, 80}));
  Coin(price->transform(), "Icon", 60, {0, 0.5f}, {45, 0});
  GameObject* priceText = Label(price->transform(), "Text", "0", 44, {0.5f, 0.5f}, {30, 0}, {210, 70}, kGold);
  vs->playerPriceText = TextOf(priceText);
  vs->playerPriceTag = price;

  // This button, GetItNow and WatchVideo share one place and size, and the card badges cover it
  // too. The three are left active here, so the controller has to keep just the fitting one
  // visible.
  GameObject* select = Button(t, "Select", "CHOOSE TANKER", kGreen, {0.5f, 0}, {0, 110}, {460, 120}, 44);
  Bind(select, vs, &VehicleSelection::TankerPanelOnFunc);
  vs->selectButton = select;
  GameObject* getIt = Button(t, "GetItNow", "GET IT NOW", kOrange, {0.5f, 0}, {0, 110}, {460, 120}, 48);
  Bind(getIt, vs, &VehicleSelection::GetItNowBtnFunction);
  vs->GetItNowBtn = getIt;
  GameObject* video = Button(t, "WatchVideo", "1 VIDEO", kPurple, {0.5f, 0}, {0, 110}, {460, 120}, 48);
  VideoMark(video);
  Bind(video, vs, &VehicleSelection::BuyWatchVideo);
  vs->BuyBtnWatchVideo = video;
  vs->watchVideoBtnText = TextOf(video);
  // The numbers count trucks from 1, as the controller's field names do. The else branch below
  // takes every card other than 9, so a further number in this list needs a branch of its own or
  // it would replace truck 10's badge.
  for (int card : {9, 10}) {
    std::string name = "CardTruck" + std::to_string(card);
    GameObject* badge =
        Decor(At(ui::MakePanel(t, name, kInk, {620, 150}, "rounded"), {0.5f, 0}, {0, 120}, {620, 150}));
    Label(badge->transform(), "Hint", "Collect the cards in Free Mode", 32, {0.5f, 1}, {0, -36}, {600, 44},
          kSoft);
    engine::Text* counter =
        TextOf(Label(badge->transform(), "Counter", "0/5", 56, {0.5f, 0}, {0, 44}, {300, 70}, kGold));
    if (card == 9) {
      vs->CardUnlockBtnTruck9 = badge;
      vs->Truck9CardUnlockCounter = counter;
    } else {
      vs->CardUnlockBtnTruck10 = badge;
      vs->Truck10CardUnlockCounter = counter;
    }
    // Badges start hidden, which keeps them from covering the buttons in the same place.
    badge->SetActive(false);
  }

  // The unlock dialog, beside the truck so the arrows stay in reach.
  GameObject* dialog =
      At(ui::MakePanel(t, "UnlockDialog", kBox, {580, 740}, "rounded"), {1, 0.5f}, {-500, 20}, {580, 740});
  // This dialog is no Modal: it has no shade, so the arrows still take clicks. Measured from the
  // right edge it spans 210 to 790, and the right arrow 45 to 175, which leaves 35 between them.
  SlideIn<game::UIAnimator_shop>(dialog);
  Transform* d = dialog->transform();
  Label(d, "Title", "UNLOCK", 52, {0.5f, 1}, {0, -50}, {540, 70}, kGold);
  // The truck's picture: its cab in its own paint pulling a tank.
  GameObject* icon = At(GameObject::Create("Icon", d), {0.5f, 1}, {0, -135}, {300, 100});
  Decor(At(ui::MakePanel(icon->transform(), "Tank", {0.78f, 0.8f, 0.84f, 1}, {190, 64}, "pill"), {0.5f, 0.5f},
           {-45, 10}, {190, 64}));
  Decor(At(ui::MakePanel(icon->transform(), "Chassis", {0.12f, 0.12f, 0.14f, 1}, {290, 14}), {0.5f, 0.5f},
           {0, -28}, {290, 14}));
  // The cab starts white, and it alone of the picture's parts is handed to the controller,
  // together with the shelf's truck colours at the end of this function.
  GameObject* cab =
      Decor(At(ui::MakePanel(icon->transform(), "TruckIcon", Color::white(), {86, 80}, "rounded"),
               {0.5f, 0.5f}, {100, 12}, {86, 80}));
  for (float x : {-110.0f, -60.0f, 100.0f})
    Decor(At(ui::MakePanel(icon->transform(), "Wheel", {0.08f, 0.08f, 0.09f, 1}, {38, 38}, "circle"),
             {0.5f, 0.5f}, {x, -38}, {38, 38}));
  vs->truckIconsImage = ImageOf(cab);
  vs->truckIconName = TextOf(Label(d, "TruckName", "", 40, {0.5f, 1}, {0, -210}, {540, 56}));
  // A tighter step than the garage's 78, so that the rows and the two buttons share the dialog's
  // height.
  SpecRows panelRows = SpecBars(d, shelf.specNames, 500, -252, 66);
  vs->specBarsforPanel = panelRows.bars;
  vs->spectextforPanel = panelRows.texts;
  GameObject* buy = Button(d, "BuyCoins", "", kGreen, {0.5f, 0}, {0, 180}, {460, 110});
  Coin(buy->transform(), "Icon", 64, {0, 0.5f}, {60, 0});
  // The coin added just before carries no text, so the search still finds the button's own label.
  // That label is made empty and gets its "0" here.
  vs->dialogPriceText = TextOf(buy);
  vs->dialogPriceText->text("0");
  Bind(buy, vs, &VehicleSelection::Buy_Player);
  // Calls the same handler as the garage's own video button, but the label is separate, so the
  // controller holds both texts.
  GameObject* dialogVideo = Button(d, "WatchVideo", "1 VIDEO", kPurple, {0.5f, 0}, {0, 64}, {460, 106});
  VideoMark(dialogVideo);
  Bind(dialogVideo, vs, &VehicleSelection::BuyWatchVideo);
  vs->watchVideoBtnTextforPanel = TextOf(dialogVideo);
  Bind(Button(d, "NoThanks", "X", kRed, {1, 1}, {-50, -50}, {80, 80}, 44), vs,
       &VehicleSelection::Buy_Player_NoThanks);
  dialog->SetActive(false);
  vs->unloockDialogue_Player = dialog;
  vs->truckIcons = shelf.truckColors;
}

// The tanker half of the garage, laid over the same area as the truck half. It starts hidden, and
// the truck half's "CHOOSE TANKER" button calls the controller's TankerPanelOnFunc.
void BuildTankerUI(Transform* garage, VehicleSelection* vs, const VehicleShelf& shelf) {
  GameObject* tankerUI = GameObject::Create("TankerUI", garage);
  ui::Stretch(tankerUI);
  Transform* t = tankerUI->transform();
  vs->TankerUI = tankerUI;
  Label(t, "Heading", "CHOOSE YOUR TANKER", 38, {0.5f, 1}, {0, -228}, {800, 50}, kSoft);
  vs->tankerNameText = TextOf(Label(t, "Name", "", 70, {0.5f, 1}, {0, -165}, {900, 90}, kGold));

  GameObject* row =
      Decor(At(ui::MakePanel(t, "Tankers", kInk, {1180, 190}, "rounded"), {0.5f, 0}, {0, 330}, {1180, 190}));
  SlideIn<game::UIAnimator_shop>(row);
  // The loop index is the tanker's number throughout: it picks the colour and name, is passed on
  // by the click, and is the place in both lists filled below. The controller's lists must
  // therefore be empty beforehand and filled in this order.
  for (int i = 0; i < VehicleSelection::kTankers; ++i) {
    std::string name = "Tanker" + std::to_string(i + 1);
    // Buttons are 210 wide and 230 apart, starting at -460. The third lands at 0, so the row is
    // centred for five tankers.
    float x = -460.0f + 230.0f * static_cast<float>(i);
    GameObject* b = Button(row->transform(), name.c_str(), "", kSlate, {0.5f, 0.5f}, {x, 0}, {210, 160});
    // A tanker missing from the shelf's lists still gets a button, in the neutral colour and
    // labelled by its object name, such as "Tanker3".
    Color paint =
        i < static_cast<int>(shelf.tankerColors.size()) ? shelf.tankerColors[static_cast<size_t>(i)] : kSoft;
    Decor(At(ui::MakePanel(b->transform(), "Swatch", paint, {160, 56}, "pill"), {0.5f, 0.5f}, {0, 22},
             {160, 56}));
    const std::string& label =
        i < static_cast<int>(shelf.tankerNames.size()) ? shelf.tankerNames[static_cast<size_t>(i)] : name;
    TextOf(b)->text(label);
    TextOf(b)->fontSize(28);
    // Moves the label from the whole button to a strip along its bottom, 9 to 59 units up, clear
    // of the swatch, which begins at 74.
    ui::Place(TextOf(b)->gameObject(), {0, 0}, {1, 0}, {0, 34}, {0, 50});
    // The tint repeats kGold's channels with a lower alpha, so a change of the palette's gold has
    // to be made here too.
    GameObject* hover =
        Decor(ui::MakePanel(b->transform(), "Hover", {1, 0.78f, 0.15f, 0.35f}, {0, 0}, "rounded"));
    ui::Stretch(hover);
    hover->SetActive(false);
    vs->TankerUIBtnHovers.push_back(hover);
    GameObject* lock = Padlock(b->transform(), "Lock", 54, {1, 1}, {-30, -30});
    vs->TankerLockedIcon.push_back(lock);
    Handle<VehicleSelection> s = vs;
    // Bind accepts only handlers without arguments, so the index travels in a lambda. It is
    // captured by value because the loop variable is gone by the time of a click.
    OnClick(b, [s, i] {
      if (s) s->TankerSelectedBtn(i);
    });
  }

  // Select is centred and spans -210 to 210. The two buy buttons below span -440 to -20 and 20 to
  // 440, so they overlap it, and the controller should show either Select or the pair.
  GameObject* select = Button(t, "Select", "SELECT", kGreen, {0.5f, 0}, {0, 110}, {420, 120}, 48);
  Bind(select, vs, &VehicleSelection::Play1);
  vs->selectButtonTanker = select;
  GameObject* buy = Button(t, "BuyCoins", "", kGreen, {0.5f, 0}, {-230, 110}, {420, 120}, 48);
  Coin(buy->transform(), "Icon", 64, {0, 0.5f}, {60, 0});
  vs->TankerPriceText = TextOf(buy);
  Bind(buy, vs, &VehicleSelection::Buy_Tanker);
  vs->BuyBtnCashTanker = buy;
  GameObject* video = Button(t, "WatchVideo", "1 VIDEO", kPurple, {0.5f, 0}, {230, 110}, {420, 120}, 48);
  VideoMark(video);
  Bind(video, vs, &VehicleSelection::BuyWatchVideoTanker);
  vs->BuyBtnWatchVideoTanker = video;
  vs->watchVideoBtnTextTanker = TextOf(video);
  // The card badge lies over the same buttons and starts hidden, like those of the trucks.
  GameObject* badge = Decor(
      At(ui::MakePanel(t, "CardTanker5", kInk, {620, 150}, "rounded"), {0.5f, 0}, {0, 120}, {620, 150}));
  Label(badge->transform(), "Hint", "Collect the cards in Free Mode", 32, {0.5f, 1}, {0, -36}, {600, 44},
        kSoft);
  vs->Tanker5CardUnlockCounter =
      TextOf(Label(badge->transform(), "Counter", "0/5", 56, {0.5f, 0}, {0, 44}, {300, 70}, kGold));
  badge->SetActive(false);
  vs->CardUnlockBtnTanker5 = badge;
  tankerUI->SetActive(false);
}

// Returned hidden, for the controller to show when something is unlocked.
GameObject* BuildCelebration(Transform* garage) {
  GameObject* c =
      Decor(At(GameObject::Create("UnlockCelebration", garage), {0.5f, 1}, {0, -330}, {900, 160}));
  Label(c->transform(), "Text", "UNLOCKED!", 110, {0.5f, 0.5f}, {0, 0}, {900, 150}, kGold);
  for (int i = 0; i < 6; ++i) {
    // Six stars stand at -520 to 520, 208 apart, alternately below and above the text. Each is
    // turned 15 degrees more than the last, from 0 to 75.
    float x = -520.0f + 208.0f * static_cast<float>(i);
    GameObject* star =
        Decor(At(ui::MakePanel(c->transform(), "Star", i % 2 ? kOrange : kGold, {90, 90}, "star"),
                 {0.5f, 0.5f}, {x, i % 2 ? 110.0f : -110.0f}, {90, 90}));
    star->transform()->localEulerAngles({0, 0, 15.0f * static_cast<float>(i)});
  }
  SlideIn<game::UIAnimator_shop>(c, {0, 200});
  c->SetActive(false);
  return c;
}

// Adds the parts common to both halves, namely the top bar, balance and Play button, around the
// truck and tanker panels. It starts hidden while the menu panel stays active, so the scene opens
// on the menu.
GameObject* BuildGarage(Transform* canvas, VehicleSelection* vs, const VehicleShelf& shelf) {
  GameObject* garage = GameObject::Create("GaragePanel", canvas);
  ui::StretchAboveBanner(garage);
  Transform* g = garage->transform();
  Decor(At(ui::MakePanel(g, "TopBar", {0.04f, 0.05f, 0.08f, 0.6f}, {1920, 150}), {0.5f, 1}, {0, -75},
           {1920, 150}));
  Label(g, "Title", "GARAGE", 64, {0.5f, 1}, {0, -70}, {600, 90});
  Bind(Button(g, "Back", "BACK", kSlate, {0, 1}, {130, -75}, {200, 100}, 40), vs, &VehicleSelection::BackFun);
  // A second counter, separate from the menu's. The controller holds both, and both need updating
  // when the balance changes.
  vs->totalEarningText = CoinCounter(g, {1, 1}, {-200, -75});
  Bind(Button(g, "Settings", "SETTINGS", kSlate, {1, 1}, {-540, -75}, {260, 100}, 34), vs,
       &VehicleSelection::settingBtn);
  BuildTruckUI(g, vs, shelf);
  BuildTankerUI(g, vs, shelf);
  vs->UnlockCelebrationParticle = BuildCelebration(g);
  GameObject* play = Button(g, "Play", "PLAY", kGreen, {1, 0}, {-230, 110}, {360, 140}, 72);
  SlideIn<game::UIAnimator_shop>(play, {420, 0});
  Breathe(play);
  Bind(play, vs, &VehicleSelection::Play);
  garage->SetActive(false);
  return garage;
}

// ---- the scene ---------------------------------------------------------------------------

constexpr Vector3 kMenuCameraPosition{16, 5.5f, 10};
// The aim point also fixes the orbit: its x and z place ShowcaseCentre. The camera is 16 and 14
// units away from it along the floor, a circle of radius about 21.3, whose furthest point, z =
// -25.3, is still inside the hall.
constexpr Vector3 kMenuCameraTarget{0, 1.6f, -4};

// Builds in order of need. The controller comes first because the other builders fill its fields
// and bind to it, then the vehicles whose names and colours the panels show, then the panels, and
// last the links between parts that had to exist first.
void BuildVehicleSelection() {
  // Started on its own (a test, or the window's --first-scene), the scene brings the
  // long-lived objects the splash would have made.
  if (!game::DataManager::Instance) BuildLongLivedObjects();

  GameObject* controller = GameObject::Create("VehicleSelection");
  auto* vs = controller->AddComponent<VehicleSelection>();

  BuildGarageHall();
  GameObject* root = GameObject::Create("VehicleRoot");
  // FillShelf receives the controller by reference, and TankerList is copied straight after it, so
  // these steps must keep their order. The shelf also supplies the showcase and the spec names
  // used further down.
  VehicleShelf shelf = FillShelf(root->transform(), *vs);
  auto* tankers = root->AddComponent<game::PlayerScriptOnSelection>();
  tankers->Tankers = vs->TankerList;
  vs->tankerPreview = tankers;

  GameObject* camera = GameObject::Create("Main Camera");
  // About 14.9 units from the middle of the turntable along the floor, which keeps the camera
  // inside the walls.
  camera->transform()->position({-9.5f, 5.2f, -11.5f});
  camera->transform()->LookAt({0, 1.6f, 0});
  auto* cam = camera->AddComponent<engine::Camera>();
  cam->fieldOfView = 50;
  cam->backgroundColor = {0.08f, 0.1f, 0.14f, 1};
  auto* orbit = camera->AddComponent<game::CamRotate>();
  orbit->target = root;
  vs->camRotationScript = orbit;

  GameObject* canvas = ui::MakeCanvas("Canvas");
  Menu menu = BuildMainMenu(canvas->transform(), vs);
  GameObject* garage = BuildGarage(canvas->transform(), vs, shelf);
  // These fields can be set only now, because the panels were built with the controller already in
  // hand.
  vs->MainMenuPanel = menu.panel;
  vs->VehicleSelectionPanel = garage;
  vs->MainMenuVehicle = shelf.showcase;
  // The menu frames its showcase with a camera of its own, which renders while the showcase
  // is shown (it outranks the garage camera).
  GameObject* menuCamera = GameObject::Create("MenuCamera", shelf.showcase->transform());
  menuCamera->transform()->position(kMenuCameraPosition);
  menuCamera->transform()->LookAt(kMenuCameraTarget);
  auto* menuCam = menuCamera->AddComponent<engine::Camera>();
  menuCam->fieldOfView = 50;
  menuCam->depth = 1;
  // Both cameras share one background colour, so switching between them doesn't change what lies
  // behind the hall.
  menuCam->backgroundColor = cam->backgroundColor;
  // It circles the middle of the truck and its tanker, the point it frames, so the rig turns
  // slowly in place behind the menu.
  GameObject* centre = GameObject::Create("ShowcaseCentre", shelf.showcase->transform());
  // Only x and z come from the aim point; the pivot itself stays at floor level.
  centre->transform()->position({kMenuCameraTarget.x, 0, kMenuCameraTarget.z});
  menuCamera->AddComponent<game::MenuCamRotate>()->vehicleRoot = centre;
  vs->totalEarningTextMenu = menu.coins;
  vs->exitdlg = menu.exitDialog;
  vs->coinsEffect = menu.coinsEffect;
  vs->DailyRewardPanel = menu.dailyPanel;
  // One settings panel serves the menu and the garage. It is made after both panels and given to
  // the controller and to the companion.
  GameObject* settings = MakeSettingsPanel(canvas->transform(), false);
  vs->settingPanel = settings;
  // Menu doesn't carry the companion, so it is fetched from the panel BuildMainMenu put it on.
  auto* companion = menu.panel->GetComponent<game::mainmenunew>();
  companion->settingPanel = settings;
  companion->loading = MakeLoadingPanel(canvas->transform());
  GameObject::Create("SoundManager")->AddComponent<game::SoundManager>()->isMainMenu = true;
}

// Constructing this object passes the engine the scene's name and its builder during static
// initialisation. No scene object is made at that point; that happens when the builder is called.
const engine::SceneRegistration kVehicleSelection("Vehicle Selection", BuildVehicleSelection);
}  // namespace

}  // namespace scenes
