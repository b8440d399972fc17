/*
 * Gathers ad events, frame times and typed text between frames, then turns them into coloured
 * lines painted over the picture. The trace listener set by Attach fills the placement and network
 * tables, NoteFrame keeps the frame history and Handle edits the filter. Draw asks Lines to build
 * the whole text anew from that state and the current engine's key store, then gets each line's
 * texture from a cache. At its end Draw drops the textures it did not use.
 */
#include "app/desktop_overlay.h"

#include <algorithm>
#include <cstdio>

#include "app/desktop_renderer.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/trace.h"

namespace app {

namespace {
constexpr int kFontPixels = 15;
constexpr int kMargin = 8;
constexpr int kPanelWidth = 620;
constexpr size_t kPlacementsShown = 8;
constexpr size_t kKeysShown = 10;
constexpr SDL_Color kTitle{255, 214, 102, 255};
constexpr SDL_Color kText{235, 235, 235, 255};
constexpr SDL_Color kDim{160, 170, 180, 255};
constexpr SDL_Color kRefused{255, 130, 110, 255};
constexpr SDL_Color kCalled{140, 230, 140, 255};

// ASCII only: 'Q' (81) becomes 81 - 65 + 97 = 113, 'q', while the bytes of longer UTF-8 characters
// pass unchanged.
std::string Lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

std::string ValueText(const engine::PrefValue& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) return engine::json::ShortestFloat(*f);
  // std::get throws on another alternative, so a type added to PrefValue needs its own branch
  // above.
  std::string s = std::get<std::string>(v);
  // Counted in bytes: 48 stay whole, 49 become the first 45 and three dots.
  if (s.size() > 48) s = s.substr(0, 45) + "...";
  return "\"" + s + "\"";
}
}  // namespace

DevOverlay::DevOverlay(SDL_Renderer* renderer) : renderer_(renderer) {
  // The window's renderer started SDL_ttf already; this font is the overlay's own size.
  if (TTF_WasInit()) font_ = TTF_OpenFont(kFontPath, kFontPixels);
}

// The textures belong to renderer_ and the font to SDL_ttf, so the overlay must go before either
// shuts down.
DevOverlay::~DevOverlay() {
  for (auto& [text, c] : cache_)
    SDL_DestroyTexture(c.texture);
  if (font_) TTF_CloseFont(font_);
}

void DevOverlay::Attach(engine::Engine& engine) {
  // The listener holds a bare this, so the overlay must live as long as the trace can call it.
  engine.trace().AddListener([this](const engine::json::Value& r) {
    const std::string& kind = r["kind"].asString();
    if (kind == "placement") {
      placements_.push_front({r["op"].asString(), r["format"].asString(), r["placement"].asString(),
                              r["result"].asString(), r["rt"].asDouble()});
      // Added at the end, so the tests in Lines still find "refused" or "network" at the start.
      if (r.Find("seconds")) placements_.front().result += " " + engine::json::Write(r["seconds"]) + " s";
      while (placements_.size() > kPlacementsShown)
        placements_.pop_back();
    } else if (kind == "adsdk") {
      std::string format = r["format"].asString().empty() ? "sdk" : r["format"].asString();
      std::string state = r["event"].asString();
      if (!r["detail"].asString().empty()) state += " (" + r["detail"].asString() + ")";
      networks_[r["network"].asString()][format] = state;
    }
  });
}

bool DevOverlay::Handle(const SDL_Event& ev) {
  // The release of a key whose press the overlay took is the overlay's too.
  if (ev.type == SDL_KEYUP) return taken_.erase(ev.key.keysym.sym) > 0;
  if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F1) {
    // A held F1 sends repeats; they are taken but do not toggle, or the panel would flicker.
    if (!ev.key.repeat) Toggle();
    // Hiding also ends typing, so the next F1 does not bring back a panel that captures keys; the
    // filter text stays.
    editing_ = editing_ && shown_;
    taken_.insert(ev.key.keysym.sym);
    return true;
  }
  if (!shown_) return false;
  if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_TAB) {
    if (!ev.key.repeat) editing_ = !editing_;
    taken_.insert(ev.key.keysym.sym);
    return true;
  }
  if (!editing_) return false;
  if (ev.type == SDL_TEXTINPUT) {
    filter_ += ev.text.text;
    return true;
  }
  if (ev.type != SDL_KEYDOWN) return false;
  SDL_Keycode k = ev.key.keysym.sym;
  if (k == SDLK_BACKSPACE && !filter_.empty()) {
    // One UTF-8 character back.
    do
      filter_.pop_back();
    while (!filter_.empty() && (static_cast<unsigned char>(filter_.back()) & 0xC0) == 0x80);
  } else if (k == SDLK_RETURN || k == SDLK_ESCAPE || k == SDLK_KP_ENTER) {
    editing_ = false;
  }
  // Keys without a meaning here are taken too, so typing a letter does not also reach the game.
  taken_.insert(k);
  return true;
}

// Only the front is tested, so now must not run backwards. At now = 12.5 frames before 11.5 go and
// one at exactly 11.5 stays.
void DevOverlay::NoteFrame(double now, double seconds) {
  lastFrame_ = seconds;
  frames_.emplace_back(now, seconds);
  while (!frames_.empty() && frames_.front().first < now - 1.0)
    frames_.pop_front();
}

std::vector<DevOverlay::Line> DevOverlay::Lines() const {
  std::vector<Line> out;
  char buf[256];
  out.push_back({"Developer overlay   F1 hides   Tab types a key filter", kTitle});
  double worst = 0;
  for (const auto& f : frames_)
    worst = std::max(worst, f.second);
  std::snprintf(buf, sizeof buf, "frame %.1f ms   worst of the last second %.1f ms   (%zu frames)",
                lastFrame_ * 1000, worst * 1000, frames_.size());
  out.push_back({buf, kText});
  engine::Engine* e = engine::Engine::Current();
  std::string scene = e && e->activeScene() ? e->activeScene()->name() : "";
  out.push_back({"scene \"" + scene + "\"", kText});

  out.push_back({"placements, latest first", kTitle});
  if (placements_.empty()) out.push_back({"  none yet", kDim});
  for (const Placement& p : placements_) {
    std::snprintf(buf, sizeof buf, "  %7.2fs  ", p.at);
    // rfind from position 0 can match only there, which makes it a starts-with test.
    bool refused = p.result.rfind("refused", 0) == 0;
    // What became of it first: the op and name are long, and the panel cuts what runs over.
    out.push_back({buf + p.result + "   " + p.op + (p.name.empty() ? "" : " \"" + p.name + "\""),
                   refused                             ? kRefused
                   : p.result.rfind("network", 0) == 0 ? kCalled
                                                       : kText});
  }

  out.push_back({"ad networks", kTitle});
  if (networks_.empty()) out.push_back({"  no SDK event yet", kDim});
  // Both maps are sorted, so the rows keep their order while the states change.
  for (const auto& [network, formats] : networks_)
    for (const auto& [format, state] : formats)
      out.push_back({"  " + network + " " + format + ": " + state,
                     state.find("fail") != std::string::npos ? kRefused : kText});

  std::string title = "stored keys";
  if (!filter_.empty() || editing_) title += " matching \"" + filter_ + (editing_ ? "_" : "") + "\"";
  std::vector<Line> keys;
  size_t matching = 0, total = 0;
  if (e) {
    const engine::PrefStore& store = engine::CurrentPrefStore();
    std::string needle = Lower(filter_);
    for (const std::string& key : store.SortedKeys()) {
      ++total;
      if (!needle.empty() && Lower(key).find(needle) == std::string::npos) continue;
      // Counting goes on past the rows shown: 23 matches give 10 rows and "... 13 more".
      if (++matching > kKeysShown) continue;
      const engine::PrefValue& v = *store.Find(key);
      keys.push_back(
          {"  " + key + "  " + engine::PrefTypeName(engine::TypeOf(v)) + "  " + ValueText(v), kText});
    }
  }
  out.push_back({title + "  (" + std::to_string(matching) + " of " + std::to_string(total) + ")", kTitle});
  out.insert(out.end(), keys.begin(), keys.end());
  if (matching > kKeysShown)
    out.push_back({"  ... " + std::to_string(matching - kKeysShown) + " more", kDim});
  return out;
}

const DevOverlay::Cached* DevOverlay::Texture(const Line& line) {
  // Blue and alpha are left out because the five colours above already differ in red or green; a
  // new one must too, or it would share textures.
  std::string key = line.text + '\x1f' + std::to_string(line.color.r) + "," + std::to_string(line.color.g);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, line.text.c_str(), line.color);
    if (!surface) return nullptr;
    Cached c;
    c.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    c.width = surface->w;
    c.height = surface->h;
    SDL_FreeSurface(surface);
    if (!c.texture) return nullptr;
    it = cache_.emplace(std::move(key), c).first;
  }
  it->second.used = true;
  return &it->second;
}

void DevOverlay::Draw() {
  if (!shown_ || !font_) return;
  std::vector<Line> lines = Lines();
  const int lineHeight = TTF_FontLineSkip(font_);
  const int height = static_cast<int>(lines.size()) * lineHeight + 2 * kMargin;
  SDL_BlendMode mode;
  SDL_GetRenderDrawBlendMode(renderer_, &mode);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 12, 16, 24, 215);
  SDL_Rect panel{kMargin, kMargin, kPanelWidth, height};
  SDL_RenderFillRect(renderer_, &panel);
  SDL_SetRenderDrawBlendMode(renderer_, mode);
  int y = kMargin * 2;
  for (const Line& line : lines) {
    if (const Cached* c = Texture(line)) {
      // Source and target get the same width, at most 620 - 16 = 604, so a long line is cut, not
      // squeezed.
      SDL_Rect src{0, 0, std::min(c->width, kPanelWidth - 2 * kMargin), c->height};
      SDL_Rect dst{kMargin * 2, y, src.w, src.h};
      SDL_RenderCopy(renderer_, c->texture, &src, &dst);
    }
    y += lineHeight;
  }
  // Texts no longer shown go (the frame times change every frame).
  for (auto it = cache_.begin(); it != cache_.end();) {
    // The flag is cleared for the survivors, so each must be asked for again in the next Draw to
    // stay.
    if (!it->second.used) {
      SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace app
