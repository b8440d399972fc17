// `fuelrun icon DIR`: draws the game's icon (a fuel tanker on the splash screen's colours) at
// the sizes a desktop asks for and writes DIR/<size>x<size>/apps/fuelrun.png, the layout of
// an icon theme. scripts/make-icons runs it; the pictures it made are what gets installed.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop_png.h"
#include "app/subcommands.h"

namespace app {

namespace {

struct Rgb {
  float r, g, b;
};

constexpr Rgb kNavy{0.086f, 0.2f, 0.373f};  // the splash screen's backdrop
constexpr Rgb kYellow{1.0f, 0.784f, 0.145f};
constexpr Rgb kAmber{0.93f, 0.58f, 0.1f};
constexpr Rgb kRoad{0.32f, 0.42f, 0.58f};
constexpr Rgb kChassis{0.14f, 0.14f, 0.18f};
constexpr Rgb kCab{0.86f, 0.22f, 0.2f};
constexpr Rgb kGlass{0.72f, 0.87f, 1.0f};
constexpr Rgb kTyre{0.08f, 0.08f, 0.1f};
constexpr Rgb kHub{0.78f, 0.8f, 0.84f};

// Signed distances in icon units (0..1 across), negative inside.
float Box(float x, float y, float cx, float cy, float hw, float hh, float radius) {
  float qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}
float Circle(float x, float y, float cx, float cy, float r) {
  return std::hypot(x - cx, y - cy) - r;
}
// A drop of radius r around (cx, cy) with its tip up: the circle and a square turned by 45
// degrees whose sides touch it.
float Drop(float x, float y, float cx, float cy, float r) {
  float k = r * 0.7071f;  // the square's centre above the circle's, and its half diagonal
  float dx = x - cx, dy = y - (cy - k);
  float u = (dx + dy) * 0.7071f, v = (dx - dy) * 0.7071f;
  return std::min(Circle(x, y, cx, cy, r), Box(u, v, 0, 0, r * 0.5f, r * 0.5f, 0));
}

struct Shape {
  Rgb colour;
  float (*distance)(float x, float y);
};

// Back to front; y grows downwards, as in the picture.
const Shape kShapes[] = {
    {kNavy, [](float x, float y) { return Box(x, y, 0.5f, 0.5f, 0.46f, 0.46f, 0.12f); }},
    {kRoad, [](float x, float y) { return Box(x, y, 0.5f, 0.8f, 0.38f, 0.018f, 0.018f); }},
    {kChassis, [](float x, float y) { return Box(x, y, 0.49f, 0.655f, 0.37f, 0.03f, 0.01f); }},
    {kYellow, [](float x, float y) { return Box(x, y, 0.39f, 0.5f, 0.27f, 0.135f, 0.135f); }},
    {kAmber, [](float x, float y) { return Box(x, y, 0.39f, 0.6f, 0.22f, 0.02f, 0.02f); }},
    {kNavy, [](float x, float y) { return Drop(x, y, 0.39f, 0.52f, 0.055f); }},
    {kCab, [](float x, float y) { return Box(x, y, 0.77f, 0.52f, 0.1f, 0.15f, 0.04f); }},
    {kGlass, [](float x, float y) { return Box(x, y, 0.795f, 0.45f, 0.055f, 0.055f, 0.015f); }},
    {kTyre, [](float x, float y) { return Circle(x, y, 0.22f, 0.7f, 0.072f); }},
    {kTyre, [](float x, float y) { return Circle(x, y, 0.4f, 0.7f, 0.072f); }},
    {kTyre, [](float x, float y) { return Circle(x, y, 0.76f, 0.7f, 0.072f); }},
    {kHub, [](float x, float y) { return Circle(x, y, 0.22f, 0.7f, 0.028f); }},
    {kHub, [](float x, float y) { return Circle(x, y, 0.4f, 0.7f, 0.028f); }},
    {kHub, [](float x, float y) { return Circle(x, y, 0.76f, 0.7f, 0.028f); }},
};

// Each shape covers a pixel by how far inside its edge the pixel's centre lies, which
// smooths the edges at every size without drawing large and shrinking.
std::string WriteIcon(int size, const std::filesystem::path& file) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> pic(
      SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!pic) return SDL_GetError();
  float px = 1.0f / static_cast<float>(size);
  for (int j = 0; j < size; ++j) {
    auto* row = static_cast<uint8_t*>(pic->pixels) + static_cast<ptrdiff_t>(j) * pic->pitch;
    for (int i = 0; i < size; ++i) {
      float x = (static_cast<float>(i) + 0.5f) * px, y = (static_cast<float>(j) + 0.5f) * px;
      float r = 0, g = 0, b = 0, a = 0;  // premultiplied
      for (const Shape& s : kShapes) {
        float cover = std::clamp(0.5f - s.distance(x, y) / px, 0.0f, 1.0f);
        r = s.colour.r * cover + r * (1 - cover);
        g = s.colour.g * cover + g * (1 - cover);
        b = s.colour.b * cover + b * (1 - cover);
        a = cover + a * (1 - cover);
      }
      auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      uint8_t* p = row + static_cast<ptrdiff_t>(i) * 4;
      p[0] = byte(a > 0 ? r / a : 0);
      p[1] = byte(a > 0 ? g / a : 0);
      p[2] = byte(a > 0 ? b / a : 0);
      p[3] = byte(a);
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return SavePng(pic.get(), file.string());
}

int RunIcon(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "usage: fuelrun icon DIR   (writes DIR/<size>x<size>/apps/fuelrun.png)\n";
    return 2;
  }
  for (int size : {32, 48, 64, 128, 256}) {
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    std::filesystem::path file = std::filesystem::path(args[1]) / name / "apps" / "fuelrun.png";
    if (std::string why = WriteIcon(size, file); !why.empty()) {
      std::cerr << "fuelrun icon: cannot write " << file.string() << ": " << why << "\n";
      return 1;
    }
  }
  return 0;
}

const SubcommandRegistration kIcon("icon", RunIcon);

}  // namespace

}  // namespace app
