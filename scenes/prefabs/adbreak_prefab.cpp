// The free-mode ad-break panel, which the gameplay scene includes: its own canvas above the
// scene's (below the overlay), the handler that counts free-roam time, and the panel with
// its countdown and draining ring. It leaves with its scene.
#include "engine/object.h"
#include "game/ads/AdBreakPanelHandler.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"

namespace scenes {

engine::GameObject* MakeAdBreakPanel() {
  using engine::GameObject;
  GameObject* root = ui::MakeCanvas("AdBreakCanvas", kAdBreakCanvasOrder);
  auto* handler = root->AddComponent<game::AdBreakPanelHandler>();

  GameObject* panel = ui::MakePanel(root->transform(), "AdBreakPanel", {0, 0, 0, 0.75f});
  ui::Stretch(panel);
  GameObject* box = ui::MakePanel(panel->transform(), "Box", {0.13f, 0.15f, 0.2f, 1}, {760, 520}, "rounded");
  ui::Place(ui::MakeLabel(box->transform(), "Title", "Ad Break", 64), {0.5f, 1}, {0.5f, 1}, {0, -70},
            {700, 90});
  GameObject* ring = ui::MakePanel(box->transform(), "Filler", {1, 0.78f, 0.15f, 1}, {240, 240}, "circle");
  ui::Place(ring, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {240, 240});
  auto* fill = ring->GetComponent<engine::Image>();
  fill->type(engine::Image::Type::kFilled);
  fill->fillMethod(engine::Image::FillMethod::kRadial360);
  GameObject* number =
      ui::MakeLabel(ring->transform(), "TimerCountNumber", "", 110, engine::Color::black(), {240, 240});
  auto* counter = panel->AddComponent<game::AdBreakHandler>();
  counter->FillerImage = fill;
  counter->TimerCountNumber = number->GetComponent<engine::Text>();
  panel->SetActive(false);
  handler->AdBreakPanel = panel;
  return root;
}

namespace {
struct RegisterAdBreak {
  RegisterAdBreak() { engine::RegisterPrefab("AdBreakPanel", MakeAdBreakPanel); }
} kRegisterAdBreak;
}  // namespace

}  // namespace scenes
