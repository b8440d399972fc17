// Where the game's bundled data (content/) lives at run time. The one lookup every reader
// of content goes through (ContentDir and ContentPath in engine/settings.h call it), so an
// installed game, a build-folder binary and a test all read the same folder.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The outcome of a search: `dir` is the folder found, or empty with every place tried
// (and why it did not do) in `searched`.
struct ContentSearch {
  std::string dir;
  std::vector<std::string> searched;
  // "no content folder found; searched: ..." naming every place tried; empty when found.
  std::string Problem() const;
};

// Searches, in order: the setting $FUELRUN_CONTENT_DIR (when set it is the only place, so a
// mistyped path is an error rather than another folder's data), else `../share/fuelrun` next
// to the binary (an installed game), else the source tree's content/ when the binary lives
// in the build folder it was built in. A place counts when it is a folder with a readable
// settings.json. Reads the environment and the file system each call (a few system calls);
// any thread; call it as often as you like.
ContentSearch FindContent();

}  // namespace engine
