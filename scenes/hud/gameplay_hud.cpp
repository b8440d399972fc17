/*
 * Builds the driving scene's runtime objects and its HUD in code. BuildRun turns a RunWorld into a
 * GamePlayManager, with the cameras, the arrow, the route line and a PlayerScript on the trucks,
 * then calls BuildGameplayHud and hands the results back to the trucks. BuildGameplayHud puts a
 * UIManager on the HUD object, builds the widgets under it and stores them in fields of that
 * manager and of the GamePlayManager, which are the state the pieces share. Button clicks go the
 * other way, through a handle to the UIManager. Order matters: the manager's world fields must be
 * filled before the HUD is built, and widgets built later draw over earlier ones.
 */
#include "scenes/hud/gameplay_hud.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/visual.h"
#include "engine/ui/navigation.h"
#include "game/run/AnimationON.h"
#include "game/run/ArrowManager.h"
#include "game/run/AutoHide.h"
#include "game/run/DrawLineRenderer.h"
#include "game/run/DrivingControls.h"
#include "game/run/FadeInFadeOutManager.h"
#include "game/run/GamePlayManager.h"
#include "game/run/PlayerScript.h"
#include "game/run/TimerCollectScript.h"
#include "game/run/UIManager.h"
#include "game/run/finishpoint.h"
#include "kit/minimap/Minimap.h"
#include "kit/navigation/NavAgent.h"
#include "kit/vehicle/FollowCamera.h"
#include "scenes/animations.h"
#include "scenes/hud/camera_rig.h"
#include "scenes/hud/freemode_hud.h"
#include "scenes/loading_panels.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Vector2;

using ui::OnClick;

// A HUD button that calls a UIManager handler.
GameObject* HudButton(engine::Transform* parent, const std::string& name, const std::string& label,
                      Color color, Vector2 anchor, Vector2 pos, Vector2 size, Handle<game::UIManager> ui,
                      void (game::UIManager::*handler)(), int fontSize = 40) {
  // The one anchor serves as both corners, so the button keeps its fixed size and pos is an offset
  // from that point of the parent.
  GameObject* b = ui::MakeButton(parent, name, label, color, size, fontSize);
  ui::Place(b, anchor, anchor, pos, size);
  // The handle is tested at click time, not when the button is built, so a click after the
  // UIManager is gone does nothing.
  OnClick(b, [ui, handler] {
    if (ui) (ui.get()->*handler)();
  });
  return b;
}

// A key or pad button that clicks `b` as the player's finger would.
GameObject* Shortcut(GameObject* b, engine::InputAction action) {
  // Returns the button so that the call can wrap HudButton in place.
  b->AddComponent<engine::ActionShortcut>()->action = action;
  return b;
}

// Keeps a decorative graphic from taking touches meant for what lies under it. It changes the
// graphic on the object itself, not those of its children, and leaves an object without a graphic
// as it is. Returning the object lets it wrap a Make call.
GameObject* NoRaycast(GameObject* go) {
  if (auto* g = go->GetComponent<engine::Graphic>()) g->raycastTarget(false);
  return go;
}

// Builds a labelled damage bar pinned by its top left corner and returns the fill image, whose
// fillAmount the caller's owner then drives. The label takes the left 140 and the bar the right
// 220, which together make up the widget's 360.
engine::Image* Bar(engine::Transform* parent, const std::string& name, const std::string& label, Color color,
                   Vector2 pos) {
  GameObject* widget = GameObject::Create(name, parent);
  ui::Place(widget, {0, 1}, {0, 1}, pos, {360, 44}, {0, 1});
  ui::Place(NoRaycast(ui::MakeLabel(widget->transform(), "Label", label, 26, Color::white(), {140, 44},
                                    engine::TextAnchor::kMiddleLeft)),
            {0, 0.5f}, {0, 0.5f}, {0, 0}, {140, 44}, {0, 0.5f});
  GameObject* back =
      NoRaycast(ui::MakePanel(widget->transform(), "Back", {0.1f, 0.1f, 0.12f, 0.8f}, {220, 30}, "rounded"));
  ui::Place(back, {1, 0.5f}, {1, 0.5f}, {0, 0}, {220, 30}, {1, 0.5f});
  // The fill sits straight under the widget, which is what the HUD hides to drop the bar.
  GameObject* fill = NoRaycast(ui::MakePanel(widget->transform(), "Fill", color, {220, 30}, "rounded"));
  // Same anchor, pivot and size as Back, so a full bar covers its background exactly.
  ui::Place(fill, {1, 0.5f}, {1, 0.5f}, {0, 0}, {220, 30}, {1, 0.5f});
  auto* image = fill->GetComponent<engine::Image>();
  // fillAmount has an effect on a filled image, so the type is set first. At 1 the whole 220
  // shows, at 0.5 the bar is 110 wide.
  image->type(engine::Image::Type::kFilled);
  image->fillMethod(engine::Image::FillMethod::kHorizontal);
  image->fillAmount(1);
  return image;
}

// Builds a hidden banner a little above the middle of the screen. The callers' banners share this
// one spot, so two shown together would overlap.
GameObject* OutcomeImage(engine::Transform* parent, const std::string& name, const std::string& text,
                         Color color) {
  GameObject* panel = NoRaycast(ui::MakePanel(parent, name, color, {1100, 220}, "rounded"));
  ui::Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {1100, 220});
  ui::Stretch(ui::MakeLabel(panel->transform(), "Text", text, 96));
  panel->SetActive(false);
  return panel;
}

// Builds the wheel, the touch buttons and the tilt gauge as three separate groups and hands them
// to DrivingControls. The pedals, horn and radio hang directly under Controls, so hiding a
// steering group leaves them in place.
void BuildControls(engine::Transform* canvas, game::UIManager* manager, Handle<game::UIManager> ui) {
  GameObject* controls = GameObject::Create("Controls", canvas);
  ui::Stretch(controls);
  auto* scheme = controls->AddComponent<game::DrivingControls>();
  auto* anim = controls->AddComponent<game::AnimationON>();

  // Steering wheel.
  GameObject* wheelGroup = GameObject::Create("WheelGroup", controls->transform());
  // The group fills the screen, so the corner anchors of its children still mean the screen's
  // corners.
  ui::Stretch(wheelGroup);
  GameObject* wheel = ui::MakePanel(wheelGroup->transform(), "SteeringWheel", {0.15f, 0.15f, 0.18f, 0.85f},
                                    {340, 340}, "circle");
  // The centre is 230 from the left and bottom edges and the radius is 170, which leaves a margin
  // of 60.
  ui::Place(wheel, {0, 0}, {0, 0}, {230, 230}, {340, 340});
  auto* steering = wheel->AddComponent<game::SteeringWheel>();
  steering->targetGraphic(wheel->GetComponent<engine::Image>());
  GameObject* hub =
      NoRaycast(ui::MakePanel(wheel->transform(), "Hub", {0.5f, 0.5f, 0.55f, 1}, {120, 120}, "circle"));
  (void)hub;
  // A child of the wheel, so it turns with it and makes the angle visible. Centred 95 up and 150
  // long, it runs from 20 to 170 above the middle, ending at the rim. Raycasts are off so that a
  // touch here still reaches the wheel.
  GameObject* spoke =
      NoRaycast(ui::MakePanel(wheel->transform(), "Spoke", {0.85f, 0.2f, 0.15f, 1}, {24, 150}));
  ui::Place(spoke, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 95}, {24, 150});
  scheme->wheelGroup = wheelGroup;
  scheme->wheel = steering;

  // Touch buttons.
  GameObject* buttons = GameObject::Create("ButtonsGroup", controls->transform());
  ui::Stretch(buttons);
  // x is the button's centre. With a width of 200, Left covers 30 to 230 and Right 270 to 470, a
  // gap of 40 between them.
  for (auto [name, label, x, kind] : {std::tuple{"Left", "<", 130.0f, game::HoldButton::Kind::kLeft},
                                      std::tuple{"Right", ">", 370.0f, game::HoldButton::Kind::kRight}}) {
    GameObject* b =
        ui::MakePanel(buttons->transform(), name, {0.15f, 0.15f, 0.18f, 0.85f}, {200, 200}, "rounded");
    ui::Place(b, {0, 0}, {0, 0}, {x, 170}, {200, 200});
    ui::Stretch(ui::MakeLabel(b->transform(), "Text", label, 110));
    auto* hold = b->AddComponent<game::HoldButton>();
    hold->kind = kind;
    hold->targetGraphic(b->GetComponent<engine::Image>());
  }
  scheme->buttonsGroup = buttons;

  // Tilt gauge.
  GameObject* tilt = GameObject::Create("TiltGroup", controls->transform());
  ui::Stretch(tilt);
  GameObject* gauge = NoRaycast(
      ui::MakePanel(tilt->transform(), "TiltGauge", {0.15f, 0.15f, 0.18f, 0.7f}, {300, 300}, "circle"));
  // Same centre as the steering wheel, so the two groups cover each other if both are active.
  ui::Place(gauge, {0, 0}, {0, 0}, {230, 230}, {300, 300});
  ui::Place(NoRaycast(ui::MakeLabel(gauge->transform(), "Text", "TILT", 36)), {0.5f, 0}, {0.5f, 0}, {0, 50},
            {200, 60});
  GameObject* needle = NoRaycast(ui::MakePanel(gauge->transform(), "Needle", {1, 0.8f, 0.1f, 1}, {18, 250}));
  // Centred on the gauge, so turning it swings both ends. At 250 long it stays 25 inside the 300
  // dial at either end.
  ui::Place(needle, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {18, 250});
  scheme->tiltGroup = tilt;
  scheme->tiltNeedle = needle;

  // Pedals, in every scheme.
  for (auto [name, label, x, color, kind] :
       {std::tuple{"Brake", "BRAKE", -420.0f, Color{0.75f, 0.15f, 0.15f, 0.9f},
                   game::HoldButton::Kind::kBrake},
        std::tuple{"Gas", "GAS", -170.0f, Color{0.15f, 0.6f, 0.2f, 0.9f}, game::HoldButton::Kind::kGas}}) {
    GameObject* b = ui::MakePanel(controls->transform(), name, color, {220, 300}, "rounded");
    // Anchored to the bottom right, so x is negative. Brake covers -530 to -310 and Gas -280 to
    // -60, which leaves 30 between the pedals.
    ui::Place(b, {1, 0}, {1, 0}, {x, 190}, {220, 300});
    ui::Stretch(ui::MakeLabel(b->transform(), "Text", label, 44));
    auto* hold = b->AddComponent<game::HoldButton>();
    hold->kind = kind;
    hold->targetGraphic(b->GetComponent<engine::Image>());
  }

  // The pedals reach up to 340 and this row starts at 375, so a thumb on the gas does not touch
  // it.
  GameObject* horn = HudButton(controls->transform(), "Horn", "HORN", {0.2f, 0.3f, 0.5f, 0.9f}, {1, 0},
                               {-300, 430}, {200, 110}, ui, &game::UIManager::HornBtn, 36);
  Shortcut(horn, engine::InputAction::kHorn);
  GameObject* radio = HudButton(controls->transform(), "Radio", "RADIO", {0.2f, 0.3f, 0.5f, 0.9f}, {1, 0},
                                {-80, 430}, {200, 110}, ui, &game::UIManager::RadioOn, 36);
  manager->Radiobtn = radio->GetComponent<engine::Image>();
  manager->RadioOnSprite = "rounded";
  manager->RadioOffSprite = "rounded";
  anim->IntrecBtns = {horn->GetComponent<engine::Button>(), radio->GetComponent<engine::Button>()};
  // BuildGameplayHud reads element 0 of this list further down, so BuildControls has to run before
  // that.
  manager->controls = {controls};
}

}  // namespace

// Returns the UIManager that lives on the HUD object. gm may be null: the widgets are still built,
// and the steps that write to gm are skipped. The caller fills in LevelTime and
// ExtraCamForPauseWhenPlayerOff afterwards.
game::UIManager* BuildGameplayHud(game::GamePlayManager* gm) {
  GameObject* canvasObject = ui::MakeCanvas("Canvas");
  engine::Transform* canvas = canvasObject->transform();
  GameObject* hudObject = GameObject::Create("HUD", canvas);
  ui::Stretch(hudObject);
  auto* manager = hudObject->AddComponent<game::UIManager>();
  Handle<game::UIManager> ui = manager;
  manager->GameManager = gm;
  engine::Transform* hud = hudObject->transform();

  // Top bar: pause, coins, countdown, damage bars.
  Shortcut(HudButton(hud, "PauseBtn", "II", {0.1f, 0.1f, 0.12f, 0.85f}, {0, 1}, {90, -90}, {120, 120}, ui,
                     &game::UIManager::PauseBtnFun, 56),
           engine::InputAction::kPause);
  GameObject* coins =
      NoRaycast(ui::MakePanel(hud, "Coins", {0.1f, 0.1f, 0.12f, 0.75f}, {260, 90}, "rounded"));
  // The pivot is the top left corner, so 180 is the panel's left edge, 30 to the right of the
  // pause button, which ends at 150. From -45 down to -135 its middle is at -90, level with that
  // button.
  ui::Place(coins, {0, 1}, {0, 1}, {180, -45}, {260, 90}, {0, 1});
  ui::Place(NoRaycast(ui::MakePanel(coins->transform(), "CoinIcon", {1, 0.8f, 0.1f, 1}, {60, 60}, "circle")),
            {0, 0.5f}, {0, 0.5f}, {45, 0}, {60, 60});
  GameObject* coinText = ui::MakeLabel(coins->transform(), "Text", "0", 52, Color::white(), {160, 80},
                                       engine::TextAnchor::kMiddleLeft);
  ui::Place(coinText, {0, 0.5f}, {0, 0.5f}, {90, 0}, {160, 80}, {0, 0.5f});
  manager->GameplayCoinsText = coinText->GetComponent<engine::Text>();
  GameObject* coinsAnim =
      NoRaycast(ui::MakeLabel(coins->transform(), "CoinsAnim", "+10", 48, {1, 0.85f, 0.2f, 1}, {160, 70}));
  ui::Place(coinsAnim, {1, 0}, {1, 0}, {60, -40}, {160, 70});
  coinsAnim->AddComponent<game::AutoHide>()->seconds = 1;
  coinsAnim->SetActive(false);
  manager->CoinsAnim = coinsAnim;
  // With the "+10", a handful of coins leaves the middle of the screen (the truck) for the
  // counter's icon, one after another.
  auto* burst = MakeCoinBurst<game::CoinAnimForGamePlay>(
      hud, "CoinsEffect", {0, -60}, coins->transform()->Find("CoinIcon")->gameObject(), 10, 48);
  // The sound sits beside the burst rather than under it, so its active state does not depend on
  // the burst's.
  GameObject* coinSound = GameObject::Create("CoinsSound", burst->transform()->parent());
  auto* sound = coinSound->AddComponent<engine::AudioSource>();
  sound->clip("CoinsCount");
  coinSound->SetActive(false);
  burst->AudioS = coinSound;
  // The manager is given just the "+10" label, so the burst is tied to that label being shown and
  // needs no call of its own.
  PlayWhenShown(coinsAnim, burst->gameObject());

  GameObject* timer =
      NoRaycast(ui::MakePanel(hud, "Timer", {0.1f, 0.1f, 0.12f, 0.75f}, {300, 100}, "rounded"));
  ui::Place(timer, {0.5f, 1}, {0.5f, 1}, {0, -70}, {300, 100});
  GameObject* timeText = ui::MakeLabel(timer->transform(), "TimeText", "00:00", 64);
  ui::Stretch(timeText);
  manager->timeText = timeText->GetComponent<engine::Text>();

  // The widget names TrafficDamage and ObstacleDamage are looked up with Find at the end of this
  // function, so a rename must be made in both places. The bars are 44 high and 50 apart, leaving
  // a gap of 6.
  manager->_busHealthBar = Bar(hud, "TrafficDamage", "Traffic", {0.95f, 0.6f, 0.1f, 1}, {40, -150});
  manager->_FreeModeHealthBar = Bar(hud, "ObstacleDamage", "Truck", {0.2f, 0.8f, 0.3f, 1}, {40, -200});

  // Minimap.
  GameObject* map = ui::MakePanel(hud, "MiniMap", {0.12f, 0.2f, 0.15f, 0.85f}, {320, 320}, "circle");
  ui::Place(map, {1, 1}, {1, 1}, {-190, -190}, {320, 320});
  NoRaycast(map);
  auto* minimap = map->AddComponent<kit::Minimap>();
  minimap->radius = 180;
  ui::Place(NoRaycast(ui::MakePanel(map->transform(), "Me", {1, 1, 1, 1}, {26, 26}, "circle")), {0.5f, 0.5f},
            {0.5f, 0.5f}, {0, 0}, {26, 26});
  if (gm) {
    gm->miniMap = map;
    gm->miniMapScript = minimap;
    // mapMarker is read once, here, which is why BuildRun sets it before it builds the HUD.
    minimap->markerRoot = gm->mapMarker;
  }

  BuildControls(hud, manager, ui);

  // The engine start button, shown until the engine runs.
  GameObject* engineGroup = GameObject::Create("EngineGroup", hud);
  ui::Place(engineGroup, {0.5f, 0}, {0.5f, 0}, {0, 200}, {320, 140});
  Shortcut(HudButton(engineGroup->transform(), "EngineBtn", "START", {0.85f, 0.45f, 0.1f, 1}, {0.5f, 0.5f},
                     {0, 0}, {320, 140}, ui, &game::UIManager::EngineOn, 52),
           engine::InputAction::kEngine);
  // A tint of the same size drawn over the start button. Without NoRaycast it would take the click
  // meant for the button below.
  GameObject* hover = NoRaycast(
      ui::MakePanel(engineGroup->transform(), "EnigneOnHover", {1, 1, 0.6f, 0.4f}, {320, 140}, "rounded"));
  hover->SetActive(false);
  manager->EnigneOnHover = hover;

  // Free cash offer.
  HudButton(hud, "FreeCashBtn", "+300", {0.9f, 0.7f, 0.1f, 1}, {0, 1}, {110, -290}, {160, 90}, ui,
            &game::UIManager::FreeCashBtn, 40);
  // Not passed through NoRaycast, unlike the decorative panels: the full-screen backdrop keeps
  // touches from the HUD behind it while the offer is open.
  GameObject* freeCash = ui::MakePanel(hud, "FreeCashPanel", {0, 0, 0, 0.7f});
  ui::Stretch(freeCash);
  GameObject* cashBox =
      ui::MakePanel(freeCash->transform(), "Box", {0.12f, 0.14f, 0.19f, 1}, {900, 500}, "rounded");
  SlideIn(cashBox, {0, -700}, 0.4f);
  ui::Place(ui::MakeLabel(cashBox->transform(), "Title", "Free 300 coins?", 64), {0.5f, 1}, {0.5f, 1},
            {0, -90}, {800, 100});
  HudButton(cashBox->transform(), "Watch", "Watch video", {0.2f, 0.6f, 0.3f, 1}, {0.5f, 0}, {-200, 110},
            {360, 110}, ui, &game::UIManager::FreeCashWatchVideoBtn);
  HudButton(cashBox->transform(), "NoThanks", "No thanks", {0.5f, 0.2f, 0.2f, 1}, {0.5f, 0}, {200, 110},
            {360, 110}, ui, &game::UIManager::FreeCashNoThanksBtn);
  freeCash->SetActive(false);
  manager->FreeCashPanel = freeCash;

  // Try-a-truck: the offer freezes the truck; a watched video rolls a truck for this run.
  GameObject* tryOffer = ui::MakePanel(hud, "TryTruckOffer", {0, 0, 0, 0.7f});
  ui::Stretch(tryOffer);
  GameObject* tryBox =
      ui::MakePanel(tryOffer->transform(), "Box", {0.16f, 0.14f, 0.26f, 1}, {900, 500}, "rounded");
  SlideIn(tryBox, {0, -700}, 0.4f);
  ui::Place(ui::MakeLabel(tryBox->transform(), "Title", "Try a new truck?", 64), {0.5f, 1}, {0.5f, 1},
            {0, -90}, {800, 100});
  GameObject* tryVideo = HudButton(tryBox->transform(), "RandomTryBtn", "Watch video", {0.2f, 0.6f, 0.3f, 1},
                                   {0.5f, 0}, {-200, 110}, {360, 110}, ui, &game::UIManager::TryNewPlane);
  GameObject* tryNo =
      HudButton(tryBox->transform(), "NoThanks", "No thanks", {0.5f, 0.2f, 0.2f, 1}, {0.5f, 0}, {200, 110},
                {360, 110}, ui, &game::UIManager::TryNewTuckNoThanksBtn);
  Handle<GameObject> offer = tryOffer;
  // The button already carries TryNewTuckNoThanksBtn from HudButton; this second handler closes
  // the dialog. It holds a handle, so it does nothing if the panel no longer exists.
  OnClick(tryNo, [offer] {
    if (offer) offer->SetActive(false);
  });
  tryOffer->SetActive(false);
  GameObject* tryBtn = HudButton(hud, "TryTruckBtn", "TRY", {0.55f, 0.3f, 0.8f, 1}, {0, 1}, {110, -390},
                                 {160, 90}, ui, &game::UIManager::AutoOnTryTruckPanelBtn, 40);
  OnClick(tryBtn, [offer] {
    if (offer) offer->SetActive(true);
  });
  manager->RandomTryBtn = tryVideo;
  // This is a separate panel, not the TryTruckOffer dialog above. The manager is not given that
  // dialog, which the two click handlers here open and close.
  manager->TryTruckPanel = MakeTryTruckPanel(hud, "TryTruckPanel");

  // Refuelling bar.
  GameObject* petrol = ui::MakePanel(hud, "PetrolBar", {0.1f, 0.1f, 0.12f, 0.85f}, {900, 140}, "rounded");
  ui::Place(petrol, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -160}, {900, 140});
  ui::Place(NoRaycast(ui::MakeLabel(petrol->transform(), "Label", "Refuelling", 40)), {0.5f, 1}, {0.5f, 1},
            {0, -30}, {600, 60});
  GameObject* petrolFill = NoRaycast(
      ui::MakePanel(petrol->transform(), "PetrolFillingBar", {0.95f, 0.75f, 0.1f, 1}, {820, 40}, "rounded"));
  ui::Place(petrolFill, {0.5f, 0}, {0.5f, 0}, {0, 40}, {820, 40});
  auto* fillImage = petrolFill->GetComponent<engine::Image>();
  fillImage->type(engine::Image::Type::kFilled);
  fillImage->fillAmount(0);
  petrol->SetActive(false);
  // The bar is split between two owners: the UIManager gets the fill image, the GamePlayManager
  // the whole panel, which starts hidden.
  manager->PetrolFillingBar = fillImage;
  if (gm) gm->PetrolBar = petrol;

  // The clock of a timer pickup, parked off to the right.
  GameObject* clock = NoRaycast(ui::MakePanel(hud, "Clock", {0.95f, 0.95f, 1, 1}, {110, 110}, "circle"));
  // The start position comes from the script's own constant, so the layout and the script agree on
  // where the clock is parked.
  ui::Place(clock, {0.5f, 0.5f}, {0.5f, 0.5f}, {game::TimerCollectScript::kParked.x, 0}, {110, 110});
  ui::Stretch(NoRaycast(ui::MakeLabel(clock->transform(), "Text", "+60", 40, {0.1f, 0.1f, 0.1f, 1})));
  auto* clockScript = clock->AddComponent<game::TimerCollectScript>();
  // The countdown panel from the top bar is handed over as the card, so the timer has to be built
  // before the clock.
  clockScript->CollectCounterCard = timer->GetComponent<engine::RectTransform>();

  // Hit flash, damage panel, outcome images.
  GameObject* flash = NoRaycast(ui::MakePanel(hud, "HitScreenEffect", {0.9f, 0.05f, 0.05f, 0.3f}));
  ui::Stretch(flash);
  flash->AddComponent<game::AutoHide>()->seconds = 0.4f;
  flash->SetActive(false);
  manager->HitScreenEffect = flash;
  GameObject* damage = ui::MakePanel(hud, "damagePanel", {0.2f, 0.05f, 0.05f, 0.85f}, {900, 300}, "rounded");
  ui::Place(damage, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250}, {900, 300});
  ui::Place(ui::MakeLabel(damage->transform(), "Text", "Truck damaged! Drive carefully", 48), {0.5f, 1},
            {0.5f, 1}, {0, -80}, {860, 100});
  // A plain button rather than a HudButton, because closing the panel needs nothing from the
  // UIManager.
  GameObject* ok = ui::MakeButton(damage->transform(), "Ok", "OK", {0.3f, 0.3f, 0.35f, 1}, {240, 90});
  ui::Place(ok, {0.5f, 0}, {0.5f, 0}, {0, 70}, {240, 90});
  Handle<GameObject> damageHandle = damage;
  OnClick(ok, [damageHandle] {
    if (damageHandle) damageHandle->SetActive(false);
  });
  damage->SetActive(false);
  manager->damagePanel = damage;
  // The position in the list is the outcome's index: 0 completed, 1 failed, 2 cargo lost. New
  // images belong at the end so that these keep their places.
  manager->comFailTextImage = {
      OutcomeImage(hud, "LevelCompleted", "Level Completed!", {0.1f, 0.55f, 0.2f, 0.9f}),
      OutcomeImage(hud, "LevelFailed", "Level Failed", {0.7f, 0.1f, 0.1f, 0.9f}),
      OutcomeImage(hud, "PropFailed", "Cargo Lost", {0.7f, 0.3f, 0.1f, 0.9f})};

  // Free mode's panels, under the pause menu.
  BuildFreeModeHud(hud, manager);

  // Pause menu.
  GameObject* pause = ui::MakePanel(hud, "PauseMenu", {0, 0, 0, 0.7f});
  ui::Stretch(pause);
  GameObject* box = ui::MakePanel(pause->transform(), "Box", {0.12f, 0.14f, 0.19f, 1}, {800, 700}, "rounded");
  SlideIn(box, {0, -800}, 0.4f);  // real time: the game stands still behind it
  ui::Place(ui::MakeLabel(box->transform(), "Title", "Paused", 80), {0.5f, 1}, {0.5f, 1}, {0, -90},
            {700, 110});
  // Carries the same pause action as PauseBtn in the top bar, so one key can both open and leave
  // the menu. This button sits in a panel that starts inactive.
  Shortcut(HudButton(box->transform(), "Resume", "Resume", {0.2f, 0.6f, 0.3f, 1}, {0.5f, 0.5f}, {0, 80},
                     {440, 120}, ui, &game::UIManager::Resume, 48),
           engine::InputAction::kPause);
  // The three buttons are 120 high and their centres 150 apart, at 80, -70 and -220, which leaves
  // gaps of 30.
  HudButton(box->transform(), "Restart", "Restart", {0.16f, 0.45f, 0.85f, 1}, {0.5f, 0.5f}, {0, -70},
            {440, 120}, ui, &game::UIManager::Restart, 48);
  HudButton(box->transform(), "Home", "Home", {0.5f, 0.25f, 0.2f, 1}, {0.5f, 0.5f}, {0, -220}, {440, 120}, ui,
            &game::UIManager::Home, 48);
  pause->SetActive(false);
  manager->pauseMenu = pause;

  GameObject* restartImage = NoRaycast(
      ui::MakeLabel(hud, "LevelRestartImage", "Restart reward!", 72, {1, 0.85f, 0.2f, 1}, {1000, 120}));
  ui::Place(restartImage, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {1000, 120});
  restartImage->SetActive(false);
  manager->LevelRestartImage = restartImage;

  // Runs once the widgets exist, because it takes the controls from the manager and looks up five
  // widgets by name. Those names must stay equal to the ones they were created with.
  if (gm) {
    gm->UiManagerScript = ui;
    gm->controlsBtn = manager->controls.empty() ? nullptr : manager->controls[0];
    // Hidden during cutscenes: the whole HUD but the fader; the first carries the controls' buttons.
    gm->gameThings = {manager->controls.empty() ? nullptr : manager->controls[0],
                      timer,
                      coins,
                      map,
                      hud->Find("PauseBtn")->gameObject(),
                      hud->Find("FreeCashBtn")->gameObject(),
                      hud->Find("TryTruckBtn")->gameObject(),
                      hud->Find("TrafficDamage")->gameObject(),
                      hud->Find("ObstacleDamage")->gameObject()};
  }

  // The settings and loading panels hang under the canvas, not the HUD, so hiding the HUD object
  // leaves them usable.
  MakeSettingsPanel(canvas, true);
  manager->loadingSimp = MakeLoadingPanel(canvas);
  // The mission list was built before the loading panel, so it receives the panel in this second
  // step.
  BindFreeModeLoading(hud, manager->loadingSimp.get());

  // The fader draws over everything of the HUD and never catches a touch of its own.
  GameObject* fade = ui::MakePanel(canvas, "FadeScreen", {0, 0, 0, 0});
  ui::Stretch(fade);
  // The fader sits on the canvas object, so it keeps working when the HUD object is switched off.
  auto* fader = canvasObject->AddComponent<game::FadeInFadeOutManager>();
  fader->fadeScreen = fade->GetComponent<engine::Image>();
  fade->GetComponent<engine::Image>()->raycastTarget(false);
  if (gm) gm->fadescript = fader;
  return manager;
}

// Builds a whole run from the world's objects and returns its manager. The world's fields are
// copied first because the HUD reads some of them; the trucks get their HUD references last, when
// the HUD exists.
game::GamePlayManager* BuildRun(const RunWorld& world) {
  GameObject* managerObject = GameObject::Create("GamePlayManager");
  auto* gm = managerObject->AddComponent<game::GamePlayManager>();
  gm->levels = world.levels;
  gm->players_Array = world.trucks;
  gm->finishPoint = world.finishPoint;
  gm->mapMarker = world.mapMarker;
  gm->FreeModePlayerSpawnPoints = world.freeModeSpawnPoints;
  gm->trafficSpawner = world.trafficSpawner;
  gm->trafficManager = world.trafficManager;
  // A world without a level parent gets an empty one, so the field is set either way.
  gm->LevelParent =
      world.levelParent ? world.levelParent : Handle<GameObject>(GameObject::Create("LevelParent"));
  // Added just when missing, so a finish point that already has the component does not get a
  // second one.
  if (world.finishPoint && !world.finishPoint->GetComponent<game::finishpoint>())
    world.finishPoint->AddComponent<game::finishpoint>();

  gm->FreeModeExtraThingsParent = world.freeModeExtraThingsParent;
  gm->FreeModeExtraThings = world.freeModeExtraThings;

  // The follow camera.
  GameObject* cameraObject = world.driveCamera.get();
  // A camera supplied by the world keeps its own settings; the far plane of 1500 applies to the
  // one created here.
  if (!cameraObject) {
    cameraObject = GameObject::Create("DriveCamera");
    cameraObject->AddComponent<engine::Camera>()->farClipPlane = 1500;
  }
  auto* follow = cameraObject->GetComponent<kit::FollowCamera>();
  // An existing FollowCamera is reused along with its settings.
  if (!follow) follow = cameraObject->AddComponent<kit::FollowCamera>();
  gm->DriveCamera = follow;
  gm->DriveCameraObject = cameraObject;

  // The camera the pause menu shows while the truck is off.
  GameObject* pauseCam = GameObject::Create("ExtraCamForPauseWhenPlayerOff");
  // A camera of higher depth draws later, so once activated this one covers a camera of depth 0.
  // It starts inactive and goes to both the UIManager and the camera rig.
  pauseCam->AddComponent<engine::Camera>()->depth = 1;
  pauseCam->SetActive(false);

  // The arrow above the truck.
  GameObject* arrow = GameObject::Create("Arrow");
  auto* shaft = arrow->AddComponent<engine::Visual>();
  // The arrow points along +z. The shaft is 3 long and centred at -0.5, so it runs from -2 to 1;
  // the head, 1.4 long around 1.5, starts at 0.8 and overlaps it by 0.2, so no gap shows.
  shaft->size = {0.8f, 0.4f, 3};
  shaft->offset = {0, 0, -0.5f};
  shaft->color = {1, 0.75f, 0.05f, 1};
  shaft->unlit = true;
  // The head is a child with its own Visual, so it can have another size and colour yet turns with
  // the shaft.
  GameObject* head = GameObject::Create("Head", arrow->transform());
  auto* tip = head->AddComponent<engine::Visual>();
  tip->size = {2.2f, 0.4f, 1.4f};
  tip->offset = {0, 0, 1.5f};
  tip->color = {1, 0.55f, 0.05f, 1};
  tip->unlit = true;
  arrow->AddComponent<game::ArrowManager>();
  gm->Arrow = arrow;

  // The route line.
  GameObject* line = GameObject::Create("LineRender");
  line->AddComponent<kit::NavAgent>();
  auto* ribbon = line->AddComponent<engine::LineRenderer>();
  ribbon->startWidth = ribbon->endWidth = 1.6f;
  ribbon->startColor = {0.2f, 0.85f, 1, 0.9f};
  ribbon->endColor = {0.1f, 0.55f, 1, 0.9f};
  // The line has two switches, the ribbon's enabled flag and the object's active state below. Both
  // must be on before it shows.
  ribbon->enabled(false);
  line->AddComponent<game::DrawLineRenderer>()->line = ribbon;
  line->SetActive(false);
  gm->LineRender = line;

  // Trucks and tankers are matched by index. With three trucks and two tankers, the third truck
  // keeps the tankerpref it already has. An empty truck slot is skipped but still uses up its
  // index, so the later pairs do not shift.
  for (size_t i = 0; i < world.trucks.size(); ++i) {
    GameObject* truck = world.trucks[i].get();
    if (!truck) continue;
    auto* player = truck->GetComponent<game::PlayerScript>();
    if (!player) player = truck->AddComponent<game::PlayerScript>();
    if (i < world.tankers.size()) player->tankerpref = world.tankers[i];
    // The whole list goes to every truck here, not one entry per index.
    player->tankerprefSecond = world.secondTankers;
  }

  // Comes after the manager's fields are filled, since the HUD reads mapMarker from it, and before
  // the second truck loop, which needs the finished HUD.
  game::UIManager* hud = BuildGameplayHud(gm);
  hud->LevelTime = world.levelTime;
  hud->ExtraCamForPauseWhenPlayerOff = pauseCam;
  BuildCameraRig(world, gm, hud, pauseCam);
  // The argument true includes inactive objects, so the clock is found even when it or a parent is
  // switched off.
  engine::Handle<game::TimerCollectScript> clock =
      hud->gameObject()->GetComponentInChildren<game::TimerCollectScript>(true);
  // A second pass, because these references do not exist until the HUD is built. The trucks share
  // one clock, one canvas and one set of cards. The first pass has already given each non-null
  // truck its PlayerScript.
  for (auto& truck : world.trucks)
    if (truck)
      if (auto* player = truck->GetComponent<game::PlayerScript>()) {
        player->Clock = clock;
        player->DriveCanvas = engine::Canvas::RootOf(hud->gameObject());
        BindHudCards(player, hud->gameObject());
      }
  return gm;
}

}  // namespace scenes
