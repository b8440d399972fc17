// Settings: content/settings.json merged with a --settings file and command-line values.
// Ad unit ids, keys, hosts and switches live here, never in code.
#pragma once

#include <string>
#include <string_view>

#include "engine/json.h"

namespace engine {

class Settings {
 public:
  // Reads content/settings.json (the bundled defaults). Missing is not an error.
  void LoadDefaults();
  // Deep-merges a JSON object file over the current settings; false (logged) if unreadable.
  bool MergeFile(const std::string& path);
  void Merge(const json::Value& object);
  void Set(std::string_view key, json::Value value) { root_.Set(key, std::move(value)); }

  const json::Value* Find(std::string_view key) const { return root_.Find(key); }
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  int64_t GetInt(std::string_view key, int64_t fallback = 0) const;
  double GetDouble(std::string_view key, double fallback = 0) const;
  bool GetBool(std::string_view key, bool fallback = false) const;
  const json::Value& root() const { return root_; }

 private:
  json::Value root_ = json::Object{};
};

// Where the bundled data lives (engine/content_dir.cpp: FindContent's folder).
std::string ContentDir();
std::string ContentPath(std::string_view relative);
// Reads a whole file; false if it cannot be read.
bool ReadFile(const std::string& path, std::string& out);

}  // namespace engine
