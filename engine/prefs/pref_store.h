// The preference store underneath PlayerPrefs: typed keys in memory, one SQLite file on
// disk. Reads never touch the disk; Commit writes every pending change in one transaction,
// so a killed process keeps exactly what its last completed Commit wrote. Not thread-safe:
// the game uses it from the main thread only. A writable store keeps a worker thread with
// its own connection that copies the write-ahead log back into the file (a checkpoint, a
// few milliseconds of disk work every thousand pages or so) while the game goes on, so no
// Commit waits for one; the log is a crash-safe journal either way.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "engine/json.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefType { kInt, kFloat, kString };
// The index of each alternative matches PrefType.
using PrefValue = std::variant<int, float, std::string>;

inline PrefType TypeOf(const PrefValue& v) {
  return static_cast<PrefType>(v.index());
}
// "int", "float" or "string": the names the file, the trace and `fuelrun prefs` use.
const char* PrefTypeName(PrefType type);
// False when `name` is none of the three names.
bool ParsePrefType(std::string_view name, PrefType& out);

// Hashes std::string and std::string_view alike, so a lookup by view allocates nothing.
struct PrefKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using PrefMap = std::unordered_map<std::string, PrefValue, PrefKeyHash, std::equal_to<>>;

enum class PrefOpenMode {
  // The game's mode: creates a missing file; a file that is not a valid database, or not
  // ours, is moved aside (timestamped, kept for recovery) and a fresh store replaces it.
  kRepair,
  // Looks without changing anything: a missing file reads as empty, a bad file fails Open.
  kInspect,
};

class PrefStore {
 public:
  // The file name inside the data directory.
  static constexpr const char* kFileName = "prefs.sqlite3";
  // `dataDir`/prefs.sqlite3.
  static std::string PathIn(std::string_view dataDir);

  PrefStore();
  // Closes the file; changes not committed are dropped (as a killed process drops them).
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens the file and loads every key into memory; replaces what was open before. False
  // (with error()) when the file cannot be used: then the store still works in memory and
  // Commit fails, so nothing on disk is touched. A file that may not be written (read-only
  // folder or file system) still loads, write-protected, and Open returns true.
  bool Open(const std::string& path, PrefOpenMode mode = PrefOpenMode::kRepair);
  // A store with no file at all (an engine without a data directory): Commit only clears
  // the pending list.
  void OpenInMemory();
  // Drops pending changes and closes the file. Calling it twice is harmless.
  void Close();

  bool hasFile() const { return db_ != nullptr; }
  // The file was loaded but may not be written (a read-only folder, file or file system):
  // every key is there, and Commit fails without touching the file.
  bool writeProtected() const { return writeProtected_; }
  // Commit can reach a file: opened for the game, neither failed nor write-protected.
  bool writable() const { return db_ != nullptr && !readOnly_ && !writeProtected_ && !failed_; }
  const std::string& path() const { return path_; }
  // Where Open moved an unusable file; empty when it moved none.
  const std::string& movedAside() const { return movedAside_; }
  // Why the last Open or Commit failed; empty after a success.
  const std::string& error() const { return error_; }

  // In memory only, until Commit. Setting a key of another type replaces its type.
  void Set(std::string_view key, PrefValue value);
  void SetInt(std::string_view key, int value) { Set(key, PrefValue(std::in_place_index<0>, value)); }
  void SetFloat(std::string_view key, float value) { Set(key, PrefValue(std::in_place_index<1>, value)); }
  void SetString(std::string_view key, std::string_view value) {
    Set(key, PrefValue(std::in_place_index<2>, std::string(value)));
  }
  // Deleting a missing key is harmless (and still pending, so it also clears the file).
  void Delete(std::string_view key);
  void DeleteAll();

  // Null when missing. The pointer is valid until the next change.
  const PrefValue* Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  // A missing key, or one of another type, gives the fallback.
  int GetInt(std::string_view key, int fallback = 0) const {
    const PrefValue* v = Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : fallback;
  }
  float GetFloat(std::string_view key, float fallback = 0.0f) const {
    const PrefValue* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
  }
  std::string GetString(std::string_view key, std::string_view fallback = "") const {
    const PrefValue* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
  }
  bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

  const PrefMap& values() const { return values_; }
  std::vector<std::string> SortedKeys() const;
  // Every key in order as {"KEY": {"type": "int", "value": 3}, ...}, the form `fuelrun prefs`
  // prints and a recording starts from.
  json::Value ToJson() const;

  // Changes a Commit would write: each key set or deleted since the last one counts once,
  // a DeleteAll counts once.
  size_t pendingCount() const { return dirty_.size() + (clearAll_ ? 1 : 0); }
  // Writes every pending change in one transaction. On failure nothing of it reaches the
  // file, the changes stay pending for the next Commit, and error() says why. A commit that
  // fails for want of room (a full disk) checkpoints the write-ahead log, which frees what
  // it held, and tries once more; so a later Commit succeeds as soon as there is room again.
  bool Commit();

 private:
  enum class Inspection { kOurs, kEmpty, kForeign, kUnreadable, kFailed };
  Inspection Inspect(std::string& why);
  Inspection Load(std::string& why);
  bool CreateSchema();
  bool Prepare();
  bool MoveAside(const std::string& why);
  bool OpenConnection(bool readOnly);
  // Read-only, for a file that may not be written: plain, or immutable (no -shm needed).
  bool OpenProtectedConnection(bool immutable);
  bool Connected(int rc);
  bool WritePending();
  void CloseConnection();
  std::string SqliteError() const;
  void StartCheckpointer();
  static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

  struct Checkpointer;
  std::unique_ptr<Checkpointer> checkpointer_;  // on a writable file only

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  bool failed_ = false;  // Open failed: the file is left alone and Commit refuses
  bool readOnly_ = false;
  bool writeProtected_ = false;  // loaded from a file that may not be written
  int lastCode_ = 0;             // the SQLite code of the last failure
  std::string path_;
  std::string movedAside_;
  std::string error_;

  PrefMap values_;
  std::unordered_set<std::string, PrefKeyHash, std::equal_to<>> dirty_;
  bool clearAll_ = false;
};

}  // namespace engine
