// `fuelrun desktop`: the game in a window. The same runner as the headless one plays it
// (scripts, traces, limits and autoplay work alike), but each frame follows the wall
// clock, takes the window's input and is drawn; the engine calls the drawing in its
// render slot.
//
// The window is a PC game's: F11 or Alt+Enter toggles full screen (at the desktop's
// resolution, no mode switch), its size and mode are stored with the other settings for
// the next launch, and the game's 16:9 picture is letterboxed in any window shape. The
// first game controller plugged in plays alongside the keyboard (SDL's mapping database
// names its sticks and buttons); another one waits until the first is unplugged.
#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/desktop_audio.h"
#include "app/desktop_overlay.h"
#include "app/desktop_png.h"
#include "app/desktop_renderer.h"
#include "app/runner.h"
#include "app/subcommands.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/trace.h"
#include "sdk/ads/SimulatedPlayer.h"

namespace app {

namespace {

constexpr int kWindowWidth = 1280, kWindowHeight = 720;
#ifdef __GLIBC__
constexpr int kKeptHeapBytes = 256 << 20, kHeapGrowthBytes = 32 << 20;
#endif
// A stall (a dragged window, a slow load) reaches the game as one frame of at most this.
constexpr double kLongestFrame = 0.1;
constexpr double kFirstFrame = 1.0 / 60;
constexpr int kSmallestWindow = 320;
// A vibrate on a pad: both motors at three quarters for 0.4 s.
constexpr Uint16 kRumbleStrength = 0xC000;
constexpr Uint32 kRumbleMs = 400;
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
constexpr const char* kWindowFullscreenKey = "WindowFullscreen";

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct KeyName {
  SDL_Keycode sdl;
  engine::KeyCode key;
};
constexpr KeyName kKeys[] = {
    {SDLK_ESCAPE, engine::KeyCode::kEscape},
    {SDLK_AC_BACK, engine::KeyCode::kEscape},
    {SDLK_RETURN, engine::KeyCode::kReturn},
    {SDLK_KP_ENTER, engine::KeyCode::kReturn},
    {SDLK_SPACE, engine::KeyCode::kSpace},
    {SDLK_BACKSPACE, engine::KeyCode::kBackspace},
    {SDLK_TAB, engine::KeyCode::kTab},
    {SDLK_LSHIFT, engine::KeyCode::kLeftShift},
    {SDLK_RSHIFT, engine::KeyCode::kRightShift},
    {SDLK_LCTRL, engine::KeyCode::kLeftControl},
    {SDLK_RCTRL, engine::KeyCode::kRightControl},
    {SDLK_UP, engine::KeyCode::kUpArrow},
    {SDLK_DOWN, engine::KeyCode::kDownArrow},
    {SDLK_LEFT, engine::KeyCode::kLeftArrow},
    {SDLK_RIGHT, engine::KeyCode::kRightArrow},
};

engine::KeyCode KeyOf(SDL_Keycode k) {
  for (const KeyName& n : kKeys)
    if (n.sdl == k) return n.key;
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::kA) + static_cast<int>(k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::kAlpha0) +
                                        static_cast<int>(k - SDLK_0));
  return engine::KeyCode::kNone;
}

const char* OrEmpty(const char* s) {
  return s ? s : "";
}

int MouseButtonOf(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

class DesktopHost;

// Draws in the engine's render slot.
struct RenderSlot : engine::EngineSystem {
  DesktopHost* host = nullptr;
  void OnRender() override;
};

class DesktopHost final : public FrameHost {
 public:
  explicit DesktopHost(const CommandLine& cl)
      : shots_(cl.screenshotsAt),
        frameStats_(cl.frameStats),
        overlayAtStart_(cl.devOverlay),
        person_(cl.runner.scriptPath.empty() && cl.runner.scriptText.empty() && !cl.runner.autoplay) {}

  ~DesktopHost() override {
    overlay_.reset();
    if (pad_) SDL_GameControllerClose(pad_);
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
  }

  bool Open(std::string& error) {
#ifdef __GLIBC__
    // A frame's working memory is the same size every frame. Left to itself the allocator
    // hands the top of the heap back to the system after each frame and faults it in again
    // in the next (the GL driver's per-frame buffers): about a millisecond a frame.
    mallopt(M_TRIM_THRESHOLD, kKeptHeapBytes);
    mallopt(M_TOP_PAD, kHeapGrowthBytes);
    mallopt(M_MMAP_THRESHOLD, kHeapGrowthBytes);
#endif
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    // Software drawing shows its frames through the window system directly: faster than
    // through a GL texture, and no GL driver is loaded for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot open a window: ") + SDL_GetError() +
              " (without a display, SDL_VIDEODRIVER=dummy draws off-screen)";
      return false;
    }
    sdlStarted_ = true;
    // Without controllers the game plays on with the keyboard.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      engine::Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
    window_ = SDL_CreateWindow("fuelrun", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                               kWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
      error = std::string("cannot draw in the window: ") + SDL_GetError();
      return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0) rendererName_ = info.name;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
      period_ = 1.0 / mode.refresh_rate;
    renderer_ = std::make_unique<DesktopRenderer>(sdlRenderer_);
    overlay_ = std::make_unique<DevOverlay>(sdlRenderer_);
    overlay_->Show(overlayAtStart_);
    return true;
  }

  void Attach(engine::Engine& e) override {
    const char* video = SDL_GetCurrentVideoDriver();
    engine::Log::Info(std::string("window: ") + (video ? video : "?") + " video, " + rendererName_ +
                      " renderer");
    // Sized before it is first shown, so it opens as it was left; full screen once it is
    // on screen (without a window manager a hidden window cannot be made full screen).
    RestoreWindow();
    SDL_ShowWindow(window_);
    if (engine::PlayerPrefs::GetInt(kWindowFullscreenKey, 0) == 1) SetFullscreen(true);
    UpdateSize();
    InstallDesktopAudio();
    e.System<RenderSlot>().host = this;
    engine::Handheld::SetVibrator([this] {
      if (pad_ && SDL_GameControllerHasRumble(pad_))
        SDL_GameControllerRumble(pad_, kRumbleStrength, kRumbleStrength, kRumbleMs);
    });
    if (!pad_) OpenFirstPad();
    overlay_->Attach(e);
    // Nobody scripted the run: the person at the window answers the ads.
    sdk::SimulatedPlayer::LeaveToPerson(person_);
  }

  double Step(engine::Engine& e) override {
    double start = Now();
    double dt = last_ > 0 ? std::clamp(start - last_, 0.0, kLongestFrame) : kFirstFrame;
    if (last_ > 0) overlay_->NoteFrame(start, start - last_);
    last_ = start;
    PumpEvents();
    e.Frame(dt);
    if (bool visible = engine::Cursor::visible(); visible != cursorShown_) {
      cursorShown_ = visible;
      SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
    TakeDueScreenshots(e.clock().unscaledTime);
    double work = Now() - start;
    if (frameStats_) frameMs_.push_back(work * 1000);
    // Vsync paces most windows already; this keeps the others (software drawing, virtual
    // displays) from spinning through frames. A scene that has just taken over (it changes at
    // the end of a frame) is shown at once rather than a frame later.
    bool sceneChanged = e.activeScene()->name() != presentedScene_;
    if (work < period_ && !sceneChanged)
      std::this_thread::sleep_for(std::chrono::duration<double>(period_ - work));
    return dt;
  }

  std::string Screenshot(const std::string& path) override {
    // Drawing changes nothing, so drawing the frame again gives the picture that is shown
    // (with the developer overlay only while it is shown).
    renderer_->Draw();
    overlay_->Draw();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    // RGB: the window's alpha means nothing, and a PNG with it would show as see-through.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24), SDL_FreeSurface);
    if (!shot) return std::string("cannot make the picture: ") + SDL_GetError();
    if (SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) != 0)
      return std::string("cannot read the window: ") + SDL_GetError();
    // Written beside the file and renamed, so a watcher never sees half a picture.
    std::string part = path + ".part";
    if (std::string why = SavePng(shot.get(), part); !why.empty()) {
      std::remove(part.c_str());
      return "cannot write " + path + ": " + why;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
      std::remove(part.c_str());
      return "cannot write " + path;
    }
    engine::Log::Info("screenshot " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return std::string();
  }

  void DrawAndPresent() {
    double start = Now();
    renderer_->Draw();
    overlay_->Draw();
    if (frameStats_) drawMs_.push_back((Now() - start) * 1000);
    SDL_RenderPresent(sdlRenderer_);
    // The first frame of each scene that reaches the screen, for start-up timing.
    if (engine::Engine* e = engine::Engine::Current(); e && e->activeScene()->name() != presentedScene_) {
      presentedScene_ = e->activeScene()->name();
      double mono =
          std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      e->trace().Record("present", {{"scene", presentedScene_}, {"mono", mono}});
    }
  }

  // Screenshots asked for with --screenshot-at that did not happen or failed; "" when none.
  std::string Missed(double endedAt) const {
    std::string out = failures_;
    for (const auto& s : shots_)
      out += "the run ended at " + std::to_string(endedAt) + " s, before the screenshot at " +
             std::to_string(s.seconds) + " s (" + s.path + ")\n";
    return out;
  }

  void PrintStats(std::ostream& out) const {
    if (!frameStats_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    // Work per frame: input, the game's frame, drawing and presenting, not the wait for the next.
    char line[400];
    std::snprintf(line, sizeof line,
                  "frame-stats: frames=%zu size=%dx%d renderer=%s frame_median_ms=%.2f frame_p95_ms=%.2f "
                  "draw_median_ms=%.2f world_triangles=%d ui_graphics=%d draw_calls=%d\n",
                  frameMs_.size(), w, h, rendererName_.c_str(), Median(frameMs_), Percentile(frameMs_, 0.95),
                  Median(drawMs_), renderer_->stats().worldTriangles, renderer_->stats().uiItems,
                  renderer_->stats().drawCalls);
    out << line;
  }

 private:
  engine::Vector2 ToScreen(int x, int y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
    float sx = static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
    // The game's screen is the letterboxed picture; the engine counts from its bottom-left,
    // the window from its top-left.
    SDL_Rect view = Letterbox(ow, oh);
    return {(static_cast<float>(x) + 0.5f) * sx - static_cast<float>(view.x),
            static_cast<float>(view.y + view.h) - (static_cast<float>(y) + 0.5f) * sy};
  }

  void UpdateSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    SDL_Rect view = Letterbox(w, h);
    if (view.w > 0 && view.h > 0) engine::Screen::SetSize(view.w, view.h);
  }

  bool Fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  }

  // The size the window had when the game last ran.
  void RestoreWindow() {
    int w = engine::PlayerPrefs::GetInt(kWindowWidthKey, 0),
        h = engine::PlayerPrefs::GetInt(kWindowHeightKey, 0);
    if (w > 0 && h > 0) {
      SDL_Rect usable{0, 0, 0, 0};
      int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
      if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        w = std::min(w, usable.w);
        h = std::min(h, usable.h);
      }
      w = std::max(w, kSmallestWindow);
      h = std::max(h, kSmallestWindow * 9 / 16);
      SDL_SetWindowSize(window_, w, h);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }

  void SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      engine::Log::Warning(std::string("cannot change the window's mode: ") + SDL_GetError());
      return;
    }
    engine::Log::Info(on ? "window: full screen" : "window: windowed");
    UpdateSize();
  }

  void ToggleFullscreen() {
    bool on = !Fullscreen();
    SetFullscreen(on);
    engine::PlayerPrefs::SetInt(kWindowFullscreenKey, Fullscreen() ? 1 : 0);
    engine::PlayerPrefs::Save();
  }

  // The windowed size is what the next launch opens at; full screen keeps it.
  void RememberSize() {
    if (Fullscreen() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return;
    if (engine::PlayerPrefs::GetInt(kWindowWidthKey, 0) != w) engine::PlayerPrefs::SetInt(kWindowWidthKey, w);
    if (engine::PlayerPrefs::GetInt(kWindowHeightKey, 0) != h)
      engine::PlayerPrefs::SetInt(kWindowHeightKey, h);
  }

  void OpenFirstPad() {
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
      if (SDL_IsGameController(i)) OpenPad(i);
  }

  void OpenPad(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
      engine::Log::Warning(std::string("cannot open the game controller: ") + SDL_GetError());
      return;
    }
    pad_ = pad;
    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    const char* name = SDL_GameControllerName(pad);
    engine::Log::Info(std::string("game controller: ") + (name ? name : "unnamed") +
                      (SDL_GameControllerHasRumble(pad) ? " (rumbles)" : ""));
  }

  void ClosePad() {
    engine::Log::Info("game controller unplugged");
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
    engine::Input::FeedPadReleased();
  }

  bool FromOurPad(SDL_JoystickID which) const {
    return pad_ && which == padId_;
  }

  void Focus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (!focused) {
      // Keys let go while another window had the keyboard never come back up to us.
      for (engine::KeyCode k : held_)
        engine::Input::FeedKey(k, false);
      held_.clear();
      // Nor do the pad's, which reports nothing while another window has the focus.
      if (pad_) engine::Input::FeedPadReleased();
      engine::Application::NotifyFocus(false);
      engine::Application::NotifyPause(true);
    } else {
      engine::Application::NotifyPause(false);
      engine::Application::NotifyFocus(true);
    }
  }

  void PumpEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (overlay_->Handle(ev)) continue;  // F1, and the overlay's filter while it is typed into
      switch (ev.type) {
        case SDL_QUIT:
          engine::Application::Quit();
          break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            UpdateSize();
            RememberSize();
          } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            Focus(false);
          else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            Focus(true);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          if (ev.key.repeat) break;
          SDL_Keycode sym = ev.key.keysym.sym;
          bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
          if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
            if (ev.type == SDL_KEYDOWN) ToggleFullscreen();
            break;
          }
          engine::KeyCode k = KeyOf(ev.key.keysym.sym);
          if (k == engine::KeyCode::kNone) break;
          bool down = ev.type == SDL_KEYDOWN;
          if (down)
            held_.insert(k);
          else
            held_.erase(k);
          engine::Input::FeedKey(k, down);
          break;
        }
        case SDL_MOUSEMOTION:
          engine::Input::FeedMouseMove(ToScreen(ev.motion.x, ev.motion.y));
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          int b = MouseButtonOf(ev.button.button);
          if (b >= 0)
            engine::Input::FeedMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN,
                                           ToScreen(ev.button.x, ev.button.y));
          break;
        }
        case SDL_CONTROLLERDEVICEADDED:
          if (!pad_) OpenPad(ev.cdevice.which);
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          if (FromOurPad(ev.cdevice.which)) {
            ClosePad();
            OpenFirstPad();  // a second pad takes over
          }
          break;
        case SDL_CONTROLLERAXISMOTION:
          if (FromOurPad(ev.caxis.which)) {
            engine::PadAxis axis = engine::Input::PadAxisFromName(OrEmpty(
                SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(ev.caxis.axis))));
            if (axis != engine::PadAxis::kCount)
              engine::Input::FeedPadAxis(axis, static_cast<float>(ev.caxis.value) / 32767.0f);
          }
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          if (FromOurPad(ev.cbutton.which)) {
            engine::PadButton b =
                engine::Input::PadButtonFromName(OrEmpty(SDL_GameControllerGetStringForButton(
                    static_cast<SDL_GameControllerButton>(ev.cbutton.button))));
            if (b != engine::PadButton::kCount)
              engine::Input::FeedPadButton(b, ev.type == SDL_CONTROLLERBUTTONDOWN);
          }
          break;
        default:
          break;
      }
    }
  }

  void TakeDueScreenshots(double unscaledTime) {
    for (auto it = shots_.begin(); it != shots_.end();) {
      if (it->seconds > unscaledTime + 1e-9) {
        ++it;
        continue;
      }
      std::string failure = Screenshot(it->path);
      if (!failure.empty()) {
        engine::Log::Error("screenshot " + it->path + ": " + failure);
        failures_ += "screenshot " + it->path + ": " + failure + "\n";
      }
      it = shots_.erase(it);
    }
  }

  struct KeyHash {
    size_t operator()(engine::KeyCode k) const { return static_cast<size_t>(k); }
  };

  std::vector<CommandLine::TimedScreenshot> shots_;
  std::string failures_;
  bool frameStats_ = false;
  bool overlayAtStart_ = false;
  bool person_ = false;
  std::vector<double> frameMs_, drawMs_;
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::string rendererName_ = "?";
  std::string presentedScene_;
  std::unique_ptr<DesktopRenderer> renderer_;
  std::unique_ptr<DevOverlay> overlay_;
  double period_ = 1.0 / 60;
  double last_ = 0;
  bool focused_ = true;
  bool cursorShown_ = true;
  SDL_GameController* pad_ = nullptr;
  SDL_JoystickID padId_ = -1;
  std::unordered_set<engine::KeyCode, KeyHash> held_;
};

void RenderSlot::OnRender() {
  if (host) host->DrawAndPresent();
}

int RunDesktop(const std::vector<std::string>& all) {
  std::vector<std::string> args(all.begin() + (!all.empty() && all[0] == "desktop" ? 1 : 0), all.end());
  CommandLine cl;
  std::string error;
  if (!ParseCommandLine(args, cl, error)) {
    std::cerr << "fuelrun: " << error << "\n";
    PrintUsage(std::cerr);
    return 2;
  }
  if (cl.help) {
    PrintUsage(std::cout);
    return 0;
  }
  if (cl.version) {
    PrintVersion(std::cout);
    return 0;
  }
  if (cl.headless) {
    std::cerr << "fuelrun: desktop and --headless do not go together\n";
    return 2;
  }
  // SDL would try every video back-end in turn and end on a puzzling message; without a
  // display the answer is plain. Asking for a driver (dummy draws off-screen) is the way round.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!HasDisplay() && !(driver && *driver)) {
    std::cerr << "fuelrun: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                 "fuelrun --headless plays without one, SDL_VIDEODRIVER=dummy draws off-screen\n";
    return 2;
  }
  if (!CheckContent(std::cerr)) return 2;
  if (cl.runner.autoplay) cl.runner.progress = &std::cout;

  DesktopHost host(cl);
  if (!host.Open(error)) {
    std::cerr << "fuelrun: " << error << "\n";
    return 2;
  }
  int code = 0;
  std::string missed;
  {
    Runner runner(cl.runner, &host);
    code = runner.Run();
    if (!runner.error().empty()) std::cerr << "fuelrun: " << runner.error() << "\n";
    std::cout << runner.EndingLine() << std::endl;
    missed = host.Missed(runner.engine().clock().unscaledTime);
  }
  host.PrintStats(std::cout);
  if (!missed.empty()) {
    std::cerr << "fuelrun: " << missed;
    if (code == 0) code = 1;
  }
  return code;
}

const SubcommandRegistration kDesktop("desktop", RunDesktop);

}  // namespace

}  // namespace app
