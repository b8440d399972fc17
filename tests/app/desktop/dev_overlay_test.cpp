// The developer overlay in a real window: F1 shows and hides it, a screenshot has it only while
// it is shown, and the keys typed into its filter never reach the game (a recorded session
// holds none of them).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/desktop/desktop_process.h"
#include "app/desktop/fake_input.h"
#include "app/desktop/png_reader.h"
#include "app/render_test_scene.h"
#include "support/temp_dir.h"

namespace {

using desktoptest::Picture;

// Pixels of the overlay's corner of the window that differ between two pictures.
int Differing(const Picture& a, const Picture& b) {
  int n = 0;
  for (int y = 0; y < 200; y += 2)
    for (int x = 0; x < 600; x += 2) {
      Picture::Pixel p = a.At(x, y), q = b.At(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++n;
    }
  return n;
}

TEST(DevOverlay, F1ShowsItAndOnlyAShownOverlayIsInTheScreenshot) {
  std::string xvfb = desktoptest::FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap installs it)";
  testsupport::TempDir dir("overlay");
  desktoptest::VirtualDisplay display(xvfb, 1280, 720, dir.str() + "/xvfb.log");
  ASSERT_NE(display.display(), "");
  desktoptest::FakeInput input(display.display());
  if (!input.ok()) GTEST_SKIP() << "libX11/libXtst cannot be loaded: no keys for the window";

  std::string a = dir.str() + "/hidden.png", b = dir.str() + "/shown.png",
              c = dir.str() + "/hidden-again.png";
  std::ofstream(dir.str() + "/script.txt")
      << "frames 3\nscreenshot " << a << "\nwait 3\nscreenshot " << b << "\nwait 3\nscreenshot " << c << "\n";
  std::string recording = dir.str() + "/session.jsonl";
  pid_t pid = desktoptest::Spawn(
      {FUELRUN_BINARY, "desktop", "--first-scene", app::render_test::kSceneName, "--offline", "--data-dir",
       dir.str() + "/data", "--script", dir.str() + "/script.txt", "--record", recording},
      desktoptest::WindowEnv(display.display()), dir.str() + "/out.txt", dir.str() + "/err.txt");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(desktoptest::WaitForFile(a, 60)) << desktoptest::ReadText(dir.str() + "/err.txt");
  input.Key(0xffbe);  // F1
  // Tab, then a filter typed in: letters the game would otherwise take as keys.
  input.Key(0xff09);
  for (unsigned long letter : {'w', 'a', 's', 'd'})
    input.Key(letter);
  input.Key(0xff0d);  // Return ends the typing
  ASSERT_TRUE(desktoptest::WaitForFile(b, 30));
  input.Key(0xffbe);
  EXPECT_EQ(desktoptest::Wait(pid, 60), 0) << desktoptest::ReadText(dir.str() + "/err.txt");

  Picture hidden, shown, hiddenAgain;
  ASSERT_EQ(desktoptest::ReadPng(a, hidden), "");
  ASSERT_EQ(desktoptest::ReadPng(b, shown), "");
  ASSERT_EQ(desktoptest::ReadPng(c, hiddenAgain), "");
  EXPECT_GT(Differing(hidden, shown), 2000) << "the overlay is not in the screenshot taken while it is shown";
  EXPECT_LT(Differing(hidden, hiddenAgain), 200) << "the overlay stayed in the picture after F1 hid it";
  std::string session = desktoptest::ReadText(recording);
  EXPECT_EQ(session.find("{\"k\":\"key\""), std::string::npos)
      << "a key typed into the overlay reached the game";
}

}  // namespace
