/*
 * Loads the cutscene list, checks it against the mission levels and keeps one copy per content
 * folder. LoadCutscenes reports every broken rule it meets instead of stopping at the first, and
 * Cutscenes turns those reports into log warnings and still returns what was read. Callers of
 * Cutscenes therefore have to cope with missing levels or roles.
 */
#include "game/content/Cutscenes.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/log.h"
#include "engine/settings.h"
#include "game/content/Levels.h"

namespace game::content {

namespace {
constexpr std::array<const char*, 4> kRoles = {"opening", "another", "another2", "final"};
}

// Gives the first match, or null when the level has no such cutscene. The pointer refers into this
// record's own list, so it lasts only while that list is unchanged.
const CutsceneRecord* LevelCutscenesRecord::Find(const std::string& role) const {
  for (const CutsceneRecord& c : cutscenes)
    if (c.role == role) return &c;
  return nullptr;
}

bool LoadCutscenes(const std::string& dir, CutscenesFile& out, Problems& problems) {
  // The caller's list may already hold problems from other files, so success is judged by whether
  // this call added more.
  size_t before = problems.size();
  out = {};
  if (!ReadContentFile(dir, kCutscenesFile, out, problems)) return false;
  const std::string file = kCutscenesFile;
  if (out.levels.size() != static_cast<size_t>(kMissionLevelCount))
    problems.Add(file, "levels", "has " + std::to_string(out.levels.size()) + " levels, the game has " +
                                     std::to_string(kMissionLevelCount));
  for (size_t i = 0; i < out.levels.size(); ++i) {
    const LevelCutscenesRecord& l = out.levels[i];
    std::string path = "levels[" + std::to_string(i) + "]";
    // Levels must be listed in order and count from 1: the entry at index 0 has to say level 1.
    if (l.level != static_cast<int>(i) + 1)
      problems.Add(file, path + ".level", "is " + std::to_string(l.level) + ", expected " + std::to_string(i + 1));
    std::map<std::string, int> seen;
    for (size_t k = 0; k < l.cutscenes.size(); ++k) {
      const CutsceneRecord& c = l.cutscenes[k];
      std::string at = path + ".cutscenes[" + std::to_string(k) + "]";
      // An unknown role is not counted as seen. Every repeat of a known one is reported, so three
      // "opening" entries give two problems.
      if (std::find_if(kRoles.begin(), kRoles.end(), [&](const char* r) { return c.role == r; }) == kRoles.end())
        problems.Add(file, at + ".role", "unknown role \"" + c.role + "\"");
      else if (++seen[c.role] > 1)
        problems.Add(file, at + ".role", "a second \"" + c.role + "\"");
    }
    for (const char* needed : {"opening", "final"})
      if (!seen.count(needed)) problems.Add(file, path, std::string("has no \"") + needed + "\" cutscene");
  }
  return problems.size() == before;
}

// The result is cached even when loading failed, so a folder's warnings appear once and later
// changes to its file are not picked up. References handed out stay valid as other folders are
// added, because std::map does not move its elements.
const CutscenesFile& Cutscenes() {
  static std::map<std::string, CutscenesFile> cache;
  std::string dir = engine::ContentDir();
  auto it = cache.find(dir);
  if (it != cache.end()) return it->second;
  CutscenesFile file;
  Problems problems;
  LoadCutscenes(dir, file, problems);
  for (const Problem& p : problems.items())
    engine::Log::Warning("content: " + p.file + ": " + (p.path.empty() ? "" : p.path + ": ") + p.message);
  return cache.emplace(dir, std::move(file)).first->second;
}

}  // namespace game::content
