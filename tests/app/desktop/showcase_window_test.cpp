// The showcase scene in the real player, drawn off-screen: the sky over the town, the pond's
// stripes moving between two screenshots, and the truck's shared skin changing colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/desktop_process.h"
#include "app/desktop/png_reader.h"
#include "app/render_test_scene.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/camera.h"
#include "support/temp_dir.h"

namespace {

using desktoptest::Picture;
namespace rt = app::render_test;

constexpr int kW = 1280, kH = 720;

// Where the engine puts a world point on the window, in the picture's pixels from the top-left.
struct Spots {
  engine::Vector2 pond, tank;
  static Spots For() {
    engine::Log::SetEcho(false);
    engine::Engine e;
    engine::Screen::SetSize(kW, kH);
    e.LoadFirstScene(rt::kShowcaseSceneName);
    e.Frame(1.0 / 60);
    const engine::Camera* cam = engine::Camera::main();
    auto at = [&](engine::Vector3 world) {
      engine::Vector3 p = cam->WorldToScreenPoint(world);
      return engine::Vector2{p.x, kH - p.y};
    };
    Spots s;
    s.pond = at(engine::GameObject::Find(rt::kShowcasePondName)->transform()->position());
    s.tank = at(engine::GameObject::Find(rt::kShowcaseTruckName)->transform()->Find("Tank")->position());
    return s;
  }
};

// Pixels of a 9 x 9 patch whose strongest channel is `channel` (0 red, 1 green, 2 blue).
int Dominant(const Picture& pic, engine::Vector2 at, int channel) {
  int n = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      Picture::Pixel p = pic.At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
      const int c[3] = {p.r, p.g, p.b};
      if (c[channel] > c[(channel + 1) % 3] + 30 && c[channel] > c[(channel + 2) % 3] + 30) ++n;
    }
  return n;
}

TEST(ShowcaseWindow, TheSkyTheScrollingPondAndTheChangingSkinShow) {
  testsupport::TempDir dir("desktop-showcase");
  std::string early = dir.str() + "/early.png", late = dir.str() + "/late.png";
  pid_t pid =
      desktoptest::Spawn({FUELRUN_BINARY, "desktop", "--first-scene", rt::kShowcaseSceneName, "--offline",
                          "--data-dir", dir.str() + "/data", "--seconds", "1.8", "--screenshot-at", "0.5",
                          early, "--screenshot-at", "1.5", late},
                         {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
                         dir.str() + "/out.txt", dir.str() + "/err.txt");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(desktoptest::Wait(pid, 60), 0) << desktoptest::ReadText(dir.str() + "/err.txt");
  Picture a, b;
  ASSERT_EQ(desktoptest::ReadPng(early, a), "");
  ASSERT_EQ(desktoptest::ReadPng(late, b), "");
  ASSERT_EQ(a.width, kW);
  Spots s = Spots::For();

  // Blue sky along the top.
  EXPECT_GT(Dominant(a, {80, 20}, 2), 60);
  // The pond is blue, and its stripes moved between the shots.
  EXPECT_GT(Dominant(a, s.pond, 2), 60);
  int changed = 0;
  for (int x = static_cast<int>(s.pond.x) - 60; x <= static_cast<int>(s.pond.x) + 60; ++x) {
    Picture::Pixel p = a.At(x, static_cast<int>(s.pond.y)), q = b.At(x, static_cast<int>(s.pond.y));
    if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40) ++changed;
  }
  EXPECT_GT(changed, 20) << "the pond's stripes stood still";
  // The skin was the first (red) and after a second the second (green).
  EXPECT_GT(Dominant(a, s.tank, 0), 50);
  EXPECT_GT(Dominant(b, s.tank, 1), 50);
}

}  // namespace
