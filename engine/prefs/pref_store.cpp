#include "engine/prefs/pref_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/log.h"

namespace engine {

namespace {

// Marks the file as ours in its header ("FRnP"), so a stranger's database is told apart
// from an empty one before any table is read.
constexpr int kApplicationId = 0x46526e50;
constexpr int kSchemaVersion = 1;

// The CHECK keeps each value's storage class in step with its declared type, so a row can
// always be loaded as what it says it is. A float NaN is stored as NULL (SQLite turns a
// bound NaN into NULL anyway).
constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL, "
    "value ANY, "
    "CHECK ((type = 'int' AND typeof(value) = 'integer') OR "
    "(type = 'float' AND typeof(value) IN ('real', 'null')) OR "
    "(type = 'string' AND typeof(value) = 'text'))"
    ") STRICT, WITHOUT ROWID";

bool Unreadable(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The file is there but this process may not write it or its folder (a read-only folder,
// file or file system): it can still be read, without the -wal and -shm files of writing.
bool CannotWrite(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
         primary == SQLITE_AUTH;
}

// A full disk, or a write the system refused: what a checkpoint can make room for.
bool WriteFailed(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

// An SQLite file URI for `path` (for its immutable=1 parameter): ?, # and % are escaped.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '?' || c == '#' || c == '%') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::string_view ColumnText(sqlite3_stmt* s, int col) {
  const unsigned char* text = sqlite3_column_text(s, col);
  int bytes = sqlite3_column_bytes(s, col);
  if (!text) return {};
  return {reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)};
}

}  // namespace

const char* PrefTypeName(PrefType type) {
  switch (type) {
    case PrefType::kInt:
      return "int";
    case PrefType::kFloat:
      return "float";
    case PrefType::kString:
      return "string";
  }
  return "int";
}

bool ParsePrefType(std::string_view name, PrefType& out) {
  for (PrefType t : {PrefType::kInt, PrefType::kFloat, PrefType::kString}) {
    if (name == PrefTypeName(t)) {
      out = t;
      return true;
    }
  }
  return false;
}

std::string PrefStore::PathIn(std::string_view dataDir) {
  return (std::filesystem::path(dataDir) / kFileName).string();
}

// The worker's own connection (a connection belongs to one thread) runs passive checkpoints:
// they copy what the log holds into the file without ever holding up a writer, and once
// the whole log is copied the next commit starts the log from its beginning again, so it
// stays about one threshold long. The commit that crosses the threshold only wakes it.
struct PrefStore::Checkpointer {
  // SQLite's own automatic checkpoint threshold, in pages of the log.
  static constexpr int kPages = 1000;

  explicit Checkpointer(std::string path) : path(std::move(path)) {
    thread = std::thread([this] { Run(); });
  }
  ~Checkpointer() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_one();
    thread.join();
  }
  void Request() {
    {
      std::lock_guard lock(mutex);
      requested = true;
    }
    wake.notify_one();
  }
  void Run() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      sqlite3_close_v2(db);
      db = nullptr;  // the main connection's own checkpoint on close still runs
    }
    // A connection learns that the file keeps a log only once it has read the file.
    if (db) sqlite3_exec(db, "PRAGMA journal_mode", nullptr, nullptr, nullptr);
    std::unique_lock lock(mutex);
    while (true) {
      wake.wait(lock, [this] { return requested || stopping; });
      if (stopping) break;
      requested = false;
      lock.unlock();
      int log = 0, copied = 0;
      if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
      lock.lock();
      ++checkpoints;
    }
    lock.unlock();
    sqlite3_close_v2(db);
  }

  std::string path;
  std::mutex mutex;
  std::condition_variable wake;
  bool requested = false;
  bool stopping = false;
  int checkpoints = 0;
  std::thread thread;
};

PrefStore::PrefStore() = default;
PrefStore::~PrefStore() {
  CloseConnection();
}

void PrefStore::StartCheckpointer() {
  checkpointer_ = std::make_unique<Checkpointer>(path_);
  // Replaces SQLite's automatic checkpoint, which would run inside the crossing commit.
  sqlite3_wal_hook(db_, &PrefStore::OnWalCommit, this);
}

int PrefStore::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
  auto* store = static_cast<PrefStore*>(self);
  if (pages >= Checkpointer::kPages && store->checkpointer_) store->checkpointer_->Request();
  return SQLITE_OK;
}

std::string PrefStore::SqliteError() const {
  if (!db_) return "no database";
  return std::string(sqlite3_errmsg(db_)) + " (SQLite code " + std::to_string(sqlite3_extended_errcode(db_)) +
         ")";
}

bool PrefStore::OpenConnection(bool readOnly) {
  // Even to look, the file opens for writing when it may: a read-only connection to a WAL
  // database leaves its -wal and -shm files behind. Looking never writes a row.
  int flags = SQLITE_OPEN_READWRITE | (readOnly ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path_.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK && readOnly) {
    CloseConnection();
    rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  return Connected(rc);
}

bool PrefStore::OpenProtectedConnection(bool immutable) {
  CloseConnection();
  int rc = immutable
               ? sqlite3_open_v2(FileUri(path_).c_str(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
               : sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  return Connected(rc);
}

bool PrefStore::Connected(int rc) {
  lastCode_ = rc;
  if (rc != SQLITE_OK) {
    error_ = db_ ? SqliteError() : "cannot open the file";
    CloseConnection();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  // `fuelrun prefs set` may write while the game runs; wait for its lock instead of failing.
  sqlite3_busy_timeout(db_, 2000);
  return true;
}

void PrefStore::CloseConnection() {
  checkpointer_.reset();  // its connection closes first; the last one to close folds the log in
  for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

PrefStore::Inspection PrefStore::Inspect(std::string& why) {
  int rc = SQLITE_OK;
  auto queryInt = [&](const char* sql, long long& out) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(s);
      if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(s, 0);
        rc = SQLITE_OK;
      }
    }
    if (rc != SQLITE_OK) why = SqliteError();
    sqlite3_finalize(s);
    return rc == SQLITE_OK;
  };
  auto failure = [&] {
    lastCode_ = rc;
    if (!Unreadable(rc)) return Inspection::kFailed;
    why = "is not a readable database (" + why + ")";
    return Inspection::kUnreadable;
  };

  long long objects = 0, appId = 0, version = 0;
  if (!queryInt("SELECT count(*) FROM sqlite_schema", objects)) return failure();
  if (!queryInt("PRAGMA application_id", appId)) return failure();
  if (!queryInt("PRAGMA user_version", version)) return failure();
  if (objects == 0 && appId == 0 && version == 0) return Inspection::kEmpty;
  if (appId != kApplicationId || version != kSchemaVersion) {
    why = "is a database of something else";
    return Inspection::kForeign;
  }

  sqlite3_stmt* s = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", -1,
                          &s, nullptr);
  bool matches = false;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) matches = ColumnText(s, 0) == kCreateTable;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) why = SqliteError();
  sqlite3_finalize(s);
  if (rc != SQLITE_OK) return failure();
  if (!matches) {
    why = "has a table layout that is not the store's";
    return Inspection::kForeign;
  }

  // A file whose header is intact can still have damaged pages; find out now rather than
  // when a commit runs into them.
  s = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      verdict = ColumnText(s, 0);
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) why = SqliteError();
  sqlite3_finalize(s);
  if (rc != SQLITE_OK) return failure();
  if (verdict != "ok") {
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    why = "is damaged (" + verdict + ")";
    return Inspection::kUnreadable;
  }
  return Inspection::kOurs;
}

PrefStore::Inspection PrefStore::Load(std::string& why) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &s, nullptr);
  size_t skipped = 0;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) break;
    std::string key(ColumnText(s, 0));
    PrefType type;
    if (!ParsePrefType(ColumnText(s, 1), type)) {
      ++skipped;
      continue;
    }
    switch (type) {
      case PrefType::kInt: {
        sqlite3_int64 i = sqlite3_column_int64(s, 2);
        if (i < INT_MIN || i > INT_MAX) {
          ++skipped;
          continue;
        }
        values_.insert_or_assign(std::move(key), PrefValue(std::in_place_index<0>, static_cast<int>(i)));
        break;
      }
      case PrefType::kFloat: {
        float f = sqlite3_column_type(s, 2) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                           : static_cast<float>(sqlite3_column_double(s, 2));
        values_.insert_or_assign(std::move(key), PrefValue(std::in_place_index<1>, f));
        break;
      }
      case PrefType::kString:
        values_.insert_or_assign(std::move(key),
                                 PrefValue(std::in_place_index<2>, std::string(ColumnText(s, 2))));
        break;
    }
  }
  if (rc != SQLITE_DONE) why = SqliteError();
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) {
    lastCode_ = sqlite3_extended_errcode(db_);
    values_.clear();
    if (!Unreadable(rc)) return Inspection::kFailed;
    why = "is not a readable database (" + why + ")";
    return Inspection::kUnreadable;
  }
  if (skipped)
    Log::Warning("The preference store " + path_ + " had " + std::to_string(skipped) +
                 " entries it could not read; they were left out");
  return Inspection::kOurs;
}

bool PrefStore::CreateSchema() {
  std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                    "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                    "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  lastCode_ = sqlite3_extended_errcode(db_);
  error_ = SqliteError();
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool PrefStore::Prepare() {
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } const statements[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_,
       "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
  };
  for (const auto& st : statements) {
    if (sqlite3_prepare_v3(db_, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr) != SQLITE_OK) {
      error_ = SqliteError();
      return false;
    }
  }
  return true;
}

bool PrefStore::MoveAside(const std::string& why) {
  namespace fs = std::filesystem;
  CloseConnection();
  std::string stamp = UtcStamp();
  std::string aside = path_ + ".broken-" + stamp;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n)
    aside = path_ + ".broken-" + stamp + "-" + std::to_string(n);
  fs::rename(path_, aside, ec);
  if (ec) {
    error_ = "the file " + why + " and cannot be moved aside: " + ec.message();
    return false;
  }
  // The journals belong to the old file: they go with it (SQLite finds them by its name), and
  // a journal left behind would be replayed into the fresh store.
  for (const char* suffix : {"-wal", "-journal"}) {
    std::string from = path_ + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside + suffix, ec);
    if (ec) fs::remove(from, ec);
    if (ec) {
      error_ = "the old journal " + from + " cannot be moved or removed: " + ec.message();
      return false;
    }
  }
  fs::remove(path_ + "-shm", ec);
  movedAside_ = aside;
  Log::Warning("The preference store " + path_ + " " + why + "; it was moved to " + aside +
               " and a fresh store was started");
  return true;
}

bool PrefStore::Open(const std::string& path, PrefOpenMode mode) {
  namespace fs = std::filesystem;
  Close();
  path_ = path;
  movedAside_.clear();
  error_.clear();
  failed_ = false;
  readOnly_ = mode == PrefOpenMode::kInspect;
  writeProtected_ = false;
  lastCode_ = SQLITE_OK;
  std::error_code ec;
  if (readOnly_ && !fs::exists(path_, ec)) return true;
  if (!readOnly_) {
    fs::path dir = fs::path(path_).parent_path();
    if (!dir.empty()) fs::create_directories(dir, ec);
  }

  auto fail = [&](const std::string& why) {
    CloseConnection();
    values_.clear();
    failed_ = true;
    error_ = why;
    if (!readOnly_)
      Log::Error("The preference store " + path_ + " cannot be used (" + why + "); changes stay in memory");
    return false;
  };
  // The saved progress is worth more than the chance to save: a file that is there but may
  // not be written is read as it stands, and commits are refused.
  auto protectedLoad = [&](const std::string& firstWhy) {
    for (bool immutable : {false, true}) {
      if (!OpenProtectedConnection(immutable)) continue;
      std::string why;
      Inspection found = Inspect(why);
      if (found == Inspection::kOurs) found = Load(why);
      if (found == Inspection::kOurs || found == Inspection::kEmpty) {
        writeProtected_ = true;
        error_ = "the store " + path_ + " is read-only";
        if (immutable && fs::exists(path_ + "-wal", ec) && fs::file_size(path_ + "-wal", ec) > 0)
          Log::Warning("The preference store " + path_ + " is read-only and its newest saves, in " + path_ +
                       "-wal, cannot be read without writing; they were left out");
        return true;
      }
      CloseConnection();
      values_.clear();
    }
    return fail(firstWhy);
  };

  // Two rounds at most: the file as found, then the fresh one that replaced a bad file.
  for (int round = 0; round < 2; ++round) {
    if (!OpenConnection(readOnly_)) {
      if (CannotWrite(lastCode_) && fs::exists(path_, ec)) return protectedLoad(error_);
      return fail(error_);
    }
    std::string why;
    Inspection found = Inspect(why);
    if (found == Inspection::kFailed && CannotWrite(lastCode_)) return protectedLoad(why);
    if ((found == Inspection::kOurs || found == Inspection::kEmpty) && !readOnly_ &&
        sqlite3_db_readonly(db_, "main") == 1) {
      // SQLite quietly opened a write-protected file read-only.
      if (found == Inspection::kOurs) found = Load(why);
      if (found == Inspection::kOurs || found == Inspection::kEmpty) {
        writeProtected_ = true;
        error_ = "the store " + path_ + " is read-only";
        return true;
      }
    }
    if (found == Inspection::kOurs || found == Inspection::kEmpty) {
      if (!readOnly_) {
        // WAL with NORMAL sync: a commit is one append without an fsync, and a killed
        // process still keeps it; a power cut can lose the newest commits, never the file.
        // (No journal_size_limit: shrinking the -wal after each checkpoint makes every save a
        // third slower; a failed commit truncates it instead, when the room is needed.)
        sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        if (found == Inspection::kEmpty && !CreateSchema()) {
          if (CannotWrite(lastCode_)) return protectedLoad(error_);
          return fail(error_);
        }
        if (!Prepare()) return fail(error_);
        StartCheckpointer();
      }
      if (found == Inspection::kOurs) found = Load(why);
      if (found == Inspection::kOurs || found == Inspection::kEmpty) return true;
      if (found == Inspection::kFailed && CannotWrite(lastCode_)) return protectedLoad(why);
    }
    if (found == Inspection::kFailed) return fail(why);
    if (readOnly_ || round == 1) return fail(why);
    if (!MoveAside(why)) return fail(error_);
  }
  return fail("unreachable");
}

void PrefStore::OpenInMemory() {
  Close();
  path_.clear();
  movedAside_.clear();
  error_.clear();
  failed_ = false;
  readOnly_ = false;
  writeProtected_ = false;
}

void PrefStore::Close() {
  CloseConnection();
  values_.clear();
  dirty_.clear();
  clearAll_ = false;
}

void PrefStore::Set(std::string_view key, PrefValue value) {
  if (auto it = values_.find(key); it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefStore::Delete(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  clearAll_ = true;
}

std::vector<std::string> PrefStore::SortedKeys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [k, v] : values_)
    keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  return keys;
}

json::Value PrefStore::ToJson() const {
  json::Object doc;
  for (const std::string& key : SortedKeys()) {
    const PrefValue& v = values_.find(key)->second;
    json::Value value;
    if (const int* i = std::get_if<int>(&v))
      value = *i;
    else if (const float* f = std::get_if<float>(&v))
      value = *f;
    else
      value = std::get<std::string>(v);
    doc.emplace_back(key, json::Object{{"type", PrefTypeName(TypeOf(v))}, {"value", value}});
  }
  return doc;
}

bool PrefStore::Commit() {
  if (pendingCount() == 0) {
    error_.clear();
    return true;
  }
  if (readOnly_) {
    error_ = "the store was opened to inspect only";
    return false;
  }
  if (writeProtected_) {
    error_ = "the store " + path_ + " is read-only";
    return false;
  }
  if (failed_) {
    if (error_.empty()) error_ = "the store file could not be opened";
    return false;
  }
  if (!db_) {
    dirty_.clear();
    clearAll_ = false;
    return true;
  }
  if (!WritePending()) {
    // On a full disk the -wal file holds the room the commit needed, and only a checkpoint
    // (which a failed commit never triggers) gives it back; then the same changes go again.
    if (!WriteFailed(lastCode_)) return false;
    std::string first = error_;
    int log = 0, done = 0;
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &done);
    if (!WritePending()) {
      error_ = first;
      return false;
    }
  }
  dirty_.clear();
  clearAll_ = false;
  error_.clear();
  return true;
}

bool PrefStore::WritePending() {
  auto step = [&](sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
      lastCode_ = sqlite3_extended_errcode(db_);
      error_ = SqliteError();
    }
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
  };
  auto fail = [&] {
    if (!sqlite3_get_autocommit(db_)) {
      sqlite3_step(rollback_);
      sqlite3_reset(rollback_);
    }
    return false;
  };
  if (!step(begin_)) return fail();
  if (clearAll_ && !step(deleteAll_)) return fail();
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    sqlite3_stmt* s = it == values_.end() ? delete_ : upsert_;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != values_.end()) {
      const PrefValue& v = it->second;
      sqlite3_bind_text(s, 2, PrefTypeName(TypeOf(v)), -1, SQLITE_STATIC);
      if (const int* i = std::get_if<int>(&v)) {
        sqlite3_bind_int64(s, 3, *i);
      } else if (const float* f = std::get_if<float>(&v)) {
        if (std::isnan(*f))
          sqlite3_bind_null(s, 3);
        else
          sqlite3_bind_double(s, 3, static_cast<double>(*f));
      } else {
        const std::string& str = std::get<std::string>(v);
        sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
      }
    }
    if (!step(s)) return fail();
  }
  if (!step(commit_)) return fail();
  return true;
}

}  // namespace engine
