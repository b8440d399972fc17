// fuelrun: the desktop player, the headless runner and the support sub-commands.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/subcommands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A sub-command gets the whole argument list, its own name still at index 0, and parses it
  // alone. ParseCommandLine never sees those arguments.
  if (!args.empty() && app::Subcommands::Find(args[0])) return app::Subcommands::Find(args[0])(args);

  app::CommandLine cl;
  std::string error;
  if (!app::ParseCommandLine(args, cl, error)) {
    std::cerr << "fuelrun: " << error << "\n";
    app::PrintUsage(std::cerr);
    return 2;
  }
  if (cl.help) {
    app::PrintUsage(std::cout);
    return 0;
  }
  if (cl.version) {
    app::PrintVersion(std::cout);
    return 0;
  }
  // A reference into cl, so the autoplay and progress settings made further down land in the
  // options the Runner is built from.
  app::RunnerOptions& opt = cl.runner;
  bool headless = cl.headless;
  bool windowOnly = !cl.screenshotsAt.empty() || cl.frameStats || cl.devOverlay;
  // With headless asked for, a window-only option is an error and exits with 2. When the window is
  // merely unavailable, the branch below prints a notice and plays on.
  if (headless && windowOnly) {
    std::cerr
        << "fuelrun: --screenshot-at, --frame-stats and --dev-overlay need the window (fuelrun desktop)\n";
    return 2;
  }

  if (!headless) {
    if (app::HasDisplay() && app::Subcommands::Find("desktop")) {
      // Puts the name at index 0, so the desktop command sees the same list as if the user had
      // typed it.
      args.insert(args.begin(), "desktop");
      return app::Subcommands::Find("desktop")(args);
    }
    // No window to open: play the demo headless and tell what happens.
    if (!app::HasDisplay())
      std::cout << "fuelrun: no display, playing the headless autoplay\n";
    else
      std::cout << "fuelrun: this build has no desktop front end, playing the headless autoplay\n";
    if (windowOnly)
      std::cout << "fuelrun: no window, so --screenshot-at, --frame-stats and --dev-overlay do nothing\n";
    opt.autoplay = true;
    opt.progress = &std::cout;
  } else if (opt.autoplay) {
    opt.progress = &std::cout;
  }
  // Content is checked before the Runner exists, so a failed check exits with 2 and no game
  // starts.
  if (!app::CheckContent(std::cerr)) return 2;

  app::Runner runner(opt);
  int code = runner.Run();
  if (!runner.error().empty()) std::cerr << "fuelrun: " << runner.error() << "\n";
  std::cout << runner.EndingLine() << std::endl;
  return code;
}
