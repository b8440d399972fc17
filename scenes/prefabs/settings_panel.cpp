// The settings panel every scene with a settings button includes: sound on/off, the three
// control schemes with their arrows, the keyboard's keys, and Save. The gameplay variant
// adds two tabs.
#include <iterator>
#include <string>

#include "game/state/KeyBindingsPage.h"
#include "game/state/SoundManager.h"
#include "game/state/settingScript.h"
#include "scenes/animations.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"

namespace scenes {

using engine::GameObject;

namespace {

using ui::Bind;
using ui::OnClick;
// Makes one control scheme's button and writes its highlight into the caller's handle, which lets
// the settings component's field be filled in the same call that yields the button to wire.
GameObject* SchemeButton(engine::Transform* parent, const char* name, const char* label, float x,
                         engine::Handle<GameObject>& hover) {
  GameObject* b = ui::MakeButton(parent, name, label, {0.2f, 0.25f, 0.33f, 1}, {300, 200}, 36);
  ui::Place(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -120}, {300, 200});
  GameObject* h = ui::MakePanel(b->transform(), "Hover", {1, 0.78f, 0.15f, 0.45f}, {300, 200}, "rounded");
  ui::Stretch(h);
  // The highlight lies over the entire button, so it must let touches through to it.
  h->GetComponent<engine::Image>()->raycastTarget(false);
  h->SetActive(false);
  hover = h;
  return b;
}
// Pairs an input action with the wording shown to the player, which is separate from the name the
// input system uses for it.
struct ActionLabel {
  engine::InputAction action;
  const char* label;
};
// The order here is the order on the page: the first seven entries fill the left column and the
// next seven the right.
constexpr ActionLabel kActionLabels[] = {
    {engine::InputAction::kThrottle, "Throttle"},
    {engine::InputAction::kReverse, "Brake/reverse"},
    {engine::InputAction::kBrake, "Brake"},
    {engine::InputAction::kSteerLeft, "Steer left"},
    {engine::InputAction::kSteerRight, "Steer right"},
    {engine::InputAction::kHorn, "Horn"},
    {engine::InputAction::kEngine, "Engine"},
    {engine::InputAction::kPause, "Pause"},
    {engine::InputAction::kBack, "Back"},
    {engine::InputAction::kMenuUp, "Menu up"},
    {engine::InputAction::kMenuDown, "Menu down"},
    {engine::InputAction::kMenuLeft, "Menu left"},
    {engine::InputAction::kMenuRight, "Menu right"},
    {engine::InputAction::kMenuPress, "Menu press"},
};

// The keyboard page over the whole box: two columns of actions, each with its two keys.
GameObject* MakeKeysPage(engine::Transform* box) {
  // Made to the size of the box and stretched over it, so the page hides the settings beneath
  // while it is open.
  GameObject* page = ui::MakePanel(box, "KeysPage", {0.12f, 0.14f, 0.19f, 1}, {1300, 820}, "rounded");
  ui::Stretch(page);
  ui::Place(ui::MakeLabel(page->transform(), "Title", "Keyboard", 64), {0.5f, 1}, {0.5f, 1}, {0, -70},
            {800, 100});
  auto* keys = page->AddComponent<game::KeyBindingsPage>();
  engine::Handle<game::KeyBindingsPage> k = keys;
  // Two columns of seven hold exactly the 14 actions above. Entry 9 lands in the right column at
  // row 9 % 7 = 2, height 250 - 152 = 98. A fifteenth entry would fall on row 0 of the right
  // column again, on top of entry 7, so a longer table needs more rows per column.
  constexpr size_t kRowsPerColumn = 7;
  for (size_t i = 0; i < std::size(kActionLabels); ++i) {
    const ActionLabel& a = kActionLabels[i];
    float x = i < kRowsPerColumn ? -320.0f : 320.0f;
    float y = 250.0f - 76.0f * static_cast<float>(i % kRowsPerColumn);
    // The row object carries the input system's own name for the action, while the visible label
    // comes from the table.
    GameObject* row = GameObject::Create(engine::Input::ActionName(a.action), page->transform());
    ui::Place(row, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {600, 72});
    ui::Place(ui::MakeLabel(row->transform(), "Label", a.label, 34, engine::Color::white(), {250, 68},
                            engine::TextAnchor::kMiddleLeft),
              {0.5f, 0.5f}, {0.5f, 0.5f}, {-175, 0}, {250, 68});
    game::KeyBindingsPage::Row r{a.action, {}};
    // One button per key slot, named from 1 but passed to Listen from 0. The first is centred at
    // 45 and the second at 230, which leaves 10 between buttons 175 wide.
    for (size_t slot = 0; slot < engine::Input::kMaxKeysPerAction; ++slot) {
      std::string name = "Key" + std::to_string(slot + 1);
      GameObject* b = ui::MakeButton(row->transform(), name, "-", {0.2f, 0.25f, 0.33f, 1}, {175, 62}, 28);
      ui::Place(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {45.0f + 185.0f * static_cast<float>(slot), 0}, {175, 62});
      engine::InputAction action = a.action;
      OnClick(b, [k, action, slot] {
        if (k) k->Listen(action, slot);
      });
      // The page component gets the button's text so that it can replace the "-" with a key's
      // name. This relies on MakeButton giving its label the name "Text".
      r.keys[slot] = b->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
    }
    // Stored only now because push_back copies the row, and a copy taken before the loop would
    // have no texts in it.
    keys->rows.push_back(r);
  }
  GameObject* defaults = ui::MakeButton(page->transform(), "Defaults", "Defaults", {0.5f, 0.25f, 0.2f, 1});
  ui::Place(defaults, {0.5f, 0}, {0.5f, 0}, {-220, 90}, {360, 110});
  OnClick(defaults, [k] {
    if (k) k->Defaults();
  });
  engine::Handle<GameObject> p = page;
  GameObject* done = ui::MakeButton(page->transform(), "Done", "Done", {0.2f, 0.6f, 0.3f, 1});
  ui::Place(done, {0.5f, 0}, {0.5f, 0}, {220, 90}, {360, 110});
  // Done just closes the page; it makes no call to the component, so nothing is stored or undone
  // at this point.
  OnClick(done, [p] {
    game::PlayClickSound();
    if (p) p->SetActive(false);
  });
  page->SetActive(false);
  return page;
}

}  // namespace

// Builds the panel around one settings component on the box, to which the controls report through
// a handle. The page with the sound and scheme controls is a separate object, so that the gameplay
// variant can swap it for another, while Save and Close belong to the box and stay in reach on
// both tabs.
GameObject* MakeSettingsPanel(engine::Transform* canvas, bool gameplay) {
  GameObject* panel = ui::MakePanel(canvas, "SettingsPanel", {0, 0, 0, 0.7f});
  ui::Stretch(panel);
  GameObject* box =
      ui::MakePanel(panel->transform(), "Box", {0.12f, 0.14f, 0.19f, 1}, {1300, 820}, "rounded");
  SlideIn(box, {0, -900}, 0.4f);
  ui::Place(ui::MakeLabel(box->transform(), "Title", "Settings", 70), {0.5f, 1}, {0.5f, 1}, {0, -70},
            {800, 100});
  auto* settings = box->AddComponent<game::settingScript>();
  settings->isGamePlay = gameplay;
  engine::Handle<game::settingScript> s = settings;

  // The settings tab (the whole box outside gameplay).
  GameObject* page = GameObject::Create("SettingPage", box->transform());
  ui::Stretch(page);
  ui::Place(ui::MakeLabel(page->transform(), "SoundLabel", "Sound", 48), {0.5f, 0.5f}, {0.5f, 0.5f},
            {-420, 160}, {300, 80});
  GameObject* on = ui::MakeButton(page->transform(), "SoundOn", "On", {0.2f, 0.6f, 0.3f, 1}, {220, 100});
  ui::Place(on, {0.5f, 0.5f}, {0.5f, 0.5f}, {-120, 160}, {220, 100});
  OnClick(on, [s] {
    game::PlayClickSound();
    if (s) s->SoundON();
  });
  GameObject* off = ui::MakeButton(page->transform(), "SoundOff", "Off", {0.6f, 0.2f, 0.2f, 1}, {220, 100});
  ui::Place(off, {0.5f, 0.5f}, {0.5f, 0.5f}, {140, 160}, {220, 100});
  // The click sound is requested before SoundOFF is called; the other way round it would come
  // after the sound had been switched off.
  OnClick(off, [s] {
    game::PlayClickSound();
    if (s) s->SoundOFF();
  });
  // A red cross beside the two sound buttons, hidden at first and handed to the component, which
  // decides when it shows.
  GameObject* mute =
      ui::MakePanel(page->transform(), "SoundOffHover", {0.9f, 0.15f, 0.15f, 1}, {90, 90}, "cross");
  ui::Place(mute, {0.5f, 0.5f}, {0.5f, 0.5f}, {360, 160}, {90, 90});
  mute->GetComponent<engine::Image>()->raycastTarget(false);
  mute->SetActive(false);
  settings->SoundOffHover = mute;

  // SchemeButton fills the component's highlight field before OnClick attaches the handler. The
  // three buttons are centred 340 apart and 300 wide, so the row spans -490 to 490 and leaves room
  // for the arrows, whose inner edges are at 515.
  OnClick(SchemeButton(page->transform(), "SteeringControl", "Wheel", -340, settings->steeringControlHover),
          [s] {
            if (s) s->SteeringButtonFunc();
          });
  OnClick(SchemeButton(page->transform(), "ButtonControl", "Buttons", 0, settings->buttonControlHover), [s] {
    if (s) s->BtnButtonFunc();
  });
  OnClick(SchemeButton(page->transform(), "TiltControl", "Tilt", 340, settings->tiltControlHover), [s] {
    if (s) s->TiltButtonFunc();
  });
  GameObject* left = ui::MakeButton(page->transform(), "Left", "<", {0.25f, 0.3f, 0.4f, 1}, {110, 110}, 60);
  ui::Place(left, {0.5f, 0.5f}, {0.5f, 0.5f}, {-570, -120}, {110, 110});
  // Both arrows call the same method, and the string is all that tells it the direction.
  OnClick(left, [s] {
    if (s) s->ControllsLeftRightBtn("Left");
  });
  GameObject* right = ui::MakeButton(page->transform(), "Right", ">", {0.25f, 0.3f, 0.4f, 1}, {110, 110}, 60);
  ui::Place(right, {0.5f, 0.5f}, {0.5f, 0.5f}, {570, -120}, {110, 110});
  OnClick(right, [s] {
    if (s) s->ControllsLeftRightBtn("Right");
  });
  // The component gets the buttons themselves, not just their clicks, so it can change their
  // state.
  settings->LeftBtn = left->GetComponent<engine::Button>();
  settings->RightBtn = right->GetComponent<engine::Button>();

  GameObject* keysButton =
      ui::MakeButton(page->transform(), "Keys", "Keyboard", {0.2f, 0.25f, 0.33f, 1}, {300, 110}, 40);
  // Its handler is attached at the end of the function, because the page it opens doesn't exist
  // yet.
  ui::Place(keysButton, {0, 0}, {0, 0}, {220, 90}, {300, 110});

  engine::Handle<GameObject> p = panel;
  GameObject* save = ui::MakeButton(box->transform(), "Save", "Save", {0.2f, 0.6f, 0.3f, 1});
  ui::Place(save, {0.5f, 0}, {0.5f, 0}, {0, 90}, {360, 110});
  // Saves first and hides second, with each handle tested on its own, so the panel still closes if
  // the component is gone.
  OnClick(save, [s, p] {
    if (s) s->saveButtonClicked();
    if (p) p->SetActive(false);
  });
  GameObject* close = ui::MakeButton(box->transform(), "Close", "X", {0.6f, 0.2f, 0.2f, 1}, {100, 100}, 54);
  ui::Place(close, {1, 1}, {1, 1}, {-70, -70}, {100, 100});
  // Closes without calling saveButtonClicked, which is the difference from Save.
  OnClick(close, [p] {
    game::PlayClickSound();
    if (p) p->SetActive(false);
  });

  // Adds a second page and the buttons to switch between the two. Outside gameplay none of this
  // exists, and the settings page simply stays active.
  if (gameplay) {
    // Two tabs: general (the pause menu's own page, empty here) and settings.
    GameObject* general = GameObject::Create("GeneralPage", box->transform());
    ui::Stretch(general);
    ui::Place(ui::MakeLabel(general->transform(), "Hint", "Game paused", 48), {0.5f, 0.5f}, {0.5f, 0.5f},
              {0, 40}, {800, 80});
    auto* tabs = box->AddComponent<game::settingGamePlay>();
    engine::Handle<game::settingGamePlay> t = tabs;
    GameObject* generalTab =
        ui::MakeButton(box->transform(), "GeneralTab", "General", {0.2f, 0.25f, 0.33f, 1});
    ui::Place(generalTab, {0, 1}, {0, 1}, {220, -70}, {300, 90});
    OnClick(generalTab, [t] {
      if (t) t->generalButton_Clicked();
    });
    GameObject* settingTab =
        ui::MakeButton(box->transform(), "SettingTab", "Settings", {0.2f, 0.25f, 0.33f, 1});
    ui::Place(settingTab, {0, 1}, {0, 1}, {540, -70}, {300, 90});
    OnClick(settingTab, [t] {
      if (t) t->settingButton_Clicked();
    });
    // The tab component receives the labels' texts, looked up by the child name "Text", rather
    // than the buttons.
    tabs->general_Button = generalTab->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
    tabs->setting_Button = settingTab->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>();
    tabs->generalPanel = general;
    tabs->settingPanel = page;
    // With the settings page hidden and the general one left active, the panel first opens on
    // General.
    page->SetActive(false);
  }
  // Last, so it covers the tabs as well.
  engine::Handle<GameObject> keysPage = MakeKeysPage(box->transform());
  // The keyboard page belongs to the box and not to the settings page, so opening it leaves the
  // state of the tabs beneath untouched.
  OnClick(keysButton, [keysPage] {
    game::PlayClickSound();
    if (keysPage) keysPage->SetActive(true);
  });
  // Hidden once everything is in place; the scene's settings button is expected to lead to its
  // being shown.
  panel->SetActive(false);
  return panel;
}

}  // namespace scenes
