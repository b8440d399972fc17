// The window's developer overlay (F1): why an ad did or did not show, without reading a trace.
// It shows the frame time (the last frame's and the worst of the last second), the active
// scene, the latest ad placements with what became of each (the gate that refused it, the
// network called), the simulated ad networks' state, and the stored keys, filtered by what is
// typed after Tab. It watches the trace and the store and changes nothing in the game, so a
// recorded session plays the same with it shown or not; a screenshot has it only while shown.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

class DevOverlay {
 public:
  explicit DevOverlay(SDL_Renderer* renderer);
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  // Starts watching the engine's trace (once per run, before its first scene).
  void Attach(engine::Engine& engine);
  bool shown() const { return shown_; }
  void Toggle() { shown_ = !shown_; }
  void Show(bool shown) { shown_ = shown; }
  // The window's events while it is shown: true when the overlay took the event (F1, the
  // filter's typing), so the game does not get it.
  bool Handle(const SDL_Event& event);
  // One frame of the window: `seconds` between its start and the previous frame's.
  void NoteFrame(double now, double seconds);
  // Draws over whatever is drawn, when shown. Main thread, with the engine current.
  void Draw();

 private:
  struct Line {
    std::string text;
    SDL_Color color;
  };
  struct Cached {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool used = false;
  };
  std::vector<Line> Lines() const;
  const Cached* Texture(const Line& line);

  SDL_Renderer* renderer_;
  TTF_Font* font_ = nullptr;
  bool shown_ = false;
  bool editing_ = false;
  std::string filter_;
  std::unordered_set<SDL_Keycode> taken_;         // keys held whose press the overlay took
  std::deque<std::pair<double, double>> frames_;  // (when, seconds) of the last second
  double lastFrame_ = 0;
  struct Placement {
    std::string op, format, name, result;
    double at = 0;
  };
  std::deque<Placement> placements_;
  // network -> format ("sdk" for the network itself) -> its latest event and detail
  std::map<std::string, std::map<std::string, std::string>> networks_;
  std::unordered_map<std::string, Cached> cache_;
};

}  // namespace app
