#include "engine/prefs/prefs.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>
#include "engine/source_location.h"

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

namespace {

void RecordPref(json::Object fields) {
  if (Engine* e = Engine::Current()) e->trace().Record("pref", std::move(fields));
}

// The store lives with its engine: each test's engine starts from its own data directory.
struct PrefsSystem : EngineSystem {
  PrefStore store;
  bool opened = false;
  bool lastSaveFailed = false;
  PlayerPrefs::NoticeHandler notify;
  std::vector<std::string> untold;

  // Told at the start of the next frame: a store opened while a scene is being built would
  // otherwise speak before the objects that show the notice are awake.
  void Tell(const char* notice) { untold.emplace_back(notice); }
  void OnInput() override {
    if (!notify || untold.empty()) return;
    std::vector<std::string> notices;
    notices.swap(untold);
    for (const std::string& notice : notices)
      notify(notice);
  }

  // A store that cannot keep anything is said once, at its opening; its saves then fail
  // quietly (the trace still records each one).
  void Opened(const std::string& dir) {
    if (store.writable()) return;
    std::string where = store.writeProtected() ? "is read-only: the saved progress is loaded, but"
                                               : "cannot be used (" + store.error() + "):";
    Log::Critical("The preference store in " + dir + " " + where + " nothing will be saved in this session");
    Tell(PlayerPrefs::kNotSavedNotice);
  }

  void Save(bool always) {
    size_t changes = store.pendingCount();
    if (!always && changes == 0) return;
    json::Object record{{"save", changes}};
    if (store.Commit()) {
      if (lastSaveFailed && changes > 0)
        Log::Info("Saving the preferences works again; nothing pending was lost");
      lastSaveFailed = false;
    } else {
      record.emplace_back("error", store.error());
      // One line and one notice per run of failures: a full disk would otherwise speak at
      // every setter. The changes stay pending and go with the next save that works.
      if (!lastSaveFailed && store.writable()) {
        Log::Critical("Saving the preferences failed: " + store.error() +
                      "; the changes are kept in memory and saved as soon as saving works again");
        Tell(PlayerPrefs::kSaveFailedNotice);
      }
      lastSaveFailed = true;
    }
    RecordPref(std::move(record));
  }

  // Quitting saves: the engine frees its systems at the end of a run.
  ~PrefsSystem() override {
    if (opened) Save(false);
  }
};

PrefsSystem& System(engine::SourceLocation where = engine::SourceLocation::current()) {
  Engine* e = Engine::CurrentChecked(where);
  if (!e) {
    // Past a non-fatal contract failure: an empty store of the worker's own, so reads give
    // their fallbacks and writes reach nobody.
    thread_local PrefsSystem offThread;
    if (!offThread.opened) {
      offThread.opened = true;
      offThread.store.OpenInMemory();
    }
    return offThread;
  }
  PrefsSystem& s = e->System<PrefsSystem>();
  if (!s.opened) {
    s.opened = true;
    const std::string& dir = e->config().dataDir;
    if (dir.empty()) {
      s.store.OpenInMemory();
    } else {
      s.store.Open(PrefStore::PathIn(dir));
      s.Opened(dir);
    }
  }
  return s;
}

}  // namespace

PrefStore& CurrentPrefStore() {
  return System().store;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  System().store.SetInt(key, value);
  RecordPref({{"key", key}, {"type", "int"}, {"value", value}});
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  System().store.SetFloat(key, value);
  RecordPref({{"key", key}, {"type", "float"}, {"value", value}});
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  System().store.SetString(key, value);
  RecordPref({{"key", key}, {"type", "string"}, {"value", value}});
}

int PlayerPrefs::GetInt(std::string_view key, int fallback) {
  return System().store.GetInt(key, fallback);
}
float PlayerPrefs::GetFloat(std::string_view key, float fallback) {
  return System().store.GetFloat(key, fallback);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
  return System().store.GetString(key, fallback);
}
bool PlayerPrefs::HasKey(std::string_view key) {
  return System().store.HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  System().store.Delete(key);
  RecordPref({{"key", key}, {"delete", true}});
}

void PlayerPrefs::DeleteAll() {
  System().store.DeleteAll();
  RecordPref({{"deleteAll", true}});
}

void PlayerPrefs::Save() {
  System().Save(true);
}

void PlayerPrefs::SetNoticeHandler(NoticeHandler handler) {
  System().notify = std::move(handler);
}

}  // namespace engine
