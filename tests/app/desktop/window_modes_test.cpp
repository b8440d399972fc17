// The window as a PC game's: the size and mode stored from the last launch, and the game's
// 16:9 picture letterboxed in a window of any other shape (never stretched).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/desktop_process.h"
#include "app/desktop/png_reader.h"
#include "app/render_test_scene.h"
#include "engine/prefs/pref_store.h"
#include "support/temp_dir.h"

namespace {

using desktoptest::Picture;
namespace rt = app::render_test;

bool Black(Picture::Pixel p) {
  return p.r == 0 && p.g == 0 && p.b == 0;
}

// Rows of the picture that are black all the way across.
std::vector<bool> BlackRows(const Picture& pic) {
  std::vector<bool> out(static_cast<size_t>(pic.height));
  for (int y = 0; y < pic.height; ++y) {
    bool all = true;
    for (int x = 0; x < pic.width && all; x += 7)
      all = Black(pic.At(x, y));
    out[static_cast<size_t>(y)] = all;
  }
  return out;
}

// Runs the window on the render test scene with the stored window keys and takes a
// screenshot; "" on success.
std::string Shoot(const testsupport::TempDir& dir, const std::string& display, int width, int height,
                  int fullscreen, Picture& pic) {
  {
    engine::PrefStore store;
    store.Open(engine::PrefStore::PathIn(dir.str() + "/data"));
    if (width > 0) store.SetInt("WindowWidth", width);
    if (height > 0) store.SetInt("WindowHeight", height);
    store.SetInt("WindowFullscreen", fullscreen);
    store.Commit();
  }
  std::string shot = dir.str() + "/shot.png";
  pid_t pid = desktoptest::Spawn(
      {FUELRUN_BINARY, "desktop", "--first-scene", rt::kSceneName, "--offline", "--data-dir",
       dir.str() + "/data", "--seconds", "1", "--screenshot-at", "0.5", shot},
      desktoptest::WindowEnv(display), dir.str() + "/out.txt", dir.str() + "/err.txt");
  if (pid <= 0) return "cannot start the player";
  int code = desktoptest::Wait(pid, 60);
  if (code != 0) return "exit " + std::to_string(code) + ": " + desktoptest::ReadText(dir.str() + "/err.txt");
  return desktoptest::ReadPng(shot, pic);
}

TEST(WindowModes, TheStoredWindowComesBackAndTheGameIsLetterboxedInIt) {
  std::string xvfb = desktoptest::FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap installs it)";
  testsupport::TempDir dir("window-modes");
  desktoptest::VirtualDisplay display(xvfb, 1280, 1024, dir.str() + "/xvfb.log");
  ASSERT_NE(display.display(), "") << desktoptest::ReadText(dir.str() + "/xvfb.log");

  struct Case {
    const char* name;
    int width, height, fullscreen;
    int shotWidth, shotHeight;
    int picture;  // the 16:9 picture's height (bars top and bottom) or width (bars at the sides)
    bool bandsAtSides;
  };
  const std::vector<Case> cases = {
      {"a square window", 800, 800, 0, 800, 800, 450, false},
      {"a wide window", 1200, 400, 0, 1200, 400, 711, true},
      // (Xvfb has no window manager to take a stored size to full screen, so none is stored.)
      {"full screen on a 5:4 display", 0, 0, 1, 1280, 1024, 720, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir run("window-mode");
    Picture pic;
    ASSERT_EQ(Shoot(run, display.display(), c.width, c.height, c.fullscreen, pic), "");
    ASSERT_EQ(pic.width, c.shotWidth);
    ASSERT_EQ(pic.height, c.shotHeight);
    if (!c.bandsAtSides) {
      std::vector<bool> rows = BlackRows(pic);
      int bar = (c.shotHeight - c.picture) / 2;
      EXPECT_TRUE(rows[0] && rows[static_cast<size_t>(bar - 2)]) << "a bar above";
      EXPECT_TRUE(rows[static_cast<size_t>(c.shotHeight - 1)] &&
                  rows[static_cast<size_t>(c.shotHeight - bar + 1)])
          << "a bar below";
      EXPECT_FALSE(rows[static_cast<size_t>(bar + 2)]) << "the picture starts under the bar";
      EXPECT_FALSE(rows[static_cast<size_t>(c.shotHeight - bar - 3)]) << "and ends above the other";
    } else {
      int bar = (c.shotWidth - c.picture) / 2;
      for (int y : {10, c.shotHeight / 2, c.shotHeight - 10}) {
        EXPECT_TRUE(Black(pic.At(2, y)) && Black(pic.At(bar - 2, y))) << "a bar on the left at " << y;
        EXPECT_TRUE(Black(pic.At(c.shotWidth - 2, y)) && Black(pic.At(c.shotWidth - bar + 1, y)))
            << "on the right";
      }
      bool drawn = false;
      for (int y = 0; y < c.shotHeight && !drawn; y += 5)
        drawn = !Black(pic.At(bar + 2, y));
      EXPECT_TRUE(drawn) << "the picture starts after the bar";
    }
  }
}

}  // namespace
