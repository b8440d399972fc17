// The Mission levels' cutscene objects as data (content/cutscenes.json): for each level, the
// cutscenes it has, by number and by the part each plays (the opening, the two that a finish
// may start on the way, the closing), and the description each types in. What each cutscene
// does is its script (game/run/cutscene_script.h); this says which exist and what they say.
#pragma once

#include <string>
#include <vector>

#include "game/content/ContentReader.h"

namespace game::content {

inline constexpr const char* kCutscenesFile = "cutscenes.json";

struct CutsceneRecord {
  int number = 1;       // the script's number (1 opening, 2 and 3 on the way, others closing)
  std::string role;     // "opening", "another", "another2", "final"
  std::string text;     // the description it types in; "" for one that shows none
  template <class V>
  void Visit(V& v) {
    v("number", number);
    v("role", role);
    v("text", text);
  }
};

struct LevelCutscenesRecord {
  int level = 0;
  // The first finish starts `another` (and the scripts move the flags on from there); clear
  // when an opening starts `another` itself.
  bool isAnotherCutScene = false;
  std::vector<CutsceneRecord> cutscenes;
  template <class V>
  void Visit(V& v) {
    v("level", level);
    v("isAnotherCutScene", isAnotherCutScene);
    v("cutscenes", cutscenes);
  }
  // The cutscene playing `role`, or null.
  const CutsceneRecord* Find(const std::string& role) const;
};

struct CutscenesFile {
  std::vector<LevelCutscenesRecord> levels;  // index = level - 1 once loaded
  template <class V>
  void Visit(V& v) {
    v("levels", levels);
  }
};

// Reads and checks the file of `dir`: every Mission level once, in order, with an opening
// and a closing, known roles, each role once.
bool LoadCutscenes(const std::string& dir, CutscenesFile& out, Problems& problems);

// The file of the game's content folder, read once (problems logged as warnings).
const CutscenesFile& Cutscenes();

}  // namespace game::content
