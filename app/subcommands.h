// Sub-commands of the binary (`fuelrun prefs ...`, the desktop player), registered by the
// source files that implement them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Receives every argument, the sub-command's name first; returns the exit code.
using Subcommand = std::function<int(const std::vector<std::string>& args)>;

struct Subcommands {
  static void Register(std::string name, Subcommand fn);
  static Subcommand Find(std::string_view name);
  // Every registered name, sorted (for the usage text).
  static std::vector<std::string> Names();
};

struct SubcommandRegistration {
  SubcommandRegistration(std::string name, Subcommand fn) {
    Subcommands::Register(std::move(name), std::move(fn));
  }
};

}  // namespace app
