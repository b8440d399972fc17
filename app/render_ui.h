// The UI as the desktop window draws it: the engine's draw list turned into coloured
// triangles (images with their generated sprite shapes and fills) and placed text boxes.
// Pure geometry (no SDL); the window adds the font rendering.
#pragma once

#include <string_view>
#include <vector>

#include "app/render_world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace app {

// The generated art behind sprite names; any other name is a plain rectangle.
enum class SpriteShape { kRectangle, kRounded, kCircle, kStar, kArrow, kTriangle, kPill, kRing };
SpriteShape SpriteShapeOf(std::string_view spriteName);

// Window pixels per canvas unit at an item, its own scale included (text sizes follow it).
float PixelsPerUnit(const engine::UiDrawItem& item);

// Appends the triangles of an Image or RawImage item (window pixels, y down, on a window
// `windowHeight` pixels tall): its sprite's shape in its colour, cut to its fill when it is a
// filled image. Items of other graphics add nothing. Pure.
void BuildImage(const engine::UiDrawItem& item, int windowHeight, std::vector<ScreenVertex>& out);

struct TexturedVertex {
  float x = 0, y = 0;  // window pixels, y down
  float u = 0, v = 0;  // texture coordinates, 0..1 from the top-left
};
// Where a rendered text of `textWidth` x `textHeight` pixels goes inside a Text item, by its
// alignment: corners top-left, top-right, bottom-right, bottom-left. False when the item's
// rectangle has no area. Pure.
bool PlaceText(const engine::UiDrawItem& item, engine::TextAnchor alignment, float textWidth,
               float textHeight, int windowHeight, TexturedVertex out[4]);
// The width the text wraps at, in pixels (the item's rectangle width).
float TextBoxWidth(const engine::UiDrawItem& item);

}  // namespace app
