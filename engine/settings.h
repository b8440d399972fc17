// Settings: content/settings.json merged with a --settings file and command-line values.
// Ad unit ids, keys, hosts and switches live here, never in code.
//
// Reads are typed: a value of the wrong type (`--set HttpTimeoutSeconds=abc`) gives the
// caller's default, and a ranged read clamps a value outside its range; either way the log
// says so once per key, with the key, what was expected and what is used instead. A rule
// (Settings::AddRule) guards a key whose value could be dangerous: a refused value never
// enters the settings. Reads are safe from any thread once the settings are loaded; loading
// and setting happen on the main thread before the first scene.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace engine {

class Settings {
 public:
  // Says why `value` is not acceptable for its key, or "" to accept it.
  using Rule = std::function<std::string(const json::Value& value)>;

  // Reads content/settings.json (the bundled defaults). Missing is not an error.
  void LoadDefaults();
  // Deep-merges a JSON object file over the current settings; false (logged) if unreadable,
  // larger than a settings file may be, or not a JSON object. A byte-order mark is fine.
  bool MergeFile(const std::string& path);
  // Deep-merges an object; top-level values a rule refuses are left out, with a warning.
  void Merge(const json::Value& object);
  // One top-level value; refused (with a warning, and false) when its rule says no.
  bool Set(std::string_view key, json::Value value);

  const json::Value* Find(std::string_view key) const { return root_.Find(key); }
  // The value at `key` when it has the type asked for; otherwise `fallback` (with a warning
  // once per key when a value of another type is there; a missing key is silent).
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  // Whole numbers only (5 and 5.0; not 5.5, nor anything beyond 64 bits).
  int64_t GetInt(std::string_view key, int64_t fallback = 0) const;
  double GetDouble(std::string_view key, double fallback = 0) const;
  bool GetBool(std::string_view key, bool fallback = false) const;
  // As above, and a value outside [min, max] is clamped into it (with a warning once per key).
  int64_t GetInt(std::string_view key, int64_t fallback, int64_t min, int64_t max) const;
  double GetDouble(std::string_view key, double fallback, double min, double max) const;
  const json::Value& root() const { return root_; }

  // Guards `key` in every Settings from now on (static registration; see SettingRuleRegistration).
  static void AddRule(std::string key, Rule rule);

 private:
  void WarnOnce(std::string_view key, const std::string& text) const;
  bool Allowed(std::string_view key, const json::Value& value) const;

  json::Value root_ = json::Object{};
  mutable std::mutex warnedMutex_;
  mutable std::set<std::string, std::less<>> warned_;  // guarded by warnedMutex_
};

struct SettingRuleRegistration {
  SettingRuleRegistration(std::string key, Settings::Rule rule) {
    Settings::AddRule(std::move(key), std::move(rule));
  }
};

// Where the bundled data lives (engine/content_dir.cpp: FindContent's folder).
std::string ContentDir();
std::string ContentPath(std::string_view relative);
// Reads a whole bundled data file, within the size limit of content (engine/file_read.h);
// false if it cannot be read or is too large.
bool ReadFile(const std::string& path, std::string& out);

}  // namespace engine
