// The menu scenes the game moves between, by their exact names (the gameplay scenes have
// files of their own). Each brings its own sound manager and loading panel; the screens of
// each scene are built by the subsystems that own them.
#include <string>

#include "engine/scene.h"
#include "game/state/SoundManager.h"
#include "scenes/loading_panels.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {
using engine::GameObject;

struct SceneInfo {
  const char* name;
  bool menu;      // menu scenes play the menu music
  bool settings;  // the scene has a settings button
  bool gameplay;
  engine::Color backdrop;
};

constexpr SceneInfo kScenes[] = {
    {"Vehicle Selection", true, true, false, {0.1f, 0.14f, 0.22f, 1}},
    {"ModeSelection", true, true, false, {0.12f, 0.1f, 0.2f, 1}},
    {"LevelSelection", true, true, false, {0.1f, 0.18f, 0.16f, 1}},
    {"LevelSelectionParking", true, true, false, {0.16f, 0.14f, 0.1f, 1}},
    {"Game Over", true, false, false, {0.14f, 0.1f, 0.12f, 1}},
};

void Build(const SceneInfo& info) {
  GameObject* canvas = ui::MakeCanvas("Canvas");
  GameObject* backdrop = ui::MakePanel(canvas->transform(), "Backdrop", info.backdrop);
  ui::Stretch(backdrop);
  backdrop->GetComponent<engine::Image>()->raycastTarget(false);
  ui::Place(ui::MakeLabel(canvas->transform(), "SceneTitle", info.name, 72), {0.5f, 1}, {0.5f, 1}, {0, -80},
            {1200, 100});
  if (info.settings) MakeSettingsPanel(canvas->transform(), info.gameplay);
  MakeLoadingPanel(canvas->transform());
  GameObject::Create("SoundManager")->AddComponent<game::SoundManager>()->isMainMenu = info.menu;
}

struct RegisterScenes {
  RegisterScenes() {
    for (const SceneInfo& info : kScenes) engine::SceneManager::Register(info.name, [&info] { Build(info); });
  }
} kRegisterScenes;
}  // namespace

}  // namespace scenes
