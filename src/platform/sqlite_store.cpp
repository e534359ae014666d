// The settings store kept in a SQLite file: changes live in memory and reach disk in one
// transaction per Commit().
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/memory_store.h"

namespace platform {
namespace {

// Owns a prepared statement and resets it after each use so it can be stepped again.
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
      stmt_ = nullptr;
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
  Statement& operator=(Statement&& o) noexcept {
    std::swap(stmt_, o.stmt_);
    return *this;
  }
  ~Statement() { sqlite3_finalize(stmt_); }

  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }
  // Steps to completion; true when it ended in SQLITE_DONE.
  bool Run() {
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return rc == SQLITE_DONE;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

std::string ColumnText(sqlite3_stmt* s, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// One running copy per profile: an exclusive lock on the profile's folder. The system drops it
// when the process ends, however it ends, so a killed game never leaves its profile locked. (A
// lock on the folder, not the file: SQLite's own locks on the file would go with any other
// descriptor of it that is closed.) The descriptor, or -1 with `problem` said.
int LockProfileFolder(const std::filesystem::path& folder, std::string* problem) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *problem = "cannot open its folder " + folder.string() + " (" + std::strerror(errno) + ")";
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  const int why = errno;
  ::close(fd);
  *problem = why == EWOULDBLOCK ? "is in use by another running copy of the game; close it first"
                                : std::string("cannot be locked (") + std::strerror(why) + ")";
  return -1;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A 64-bit integer from an older or edited file, held at the ends of our range rather than cut.
int Saturated(sqlite3_int64 v) {
  return static_cast<int>(std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

class SqliteStore final : public MemoryStore {
 public:
  explicit SqliteStore(const std::filesystem::path& file) : name_(file.string()) {
    try {
      Open(file);
      Validate();
      Prepare();
      LoadRows();
    } catch (...) {
      sqlite3_close_v2(db_);  // harmless on a null handle
      if (lock_ >= 0) ::close(lock_);
      throw;
    }
  }

  ~SqliteStore() override {
    Commit();
    upsert_ = {};
    erase_ = {};
    eraseAll_ = {};
    sqlite3_close_v2(db_);
    if (lock_ >= 0) ::close(lock_);
  }

  void Commit() override {
    if (!clearAll_ && pending_.empty()) return;
    if (WriteTransaction()) {
      pending_.clear();
      clearAll_ = false;
      if (failing_) std::fprintf(stderr, "settings store %s: commit works again\n", name_.c_str());
      failing_ = false;
      return;
    }
    std::string why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!failing_) {
      std::fprintf(stderr, "settings store %s: commit failed (%s); changes kept for the next commit\n",
                   name_.c_str(), why.c_str());
    }
    failing_ = true;
  }

 protected:
  void Changed(const std::string& key, const Value* value) override {
    pending_.insert_or_assign(key, value ? std::optional<Value>(*value) : std::nullopt);
  }
  void Cleared() override {
    pending_.clear();
    clearAll_ = true;
  }

 private:
  [[noreturn]] void Fail(const std::string& problem) const {
    throw StoreError("settings store " + name_ + ": " + problem);
  }
  [[noreturn]] void FailSqlite(const std::string& problem) const {
    Fail(problem + " (" + sqlite3_errmsg(db_) + ")");
  }

  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  void Open(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) Fail("cannot create folder " + file.parent_path().string() + " (" + ec.message() + ")");
    if (std::filesystem::is_directory(file, ec)) Fail("is a folder, not a file");
    HoldProfile(FolderOf(file));
    int rc = sqlite3_open_v2(name_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close_v2(db_);
      db_ = nullptr;
      Fail("cannot be opened (" + why + ")");
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 250);
  }

  // Held for the store's whole life.
  void HoldProfile(const std::filesystem::path& folder) {
    std::string problem;
    lock_ = LockProfileFolder(folder, &problem);
    if (lock_ < 0) Fail(problem);
  }

  // Every check here only reads or rolls back, so a file that fails one is left exactly as it was.
  void Validate() {
    if (sqlite3_db_readonly(db_, "main") == 1) Fail("is not writable");
    Statement tables(db_, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!tables) FailSqlite("is not a readable database");
    bool hasPrefs = false, hasOthers = false;
    int rc;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
      std::string name = ColumnText(tables.get(), 0);
      if (name == "prefs") hasPrefs = true;
      else if (name.rfind("sqlite_", 0) != 0) hasOthers = true;
    }
    if (rc != SQLITE_DONE) FailSqlite("is not a readable database");
    CheckIntegrity();
    if (hasPrefs) CheckShape();
    else if (hasOthers) Fail("is a database of something else (it has no prefs table)");
    if (!Exec("BEGIN IMMEDIATE")) FailSqlite("is not writable");
    // A header of a newer format (or a flipped byte there) lets SQLite read the file but refuse
    // every write, so only a write shows it: the version number set to itself, then rolled back.
    const bool writable = Exec(("PRAGMA user_version = " + std::to_string(UserVersion())).c_str());
    const std::string why = sqlite3_errmsg(db_);
    Exec("ROLLBACK");
    if (!writable) Fail("is not writable (" + why + ")");
  }

  int UserVersion() {
    Statement version(db_, "PRAGMA user_version");
    return version && sqlite3_step(version.get()) == SQLITE_ROW ? sqlite3_column_int(version.get(), 0) : 0;
  }

  void CheckIntegrity() {
    // The whole check, indexes included (a quick check reads no index contents): on a profile of a
    // few hundred rows it costs well under a millisecond.
    Statement check(db_, "PRAGMA integrity_check");
    if (!check) FailSqlite("is corrupt");
    int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) FailSqlite("is corrupt");
    std::string verdict = ColumnText(check.get(), 0);
    if (verdict == "ok") return;
    // The report can run to many lines under a "*** in database main ***" heading; its first
    // finding is enough to name the damage.
    std::size_t start = verdict.rfind("***", 0) == 0 ? verdict.find('\n') + 1 : 0;  // npos + 1 wraps to 0
    Fail("is corrupt (" + verdict.substr(start, verdict.find('\n', start) - start) + ")");
  }

  void CheckShape() {
    struct Column {
      const char* name;
      const char* type;
      bool notNull;
      int pk;
    };
    static constexpr Column kExpected[] = {
        {"key", "text", false, 1}, {"kind", "integer", true, 0}, {"value", "", false, 0}};
    Statement info(db_, "PRAGMA table_info(prefs)");
    if (!info) FailSqlite("cannot read the prefs table");
    std::size_t n = 0;
    bool same = true;
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
      if (n < std::size(kExpected)) {
        const Column& want = kExpected[n];
        same = same && Lower(ColumnText(info.get(), 1)) == want.name &&
               Lower(ColumnText(info.get(), 2)) == want.type &&
               (sqlite3_column_int(info.get(), 3) != 0) == want.notNull &&
               sqlite3_column_int(info.get(), 5) == want.pk;
      }
      ++n;
    }
    if (!same || n != std::size(kExpected)) {
      Fail("has a prefs table of another shape (expected key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)");
    }
  }

  void Prepare() {
    // WAL with NORMAL sync: a killed process loses at most the last commit, never the file.
    if (!Exec("PRAGMA journal_mode = WAL")) FailSqlite("cannot switch to WAL");
    if (!Exec("PRAGMA synchronous = NORMAL")) FailSqlite("cannot set synchronous mode");
    if (!Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)")) {
      FailSqlite("cannot create the prefs table");
    }
    upsert_ = Statement(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)");
    erase_ = Statement(db_, "DELETE FROM prefs WHERE key = ?1");
    eraseAll_ = Statement(db_, "DELETE FROM prefs");
    if (!upsert_ || !erase_ || !eraseAll_) FailSqlite("cannot prepare statements");
  }

  void LoadRows() {
    Statement rows(db_, "SELECT key, kind, value FROM prefs");
    if (!rows) FailSqlite("cannot read the prefs table");
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
      sqlite3_stmt* s = rows.get();
      std::string key = ColumnText(s, 0);
      const int kind = sqlite3_column_int(s, 1);
      if (kind < 0 || kind > 2) continue;  // a kind this build does not know stays on disk untouched
      // An edited row may hold a value of another type than its kind says: it is kept as what it
      // is, and a read of the other kind converts it only when exact.
      switch (sqlite3_column_type(s, 2)) {
        case SQLITE_INTEGER:
          if (kind == 1) Load(std::move(key), static_cast<float>(sqlite3_column_double(s, 2)));
          else if (kind == 0) Load(std::move(key), Saturated(sqlite3_column_int64(s, 2)));
          else Load(std::move(key), ColumnText(s, 2));
          break;
        case SQLITE_FLOAT:
          if (kind == 2) Load(std::move(key), ColumnText(s, 2));
          else Load(std::move(key), static_cast<float>(sqlite3_column_double(s, 2)));
          break;
        default: Load(std::move(key), ColumnText(s, 2)); break;
      }
    }
    if (rc != SQLITE_DONE) FailSqlite("cannot read the prefs table");
  }

  bool WriteTransaction() {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    if (clearAll_ && !eraseAll_.Run()) return false;
    for (const auto& [key, value] : pending_) {
      if (!value) {
        sqlite3_bind_text(erase_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (!erase_.Run()) return false;
        continue;
      }
      sqlite3_stmt* s = upsert_.get();
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(s, 2, static_cast<int>(value->index()));
      if (const int* i = std::get_if<int>(&*value)) sqlite3_bind_int(s, 3, *i);
      if (const float* f = std::get_if<float>(&*value)) sqlite3_bind_double(s, 3, *f);
      if (const std::string* t = std::get_if<std::string>(&*value)) {
        sqlite3_bind_text(s, 3, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
      }
      if (!upsert_.Run()) return false;
    }
    return Exec("COMMIT");
  }

  std::string name_;
  int lock_ = -1;  // the profile folder, locked while the store is open
  sqlite3* db_ = nullptr;
  Statement upsert_, erase_, eraseAll_;
  std::map<std::string, std::optional<Value>> pending_;
  bool clearAll_ = false;
  bool failing_ = false;
};

}  // namespace

std::unique_ptr<SettingsStore> OpenSqliteStore(const std::filesystem::path& file) {
  return std::make_unique<SqliteStore>(file);
}

void MoveStoreAside(const std::filesystem::path& file, const std::filesystem::path& backup) {
  auto fail = [&](const std::string& problem) { throw StoreError("settings store " + file.string() + ": " + problem); };
  std::string problem;
  const int lock = LockProfileFolder(FolderOf(file), &problem);
  if (lock < 0) fail(problem);
  // The journal goes first: a database left without it is at worst a little older, while a
  // journal left behind would be replayed into the fresh profile.
  std::error_code ec;
  for (const char* part : {"-wal", "-shm", ""}) {
    const std::filesystem::path from = file.string() + part;
    if (!std::filesystem::exists(from, ec)) continue;
    std::filesystem::rename(from, backup.string() + part, ec);
    if (ec) {
      ::close(lock);
      fail("cannot be moved to " + backup.string() + " (" + ec.message() + ")");
    }
  }
  ::close(lock);
}

}  // namespace platform
