// What every menu screen of the career has around its own content: the canvas and backdrop,
// the title, the coin balance, back and settings buttons, the settings panel, the loading
// panel and the scene's sound manager playing the menu music.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/color.h"
#include "engine/ui/graphic.h"

namespace scenes {

struct MenuFrame {
  engine::GameObject* canvas = nullptr;
  engine::GameObject* content = nullptr;         // stretched over the canvas, below the header
  engine::Text* coins = nullptr;                 // the balance's number
  engine::GameObject* backButton = nullptr;      // "BackBtn"
  engine::GameObject* settingsButton = nullptr;  // "SettingBtn"
  engine::GameObject* settingsPanel = nullptr;   // hidden
  engine::GameObject* loadingPanel = nullptr;    // hidden
};

// With `bannerStrip` the content keeps clear of the bottom banner's strip.
MenuFrame MakeMenuFrame(const std::string& title, engine::Color backdrop, bool bannerStrip = true);

// A highlight: a bright frame just outside an element of the given size (hidden, ignoring touches).
engine::GameObject* MakeHighlightFrame(engine::Transform* parent, const std::string& name,
                                       engine::Vector2 size, engine::Color color = {1, 0.8f, 0.2f, 1},
                                       float thickness = 12);

}  // namespace scenes
