// `fuelrun config check FILE|URL`: reads a remote ad configuration document the way the ad
// hub will, and says what the hub would silently ignore, misread or end up with, before the
// document ships.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ConfigLint {
  // 0 clean, 1 problems found, 2 the document could not be read at all.
  int exitCode = 0;
  // "PATH: what is wrong", in document order within each kind of check.
  std::vector<std::string> problems;
  // What the hub would end up with: master switches, timers, the network of each format.
  std::vector<std::string> summary;
};

// Lints the text of a remote configuration document (the service's answer, which holds the
// ad record under "RemoteJsonValues"). `baseline` is the record the hub starts from (the
// offline configuration's text); empty starts from the record's built-in values.
ConfigLint LintRemoteConfig(std::string_view text, std::string_view baseline = {});

// The subcommand: prints the problems, then the summary. Exit codes as ConfigLint's.
int ConfigCommand(const std::vector<std::string>& args);

}  // namespace app
