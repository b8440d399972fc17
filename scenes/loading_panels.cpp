/*
 * Builds two loading screens out of plain UI pieces and wires each to the component that drives
 * it. The simple one puts its loader on the panel itself, while the tips one keeps its manager on
 * a holder around a separate window. Both are hidden only after their parts have been connected,
 * and showing them is left to the caller or the component.
 */
#include "scenes/loading_panels.h"

#include "game/state/LoadingManager.h"
#include "game/state/LoadingSimple.h"
#include "game/ui/BubbleFast.h"
#include "scenes/ui_kit.h"

namespace scenes {

using engine::GameObject;

// The returned panel is itself the object to switch on, and it carries the LoadingSimple
// component.
GameObject* MakeLoadingPanel(engine::Transform* canvas) {
  GameObject* panel = ui::MakePanel(canvas, "LoadingPanel", {0.06f, 0.08f, 0.12f, 1});
  ui::Stretch(panel);
  ui::Place(ui::MakeLabel(panel->transform(), "Title", "FUEL RUN", 120, {1, 0.78f, 0.15f, 1}, {1200, 160}),
            {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 260}, {1200, 160});
  auto* loader = panel->AddComponent<game::LoadingSimple>();
  // A row of truck silhouettes that appear one by one.
  for (int i = 0; i < 5; ++i) {
    // The colour shifts along the row: red climbs from 0.2 to 0.8 while blue falls from 0.9 to
    // 0.42.
    GameObject* image = ui::MakePanel(panel->transform(), "LoadingImage" + std::to_string(i),
                                      {0.2f + 0.15f * i, 0.55f, 0.9f - 0.12f * i, 1}, {160, 90}, "rounded");
    // Steps of 200 from -400 to 400 centre the five images.
    ui::Place(image, {0.5f, 0.5f}, {0.5f, 0.5f}, {-400.0f + 200.0f * i, 40}, {160, 90});
    // The order of this list is the order from left to right on the screen.
    loader->loadingImages.emplace_back(image);
  }
  GameObject* back =
      ui::MakePanel(panel->transform(), "BarBack", {0.2f, 0.22f, 0.26f, 1}, {1200, 40}, "rounded");
  ui::Place(back, {0.5f, 0}, {0.5f, 0}, {0, 160}, {1200, 40});
  GameObject* bar = ui::MakePanel(back->transform(), "Bar", {0.3f, 0.85f, 0.35f, 1}, {1200, 40}, "rounded");
  ui::Stretch(bar);
  auto* fill = bar->GetComponent<engine::Image>();
  // The fill amount only affects an image of the filled type, so the type is set along with it.
  // The bar starts at 0, empty.
  fill->type(engine::Image::Type::kFilled);
  fill->fillMethod(engine::Image::FillMethod::kHorizontal);
  fill->fillAmount(0);
  loader->loadingBar = fill;
  ui::Place(ui::MakeLabel(panel->transform(), "Loading", "Loading...", 44), {0.5f, 0}, {0.5f, 0}, {0, 230},
            {600, 60});
  panel->SetActive(false);
  return panel;
}

// Only the window inside is switched off. The returned holder stays on, so the LoadingManager sits
// on an active object while its window is hidden.
GameObject* MakeTipsLoader(engine::Transform* canvas) {
  GameObject* holder = GameObject::Create("TipsLoader", canvas);
  ui::Stretch(holder);
  auto* manager = holder->AddComponent<game::LoadingManager>();
  GameObject* window = ui::MakePanel(holder->transform(), "LoadingWindow", {0.06f, 0.08f, 0.12f, 1});
  ui::Stretch(window);
  GameObject* tip =
      ui::MakeLabel(window->transform(), "TipText", "", 46, {0.9f, 0.92f, 0.95f, 1}, {1400, 160});
  ui::Place(tip, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {1400, 160});
  manager->TipText = tip->GetComponent<engine::Text>();
  manager->TipStrings = {
      "Brake early before sharp turns: a full tanker pushes.",
      "Collect coin boxes on the road to buy new trucks.", "Watch the countdown: timer pickups add seconds.",
      "Traffic stops for obstacles, and so should you.", "Tilt steering can be chosen in the settings."};

  GameObject* slider = GameObject::Create("LoadingBar", window->transform());
  ui::Place(slider, {0.5f, 0}, {0.5f, 0}, {0, 200}, {1200, 40});
  GameObject* back = ui::MakePanel(slider->transform(), "Background", {0.2f, 0.22f, 0.26f, 1}, {1200, 40});
  ui::Stretch(back);
  GameObject* fill = ui::MakePanel(slider->transform(), "Fill", {0.3f, 0.85f, 0.35f, 1}, {1200, 40});
  ui::Stretch(fill);
  auto* bar = slider->AddComponent<engine::Slider>();
  bar->fillRect(fill->GetComponent<engine::RectTransform>());
  // The slider only displays progress, so the player must not be able to drag it.
  bar->interactable(false);
  manager->loadingBar = bar;

  GameObject* outer = GameObject::Create("LoadButton", window->transform());
  ui::Place(outer, {0.5f, 0}, {0.5f, 0}, {0, 340}, {420, 130});
  auto* outerButton = outer->AddComponent<engine::Button>();
  // There are two nested buttons, and both start locked. The manager is given the outer one, but
  // the click that switches the scene is listened for on the inner one, so both matter when
  // unlocking.
  outerButton->interactable(false);
  GameObject* inner = ui::MakeButton(outer->transform(), "Continue", "Continue");
  auto* innerButton = inner->GetComponent<engine::Button>();
  innerButton->interactable(false);
  auto* pulse = inner->AddComponent<game::BubbleFast>();
  // The pulse starts off, in step with the locked button.
  pulse->enabled(false);
  engine::Handle<game::LoadingManager> m = manager;
  // The handle is tested first, so a click after the manager is destroyed does nothing.
  innerButton->onClick.AddListener([m] {
    if (m) m->SwitchScene();
  });
  manager->LoadButton = outerButton;
  manager->LoadingWindow = window;
  window->SetActive(false);
  return holder;
}

}  // namespace scenes
