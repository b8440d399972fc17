#include "engine/settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace engine {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

namespace {
void DeepMerge(json::Value& into, const json::Value& from) {
  for (auto& [k, v] : from.asObject()) {
    const json::Value* existing = into.Find(k);
    if (existing && existing->isObject() && v.isObject()) {
      json::Value merged = *existing;
      DeepMerge(merged, v);
      into.Set(k, std::move(merged));
    } else {
      into.Set(k, v);
    }
  }
}
}  // namespace

void Settings::LoadDefaults() {
  std::string text;
  if (!ReadFile(ContentPath("settings.json"), text)) return;
  auto r = json::Parse(text);
  if (r.ok && r.value.isObject()) Merge(r.value);
  else Log::Warning("settings: content/settings.json is not a JSON object; using built-in defaults");
}

bool Settings::MergeFile(const std::string& path) {
  std::string text;
  if (!ReadFile(path, text)) {
    Log::Error("settings: cannot read " + path);
    return false;
  }
  auto r = json::Parse(text);
  if (!r.ok || !r.value.isObject()) {
    Log::Error("settings: " + path + " is not a JSON object");
    return false;
  }
  Merge(r.value);
  return true;
}

void Settings::Merge(const json::Value& object) { DeepMerge(root_, object); }

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
  const json::Value* v = Find(key);
  return v && v->isString() ? v->asString() : std::string(fallback);
}
int64_t Settings::GetInt(std::string_view key, int64_t fallback) const {
  const json::Value* v = Find(key);
  return v && v->isNumber() ? v->asInt() : fallback;
}
double Settings::GetDouble(std::string_view key, double fallback) const {
  const json::Value* v = Find(key);
  return v && v->isNumber() ? v->asDouble() : fallback;
}
bool Settings::GetBool(std::string_view key, bool fallback) const {
  const json::Value* v = Find(key);
  return v && v->isBool() ? v->asBool() : fallback;
}

}  // namespace engine
