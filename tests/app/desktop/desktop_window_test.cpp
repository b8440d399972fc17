// The desktop player in a real window (a private Xvfb display) and off-screen: what it draws,
// checked against where the engine places things, and the mouse and keyboard reaching the game.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/desktop/desktop_process.h"
#include "app/desktop/fake_input.h"
#include "app/desktop/png_reader.h"
#include "app/render_test_scene.h"
#include "app/runner.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "support/temp_dir.h"

namespace {

using desktoptest::Picture;
namespace rt = app::render_test;

// Scales a 0 to 1 colour component to 0 to 255, rounding to the nearest step: 0.5 gives 127.5 and
// so 128. Nothing is clamped, so 1.5 gives 383.
int Channel(float v) {
  return static_cast<int>(std::lround(v * 255));
}

::testing::AssertionResult Near(Picture::Pixel p, engine::Color c, int tolerance, const char* what) {
  int r = Channel(c.r), g = Channel(c.g), b = Channel(c.b);
  // Each channel has to be within the tolerance on its own; a close match in two of them does not
  // make up for the third. Alpha is not compared.
  if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": pixel (" << p.r << "," << p.g << "," << p.b
                                       << "), expected (" << r << "," << g << "," << b << ")";
}

// Where the engine puts the scene's parts on a window of the picture's size, in the picture's
// pixels (from the top-left).
struct Layout {
  // The rectangles keep the engine's coordinates, with y growing upwards from the bottom, and must
  // go through Pixel() before they index a picture. The points below are already converted.
  engine::Rect swatch, cover, caption, quit;
  engine::Vector2 marker, inactive, hidden;
  engine::Color sky;
  int height = 0;

  // Flips y between the engine's bottom origin and the picture's top origin: with a height of 720,
  // y = 100 becomes row 620. y = 0 becomes 720, one past the last row, so samples are taken a
  // little inside a box.
  engine::Vector2 Pixel(engine::Vector2 screen) const {
    return {screen.x, static_cast<float>(height) - screen.y};
  }

  // Runs the same scene in an engine inside the test process, at the picture's size, and copies
  // out the positions. The result holds plain values, so it stays usable after the local engine is
  // gone.
  static Layout For(int width, int height) {
    engine::Log::SetEcho(false);
    engine::Engine e;
    engine::Screen::SetSize(width, height);
    e.LoadFirstScene(rt::kSceneName);
    e.Frame(1.0 / 60);
    Layout l;
    // Has to be set before `at` is called, because Pixel() subtracts from it.
    l.height = height;
    // The path must name an object that has a RectTransform, as neither lookup is checked before
    // use.
    auto rect = [](const char* path) {
      return engine::GameObject::FindIncludingInactive(path)
          ->GetComponent<engine::RectTransform>()
          ->ScreenRect();
    };
    l.swatch = rect(rt::kSwatchPath);
    l.cover = rect(rt::kCoverPath);
    l.caption = rect(rt::kCaptionPath);
    l.quit = rect(rt::kQuitButtonPath);
    const engine::Camera* cam = engine::Camera::main();
    auto at = [&](const engine::GameObject* go) {
      engine::Vector3 p = cam->WorldToScreenPoint(go->transform()->position());
      return l.Pixel({p.x, p.y});
    };
    l.marker = at(engine::GameObject::Find(rt::kMarkerName));
    l.inactive = at(engine::GameObject::FindIncludingInactive(rt::kInactiveName));
    // Searched by name among the scene's root objects. Should several roots share the name, the
    // last one wins.
    for (engine::GameObject* root : e.activeScene()->rootObjects())
      if (root->name() == rt::kHiddenName) l.hidden = at(root);
    l.sky = cam->backgroundColor;
    return l;
  }
};

// Checks one screenshot of the test scene against the engine's layout.
void CheckPicture(const std::string& path) {
  Picture pic;
  std::string failure = desktoptest::ReadPng(path, pic);
  // A failed ASSERT returns from this helper only; the test that called it carries on with its
  // next line.
  ASSERT_EQ(failure, "") << path;
  // The layout follows the picture's own size, so the same checks serve any window size.
  Layout l = Layout::For(pic.width, pic.height);
  auto pixel = [&](engine::Vector2 p) { return pic.At(static_cast<int>(p.x), static_cast<int>(p.y)); };

  // The image of the scene's canvas where it is not covered, the higher canvas's image over it.
  engine::Vector2 swatchLeft =
      l.Pixel({l.swatch.x + l.swatch.width * 0.2f, l.swatch.y + l.swatch.height * 0.5f});
  // The centre of the cover must show the cover's colour. If the canvases were drawn in the wrong
  // order, the swatch could show here instead.
  engine::Vector2 covered = l.Pixel({l.cover.x + l.cover.width * 0.5f, l.cover.y + l.cover.height * 0.5f});
  EXPECT_TRUE(Near(pixel(swatchLeft), rt::kSwatchColor, 2, "swatch"));
  EXPECT_TRUE(Near(pixel(covered), rt::kCoverColor, 2, "cover over the swatch"));

  // The label: its panel at the corner of its box, and glyphs of its colour inside.
  engine::Vector2 corner = l.Pixel({l.caption.x + 2, l.caption.y + 2});
  EXPECT_TRUE(Near(pixel(corner), rt::kCaptionBackColor, 2, "caption panel"));
  int glyphPixels = 0;
  // The rectangle's top edge becomes the smaller row number, so the loop starts from y + height. A
  // caption at y = 20 with height 40 in a 720 pixel picture covers rows 660 to 699.
  for (int y = static_cast<int>(l.Pixel({0, l.caption.y + l.caption.height}).y);
       y < static_cast<int>(l.Pixel({0, l.caption.y}).y); ++y)
    for (int x = static_cast<int>(l.caption.x); x < static_cast<int>(l.caption.x + l.caption.width); ++x)
      if (Near(pic.At(x, y), rt::kCaptionColor, 24, "")) ++glyphPixels;
  // Asking for more than 100 matches keeps a few stray pixels of a similar colour from passing as
  // text.
  EXPECT_GT(glyphPixels, 100) << "the caption's text is not drawn";

  // The world: the floating box where the camera sees it, the sky where the inactive and the
  // hidden boxes would be.
  Picture::Pixel m = pixel(l.marker);
  // Compares the channels with each other instead of with a fixed colour, so the box may be
  // lighter or darker: (200,100,180) passes, while (200,150,200) fails because red is only 50
  // above green.
  EXPECT_TRUE(m.r > m.g + 60 && m.b > m.g + 60)
      << "the marker box is not drawn: (" << m.r << "," << m.g << "," << m.b << ")";
  EXPECT_TRUE(Near(pixel(l.inactive), l.sky, 1, "where the inactive box is"));
  EXPECT_TRUE(Near(pixel(l.hidden), l.sky, 1, "where the hidden box is"));
}

// Parses the trace as one JSON value per line. Lines that do not parse, blank ones included, are
// skipped, and a last line without a newline is still read. A file that cannot be opened gives an
// empty list.
std::vector<engine::json::Value> TraceOf(const std::string& path) {
  std::vector<engine::json::Value> out;
  std::string text = desktoptest::ReadText(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    auto r = engine::json::Parse(text.substr(start, end - start));
    if (r.ok) out.push_back(r.value);
    start = end + 1;
  }
  return out;
}

// Also writes the script file. The temporary stream closes at the end of its statement, so the
// script is complete on disk before a caller starts the player. The tests later look for the trace
// and the data directory at the paths given here.
std::vector<std::string> PlayerArgs(const testsupport::TempDir& dir, const std::string& script) {
  std::ofstream(dir.str() + "/script.txt") << script;
  return {FUELRUN_BINARY,
          "desktop",
          "--first-scene",
          rt::kSceneName,
          "--offline",
          "--data-dir",
          dir.str() + "/data",
          "--trace",
          dir.str() + "/trace.jsonl",
          "--script",
          dir.str() + "/script.txt"};
}

// One player run covers both output and input: the script takes a screenshot, fake input then
// moves, refocuses, presses Escape and clicks quit, and after the exit the picture and the trace
// are checked.
TEST(DesktopWindow, DrawsTheSceneAndTakesPointerKeysAndFocusUnderXvfb) {
  std::string xvfb = desktoptest::FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap installs it)";
  testsupport::TempDir dir("desktop");
  // Declared after `dir`, so it is destroyed first: Xvfb is stopped while the directory holding
  // its log still exists.
  desktoptest::VirtualDisplay display(xvfb, 1280, 720, dir.str() + "/xvfb.log");
  ASSERT_NE(display.display(), "") << "Xvfb did not start: "
                                   << desktoptest::ReadText(dir.str() + "/xvfb.log");

  desktoptest::FakeInput input(display.display());
  // The quit button ends the run; without fake input the script ends it.
  std::string shot = dir.str() + "/shot.png";
  // With fake input, the 30 second wait only keeps the player alive long enough for the click to
  // end it. The trace check below relies on that number.
  auto args =
      PlayerArgs(dir, "frames 3\nscreenshot " + shot + "\n" + (input.ok() ? "wait 30\n" : "wait 0.2\n"));
  pid_t pid = desktoptest::Spawn(args, desktoptest::WindowEnv(display.display()), dir.str() + "/out.txt",
                                 dir.str() + "/err.txt");
  ASSERT_GT(pid, 0);
  // Kept in a variable and asserted only after Wait(), so that a missing screenshot still lets the
  // child be reaped and its stderr be shown.
  bool shotTaken = desktoptest::WaitForFile(shot, 60);

  if (shotTaken && input.ok()) {
    Picture pic;
    ASSERT_EQ(desktoptest::ReadPng(shot, pic), "");
    Layout l = Layout::For(pic.width, pic.height);
    engine::Vector2 quit = l.Pixel(l.quit.center());
    // The window sits at the screen's corner (a screen of its size, no window manager).
    input.Move(static_cast<int>(quit.x), static_cast<int>(quit.y));
    // The order matters: X delivers keys to the focused window, so focus must be back before
    // Escape is sent, and the click comes last because it ends the run.
    input.LoseAndRegainFocus();
    input.Key(0xff1b);  // Escape
    input.Click(static_cast<int>(quit.x), static_cast<int>(quit.y));
  }
  // Gives -1 if the player had to be killed, which the check for 0 below catches. Output and trace
  // are read only after this, when the child can no longer be writing them.
  int code = desktoptest::Wait(pid, 60);
  std::string err = desktoptest::ReadText(dir.str() + "/err.txt");
  ASSERT_TRUE(shotTaken) << "no screenshot; stderr:\n" << err;
  EXPECT_EQ(code, 0) << err;
  CheckPicture(shot);

  if (!input.ok()) {
    std::cout << "[ note ] libX11/libXtst cannot be loaded: pointer and keys are not checked\n";
    return;
  }
  auto trace = TraceOf(dir.str() + "/trace.jsonl");
  bool backKey = false, decoy = false, quitClicked = false, quit = false;
  std::vector<std::string> focus;
  for (const auto& r : trace) {
    const std::string& kind = r["kind"].asString();
    // The prefix "RenderTest: " is 12 characters long, so substr(12) leaves texts such as "focus
    // false". They are collected in trace order, and the comparison below checks the sequence as
    // well as the contents.
    if (kind == "log" && (r["text"].asString().starts_with("RenderTest: focus") ||
                          r["text"].asString().starts_with("RenderTest: pause")))
      focus.push_back(r["text"].asString().substr(12));
    if (kind == "log" && r["text"].asString() == rt::kBackKeyLog) backKey = true;
    if (kind == "log" && r["text"].asString() == "RenderTest: decoy") decoy = true;
    if (kind == "click" && r["path"].asString() == rt::kQuitButtonPath && r["via"].asString() == "pointer" &&
        r["result"].asString() == "clicked")
      quitClicked = true;
    // A run ended by the script would quit only after its 30 second wait, so a time below 30 shows
    // that the click ended it. Without a quit record the flag stays false.
    if (kind == "quit") quit = r["rt"].asDouble() < 30;
  }
  // Losing the window's focus is what sending a phone game to the background is.
  EXPECT_EQ(focus, (std::vector<std::string>{"focus false", "pause true", "pause false", "focus true"}));
  EXPECT_TRUE(backKey) << "Escape did not reach the game as the back key";
  EXPECT_TRUE(quitClicked) << "the mouse click did not reach the quit button";
  EXPECT_FALSE(decoy) << "the click landed on the button mirrored top to bottom";
  EXPECT_TRUE(quit) << "the run did not end at the click";
}

TEST(DesktopWindow, F11GoesFullScreenAndTheNextLaunchOpensSo) {
  std::string xvfb = desktoptest::FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap installs it)";
  testsupport::TempDir dir("desktop-f11");
  // The screen is taller than the 720 pixel window but equally wide, so going full screen shows up
  // as a change of height.
  desktoptest::VirtualDisplay display(xvfb, 1280, 1024, dir.str() + "/xvfb.log");
  ASSERT_NE(display.display(), "") << desktoptest::ReadText(dir.str() + "/xvfb.log");
  desktoptest::FakeInput input(display.display());
  if (!input.ok()) GTEST_SKIP() << "libX11/libXtst cannot be loaded: no keys to press";
  std::string windowed = dir.str() + "/windowed.png", full = dir.str() + "/full.png";
  // The three seconds between the screenshots are the time in which F11 has to arrive and take
  // effect. The script then runs out and the player exits by itself.
  auto args = PlayerArgs(dir, "frames 3\nscreenshot " + windowed + "\nwait 3\nscreenshot " + full + "\n");
  pid_t pid = desktoptest::Spawn(args, desktoptest::WindowEnv(display.display()), dir.str() + "/out.txt",
                                 dir.str() + "/err.txt");
  ASSERT_GT(pid, 0);
  // The key may be pressed only once the first picture exists, or that picture could already be
  // full screen.
  ASSERT_TRUE(desktoptest::WaitForFile(windowed, 60)) << desktoptest::ReadText(dir.str() + "/err.txt");
  input.Key(0xffc8);  // F11
  EXPECT_EQ(desktoptest::Wait(pid, 60), 0) << desktoptest::ReadText(dir.str() + "/err.txt");
  Picture before, after;
  ASSERT_EQ(desktoptest::ReadPng(windowed, before), "");
  ASSERT_EQ(desktoptest::ReadPng(full, after), "");
  // Packs both sizes into one number so that a single comparison covers them: 1280 x 720 becomes
  // 12800720.
  EXPECT_EQ(before.width * 10000 + before.height, 1280 * 10000 + 720);
  EXPECT_EQ(after.width * 10000 + after.height, 1280 * 10000 + 1024) << "the whole display";
  // Opened after the player has exited, on the data directory it was given. Only the stored value
  // is checked; no second player is started.
  engine::PrefStore store;
  ASSERT_TRUE(store.Open(engine::PrefStore::PathIn(dir.str() + "/data")));
  EXPECT_EQ(store.GetInt("WindowFullscreen"), 1) << "kept for the next launch";
}

TEST(DesktopWindow, DrawsOffScreenWithTheDummyVideoDriver) {
  testsupport::TempDir dir("desktop-dummy");
  std::string shot = dir.str() + "/scripted.png", timed = dir.str() + "/timed.png";
  // The 0.3 second wait keeps the run going past 0.1, when the screenshot asked for on the command
  // line is due. Both ways of taking a picture are thus checked in one run.
  auto args = PlayerArgs(dir, "frames 2\nscreenshot " + shot + "\nwait 0.3\n");
  args.insert(args.end(), {"--screenshot-at", "0.1", timed});
  // SDL's "disk" audio driver writes what the mixer plays to a file.
  std::string sound = dir.str() + "/sound.raw";
  // Spawn() removes variables whose value is empty, so the child sees neither an X nor a Wayland
  // display even if the test's own environment has one.
  pid_t pid = desktoptest::Spawn(args,
                                 {{"DISPLAY", ""},
                                  {"WAYLAND_DISPLAY", ""},
                                  {"SDL_VIDEODRIVER", "dummy"},
                                  {"SDL_AUDIODRIVER", "disk"},
                                  {"SDL_DISKAUDIOFILE", sound}},
                                 dir.str() + "/out.txt", dir.str() + "/err.txt");
  ASSERT_GT(pid, 0);
  int code = desktoptest::Wait(pid, 60);
  EXPECT_EQ(code, 0) << desktoptest::ReadText(dir.str() + "/err.txt");
  CheckPicture(shot);
  CheckPicture(timed);

  // The scene's music came out of the mixer (16-bit samples).
  std::string raw = desktoptest::ReadText(sound);
  int peak = 0;
  // Joins two bytes, low byte first: 0xD0 and 0x07 make 0x07D0, which is 2000. The sign comes from
  // the int16_t cast, and widening to int before abs() lets -32768 become 32768. An odd last byte
  // is ignored.
  for (size_t i = 0; i + 1 < raw.size(); i += 2)
    peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(
                              static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8)))));
  // Silence, an empty file and a missing file all give a low peak and fail here.
  EXPECT_GT(peak, 2000) << raw.size() << " bytes of sound";

  // A screenshot the run never reached fails the run.
  testsupport::TempDir late("desktop-late");
  // The script ends after about 0.2 seconds, well before the screenshot due at 5.
  auto lateArgs = PlayerArgs(late, "wait 0.2\n");
  lateArgs.insert(lateArgs.end(), {"--screenshot-at", "5", late.str() + "/never.png"});
  pid = desktoptest::Spawn(lateArgs,
                           {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
                           late.str() + "/out.txt", late.str() + "/err.txt");
  // Exactly 1 is expected: a player that hung and was killed would give -1 instead.
  EXPECT_EQ(desktoptest::Wait(pid, 60), 1);
  EXPECT_NE(desktoptest::ReadText(late.str() + "/err.txt").find("before the screenshot at 5"),
            std::string::npos);

  // So does a screenshot that cannot be written, and it leaves nothing behind.
  testsupport::TempDir bad("desktop-unwritable");
  std::string nowhere = bad.str() + "/no/such/dir/p.png";
  pid = desktoptest::Spawn(PlayerArgs(bad, "frames 1\nscreenshot " + nowhere + "\n"),
                           {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
                           bad.str() + "/out.txt", bad.str() + "/err.txt");
  EXPECT_EQ(desktoptest::Wait(pid, 60), 1);
  EXPECT_NE(desktoptest::ReadText(bad.str() + "/err.txt")
                .find("script line 2: screenshot " + nowhere + ": cannot write"),
            std::string::npos)
      << desktoptest::ReadText(bad.str() + "/err.txt");
}

// Runs the Runner directly in the test process, with no child and no window. The script's
// screenshot must fail the run with an explanation and must not create the file.
TEST(DesktopWindow, HeadlessRunsSayTheyHaveNoPicture) {
  testsupport::TempDir dir("desktop-headless");
  app::RunnerOptions o;
  o.dataDir = dir.str();
  o.firstScene = rt::kSceneName;
  o.scriptText = "frames 1\nscreenshot " + dir.str() + "/x.png\n";
  o.echoLogs = false;
  app::Runner r(o);
  EXPECT_EQ(r.Run(), 1);
  EXPECT_NE(r.error().find("screenshot needs the desktop player"), std::string::npos) << r.error();
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/x.png"));
}

TEST(CommandLine, BothFrontEndsReadTheSameOptions) {
  app::CommandLine cl;
  std::string error;
  ASSERT_TRUE(
      app::ParseCommandLine({"--seed", "18446744073709551615", "--frames", "12", "--seconds", "2.5",
                             "--first-scene", rt::kSceneName, "--screenshot-at", "1.5", "a.png",
                             "--screenshot-at", "3", "b.png", "--frame-stats", "--offline", "--set", "K=3"},
                            cl, error))
      << error;
  // The largest unsigned 64-bit value, which would not survive a detour through a signed integer
  // or a double.
  EXPECT_EQ(cl.runner.seed, 18446744073709551615ull);
  EXPECT_EQ(cl.runner.frames, 12);
  EXPECT_DOUBLE_EQ(cl.runner.seconds, 2.5);
  EXPECT_EQ(cl.runner.firstScene, rt::kSceneName);
  // A repeated --screenshot-at adds an entry instead of replacing the earlier one, and the entries
  // keep their order.
  ASSERT_EQ(cl.screenshotsAt.size(), 2u);
  EXPECT_EQ(cl.screenshotsAt[1].path, "b.png");
  EXPECT_TRUE(cl.frameStats && cl.runner.offline && !cl.headless);
  EXPECT_EQ(cl.runner.settingsOverride["K"].asInt(), 3);

  struct Bad {
    std::vector<std::string> args;
    const char* message;
  };
  // Some cases guard against lenient number parsing: strtoull would turn "-1" into a huge value
  // and strtod accepts "nan". "--screenshot-at 2" has its time but lacks the path.
  const Bad bad[] = {
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "-1"}, "--seed takes a whole number"},
      {{"--frames", "ten"}, "--frames takes a whole number"},
      {{"--seconds", "nan"}, "--seconds takes a number"},
      {{"--screenshot-at", "2"}, "--screenshot-at needs a value"},
      {{"--first-scene", "Nowhere"}, "no scene named \"Nowhere\""},
      {{"--set", "novalue"}, "--set takes KEY=JSON"},
      {{"--window"}, "unknown option --window"},
  };
  for (const Bad& b : bad) {
    // A fresh command line and error string for each case keep one failure from leaking into the
    // next.
    app::CommandLine c;
    std::string e;
    EXPECT_FALSE(app::ParseCommandLine(b.args, c, e)) << b.message;
    EXPECT_NE(e.find(b.message), std::string::npos) << e;
  }
}

}  // namespace
