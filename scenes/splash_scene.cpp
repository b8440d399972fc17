// The first scene: the splash screen with its two artworks, and every object that lives
// for the whole run (each later subsystem adds its long-lived objects to
// BuildLongLivedObjects).
#include "engine/scene.h"
#include "game/state/RamadanSpecial.h"
#include "game/state/SoundManager.h"
#include "game/state/Splash.h"
#include "scenes/long_lived_objects.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {
using engine::GameObject;

// A generated artwork: a full-screen backdrop with the game's name and a line of text.
GameObject* MakeArtwork(engine::Transform* canvas, const char* name, engine::Color backdrop,
                        engine::Color accent, const char* line) {
  GameObject* art = ui::MakePanel(canvas, name, backdrop);
  ui::Stretch(art);
  ui::Place(ui::MakeLabel(art->transform(), "Title", "FUEL RUN", 160, accent, {1400, 220}), {0.5f, 0.5f},
            {0.5f, 0.5f}, {0, 80}, {1400, 220});
  ui::Place(ui::MakeLabel(art->transform(), "Line", line, 56, engine::Color::white(), {1400, 90}),
            {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -90}, {1400, 90});
  GameObject* truck = ui::MakePanel(art->transform(), "Truck", accent, {360, 120}, "rounded");
  ui::Place(truck, {0.5f, 0}, {0.5f, 0}, {0, 160}, {360, 120});
  art->SetActive(false);
  return art;
}

void BuildSplash() {
  BuildLongLivedObjects();
  GameObject* canvas = ui::MakeCanvas("Canvas");
  ui::Stretch(ui::MakePanel(canvas->transform(), "Backdrop", {0.05f, 0.06f, 0.09f, 1}))
      ->gameObject()
      ->GetComponent<engine::Image>()
      ->raycastTarget(false);
  GameObject* simple = MakeArtwork(canvas->transform(), "SimpleSplash", {0.08f, 0.2f, 0.38f, 1},
                                   {1, 0.78f, 0.15f, 1}, "Deliver the fuel. Beat the clock.");
  GameObject* special = MakeArtwork(canvas->transform(), "RamadanSplash", {0.05f, 0.24f, 0.2f, 1},
                                    {0.95f, 0.82f, 0.4f, 1}, "Ramadan Kareem");
  GameObject* splash = GameObject::Create("Splash");
  splash->AddComponent<game::Splash>();
  auto* chooser = splash->AddComponent<game::RamadanSpecial>();
  chooser->SimpleSplash = simple;
  chooser->RamadanSplash = special;
  GameObject::Create("SoundManager")->AddComponent<game::SoundManager>()->isMainMenu = true;
}

const engine::SceneRegistration kSplash("Splash", BuildSplash);
}  // namespace

}  // namespace scenes
