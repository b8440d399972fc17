// Draws a frame of the game into an SDL renderer: the sky, the world through the main
// camera, then every canvas of the UI (texts with SDL_ttf). The setting "RenderCulling"
// (default true) false draws everything, for measuring what skipping unseen things saves. Drawing reads the
// scene and changes nothing, so a frame can be drawn again for a screenshot.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "app/render_ui.h"
#include "app/render_world.h"
#include "app/span_fill.h"

namespace app {

inline constexpr char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Where the game's 16:9 picture sits in an output of this size: as large as fits, centred,
// with black bars on the other two sides, so no window shape stretches it.
SDL_Rect Letterbox(int outputWidth, int outputHeight);

class DesktopRenderer {
 public:
  explicit DesktopRenderer(SDL_Renderer* renderer);
  ~DesktopRenderer();
  DesktopRenderer(const DesktopRenderer&) = delete;
  DesktopRenderer& operator=(const DesktopRenderer&) = delete;

  // Draws the current engine's scene into the output's letterbox; the caller presents it. Main thread.
  void Draw();

  struct Stats {
    int worldTriangles = 0;
    int uiItems = 0;
    int culled = 0;     // visuals and lines skipped as out of view
    int drawCalls = 0;  // what went to SDL to draw (shapes filled in place are not)
  };
  // Of the last Draw.
  const Stats& stats() const { return stats_; }

 private:
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };

  void DrawWorld(int width, int height, bool bars);
  void DrawUi(int height);
  void DrawFocus(int height);
  void DrawText(const engine::UiDrawItem& item, int height);
  void Flush();
  // Where flat shapes go straight into the software renderer's pixels this frame, if they can.
  void AimInPlace(const SDL_Rect& view, int outputWidth, int outputHeight);
  // Fills the batch's flat shapes into those pixels, and hands SDL its shaded ones.
  void FillInPlace();
  // Draws `count` vertices of the batch from `first` with SDL.
  void DrawThroughSdl(size_t first, size_t count);
  TTF_Font* Font(int pixels);
  const TextTexture* TextFor(const std::string& text, int pixels, int wrapWidth, int column);
  void EvictTexts();

  SDL_Renderer* renderer_;
  bool software_ = false;
  PixelTarget inPlace_;  // no pixels: everything goes through SDL
  const SDL_PixelFormat* inPlaceFormat_ = nullptr;
  std::vector<FillPoint> corners_, polygon_;
  bool ttfReady_ = false;
  bool fontMissing_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<std::string, TextTexture> texts_;
  uint64_t frame_ = 0;
  WorldFrame world_;
  std::vector<ScreenVertex> shapes_;
  std::vector<SDL_Vertex> batch_;
  bool batchOpaque_ = false;
  Stats stats_;
};

}  // namespace app
