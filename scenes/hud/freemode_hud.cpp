/*
 * Builds the Free mode part of the HUD: two mission offers, the mission list, the collectable
 * vehicle cards and the reward effect. BuildFreeModeHud creates the objects, mostly hidden, and
 * stores them in the UIManager, or in the freemodemission and CardScript components that run them.
 * Tables here are read side by side with the game's mission and card tables, so a shared index
 * ties a look to its data. BindFreeModeLoading and BindHudCards run later and find the built
 * objects by name, so those names must not change on one side only.
 */
#include "scenes/hud/freemode_hud.h"

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "game/freemode/CardScript.h"
#include "game/freemode/CardVehicles.h"
#include "game/freemode/FreeModeMissions.h"
#include "game/freemode/freemodemission.h"
#include "game/run/AutoHide.h"
#include "game/run/PlayerScript.h"
#include "game/run/RunChoices.h"
#include "game/run/UIManager.h"
#include "game/state/SoundManager.h"
#include "game/ui/CoinAnim.h"
#include "scenes/animations.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Vector2;

constexpr Color kBox{0.1f, 0.13f, 0.2f, 0.94f};
constexpr Color kGold{1, 0.8f, 0.15f, 1};
constexpr Color kGo{0.2f, 0.62f, 0.3f, 1};
constexpr Color kNo{0.55f, 0.2f, 0.2f, 1};

// Each mission's icon: a badge in the colour of its place with a short word.
struct IconLook {
  // One entry per mission, used by the two offer panels and by the list.
  const char* word;
  Color color;
};
// The position is the mission number, in step with kFreeModeMissions.
constexpr IconLook kIcons[] = {
    {"FARM", {0.45f, 0.7f, 0.2f, 1}},    {"PUMP", {0.9f, 0.35f, 0.15f, 1}},
    {"REPAIR", {0.3f, 0.5f, 0.85f, 1}},  {"RESCUE", {0.85f, 0.2f, 0.2f, 1}},
    {"AIRPORT", {0.6f, 0.4f, 0.85f, 1}},
};
// Catches a missing or extra icon, but not a wrong order, which would only show as the wrong badge
// on a mission.
static_assert(std::size(kIcons) == game::kFreeModeMissionCount);

// The card vehicles as the HUD shows them.
struct CardLook {
  // The name is also the base of the counter's and unlock panel's names, and the key by which
  // BindHudCards finds the card.
  const char* name;   // "Truck9Card", ...
  const char* title;  // on the card
  const char* tag;    // on its counter
  Color color;
};
// Same order as game::kCardVehicles, from which BuildCards takes the keys for the same index.
constexpr CardLook kCardLooks[] = {
    {"Truck9Card", "TRUCK 9", "T9", {0.95f, 0.3f, 0.2f, 1}},
    {"Truck10Card", "TRUCK 10", "T10", {0.8f, 0.15f, 0.5f, 1}},
    {"Tanker5Card", "TANKER 5", "K5", {1, 0.7f, 0.15f, 1}},
};
// Only the lengths are compared, so entries of the two tables must be reordered together.
static_assert(std::size(kCardLooks) == std::size(game::kCardVehicles));

// Makes a graphic ignore touches so that it does not block buttons or driving controls behind it.
// An object without a graphic is left alone, and the object is returned so that calls can be
// nested.
GameObject* NoRaycast(GameObject* go) {
  if (auto* g = go->GetComponent<engine::Graphic>()) g->raycastTarget(false);
  return go;
}

GameObject* Label(engine::Transform* parent, const std::string& name, const std::string& text, int size,
                  Vector2 anchor, Vector2 pos, Vector2 box, Color color = Color::white()) {
  // The same anchor is given twice below, which pins the label to one point of its parent with a
  // fixed size.
  GameObject* l = NoRaycast(ui::MakeLabel(parent, name, text, size, color, box));
  ui::Place(l, anchor, anchor, pos, box);
  return l;
}

// One icon per mission entry, all at the same place; the panels show one of them.
std::vector<Handle<GameObject>> Icons(engine::Transform* parent, const std::string& prefix, Vector2 pos,
                                      float size) {
  // The index in the returned list is the mission number. All icons start hidden, so the panel's
  // owner has to show one and hide the one shown before.
  std::vector<Handle<GameObject>> out;
  for (size_t i = 0; i < std::size(kIcons); ++i) {
    GameObject* icon =
        NoRaycast(ui::MakePanel(parent, prefix + std::to_string(i), kIcons[i].color, {size, size}, "circle"));
    ui::Place(icon, {0, 0.5f}, {0, 0.5f}, pos, {size, size});
    // The word scales with the badge: a size of 170 gives a font of 34.
    ui::Stretch(NoRaycast(ui::MakeLabel(icon->transform(), "Text", kIcons[i].word, int(size / 5))));
    icon->SetActive(false);
    out.push_back(icon);
  }
  return out;
}

GameObject* Button(engine::Transform* parent, const std::string& name, const std::string& label, Color color,
                   Vector2 anchor, Vector2 pos, Vector2 size, game::UIManager* ui,
                   void (game::UIManager::*handler)()) {
  // Buttons made here call a method of the UIManager directly, with no click sound or check added
  // at this point.
  GameObject* b = ui::MakeButton(parent, name, label, color, size, 40);
  ui::Place(b, anchor, anchor, pos, size);
  ui::Bind(b, ui, handler);
  return b;
}

// The zone panel and the random offer share a look: an icon, a title, a coin reward.
struct OfferPanel {
  // What a panel's owner needs to fill it in; the caller copies these into the UIManager's fields
  // for the zone or for the random offer.
  GameObject* panel;
  engine::Text* name;
  engine::Text* reward;
  std::vector<Handle<GameObject>> icons;
};
OfferPanel MakeOfferPanel(engine::Transform* hud, const std::string& name, const std::string& heading,
                          Vector2 pos) {
  OfferPanel out;
  // Icon on the left, title and reward in the middle, the buttons in a column on the right.
  out.panel = ui::MakePanel(hud, name, kBox, {1140, 300}, "rounded");
  ui::Place(out.panel, {0.5f, 0}, {0.5f, 0}, pos, {1140, 300});
  engine::Transform* t = out.panel->transform();
  Label(t, "Heading", heading, 34, {0.5f, 1}, {-90, -40}, {560, 50}, kGold);
  out.icons = Icons(t, "Icon", {115, 0}, 170);
  // Name and reward start empty and are filled in when there is a mission to offer.
  out.name = Label(t, "NameText", "", 34, {0.5f, 0.5f}, {-90, 20}, {580, 110})->GetComponent<engine::Text>();
  ui::Place(NoRaycast(ui::MakePanel(t, "Coin", kGold, {50, 50}, "circle")), {0.5f, 0.5f}, {0.5f, 0.5f},
            {-190, -80}, {50, 50});
  out.reward = Label(t, "RewardText", "", 48, {0.5f, 0.5f}, {-70, -80}, {200, 64}, kGold)
                   ->GetComponent<engine::Text>();
  // Hidden from the start; the caller can still add its buttons, since they are only children of
  // the panel.
  out.panel->SetActive(false);
  return out;
}

// Made apart from the list it opens, because the two need different places in the drawing order.
// BuildMissionList adds the click and decides whether it shows.
GameObject* MissionListButton(engine::Transform* hud) {
  GameObject* open =
      ui::MakeButton(hud, "FreeModeMissionsBtn", "MISSIONS", {0.85f, 0.5f, 0.1f, 1}, {240, 90}, 38);
  ui::Place(open, {0, 1}, {0, 1}, {150, -490}, {240, 90});
  return open;
}

// Builds one row per mission and the open and close buttons. Clicks on a row go to the
// freemodemission component on the list, which gets the row's parts in lists indexed by mission
// number.
void BuildMissionList(engine::Transform* hud, game::UIManager* manager, GameObject* open) {
  GameObject* list = ui::MakePanel(hud, "freemodemission", {0, 0, 0, 0.75f});
  ui::Stretch(list);
  auto* script = list->AddComponent<game::freemodemission>();
  GameObject* box = ui::MakePanel(list->transform(), "Box", kBox, {1500, 900}, "rounded");
  Label(box->transform(), "Title", "FREE MODE MISSIONS", 64, {0.5f, 1}, {0, -70}, {1200, 90}, kGold);
  for (size_t i = 0; i < game::kFreeModeMissionCount; ++i) {
    const game::FreeModeMissionRow& m = game::kFreeModeMissions[i];
    std::string n = std::to_string(i);
    GameObject* row =
        ui::MakePanel(box->transform(), "Mission" + n, {1, 1, 1, 0.06f}, {1400, 130}, "rounded");
    // Rows are 140 apart and 130 high, which leaves a gap of 10. Row 0 is centred 190 below the
    // top and row 4 at 750, ending at 815 of the box's 900, so a sixth row would not fit.
    ui::Place(row, {0.5f, 1}, {0.5f, 1}, {0, -190 - 140.0f * float(i)}, {1400, 130});
    NoRaycast(row);
    // The plate is what a done mission greys; the badge on it keeps its colour.
    GameObject* icon =
        NoRaycast(ui::MakePanel(row->transform(), "Icon", Color::white(), {116, 116}, "circle"));
    ui::Place(icon, {0, 0.5f}, {0, 0.5f}, {80, 0}, {116, 116});
    GameObject* badge =
        NoRaycast(ui::MakePanel(icon->transform(), "Badge", kIcons[i].color, {96, 96}, "circle"));
    ui::Place(badge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96});
    ui::Stretch(NoRaycast(ui::MakeLabel(badge->transform(), "Text", kIcons[i].word, 20)));
    GameObject* title = NoRaycast(ui::MakeLabel(row->transform(), "Title", m.title, 38, Color::white(),
                                                {760, 70}, engine::TextAnchor::kMiddleLeft));
    ui::Place(title, {0, 0.5f}, {0, 0.5f}, {160, 0}, {760, 70}, {0, 0.5f});
    Label(row->transform(), "Reward", m.reward, 40, {1, 0.5f}, {-420, 0}, {200, 70}, kGold);
    GameObject* tick =
        NoRaycast(ui::MakeLabel(row->transform(), "Tick", "\u2713", 70, {0.3f, 0.95f, 0.4f, 1}, {90, 90}));
    ui::Place(tick, {1, 0.5f}, {1, 0.5f}, {-300, 0}, {90, 90});
    // The click handlers outlive this loop, so they keep a checked handle to the script and their
    // own copy of the mission number.
    Handle<game::freemodemission> s = script;
    int num = static_cast<int>(i);
    GameObject* start = ui::MakeButton(row->transform(), "Start", "PLAY", kGo, {200, 90}, 38);
    ui::Place(start, {1, 0.5f}, {1, 0.5f}, {-130, 0}, {200, 90});
    ui::OnClick(start, [s, num] {
      if (s) s->StartBtnFunction(num);
    });
    // REPLAY lies exactly over PLAY and starts the same mission number. Neither is hidden here;
    // the script holds both lists.
    GameObject* restart =
        ui::MakeButton(row->transform(), "Restart", "REPLAY", {0.3f, 0.45f, 0.8f, 1}, {200, 90}, 38);
    ui::Place(restart, {1, 0.5f}, {1, 0.5f}, {-130, 0}, {200, 90});
    ui::OnClick(restart, [s, num] {
      if (s) s->StartBtnFunction(num);
    });
    // Each row adds exactly one entry to each of the four lists, which keeps their indexes equal
    // to the mission number.
    script->StartBtns.push_back(start);
    script->RestartBtns.push_back(restart);
    script->Icons.push_back(icon->GetComponent<engine::Image>());
    script->Tick.push_back(tick);
  }
  GameObject* close = ui::MakeButton(box->transform(), "Close", "X", kNo, {100, 100}, 50);
  ui::Place(close, {1, 1}, {1, 1}, {-70, -70}, {100, 100});
  // Handles again, as either object may be gone when a button is pressed.
  Handle<GameObject> panel = list;
  Handle<game::UIManager> ui = manager;
  // The list pauses the offers' clock while it is open.
  ui::OnClick(open, [panel, ui] {
    game::PlayClickSound();
    if (panel) panel->SetActive(true);
    if (ui) ui->isPause = true;
  });
  ui::OnClick(close, [panel, ui] {
    game::PlayClickSound();
    if (panel) panel->SetActive(false);
    if (ui) ui->isPause = false;
  });
  // Hidden only now that the rows and handlers are complete.
  list->SetActive(false);
  // The stored mode is read once, while the HUD is built, so a change of mode after that does not
  // show or hide the button here.
  open->SetActive(engine::PlayerPrefs::GetInt("Mode", 0) == static_cast<int>(game::GameMode::Free));
}

// For each card vehicle this makes a small counter, the large card that flies in and a full-screen
// unlock panel, then gives all three to one CardScript.
void BuildCards(engine::Transform* hud) {
  GameObject* counters = GameObject::Create("CardCounters", hud);
  ui::Place(counters, {0, 1}, {0, 1}, {300, -250}, {260, 110}, {0, 1});
  for (size_t k = 0; k < std::size(kCardLooks); ++k) {
    const CardLook& look = kCardLooks[k];
    const game::CardVehicle& v = game::kCardVehicles[k];
    // The small counter card.
    GameObject* counter = NoRaycast(ui::MakePanel(counters->transform(), std::string(look.name) + "Counter",
                                                  look.color, {74, 96}, "rounded"));
    // Counters are 74 wide with a gap of 10, so their centres are at 37, 121 and 205 and the last
    // ends at 242 of the 260 wide holder.
    ui::Place(counter, {0, 1}, {0, 1}, {37 + 84.0f * float(k), -48}, {74, 96});
    GameObject* counterText = NoRaycast(ui::MakeLabel(counter->transform(), "CollectCounterText", "0", 44));
    ui::Place(counterText, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {74, 60});
    Label(counter->transform(), "Tag", look.tag, 18, {0.5f, 0}, {0, 14}, {74, 24});
    counter->SetActive(false);

    // The card that flies, parked off screen.
    GameObject* card = NoRaycast(ui::MakePanel(hud, look.name, Color::white(), {300, 420}, "rounded"));
    // The card is not deactivated like the counter and the panel; its parked position alone keeps
    // it out of view.
    ui::Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, game::CardScript::kParked, {300, 420});
    GameObject* face = NoRaycast(ui::MakePanel(card->transform(), "Face", look.color, {276, 396}, "rounded"));
    ui::Place(face, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {276, 396});
    Label(face->transform(), "Title", look.title, 44, {0.5f, 1}, {0, -50}, {260, 60});
    GameObject* current =
        Label(face->transform(), "CardCurrentCounterText", "00", 120, {0.5f, 0.5f}, {0, 10}, {260, 150});
    GameObject* remain =
        Label(face->transform(), "CardRemainCounterText", "", 24, {0.5f, 0}, {0, 60}, {270, 50});
    // The script sits on the card and not on the unlock panel, so hiding the panel does not switch
    // the script off.
    auto* script = card->AddComponent<game::CardScript>();
    // The stored count and unlock flag come from the game's own table, so the HUD uses the same
    // keys as the rest of the game.
    script->PrefString = v.countKey;
    script->UnlockPrefString = v.unlockKey;
    script->CardCurrentCounterText = current->GetComponent<engine::Text>();
    script->CardRemainCounterText = remain->GetComponent<engine::Text>();
    script->CollectCounterCard = counter->GetComponent<engine::RectTransform>();
    script->CollectCounterText = counterText->GetComponent<engine::Text>();

    // The unlock panel: five empty slots, five cards dropping in, the vehicle's own card.
    GameObject* panel =
        ui::MakePanel(hud, std::string(look.name) + "UnlockPanel", {0.03f, 0.04f, 0.08f, 0.92f});
    ui::Stretch(panel);
    Label(panel->transform(), "Title", std::string("COLLECT ALL CARDS: ") + look.title, 60, {0.5f, 1},
          {0, -200}, {1400, 90}, kGold);
    for (int i = 0; i < game::CardScript::kCardsToUnlock; ++i) {
      // Slots are 200 wide and 260 apart. Five of them stand at -520, -260, 0, 260 and 520,
      // centred on the screen; another number of cards would need a new starting x.
      float x = -520 + 260.0f * float(i);
      GameObject* empty = NoRaycast(ui::MakePanel(panel->transform(), "emptyCard" + std::to_string(i),
                                                  {1, 1, 1, 0.15f}, {200, 280}, "rounded"));
      ui::Place(empty, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 20}, {200, 280});
      GameObject* filled =
          NoRaycast(ui::MakePanel(empty->transform(), "FilledCard", look.color, {184, 264}, "rounded"));
      ui::Place(filled, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {184, 264});
      // Numbers the cards 01 to 05. The zero is fixed text, so a tenth card would read 010.
      ui::Stretch(NoRaycast(ui::MakeLabel(filled->transform(), "Text", "0" + std::to_string(i + 1), 70)));
      // The filled card is a child of its slot, so it is seen only when both are active. They are
      // hidden separately so that the empty slot can appear first.
      empty->SetActive(false);
      filled->SetActive(false);
      script->emptyCard.push_back(empty);
      script->FilledCard.push_back(filled);
    }
    GameObject* final =
        NoRaycast(ui::MakePanel(panel->transform(), "FinalCard", kGold, {320, 440}, "rounded"));
    ui::Place(final, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {320, 440});
    Label(final->transform(), "Text", look.title, 56, {0.5f, 0.5f}, {0, 0}, {300, 120},
          {0.1f, 0.1f, 0.1f, 1});
    final->SetActive(false);
    // Lies over the middle of the row of slots and is hidden until the set is complete.
    script->FinalCard = final;
    GameObject* unlocked = Label(panel->transform(), "UnlockedText", std::string(look.title) + " UNLOCKED!",
                                 72, {0.5f, 0}, {0, 300}, {1400, 100}, {0.4f, 1, 0.5f, 1});
    GameObject* watch = ui::MakeButton(panel->transform(), "WatchVideo", "WATCH VIDEO", kGo, {420, 120}, 44);
    ui::Place(watch, {0.5f, 0}, {0.5f, 0}, {-260, 150}, {420, 120});
    ui::Bind(watch, script, &game::CardScript::WatchVideoUnlockPanel);
    GameObject* no = ui::MakeButton(panel->transform(), "NoThanks", "NO THANKS", kNo, {420, 120}, 44);
    ui::Place(no, {0.5f, 0}, {0.5f, 0}, {260, 150}, {420, 120});
    ui::Bind(no, script, &game::CardScript::NoThanksUnlockPanel);
    // The order is the index in extraObject: the unlocked text is 0, the video button 1 and the
    // refusal 2.
    for (GameObject* extra : {unlocked, watch, no}) {
      extra->SetActive(false);
      script->extraObject.push_back(extra);
    }
    // The slots, the final card and the extras were each hidden as well, so activating the panel
    // shows only its title and dark background until the script brings in the rest.
    panel->SetActive(false);
    script->TruckUnlockPanel = panel;
  }
}

// The reward's coins scatter wide and drift down off the screen, with their sound, and sparks.
void BuildRewardEffect(engine::Transform* hud, game::UIManager* manager) {
  auto* burst = detail::MakeCoins(hud, "CoinsAnimFreeModeReward", {0, -60}, 14, 64)
                    ->AddComponent<game::CoinAnimFreeModeReward>();
  // The sound has an object of its own, inactive, so that the coin animation can switch it on at
  // the moment it wants.
  GameObject* sound = GameObject::Create("RewardCoinsSound", hud);
  sound->AddComponent<engine::AudioSource>()->clip("CoinsCount");
  sound->SetActive(false);
  burst->AudioS = sound;
  // The longest drift is 3 s after a 0.2 s scatter; hidden after it so the next reward replays.
  burst->gameObject()->AddComponent<game::AutoHide>()->seconds = 3.3f;
  // The manager holds the object rather than the component, since activating the object is what
  // starts a replay.
  manager->CoinsAnimFreeModeReward = burst->gameObject();
  GameObject* sparks = GameObject::Create("FreeModeRewardPartical", hud);
  ui::Stretch(sparks);
  for (int i = 0; i < 12; ++i) {
    // Spreads the sparks in three rows: x runs from -800 to 795 in steps of 145, and y repeats
    // -300, 0, 300. Spark 4 is at x = -220, y = 0.
    float x = -800 + 145.0f * float(i), y = (i % 3 - 1) * 300.0f;
    ui::Place(NoRaycast(ui::MakePanel(sparks->transform(), "Spark" + std::to_string(i),
                                      {1, 0.95f, 0.5f, 0.9f}, {26, 26}, "circle")),
              {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {26, 26});
  }
  // Gone after 2.5 s, before the coins at 3.3 s.
  sparks->AddComponent<game::AutoHide>()->seconds = 2.5f;
  sparks->SetActive(false);
  manager->FreeModeRewardPartical = sparks;
}

}  // namespace

void BuildFreeModeHud(engine::Transform* hud, game::UIManager* manager) {
  // Both offers use the same spot at the bottom centre, so they would cover each other if shown
  // together.
  OfferPanel zone = MakeOfferPanel(hud, "FreeModeMissionPanelNew", "MISSION HERE", {0, 380});
  Button(zone.panel->transform(), "StartBtn", "START", kGo, {1, 0.5f}, {-150, 0}, {240, 110}, manager,
         &game::UIManager::FreeModeMissionStart);
  manager->FreeModeMissionPanelNew = zone.panel;
  manager->FreeModeMissionPanelNameText = zone.name;
  manager->FreeModeMissionPanelRewardText = zone.reward;
  // The icon list keeps the mission order, so the manager can pick an icon by mission number.
  manager->FreeModeMissionPanelIcon = zone.icons;

  OfferPanel offer = MakeOfferPanel(hud, "FreeModeRandomMissionPanel", "NEW MISSION OFFER", {0, 380});
  Button(offer.panel->transform(), "Accept", "ACCEPT", kGo, {1, 0.5f}, {-150, -60}, {240, 100}, manager,
         &game::UIManager::FreeModeRandomMissionAccept);
  // Buttons are 100 high at -60 and 60, so DECLINE is above ACCEPT with a gap of 20.
  Button(offer.panel->transform(), "Decline", "DECLINE", kNo, {1, 0.5f}, {-150, 60}, {240, 100}, manager,
         &game::UIManager::FreeModeRandomMissionDecline);
  manager->FreeModeRandomMissionPanel = offer.panel;
  manager->FreeModeRandomMissionPanelNameText = offer.name;
  manager->FreeModeRandomMissionPanelRewardText = offer.reward;
  manager->FreeModeRandomMissionPanelIcon = offer.icons;

  // The list's button goes under the cards' unlock panels, the list over the counters.
  GameObject* listButton = MissionListButton(hud);
  BuildCards(hud);
  BuildRewardEffect(hud, manager);
  BuildMissionList(hud, manager, listButton);
}

// Gives the mission list its loading panel. It has to run after BuildFreeModeHud, because without
// the list it quietly does nothing.
void BindFreeModeLoading(engine::Transform* hud, GameObject* loading) {
  if (engine::Transform* list = hud->Find("freemodemission"))
    if (auto* script = list->gameObject()->GetComponent<game::freemodemission>())
      script->loadingSimp = loading;
}

// Gives the player the cards that BuildCards made, so it must come after it. The player and the
// HUD must both exist, as neither is checked.
void BindHudCards(game::PlayerScript* player, GameObject* hud) {
  engine::Transform* t = hud->transform();
  auto card = [t](const char* name) -> game::CardScript* {
    engine::Transform* c = t->Find(name);
    // A card that is not found leaves its field null instead of stopping the others from being
    // bound.
    return c ? c->gameObject()->GetComponent<game::CardScript>() : nullptr;
  };
  player->Truck9CanvasCard = card("Truck9Card");
  player->Truck10CanvasCard = card("Truck10Card");
  player->Tanker5CanvasCard = card("Tanker5Card");
}

}  // namespace scenes
