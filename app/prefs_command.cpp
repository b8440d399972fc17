// `fuelrun prefs`: shows the preference store as JSON, or writes one key of it.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/subcommands.h"
#include "engine/json.h"
#include "engine/prefs/pref_store.h"

namespace app {

namespace {

constexpr const char* kUsage =
    "usage: fuelrun prefs [--data-dir DIR] [--compact]          print the store as JSON\n"
    "       fuelrun prefs [--data-dir DIR] set KEY TYPE VALUE   write one key (TYPE: int, float, string)\n";

// Returns the exit code 2 so that callers can report and leave in one statement. Failures of the
// store itself exit with 1 instead.
int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "fuelrun prefs: " << problem << "\n";
  std::cerr << kUsage;
  return 2;
}

// Whole-text parses only: "12abc" is not an int and "1e99" is not a float.
bool ParseValue(engine::PrefType type, const std::string& text, engine::PrefValue& out) {
  char* end = nullptr;
  // strtol and strtof set errno on a range error but do not clear it on success, so an old ERANGE
  // would reject a good value.
  errno = 0;
  switch (type) {
    case engine::PrefType::kInt: {
      long v = std::strtol(text.c_str(), &end, 10);
      // Empty text needs its own test, because there the end pointer already rests on the
      // terminator. Where long has 64 bits, "3000000000" parses without ERANGE and it is the
      // INT_MAX comparison that refuses it.
      if (text.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
      // Alternatives are picked by index (0 int, 1 float, 2 string), so the stored type follows
      // the requested one and no conversion chooses it.
      out.emplace<0>(static_cast<int>(v));
      return true;
    }
    case engine::PrefType::kFloat: {
      float v = std::strtof(text.c_str(), &end);
      if (text.empty() || *end != '\0' || errno == ERANGE) return false;
      out.emplace<1>(v);
      return true;
    }
    case engine::PrefType::kString:
      out.emplace<2>(text);
      return true;
  }
  return false;
}

int PrefsCommand(const std::vector<std::string>& args) {
  std::string dataDir;
  bool compact = false;
  // Index 0 holds the command name. The loop stops at the first word that is no option, so options
  // must come before "set", and a later "--compact" would be taken as a key, type or value.
  size_t i = 1;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--data-dir") {
      if (i + 1 >= args.size()) return Usage("--data-dir needs a value");
      dataDir = args[++i];
    } else if (a == "--compact") {
      compact = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      break;
    }
  }
  if (dataDir.empty()) dataDir = Runner::DefaultDataDir();
  std::string path = engine::PrefStore::PathIn(dataDir);
  engine::PrefStore store;

  if (i == args.size()) {
    if (!store.Open(path, engine::PrefOpenMode::kInspect)) {
      std::cerr << "fuelrun prefs: " << path << ": " << store.error() << "\n";
      return 1;
    }
    std::cout << engine::json::Write(store.ToJson(), !compact) << "\n";
    return 0;
  }

  if (args[i] != "set") return Usage("unknown argument " + args[i]);
  // The count includes "set" itself: for prefs --compact set k int 5, i is 2 and the size 6, which
  // gives 4.
  if (args.size() - i != 4) return Usage("set takes KEY TYPE VALUE");
  const std::string& key = args[i + 1];
  engine::PrefType type;
  if (!engine::ParsePrefType(args[i + 2], type))
    return Usage("the type is int, float or string, not " + args[i + 2]);
  engine::PrefValue value;
  // Type and value are both checked before the store is opened, so a mistyped command ends without
  // touching it.
  if (!ParseValue(type, args[i + 3], value))
    return Usage("\"" + args[i + 3] + "\" is not a value of type " + args[i + 2]);
  if (!store.Open(path)) {
    std::cerr << "fuelrun prefs: " << path << ": " << store.error() << "\n";
    return 1;
  }
  store.Set(key, std::move(value));
  // Set reports nothing here; whether the write worked is known from Commit, and its failure must
  // reach the exit code.
  if (!store.Commit()) {
    std::cerr << "fuelrun prefs: " << path << ": " << store.error() << "\n";
    return 1;
  }
  return 0;
}

// Constructing this object ties the name to the function, which main then reaches through
// Subcommands::Find.
const SubcommandRegistration kPrefs("prefs", PrefsCommand);

}  // namespace

}  // namespace app
