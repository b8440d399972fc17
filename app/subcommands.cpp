/*
 * Maps sub-command names to their handlers in one process-wide table.
 */
#include "app/subcommands.h"

#include <map>

namespace app {

namespace {
// Built on first call, so registrations run by other files' static initialisers find it ready.
std::map<std::string, Subcommand, std::less<>>& Registry() {
  static std::map<std::string, Subcommand, std::less<>> m;
  return m;
}
}  // namespace

// A repeated name replaces the earlier handler.
void Subcommands::Register(std::string name, Subcommand fn) {
  Registry()[std::move(name)] = std::move(fn);
}
std::vector<std::string> Subcommands::Names() {
  std::vector<std::string> names;
  for (const auto& [name, fn] : Registry())
    names.push_back(name);
  return names;
}
// An unknown name gives an empty function, which throws if called.
Subcommand Subcommands::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? Subcommand{} : it->second;
}

}  // namespace app
