// fuelrun: the desktop player, the headless runner and the support sub-commands.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/subcommands.h"
#include "engine/json.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: fuelrun [--headless] [options]\n"
         "       fuelrun SUBCOMMAND ... (prefs)\n"
         "options:\n"
         "  --headless          run without a window\n"
         "  --autoplay          the built-in player plays the game\n"
         "  --data-dir DIR      where the preference store and logs live\n"
         "  --seed N            seed of the random generator (default 1)\n"
         "  --script FILE       play a script ('-' reads standard input)\n"
         "  --trace FILE        write the trace as JSON lines\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S simulated seconds\n"
         "  --realtime          pace the headless run to the wall clock\n"
         "  --offline           no network at all\n"
         "  --settings FILE     settings merged over content/settings.json\n"
         "  --set KEY=JSON      one setting (after --settings)\n";
}

bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && app::Subcommands::Find(args[0])) return app::Subcommands::Find(args[0])(args);

  app::RunnerOptions opt;
  bool headless = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        std::cerr << "fuelrun: " << name << " needs a value\n";
        return nullptr;
      }
      return &args[++i];
    };
    const std::string* v = nullptr;
    if (a == "--headless") headless = true;
    else if (a == "--autoplay") opt.autoplay = true;
    else if (a == "--realtime") opt.realtime = true;
    else if (a == "--offline") opt.offline = true;
    else if (a == "--data-dir") { if (!(v = value("--data-dir"))) return 2; opt.dataDir = *v; }
    else if (a == "--seed") { if (!(v = value("--seed"))) return 2; opt.seed = std::strtoull(v->c_str(), nullptr, 10); }
    else if (a == "--script") { if (!(v = value("--script"))) return 2; opt.scriptPath = *v; }
    else if (a == "--trace") { if (!(v = value("--trace"))) return 2; opt.tracePath = *v; }
    else if (a == "--frames") { if (!(v = value("--frames"))) return 2; opt.frames = std::strtol(v->c_str(), nullptr, 10); }
    else if (a == "--seconds") { if (!(v = value("--seconds"))) return 2; opt.seconds = std::strtod(v->c_str(), nullptr); }
    else if (a == "--settings") { if (!(v = value("--settings"))) return 2; opt.settingsPath = *v; }
    else if (a == "--set") {
      if (!(v = value("--set"))) return 2;
      auto eq = v->find('=');
      if (eq == std::string::npos) { std::cerr << "fuelrun: --set takes KEY=JSON\n"; return 2; }
      auto parsed = engine::json::Parse(v->substr(eq + 1));
      opt.settingsOverride.Set(v->substr(0, eq), parsed.ok ? parsed.value : engine::json::Value(v->substr(eq + 1)));
    }
    else if (a == "--help" || a == "-h") { Usage(std::cout); return 0; }
    else { std::cerr << "fuelrun: unknown option " << a << "\n"; Usage(std::cerr); return 2; }
  }

  if (!headless) {
    if (HasDisplay() && app::Subcommands::Find("desktop")) return app::Subcommands::Find("desktop")(args);
    // No window to open: play the demo headless and tell what happens.
    if (!HasDisplay()) std::cout << "fuelrun: no display, playing the headless autoplay\n";
    else std::cout << "fuelrun: this build has no desktop front end, playing the headless autoplay\n";
    opt.autoplay = true;
    if (opt.seconds < 0 && opt.frames < 0) opt.seconds = 120;
    opt.progress = &std::cout;
  } else if (opt.autoplay) {
    opt.progress = &std::cout;
    if (opt.seconds < 0 && opt.frames < 0 && opt.scriptPath.empty()) opt.seconds = 120;
  }

  app::Runner runner(opt);
  int code = runner.Run();
  if (!runner.error().empty()) std::cerr << "fuelrun: " << runner.error() << "\n";
  return code;
}
