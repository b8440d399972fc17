// Overwrites a nested record from arbitrary text. Whatever the text, nothing may crash, and
// a record written out must read back into a fresh record as exactly the same JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/log.h"

namespace {

struct Leaf {
  bool On = true;
  int Level = 3;
  int64_t Big = -1;
  float Seconds = 2.5f;
  double Ratio = 0.25;
  std::string Name = "Admob";
  template <class V>
  void Visit(V& v) {
    v("On", On);
    v("Level", Level);
    v("Big", Big);
    v("Seconds", Seconds);
    v("Ratio", Ratio);
    v("Name", Name);
  }
};

struct Branch {
  Leaf Main;
  std::vector<Leaf> Leaves{Leaf{}};
  std::vector<int> Levels{1, 2, 3};
  template <class V>
  void Visit(V& v) {
    v("Main", Main);
    v("Leaves", Leaves);
    v("Levels", Levels);
  }
};

struct Root {
  Branch AdIds;
  Branch Other_Varibles;
  std::vector<std::vector<float>> Grid;
  std::vector<std::string> Names{"a", "b"};
  std::vector<bool> Flags;
  bool Enabled = false;
  template <class V>
  void Visit(V& v) {
    v("AdIds", AdIds);
    v("Other_Varibles", Other_Varibles);
    v("Grid", Grid);
    v("Names", Names);
    v("Flags", Flags);
    v("Enabled", Enabled);
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Root root;
  engine::json::OverwriteFromText(root, text, "fuzz");
  // Lines logged without an engine queue up; let them go so the queue never fills.
  engine::Log::FlushPending();

  std::string written = engine::json::ToText(root);
  Root back;
  back.AdIds.Leaves.clear();
  back.Names.clear();
  auto r = engine::json::OverwriteFromText(back, written, "fuzz");
  if (!r.ok || r.mismatches != 0 || engine::json::ToText(back) != written) std::abort();
  return 0;
}
