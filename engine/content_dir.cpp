/*
 * Tests candidate folders one after another and stops at the first that passes. A refused
 * candidate is kept with its reason, so that Problem can explain a failure in one message. Nothing
 * is cached: ContentDir and ContentPath repeat the search on each call.
 */
#include "engine/content_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/settings.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Empty when `dir` can serve as the content folder, else why not.
std::string Unusable(const fs::path& dir) {
  // The error_code overloads turn a file system error into a refusal instead of an exception.
  std::error_code ec;
  if (!fs::exists(dir, ec)) return "missing";
  if (!fs::is_directory(dir, ec)) return "not a folder";
  std::ifstream marker(dir / "settings.json");
  if (!marker) return "no readable settings.json";
  return {};
}

// Relies on Linux procfs; on failure the empty path makes FindContent skip the installed-game
// folder and refuse the source tree.
fs::path Executable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}

// Compares whole path components, not characters: /src/build2/game is not inside /src/build,
// because build2 and build differ. Both paths are resolved first, so symlinks and ".." do not
// mislead it.
bool Inside(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  fs::path f = fs::weakly_canonical(file, ec);
  if (ec) return false;
  fs::path d = fs::weakly_canonical(folder, ec);
  if (ec || d.empty()) return false;
  auto [end, _] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  return end == d.end();
}
}  // namespace

std::string ContentSearch::Problem() const {
  if (!dir.empty()) return {};
  std::string out = "no content folder found; searched:";
  for (size_t i = 0; i < searched.size(); ++i)
    out += (i ? "; " : " ") + searched[i];
  return out + ". Set FUELRUN_CONTENT_DIR to the folder that holds settings.json.";
}

ContentSearch FindContent() {
  ContentSearch s;
  auto consider = [&s](const std::string& label, const fs::path& dir) {
    std::string why = Unusable(dir);
    if (why.empty()) {
      s.dir = dir.lexically_normal().string();
      return true;
    }
    s.searched.push_back(label + dir.string() + " (" + why + ")");
    return false;
  };
  if (const char* env = std::getenv("FUELRUN_CONTENT_DIR"); env && *env) {
    consider("FUELRUN_CONTENT_DIR=", env);
    return s;
  }
  s.searched.push_back("FUELRUN_CONTENT_DIR (not set)");
  fs::path exe = Executable();
  // Two parents up drops the file name and its folder: /opt/game/bin/fuelrun leads to
  // /opt/game/share/fuelrun.
  if (!exe.empty() && consider("", exe.parent_path().parent_path() / "share" / "fuelrun")) return s;
  fs::path source = fs::path(FUELRUN_SOURCE_DIR) / "content";
  if (!exe.empty() && Inside(exe, FUELRUN_BUILD_DIR)) {
    consider("", source);
  } else {
    s.searched.push_back(source.string() + " (the source tree serves only binaries in its build folder)");
  }
  return s;
}

// Readers that find nothing get a path that does not exist, so their own reads fail and
// are reported; the front ends check FindContent before the game starts.
std::string ContentDir() {
  ContentSearch s = FindContent();
  if (!s.dir.empty()) return s.dir;
  if (const char* env = std::getenv("FUELRUN_CONTENT_DIR"); env && *env) return env;
  return std::string(FUELRUN_SOURCE_DIR) + "/content";
}

std::string ContentPath(std::string_view relative) {
  return ContentDir() + "/" + std::string(relative);
}

}  // namespace engine
