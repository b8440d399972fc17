/*
 * Holds the game's settings as one JSON object and answers typed reads from it. Every change
 * passes the rule registered for its top-level key, if there is one, before it reaches the root
 * object. Files and objects are merged in call order, so a later source wins over an earlier one
 * and the bundled defaults have to be loaded first. Reads look the key up, fall back when the type
 * does not fit, and share one record of keys already warned about.
 */
#include "engine/settings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/file_read.h"
#include "engine/log.h"

namespace engine {

bool ReadFile(const std::string& path, std::string& out) {
  return ReadLocalFile(path, FileKind::kContent, out);
}

namespace {
// A function-local static, so rules can be added from static initialisers in other files before
// this file's statics exist. The table is shared by all Settings objects.
std::map<std::string, Settings::Rule, std::less<>>& Rules() {
  static std::map<std::string, Settings::Rule, std::less<>> rules;
  return rules;
}

// Objects on both sides are merged key by key; in every other case the new value replaces the old,
// lists and null included. {"a":{"x":1,"y":2}} merged with {"a":{"y":3}} gives
// {"a":{"x":1,"y":3}}, while {"a":5} would replace the whole of a.
void DeepMerge(json::Value& into, const json::Value& from) {
  for (auto& [k, v] : from.asObject()) {
    const json::Value* existing = into.Find(k);
    if (existing && existing->isObject() && v.isObject()) {
      // Find gives read-only access, so the nested object is copied, merged and stored back.
      json::Value merged = *existing;
      DeepMerge(merged, v);
      into.Set(k, std::move(merged));
    } else {
      into.Set(k, v);
    }
  }
}

// The value as the warning shows it: JSON, and never more than a line.
std::string Shown(const json::Value& v) {
  return Excerpt(json::Write(v), 60);
}

std::string ShownNumber(double d) {
  return json::ShortestDouble(d);
}

const char* TypeWord(const json::Value& v) {
  if (v.isString()) return "a string";
  if (v.isNumber()) return "a number";
  if (v.isBool()) return "true or false";
  if (v.isObject()) return "an object";
  if (v.isArray()) return "a list";
  return "null";
}
}  // namespace

void Settings::AddRule(std::string key, Rule rule) {
  Rules()[std::move(key)] = std::move(rule);
}

// A key without a rule is accepted. An empty text from the rule means yes; otherwise the text ends
// the warning, after the key and the value.
bool Settings::Allowed(std::string_view key, const json::Value& value) const {
  auto it = Rules().find(key);
  if (it == Rules().end()) return true;
  std::string why = it->second(value);
  if (why.empty()) return true;
  Log::Warning("setting \"" + std::string(key) + "\" refused: " + Shown(value) + " " + why);
  return false;
}

void Settings::LoadDefaults() {
  std::string text, why;
  std::string path = ContentPath("settings.json");
  std::error_code ec;
  // Missing is fine (the built-in defaults stand); anything else is worth a line.
  if (!std::filesystem::exists(path, ec)) return;
  // The bundled file is optional, so a failure here is a warning and leaves the settings as they
  // were, unlike the error and false that MergeFile gives for a file named by its caller.
  if (!ReadLocalFile(path, FileKind::kSettings, text, &why)) {
    Log::Warning("settings: " + why);
    return;
  }
  auto r = json::Parse(text);
  if (r.ok && r.value.isObject())
    Merge(r.value);
  else
    Log::Warning("settings: content/settings.json is not a JSON object; using built-in defaults");
}

// Both failures return before Merge, so a bad file changes nothing. True means the file was read
// as an object; single values may still have been refused by their rules.
bool Settings::MergeFile(const std::string& path) {
  std::string text, why;
  if (!ReadLocalFile(path, FileKind::kSettings, text, &why)) {
    Log::Error("settings: " + why);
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

// Rules look at top-level keys only, so a nested object is accepted or refused as a whole. Refused
// keys keep their earlier value, and the others are still merged.
void Settings::Merge(const json::Value& object) {
  if (!object.isObject()) return;
  json::Value accepted = json::Object{};
  for (auto& [k, v] : object.asObject())
    if (Allowed(k, v)) accepted.Set(k, v);
  DeepMerge(root_, accepted);
}

// Replaces the whole value instead of merging: setting a to {"y":3} drops an earlier a.x.
bool Settings::Set(std::string_view key, json::Value value) {
  if (!Allowed(key, value)) return false;
  root_.Set(key, std::move(value));
  return true;
}

void Settings::WarnOnce(std::string_view key, const std::string& text) const {
  {
    // The lock covers only the set of keys and is released before logging, so other readers do not
    // wait for the log. Type and range warnings share the set, so a key that has logged one will
    // not log the other.
    std::lock_guard lock(warnedMutex_);
    if (!warned_.emplace(key).second) return;
  }
  Log::Warning(text);
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
  const json::Value* v = Find(key);
  if (!v) return std::string(fallback);
  if (v->isString()) return v->asString();
  std::string def;
  // Written as a JSON string, so an empty or odd default is still visible in quotes.
  json::WriteString(def, fallback);
  WarnOnce(key, "setting \"" + std::string(key) + "\" is " + Shown(*v) + " (" + TypeWord(*v) +
                    "), not a string; using the default " + def);
  return std::string(fallback);
}

// A value stored as a double passes if it is whole: 5.0 gives 5, while 5.5 gives the fallback and
// a warning.
int64_t Settings::GetInt(std::string_view key, int64_t fallback) const {
  const json::Value* v = Find(key);
  if (!v) return fallback;
  if (v->isInt()) return v->asInt();
  // 9.2e18 keeps the conversion inside int64; a fraction is not a count.
  if (v->isNumber()) {
    double d = v->asDouble();
    if (std::fabs(d) < 9.2e18 && d == std::trunc(d)) return static_cast<int64_t>(d);
  }
  // The type word is left out for numbers, since "5.5 (a number), not a whole number" would only
  // confuse.
  std::string is = v->isNumber() ? Shown(*v) : Shown(*v) + " (" + TypeWord(*v) + ")";
  WarnOnce(key, "setting \"" + std::string(key) + "\" is " + is + ", not a whole number; using the default " +
                    std::to_string(fallback));
  return fallback;
}

double Settings::GetDouble(std::string_view key, double fallback) const {
  const json::Value* v = Find(key);
  if (!v) return fallback;
  if (v->isNumber()) return v->asDouble();
  WarnOnce(key, "setting \"" + std::string(key) + "\" is " + Shown(*v) + " (" + TypeWord(*v) +
                    "), not a number; using the default " + ShownNumber(fallback));
  return fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
  const json::Value* v = Find(key);
  if (!v) return fallback;
  if (v->isBool()) return v->asBool();
  WarnOnce(key, "setting \"" + std::string(key) + "\" is " + Shown(*v) + " (" + TypeWord(*v) +
                    "), not true or false; using the default " + (fallback ? "true" : "false"));
  return fallback;
}

// The fallback goes through the range check too, so it should lie within [min, max] to come back
// unchanged. With a range of 1 to 60, a setting of 90 gives 60.
int64_t Settings::GetInt(std::string_view key, int64_t fallback, int64_t min, int64_t max) const {
  int64_t n = GetInt(key, fallback);
  if (n >= min && n <= max) return n;
  int64_t used = n < min ? min : max;
  WarnOnce(key, "setting \"" + std::string(key) + "\" is " + std::to_string(n) + ", " +
                    (n < min ? "below its minimum " : "above its maximum ") + std::to_string(used) +
                    "; using " + std::to_string(used));
  return used;
}

double Settings::GetDouble(std::string_view key, double fallback, double min, double max) const {
  double d = GetDouble(key, fallback);
  if (d >= min && d <= max) return d;
  // Reached only when d is outside the range, so the nearer bound is the one it crossed.
  double used = d < min ? min : max;
  WarnOnce(key, "setting \"" + std::string(key) + "\" is " + ShownNumber(d) + ", " +
                    (d < min ? "below its minimum " : "above its maximum ") + ShownNumber(used) + "; using " +
                    ShownNumber(used));
  return used;
}

}  // namespace engine
