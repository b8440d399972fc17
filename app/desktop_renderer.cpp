/*
 * Draws one frame: the world, the interface and the focus frame, in that order, inside a centred
 * picture. World and interface shapes gather in batch_, whose triangles share one blending choice,
 * and Flush hands them to SDL or, with the software renderer, fills them straight into the
 * window's pixels. Both ways end in the same surface, so what SDL has queued must land before a
 * direct fill. Texts are cached textures, drawn between batches and dropped once unseen for a
 * while.
 */
#include "app/desktop_renderer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/settings.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/navigation.h"

namespace app {

namespace {

constexpr int kSmallestFont = 4, kLargestFont = 400;
constexpr uint64_t kTextKeepFrames = 120;  // texts unseen this long are dropped

// Clamped, then rounded: 0.5 gives 127.5 and so 128. DrawUi calls an item opaque when its alpha
// rounds to 255, which begins near 0.998.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color ToSdl(const engine::Color& c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

SDL_Vertex Vertex(const ScreenVertex& v) {
  return {{v.x, v.y}, ToSdl(v.color), {0, 0}};
}

constexpr float kAspect = 16.0f / 9.0f;
constexpr float kFocusThickness = 5;
const engine::Color kFocusColor{1, 0.85f, 0.1f, 1};

}  // namespace

// Finds the largest 16:9 picture centred in w by h. 1920 x 1200 is narrower than 16:9, so the
// height becomes 1080 and the result is {0, 60, 1920, 1080}; 2560 x 1080 is wider and gives {320,
// 0, 1920, 1080}. The floor of 1 keeps a sliver of a window from rounding to nothing.
SDL_Rect Letterbox(int w, int h) {
  if (w <= 0 || h <= 0) return {0, 0, std::max(w, 0), std::max(h, 0)};
  int pw = w, ph = h;
  if (static_cast<float>(w) > static_cast<float>(h) * kAspect)
    pw = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * kAspect)));
  else
    ph = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) / kAspect)));
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

DesktopRenderer::DesktopRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && std::string_view(info.name) == "software";
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_)
    engine::Log::Warning(std::string("SDL_ttf does not start, texts are not drawn: ") + TTF_GetError());
}

// Fonts must be closed while SDL_ttf still runs, so TTF_Quit comes last, and only to match an init
// that worked.
DesktopRenderer::~DesktopRenderer() {
  for (auto& [key, t] : texts_)
    SDL_DestroyTexture(t.texture);
  for (auto& [size, font] : fonts_)
    TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

void DesktopRenderer::Draw() {
  ++frame_;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  stats_ = {};
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_Rect view = Letterbox(width, height);
  bool bars = view.w != width || view.h != height;
  if (bars) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderSetViewport(renderer_, &view);
  // Aimed anew each frame, since a resize can replace the window's surface, and before the first
  // Flush, which reads inPlace_.
  AimInPlace(view, width, height);
  DrawWorld(view.w, view.h, bars);
  DrawUi(view.h);
  DrawFocus(view.h);
  SDL_RenderSetViewport(renderer_, nullptr);
  // With a check every 60 frames, a text goes 121 to 180 frames after its last use.
  if (frame_ % 60 == 0) EvictTexts();
}

void DesktopRenderer::DrawWorld(int width, int height, bool bars) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera) {
    WorldOptions options;
    options.cull = engine::Engine::Current()->settings().GetBool("RenderCulling", true);
    BuildWorld(*camera, width, height, world_, options);
  }
  engine::Color clear = camera ? world_.sky : kNoCameraColor;
  SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
  // A clear would paint the bars as well; filling stays inside the picture. Without bars the
  // clear is the cheaper pass over every pixel (and the only one).
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  if (bars)
    SDL_RenderFillRect(renderer_, nullptr);
  else
    SDL_RenderClear(renderer_);
  if (!camera) return;
  for (const SkyBand& band : world_.skyBands) {
    SDL_SetRenderDrawColor(renderer_, Channel(band.color.r), Channel(band.color.g), Channel(band.color.b),
                           255);
    // Both edges are truncated alike, so two bands sharing an edge at 33.7 meet at row 33, with no
    // gap or overlap.
    int top = static_cast<int>(band.top);
    SDL_Rect rect{0, top, width, static_cast<int>(band.bottom) - top};
    SDL_RenderFillRect(renderer_, &rect);
  }
  batch_.clear();
  batchOpaque_ = true;
  for (const ScreenVertex& v : world_.skyTriangles)
    batch_.push_back(Vertex(v));
  Flush();
  for (const DrawRun& run : world_.runs) {
    // Each run is flushed on its own, because batchOpaque_ holds for a whole batch and the runs
    // must land in order.
    batchOpaque_ = !run.blend;
    for (uint32_t i = run.first; i < run.first + run.count; ++i)
      batch_.push_back(Vertex(world_.triangles[i]));
    Flush();
  }
  stats_.worldTriangles = static_cast<int>((world_.triangles.size() + world_.skyTriangles.size()) / 3);
  stats_.culled = world_.culled;
}

void DesktopRenderer::DrawUi(int height) {
  std::vector<engine::UiDrawItem> items = engine::EventSystem::BuildDrawList();
  stats_.uiItems = static_cast<int>(items.size());
  batch_.clear();
  for (const engine::UiDrawItem& item : items) {
    if (dynamic_cast<const engine::Text*>(item.graphic)) {
      DrawText(item, height);
      continue;
    }
    shapes_.clear();
    BuildImage(item, height, shapes_);
    if (shapes_.empty()) continue;
    // Software drawing fills opaque shapes much faster without blending; a change of mode
    // ends the batch so the drawing order stays.
    bool opaque = Channel(item.color.a) == 255;
    if (opaque != batchOpaque_) Flush();
    batchOpaque_ = opaque;
    for (const ScreenVertex& v : shapes_)
      batch_.push_back(Vertex(v));
  }
  Flush();
}

void DesktopRenderer::DrawFocus(int height) {
  engine::Vector2 c[4];
  if (!engine::UiNavigation::FocusOutline(c)) return;
  float left = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), right = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  float bottom = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), top = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  float h = static_cast<float>(height);
  // A frame just outside the widget, on top of everything.
  float t = kFocusThickness;
  // UI heights grow upward and SDL's downward, hence h minus y. With h = 720, top = 100, bottom =
  // 60 and t = 5 the upper bar spans 615 to 620, the lower starts at 660 and the side bars run
  // from 620 to 660. The horizontal bars are 2t longer to fill the corners.
  SDL_FRect sides[4] = {{left - t, h - top - t, right - left + 2 * t, t},
                        {left - t, h - bottom, right - left + 2 * t, t},
                        {left - t, h - top, t, top - bottom},
                        {right, h - top, t, top - bottom}};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Color col = ToSdl(kFocusColor);
  SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, 255);
  SDL_RenderFillRectsF(renderer_, sides, 4);
}

void DesktopRenderer::AimInPlace(const SDL_Rect& view, int outputWidth, int outputHeight) {
  inPlace_ = {};
  if (!software_) return;
  // The software renderer draws into the window's surface; flat shapes are filled there
  // directly when it is the whole output and needs no locking.
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface || SDL_MUSTLOCK(surface) || surface->format->BytesPerPixel != 4 || surface->w != outputWidth ||
      surface->h != outputHeight)
    return;
  const SDL_PixelFormat* f = surface->format;
  inPlaceFormat_ = f;
  inPlace_.pixels = static_cast<uint32_t*>(surface->pixels);
  // Pitch counts bytes and a pixel has 4: 5120 becomes 1280. It can exceed the width when rows are
  // padded.
  inPlace_.pitch = surface->pitch / 4;
  // SDL's viewport does not hold for direct writes, so the picture's bounds and origin are given
  // here; without them shapes could land on the bars.
  inPlace_.left = std::max(view.x, 0);
  inPlace_.top = std::max(view.y, 0);
  inPlace_.right = std::min(view.x + view.w, surface->w);
  inPlace_.bottom = std::min(view.y + view.h, surface->h);
  inPlace_.offsetX = static_cast<float>(view.x);
  inPlace_.offsetY = static_cast<float>(view.y);
  inPlace_.redShift = f->Rshift;
  inPlace_.greenShift = f->Gshift;
  inPlace_.blueShift = f->Bshift;
}

void DesktopRenderer::FillInPlace() {
  const size_t triangles = batch_.size() / 3;
  corners_.resize(batch_.size());
  for (size_t i = 0; i < batch_.size(); ++i)
    corners_[i] = {batch_[i].position.x, batch_[i].position.y};
  auto sameColour = [this](size_t a, size_t b) {
    const SDL_Color &x = batch_[a].color, &y = batch_[b].color;
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  };
  auto flat = [&](size_t t) { return sameColour(3 * t, 3 * t + 1) && sameColour(3 * t, 3 * t + 2); };
  auto fill = [this](size_t first, const FillPoint* corners, size_t count) {
    const SDL_Color& c = batch_[first].color;
    if (batchOpaque_)
      FillConvex(inPlace_, corners, count, SDL_MapRGB(inPlaceFormat_, c.r, c.g, c.b));
    else
      BlendConvex(inPlace_, corners, count, c.r, c.g, c.b, c.a);
  };
  bool sdlDrawn = false;  // whether SDL may still hold drawing that must land first
  size_t runEnd = 0;      // the end of the current run of flat triangles of one colour
  for (size_t k = 0; k < triangles;) {
    if (!flat(k)) {
      // Shaded triangles (a tilted sky's gradient) go through SDL, with their shaded neighbours.
      size_t end = k + 1;
      while (end < triangles && !flat(end))
        ++end;
      DrawThroughSdl(3 * k, 3 * (end - k));
      sdlDrawn = true;
      k = end;
      continue;
    }
    // SDL queues its drawing. At k == 0 the queue may hold clears, bands or texts from before this
    // batch; left there, they would be carried out later and cover the pixels written here.
    if (sdlDrawn || k == 0) SDL_RenderFlush(renderer_);
    sdlDrawn = false;
    // A shape's triangles share its colour; only those can make one polygon. The run is found
    // once for all the shapes in it (rain streaks, or the far world in fog, are one colour).
    if (runEnd <= k) {
      // A run from 10 to 15 is found at k = 10; if the first fan takes 2 triangles, k = 12 still
      // lies inside and needs no new search.
      runEnd = k + 1;
      while (runEnd < triangles && flat(runEnd) && sameColour(3 * k, 3 * runEnd))
        ++runEnd;
    }
    // fan is how many triangles this step uses up, and the loop adds it to k, so it must be at
    // least 1. An empty polygon_ means they are filled one by one.
    size_t fan = ConvexFan(&corners_[3 * k], runEnd - k, polygon_);
    if (!polygon_.empty()) {
      fill(3 * k, polygon_.data(), polygon_.size());
    } else {
      for (size_t f = 0; f < fan; ++f)
        fill(3 * (k + f), &corners_[3 * (k + f)], 3);
    }
    k += fan;
  }
}

void DesktopRenderer::DrawThroughSdl(size_t first, size_t count) {
  // Geometry without a texture blends by the renderer's draw mode, so it is set for every call.
  // count is in vertices, three to a triangle.
  SDL_SetRenderDrawBlendMode(renderer_, batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, nullptr, batch_.data() + first, static_cast<int>(count), nullptr, 0);
  ++stats_.drawCalls;
}

// The waiting vertices share batchOpaque_, so callers flush before changing it. Direct fills do
// not count in drawCalls.
void DesktopRenderer::Flush() {
  if (batch_.empty()) return;
  if (inPlace_.pixels)
    FillInPlace();
  else
    DrawThroughSdl(0, batch_.size());
  batch_.clear();
}

void DesktopRenderer::DrawText(const engine::UiDrawItem& item, int height) {
  const auto* text = static_cast<const engine::Text*>(item.graphic);
  if (text->text().empty() || item.color.a <= 0) return;
  int pixels = static_cast<int>(std::lround(static_cast<float>(text->fontSize()) * PixelsPerUnit(item)));
  pixels = std::clamp(pixels, kSmallestFont, kLargestFont);
  // Rounded down so the wrap width stays within the box. SDL_ttf takes 0 as breaking only at
  // newlines, so a box under one pixel draws nothing.
  int wrap = static_cast<int>(std::floor(TextBoxWidth(item)));
  if (wrap <= 0) return;
  int column = static_cast<int>(text->alignment()) % 3;
  const TextTexture* t = TextFor(text->text(), pixels, wrap, column);
  if (!t) return;
  TexturedVertex corners[4];
  if (!PlaceText(item, text->alignment(), static_cast<float>(t->width), static_cast<float>(t->height), height,
                 corners))
    return;
  // Texts sit between the shapes drawn before and after them.
  Flush();
  SDL_Color c = ToSdl(item.color);
  // Exact comparisons: the least tilt, or a mirrored text, fails and is drawn as triangles.
  bool upright = corners[0].y == corners[1].y && corners[0].x == corners[3].x &&
                 corners[1].x > corners[0].x && corners[3].y > corners[0].y;
  if (upright) {
    // The common case, and a plain copy is much cheaper than textured triangles in software.
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    SDL_FRect dst{corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[3].y - corners[0].y};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
    ++stats_.drawCalls;
    return;
  }
  // An upright draw may have tinted this cached texture; here the colour comes from the vertices,
  // so the tint goes back to white.
  SDL_SetTextureColorMod(t->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(t->texture, 255);
  SDL_Vertex quad[4];
  for (int i = 0; i < 4; ++i)
    quad[i] = {{corners[i].x, corners[i].y}, c, {corners[i].u, corners[i].v}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, t->texture, quad, 4, indices, 6);
  ++stats_.drawCalls;
}

// Opens each size once and keeps it until the destructor. After one failure every later request
// gets null, sizes already open included, which keeps the warning from repeating each frame.
TTF_Font* DesktopRenderer::Font(int pixels) {
  if (!ttfReady_ || fontMissing_) return nullptr;
  auto it = fonts_.find(pixels);
  if (it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(kFontPath, pixels);
  if (!font) {
    fontMissing_ = true;
    engine::Log::Warning(std::string("cannot open the font ") + kFontPath +
                         " (texts are not drawn): " + TTF_GetError());
    return nullptr;
  }
  fonts_.emplace(pixels, font);
  return font;
}

const DesktopRenderer::TextTexture* DesktopRenderer::TextFor(const std::string& text, int pixels,
                                                             int wrapWidth, int column) {
  // Reads like "24:300:1:Hello". The text comes last, so colons in it cannot be mistaken for
  // separators. Colour is not in the key: one texture serves every tint.
  std::string key =
      std::to_string(pixels) + ':' + std::to_string(wrapWidth) + ':' + std::to_string(column) + ':' + text;
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* font = Font(pixels);
  if (!font) return nullptr;
  // Alignment is a setting of the font, shared by the texts of its size, so it is set before each
  // rendering.
  TTF_SetFontWrappedAlign(font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                              : TTF_WRAPPED_ALIGN_RIGHT);
  // White glyphs; the vertex colours tint them to the text's colour.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255},
                                                        static_cast<Uint32>(wrapWidth));
  if (!surface) return nullptr;
  TextTexture t;
  t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  t.width = surface->w;
  t.height = surface->h;
  t.lastUsed = frame_;
  SDL_FreeSurface(surface);
  if (!t.texture) return nullptr;
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  return &texts_.emplace(std::move(key), t).first->second;
}

// Draw calls this after its last text, so no pointer from TextFor is in use. A text last seen in
// frame 100 stays at the check in 180 and goes at 240, as 100 + 120 < 240.
void DesktopRenderer::EvictTexts() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.lastUsed + kTextKeepFrames < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace app
