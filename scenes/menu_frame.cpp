/*
 * Builds the shell that a menu scene fills with its own content, and the highlight frames laid
 * over single elements. MakeMenuFrame adds the backdrop, header, content area and hidden panels to
 * one canvas in drawing order, then returns pointers to the parts. The back and settings buttons
 * come back without handlers, so the scene's builder has to wire them to its own screen component.
 */
#include "scenes/menu_frame.h"

#include "game/state/SoundManager.h"
#include "scenes/loading_panels.h"
#include "scenes/prefabs/prefabs.h"
#include "scenes/ui_kit.h"

namespace scenes {

using engine::GameObject;

MenuFrame MakeMenuFrame(const std::string& title, engine::Color backdrop, bool bannerStrip) {
  MenuFrame f;
  f.canvas = ui::MakeCanvas("Canvas");
  engine::Transform* root = f.canvas->transform();
  GameObject* back = ui::MakePanel(root, "Backdrop", backdrop);
  ui::Stretch(back);
  back->GetComponent<engine::Image>()->raycastTarget(false);
  // A lighter band behind the header, so the title and buttons read as one bar.
  GameObject* band = ui::MakePanel(root, "HeaderBand", {0, 0, 0, 0.25f});
  ui::Place(band, {0, 1}, {1, 1}, {0, -80}, {0, 160});
  band->GetComponent<engine::Image>()->raycastTarget(false);
  ui::Place(ui::MakeLabel(root, "SceneTitle", title, 70, {1, 0.85f, 0.3f, 1}, {1000, 110}), {0.5f, 1},
            {0.5f, 1}, {0, -80}, {1000, 110});

  f.content = GameObject::Create("Content", root);
  // Below the header; above the banner strip where the screen asks for a bottom banner.
  float strip = bannerStrip ? ui::kBottomBannerStrip : 0;
  // The top edge stays 160 below the canvas top and only the bottom edge rises with the strip. For
  // a strip of 100 the centre moves to -30 and the height shrinks by 260, so the top lies at -30 -
  // 130 = -160 and the bottom at -30 + 130 = 100.
  ui::Place(f.content, {0, 0}, {1, 1}, {0, -80 + strip / 2}, {0, -160 - strip});

  f.backButton = ui::MakeButton(root, "BackBtn", "Back", {0.3f, 0.33f, 0.4f, 1}, {220, 100}, 40);
  ui::Place(f.backButton, {0, 1}, {0, 1}, {150, -80}, {220, 100});
  GameObject* coinBox = ui::MakePanel(root, "Coins", {0, 0, 0, 0.45f}, {340, 90}, "pill");
  ui::Place(coinBox, {1, 1}, {1, 1}, {-430, -80}, {340, 90});
  GameObject* coinIcon =
      ui::MakePanel(coinBox->transform(), "CoinIcon", {1, 0.8f, 0.15f, 1}, {64, 64}, "circle");
  ui::Place(coinIcon, {0, 0.5f}, {0, 0.5f}, {50, 0}, {64, 64});
  GameObject* coins = ui::MakeLabel(coinBox->transform(), "Text", "0", 46, engine::Color::white(), {240, 80},
                                    engine::TextAnchor::kMiddleRight);
  ui::Place(coins, {1, 0.5f}, {1, 0.5f}, {-140, 0}, {240, 80});
  f.coins = coins->GetComponent<engine::Text>();
  f.settingsButton = ui::MakeButton(root, "SettingBtn", "Settings", {0.3f, 0.33f, 0.4f, 1}, {220, 100}, 36);
  ui::Place(f.settingsButton, {1, 1}, {1, 1}, {-150, -80}, {220, 100});

  // Created after the header and content, so both panels cover them once shown.
  f.settingsPanel = MakeSettingsPanel(root, false);
  f.loadingPanel = MakeLoadingPanel(root);
  GameObject::Create("SoundManager")->AddComponent<game::SoundManager>()->isMainMenu = true;
  return f;
}

GameObject* MakeHighlightFrame(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                               engine::Color color, float thickness) {
  GameObject* frame = GameObject::Create(name, parent);
  ui::Place(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size.x + 2 * thickness, size.y + 2 * thickness});
  float w = size.x + 2 * thickness, h = size.y + 2 * thickness;
  // Each bar is centred half a thickness inside the enlarged outline. For a 500 x 620 element and
  // thickness 12, h is 644 and the top bar sits at 316, covering 310 to 322, so it starts right at
  // the element's edge. The bars overlap at the corners, where a translucent colour would show
  // twice.
  struct Bar {
    engine::Vector2 pos, size;
  } bars[] = {{{0, h / 2 - thickness / 2}, {w, thickness}},
              {{0, -h / 2 + thickness / 2}, {w, thickness}},
              {{-w / 2 + thickness / 2, 0}, {thickness, h}},
              {{w / 2 - thickness / 2, 0}, {thickness, h}}};
  for (const Bar& b : bars) {
    GameObject* g = ui::MakePanel(frame->transform(), "Edge", color, b.size);
    ui::Place(g, {0.5f, 0.5f}, {0.5f, 0.5f}, b.pos, b.size);
    g->GetComponent<engine::Image>()->raycastTarget(false);
  }
  frame->SetActive(false);
  return frame;
}

}  // namespace scenes
