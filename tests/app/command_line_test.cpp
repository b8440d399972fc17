// The binary's command line as a user meets it: what it prints where, and its exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace {

// The two output streams are kept apart because the cases check which one a message lands on.
struct Outcome {
  int code = -1;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the binary under `env` (an env(1) prefix) with its data in `dir`.
Outcome RunBinary(const testsupport::TempDir& dir, const std::string& env, const std::string& args) {
  std::string out = dir.str() + "/out.txt", err = dir.str() + "/err.txt";
  // The line is run by a shell, so `env` and `args` are split into words there and any quoting in
  // them is the shell's. The data directory follows the case's own arguments, and standard input
  // is empty.
  std::string cmd = "env " + env + " " + FUELRUN_BINARY + " " + args + " --data-dir " + dir.str() +
                    "/data >" + out + " 2>" + err + " </dev/null";
  int status = std::system(cmd.c_str());
  Outcome o;
  // std::system returns a wait status, not the exit code: on Linux, exit code 2 arrives as 512, so
  // it has to be unpacked before it is compared.
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = Slurp(out);
  o.err = Slurp(err);
  return o;
}

TEST(CommandLine, AnswersAsAToolShould) {
  // Each -u removes a variable, so the outcome does not depend on the desktop the tests run under.
  // env handles these before its assignments, which lets the last case remove SDL_VIDEODRIVER and
  // still set it to "dummy".
  const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  struct Case {
    const char* what;
    std::string env, args;
    int code;
    std::string out, err;  // expected pieces; "" for err on success means nothing at all
  };
  // An empty `out` matches any output, because a search for an empty string succeeds at position
  // 0. An empty `err` is the strict one: standard error must then hold nothing.
  const Case cases[] = {
      {"version", "", "--version", 0, "fuelrun 0.", ""},
      {"help", "", "--help", 0, "--first-scene NAME", ""},
      {"unknown option", "", "--headless --bogus", 2, "", "unknown option --bogus"},
      {"unknown scene lists the scenes", "", "--headless --first-scene Nowhere", 2, "",
       "no scene named \"Nowhere\"; the scenes are \"Game Over\" \"Game Play\""},
      {"missing content folder", "FUELRUN_CONTENT_DIR=/nonexistent/content", "--headless --seconds 1", 2, "",
       "no content folder found; searched: FUELRUN_CONTENT_DIR=/nonexistent/content (missing)"},
      {"desktop without a display", noDisplay, "desktop --seconds 1", 2, "",
       "no display to open a window on"},
      {"a healthy run is quiet", "", "--headless --seconds 5", 0,
       "fuelrun: stopped (seconds limit) after 5.00 s", ""},
      {"the end of the script", "", "--headless --script /dev/null", 0, "fuelrun: stopped (end of script)",
       ""},
      {"verbose shows the info lines", "", "--headless --seconds 1 --verbose", 0, "", "[info] "},
      // Off-screen and, on a machine without a sound card, silent: still nothing from the
      // video or sound back-ends.
      {"the window is quiet too", noDisplay + " SDL_VIDEODRIVER=dummy", "desktop --seconds 0.3 --offline", 0,
       "fuelrun: stopped (seconds limit)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir("cli");
    Outcome o = RunBinary(dir, c.env, c.args);
    EXPECT_EQ(o.code, c.code) << o.err;
    EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
    // Success has to be silent on standard error, so one new warning in an ordinary run breaks
    // these cases.
    if (c.err.empty())
      EXPECT_EQ(o.err, "");
    else
      EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
  }
}

TEST(CommandLine, AScriptThatFailsSaysWhereAndWhy) {
  testsupport::TempDir dir("cli");
  std::ofstream(dir.str() + "/s.txt")
      << "wait 0.5\n# the splash has no such button\nclick Canvas/Nowhere\nquit\n";
  Outcome o = RunBinary(dir, "", "--headless --script " + dir.str() + "/s.txt");
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("script line 3: click Canvas/Nowhere: the click did not land: missing"),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.out.find("stopped (a script line failed)"), std::string::npos) << o.out;
}

}  // namespace
