// PlayerPrefs: the game's typed key/value store, kept across launches in prefs.sqlite3 in
// the engine's data directory (in memory only when the engine has none). The store opens on
// first use; reads come from memory; Save writes every pending change in one transaction;
// the engine saves what is still pending when it shuts down. Every set, delete and save is
// recorded in the trace (kind "pref"). A store that cannot keep the progress (a read-only
// folder, a full disk) says so once on standard error, even with the game's log output off,
// and once to the player through the notice handler. Main thread only.
#pragma once

#include <functional>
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

  // What the player is told, once, when the store cannot keep the progress: at the launch
  // of a store that cannot be written, and at the first save of a run of failed saves.
  static constexpr const char* kNotSavedNotice = "Progress will not be saved";
  static constexpr const char* kSaveFailedNotice = "Save failed: the game keeps trying";
  using NoticeHandler = std::function<void(const std::string& notice)>;
  // The game's way of telling the player (a toast). A notice reaches it at the start of the
  // frame after it was raised (so a scene being built is awake by then), and waits for a
  // handler to be set. The handler lives with the engine. Main thread; setting it again
  // replaces it.
  static void SetNoticeHandler(NoticeHandler handler);
};

// The current engine's store behind PlayerPrefs, opened on first use (the runner's
// expectations and tests read it by type). Main thread only.
PrefStore& CurrentPrefStore();

}  // namespace engine
