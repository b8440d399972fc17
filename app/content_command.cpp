// `fuelrun content check [DIR]`: reads every content file (vehicles, maps, levels) the way
// the game does and lists each problem with its file and its place in the document. Exit
// code 0 when the content is clean, 1 with problems, 2 for bad usage.
#include <iostream>

#include "app/subcommands.h"
#include "engine/settings.h"
#include "game/content/Levels.h"

namespace app {
namespace {

int ContentCommand(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[1] != "check" || args.size() > 3) {
    std::cerr << "usage: fuelrun content check [DIR]   (DIR defaults to the game's content folder)\n";
    return 2;
  }
  std::string dir = args.size() == 3 ? args[2] : engine::ContentDir();
  game::content::Problems problems;
  game::content::CheckContent(dir, problems);
  if (problems.empty()) {
    std::cout << "content check: " << dir << ": no problems\n";
    return 0;
  }
  std::cout << problems.Text();
  std::cout << "content check: " << dir << ": " << problems.size() << " problem"
            << (problems.size() == 1 ? "" : "s") << "\n";
  return 1;
}

const SubcommandRegistration kContent("content", ContentCommand);

}  // namespace
}  // namespace app
