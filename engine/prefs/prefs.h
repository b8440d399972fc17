// PlayerPrefs: the game's typed key/value store, kept across launches in prefs.sqlite3 in
// the engine's data directory (in memory only when the engine has none). The store opens on
// first use; reads come from memory; Save writes every pending change in one transaction;
// the engine saves what is still pending when it shuts down. Every set, delete and save is
// recorded in the trace (kind "pref"). Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/prefs/pref_store.h"

namespace engine {

struct PlayerPrefs {
  // In memory until Save; a key of another type takes the new type. Safe to repeat.
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  // The stored value, or `fallback` when the key is missing or holds another type. No disk access.
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  static std::string GetString(std::string_view key, std::string_view fallback = "");
  static bool HasKey(std::string_view key);
  // Pending until Save, like a set. Deleting a missing key is harmless.
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Commits every pending change in one transaction (about 15 µs for one key); a failure is
  // logged and the changes stay pending for the next Save. Calling it with nothing pending
  // touches no file.
  static void Save();
};

// The current engine's store behind PlayerPrefs, opened on first use (the runner's
// expectations and tests read it by type). Main thread only.
PrefStore& CurrentPrefStore();

}  // namespace engine
