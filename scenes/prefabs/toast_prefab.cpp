// The toast template: a stretched holder, the dark rounded panel as its first child, and
// the label inside the panel's first child.
#include "engine/object.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {
struct RegisterToast {
  RegisterToast() {
    engine::RegisterPrefab("ToastMessagePrefab", [] {
      engine::GameObject* root = engine::GameObject::Create("ToastMessage");
      ui::Stretch(root);
      engine::GameObject* panel =
          ui::MakePanel(root->transform(), "Panel", {0.08f, 0.08f, 0.1f, 0.85f}, {820, 110}, "rounded");
      panel->GetComponent<engine::Image>()->raycastTarget(false);
      engine::GameObject* holder = engine::GameObject::Create("Content", panel->transform());
      ui::Stretch(holder);
      ui::Stretch(ui::MakeLabel(holder->transform(), "Text", "", 44));
      return root;
    });
  }
} kRegisterToast;
}  // namespace

}  // namespace scenes
