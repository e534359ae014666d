// Settings stores: value semantics, durability across reopen and kills, and refusal of bad files.
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/settings_store.h"

namespace fs = std::filesystem;
using platform::OpenSqliteStore;
using platform::SettingsStore;
using platform::StoreError;

namespace {

// googletest builds a new fixture object for each test, so dir_ and file_ are never shared, and a
// store left behind by one test cannot be seen by the next.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
    // folder's real name can be read from pattern only after the call.
    std::string pattern = (fs::temp_directory_path() / "zorvane-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The profile folder is deliberately not created here: opening a store on file_ has to create
    // it.
    file_ = dir_ / "profile" / "prefs.sqlite";
  }
  void TearDown() override {
    std::error_code ec;
    // Owner rights are put back on the top folder before the tree is deleted. Both calls report
    // through ec, so a failed cleanup does not throw out of TearDown.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // Reads the whole file without text translation. A file that cannot be opened gives an empty
  // string, not an error.
  static std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Replaces any existing content. The stream is a temporary, so it is flushed and closed at the
  // end of the statement and the next line already sees the full file.
  static void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A second connection, as another process would see the file.
  static sqlite3* Raw(const fs::path& p) {
    // The caller must close the returned handle. SQLite creates a missing file on the first write,
    // which the bad-file test uses to build databases of its own.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    return db;
  }
  // Renders a result as text, columns joined by '|' and each row ended by ';', so two rows of two
  // columns read "a|1;b|2;". An SQL error is returned as text too, so a failed comparison prints
  // its cause.
  static std::string Query(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return "error: " + std::string(sqlite3_errmsg(db));
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        out += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
      out += ";";
    }
    // Finalizing ends the statement's read transaction. Without it this connection would keep
    // looking at its old snapshot and miss later commits by the store.
    sqlite3_finalize(s);
    return out;
  }

  fs::path dir_, file_;
};

// Runs against both kinds of store, so they must behave alike. It expects an empty store and
// leaves an empty one; the count of entries near the end holds only if the steps before it clean
// up after themselves.
void CheckValueSemantics(SettingsStore& s) {
  EXPECT_EQ(s.GetInt("absent", 7), 7);
  // The float values used in these checks, such as 1.5 and 0.25, are exact in binary, so plain
  // equality is enough.
  EXPECT_EQ(s.GetFloat("absent", 1.5f), 1.5f);
  EXPECT_EQ(s.GetString("absent", "none"), "none");
  EXPECT_FALSE(s.HasKey("absent"));

  s.SetInt("i", 42);
  s.SetFloat("f", 0.25f);
  s.SetString("t", "hello");
  EXPECT_EQ(s.GetInt("i"), 42);
  EXPECT_EQ(s.GetFloat("f"), 0.25f);
  EXPECT_EQ(s.GetString("t"), "hello");

  // A key holding another kind reads when the value converts exactly, else as the default.
  EXPECT_EQ(s.GetFloat("i", -1.0f), 42.0f);
  EXPECT_EQ(s.GetString("i", "d"), "42");
  EXPECT_EQ(s.GetInt("f", -1), -1);
  // A float reads as text only when it is whole: 0.25 gives the default here, while 250.0 in the
  // table below gives "250".
  EXPECT_EQ(s.GetString("f", "d"), "d");
  EXPECT_EQ(s.GetInt("t", -1), -1);
  EXPECT_EQ(s.GetFloat("t", -1.0f), -1.0f);
  // In the expected columns -1, -1.0f and "d" are the defaults passed to the getters, so they mean
  // "does not convert". Text "2.5" is thus refused as an int, read as 2.5 as a float, and returned
  // unchanged as text. The negative case uses -3 so that it cannot be mistaken for the default.
  struct Case {
    const char* name;
    std::function<void(SettingsStore&)> write;
    int asInt;
    float asFloat;
    const char* asText;
  };
  const Case cases[] = {
      {"whole text", [](SettingsStore& st) { st.SetString("k", "250"); }, 250, 250.0f, "250"},
      {"negative text", [](SettingsStore& st) { st.SetString("k", "-3"); }, -3, -3.0f, "-3"},
      {"decimal text", [](SettingsStore& st) { st.SetString("k", "2.5"); }, -1, 2.5f, "2.5"},
      {"padded text", [](SettingsStore& st) { st.SetString("k", " 250"); }, -1, -1.0f, " 250"},
      {"text too big", [](SettingsStore& st) { st.SetString("k", "99999999999"); }, -1, 99999999999.0f, "99999999999"},
      {"empty text", [](SettingsStore& st) { st.SetString("k", ""); }, -1, -1.0f, ""},
      {"whole float", [](SettingsStore& st) { st.SetFloat("k", 250.0f); }, 250, 250.0f, "250"},
      {"float with a fraction", [](SettingsStore& st) { st.SetFloat("k", 0.5f); }, -1, 0.5f, "d"},
      {"float too big", [](SettingsStore& st) { st.SetFloat("k", 1e20f); }, -1, 1e20f, "d"},
      {"integer", [](SettingsStore& st) { st.SetInt("k", 7); }, 7, 7.0f, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write(s);
    EXPECT_EQ(s.GetInt("k", -1), c.asInt);
    EXPECT_EQ(s.GetFloat("k", -1.0f), c.asFloat);
    EXPECT_EQ(s.GetString("k", "d"), c.asText);
    // Removing the key lets the next case start clean and keeps "k" out of the entries counted
    // below.
    s.DeleteKey("k");
  }

  s.SetString("i", "now text");  // a write may change the kind
  EXPECT_EQ(s.GetInt("i", -1), -1);
  EXPECT_EQ(s.GetString("i"), "now text");

  // Entries come back sorted by key, not in the order of writing: i was written before f but is
  // listed after it. The size is asserted first because the lines below index into the result.
  auto entries = s.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "f");
  EXPECT_EQ(entries[0].kind, platform::ValueKind::Float);
  EXPECT_EQ(entries[1].key, "i");
  EXPECT_EQ(entries[1].textValue, "now text");
  EXPECT_EQ(entries[2].key, "t");

  s.DeleteKey("f");
  // Deleting a key that does not exist is allowed and changes nothing.
  s.DeleteKey("never there");
  EXPECT_FALSE(s.HasKey("f"));
  EXPECT_TRUE(s.HasKey("t"));
  s.DeleteAll();
  EXPECT_TRUE(s.Entries().empty());
  EXPECT_EQ(s.GetString("t", "gone"), "gone");
}

TEST_F(StoreTest, MemoryStoreValueSemantics) {
  auto s = platform::MakeMemoryStore();
  CheckValueSemantics(*s);
}

// Commit is never called here, so reads, deletions and Entries must all reflect changes that are
// still waiting to be written.
TEST_F(StoreTest, SqliteStoreValueSemantics) {
  auto s = OpenSqliteStore(file_);
  CheckValueSemantics(*s);
}

TEST_F(StoreTest, ReopenKeepsAllKindsAndDeletions) {
  // The length is given because construction from a plain C string would stop at the NUL, after 9
  // bytes. The 14 are 3 for "caf", 2 for the accented letter, 1 space, 3 for the Chinese
  // character, 1 NUL and 4 for "tail".
  const std::string text("caf\xc3\xa9 \xe4\xb8\xad\0tail", 14);  // UTF-8 and an embedded NUL
  {
    auto s = OpenSqliteStore(file_);  // also creates the missing profile folder
    s->SetInt("min", INT_MIN);
    s->SetInt("max", INT_MAX);
    s->SetFloat("third", 1.0f / 3.0f);
    s->SetString("text", text);
    s->SetString("empty", "");
    s->SetInt("doomed", 1);
    // The first commit puts "doomed" and the integer "min" on disk, so the second one has to
    // remove a stored row and change the kind of another, not merely drop pending changes.
    s->Commit();
    s->DeleteKey("doomed");
    s->SetFloat("min", 2.5f);  // kind change of a stored key
    s->Commit();
  }
  auto s = OpenSqliteStore(file_);
  EXPECT_EQ(s->GetFloat("min"), 2.5f);
  EXPECT_EQ(s->GetInt("max"), INT_MAX);
  EXPECT_EQ(s->GetFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(s->GetString("text"), text);
  // An empty string is a value of its own: the key must still exist after reopening.
  EXPECT_TRUE(s->HasKey("empty"));
  EXPECT_FALSE(s->HasKey("doomed"));
  // Six keys were written and one deleted, which leaves min, max, third, text and empty.
  EXPECT_EQ(s->Entries().size(), 5u);
}

// Rows edited by hand (or written by an older build) whose value is not of the row's kind.
TEST_F(StoreTest, EditedRowsOfAnotherTypeReadWhenTheyConvertExactly) {
  { OpenSqliteStore(file_); }
  // The store was opened and closed above only to create the prefs table that these rows go into.
  sqlite3* db = Raw(file_);
  // Each row is key, kind, value, with kind 0 for int, 1 for float and 2 for text. The value
  // column has no declared type, so SQLite keeps '250' as text and 250.0 as a real instead of
  // converting them on insert.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES ('int_text', 0, '250'), ('int_real', 0, 250.0), "
                         "('int_half', 0, 250.5), ('int_word', 0, 'lots'), ('int_huge', 0, 99999999999), "
                         "('text_int', 2, 7), ('float_text', 1, '0.5'), ('float_int', 1, 3)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto s = OpenSqliteStore(file_);
  EXPECT_EQ(s->GetInt("int_text", -1), 250);
  EXPECT_EQ(s->GetInt("int_real", -1), 250);
  // A fraction or a word has no exact int, so the default comes back. That differs from the
  // oversized integer below, which is clamped.
  EXPECT_EQ(s->GetInt("int_half", -1), -1);
  EXPECT_EQ(s->GetInt("int_word", -1), -1);
  EXPECT_EQ(s->GetInt("int_huge", -1), INT_MAX);  // a 64-bit value is held at the end of the range, not cut
  EXPECT_EQ(s->GetString("text_int"), "7");
  EXPECT_EQ(s->GetFloat("float_text"), 0.5f);
  EXPECT_EQ(s->GetFloat("float_int"), 3.0f);
}

TEST_F(StoreTest, DeleteAllIsDurableAndLaterWritesSurvive) {
  {
    auto s = OpenSqliteStore(file_);
    for (int i = 0; i < 5; ++i) s->SetInt("k" + std::to_string(i), i);
    s->Commit();
    s->DeleteAll();
    // The old row held 3, so reading 33 after reopening shows that this write was applied after
    // the deletion, and that the stored k3 did not simply survive.
    s->SetInt("k3", 33);  // written after the delete-all, before the same commit
    s->Commit();
  }
  auto s = OpenSqliteStore(file_);
  ASSERT_EQ(s->Entries().size(), 1u);
  EXPECT_EQ(s->GetInt("k3"), 33);
}

TEST_F(StoreTest, WritesReachDiskOnlyOnCommitAndDestruction) {
  auto s = OpenSqliteStore(file_);
  // The store's hold on the profile does not keep a plain SQLite connection from reading, which is
  // what makes pending and committed state distinguishable here.
  sqlite3* other = Raw(file_);
  EXPECT_EQ(Query(other, "PRAGMA journal_mode"), "wal;");
  // Pins the exact table layout, including the untyped value column that lets one column hold all
  // three kinds.
  EXPECT_EQ(Query(other, "SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);");

  s->SetInt("a", 1);
  s->SetFloat("b", 0.5f);
  s->SetString("c", "x");
  EXPECT_EQ(Query(other, "SELECT count(*) FROM prefs"), "0;");
  s->Commit();
  EXPECT_EQ(Query(other, "SELECT key, kind, value FROM prefs ORDER BY key"), "a|0|1;b|1|0.5;c|2|x;");

  s->SetInt("a", 2);
  // The other connection must still see the old value. Only destroying the store, on the next
  // line, may bring the 2 to disk.
  EXPECT_EQ(Query(other, "SELECT value FROM prefs WHERE key = 'a'"), "1;");
  s.reset();
  EXPECT_EQ(Query(other, "SELECT value FROM prefs WHERE key = 'a'"), "2;");
  sqlite3_close(other);
}

TEST_F(StoreTest, FailedCommitKeepsChangesAndReportsOnce) {
  auto s = OpenSqliteStore(file_);
  sqlite3* other = Raw(file_);
  // In WAL mode this takes the write lock but leaves readers alone, so commits by the store fail
  // while its own reads still work.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  s->SetInt("score", 10);
  testing::internal::CaptureStderr();
  s->Commit();
  s->SetInt("level", 3);
  s->Commit();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(file_.string()), std::string::npos) << err;
  // The first newline has to be the last character, so two failed commits together printed one
  // line. The search for the path above is what shows that something was printed at all.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "expected one line, got: " << err;
  EXPECT_EQ(s->GetInt("score"), 10);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  // The output of the retry is captured only to keep it out of the test log; its content is not
  // checked.
  testing::internal::CaptureStderr();
  s->Commit();
  testing::internal::GetCapturedStderr();
  // One successful commit must carry the changes of both failed ones.
  EXPECT_EQ(Query(other, "SELECT key, value FROM prefs ORDER BY key"), "level|3;score|10;");
  sqlite3_close(other);
}

// A writer SIGKILLed at arbitrary points, several times over, leaves a file holding exactly a
// prefix of its commits: every reported commit is there and the values agree with each other.
TEST_F(StoreTest, KilledWriterLeavesReadableFile) {
  // The rounds share one file, so each new writer also has to recover what the previous kill left
  // behind.
  for (int round = 0; round < 3; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child opens its own store, because an SQLite connection must not be carried across a
    // fork. It leaves only through _exit or the kill, so no test framework code or TearDown runs
    // twice.
    if (pid == 0) {
      close(fds[0]);
      try {
        auto s = OpenSqliteStore(file_);
        // Counting resumes after the last committed number, which keeps the key1, key2, ... series
        // free of gaps across rounds.
        for (int i = s->GetInt("counter") + 1;; ++i) {
          s->SetInt("counter", i);
          s->SetFloat("half", static_cast<float>(i) * 0.5f);
          s->SetString("text", std::to_string(i));
          s->SetInt("key" + std::to_string(i), i);
          s->Commit();
          // The number is sent only after Commit returns, so whatever the parent reads stands for
          // a finished commit.
          if (write(fds[1], &i, sizeof i) != sizeof i) break;
        }
      } catch (...) {
      }
      _exit(1);
    }
    // The parent must give up its copy of the write end, or its reads would wait forever instead
    // of seeing end of file once the child is dead.
    close(fds[1]);
    int reported = 0, value = 0, seen = 0;
    // The kill comes after 40, 190 and 340 reports, so it meets files of different sizes.
    const int killAfter = 40 + round * 150;
    while (seen < killAfter && read(fds[0], &value, sizeof value) == sizeof value) {
      reported = value;
      ++seen;
    }
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting makes sure the writer is gone and its hold on the profile released before the file
    // is reopened. The loop below then drains reports that were sent before the kill but not yet
    // read.
    waitpid(pid, &status, 0);
    while (read(fds[0], &value, sizeof value) == sizeof value) reported = value;
    close(fds[0]);
    ASSERT_EQ(seen, killAfter) << "writer stopped on its own";
    ASSERT_TRUE(WIFSIGNALED(status));

    auto s = OpenSqliteStore(file_);
    const int counter = s->GetInt("counter");
    // The counter may be ahead of the last report, since the kill can fall between a commit and
    // its report. It may never be behind.
    ASSERT_GE(counter, reported);
    EXPECT_EQ(s->GetFloat("half"), static_cast<float>(counter) * 0.5f);
    EXPECT_EQ(s->GetString("text"), std::to_string(counter));
    for (int i = 1; i <= counter; ++i) ASSERT_EQ(s->GetInt("key" + std::to_string(i), -1), i) << i;
    // The four writes of a step belong to one commit, so a key beyond the counter would mean that
    // a step was half applied.
    EXPECT_FALSE(s->HasKey("key" + std::to_string(counter + 1)));
  }
}

// Two copies of the game on one profile both ran, and the last to write won.
TEST_F(StoreTest, AProfileIsHeldByOneStoreAtATimeAndAKilledHolderLetsGo) {
  {
    auto first = OpenSqliteStore(file_);
    // There is no Commit: the value reaches the file when first is destroyed, and the refused
    // second open must not disturb that.
    first->SetInt("gems", 7140);
    try {
      OpenSqliteStore(file_);
      ADD_FAILURE() << "a second store opened the profile";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find("in use by another running copy"), std::string::npos) << e.what();
    }
  }
  // The temporary store closes at the end of the statement, which frees the profile for the child
  // below.
  EXPECT_EQ(OpenSqliteStore(file_)->GetInt("gems"), 7140);  // closed: free again, nothing lost

  // A holder killed with the profile open never leaves it locked.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    auto held = OpenSqliteStore(file_);
    const char ok = 1;
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    // The child sleeps with the store open until the kill arrives. The byte it sent tells the
    // parent that the profile is really held by now.
    pause();
    _exit(0);
  }
  // With this copy closed, a child that dies before reporting makes the read return 0 instead of
  // blocking.
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  EXPECT_THROW(OpenSqliteStore(file_), StoreError);  // held by the other process
  kill(pid, SIGKILL);
  // kill only sends the signal; the hold is sure to be gone once the process has ended and been
  // waited for.
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(OpenSqliteStore(file_)->GetInt("gems"), 7140);
}

// A damaged index passed the quick check, and the game then added a second row for a key.
TEST_F(StoreTest, AProfileWithADamagedIndexIsRefusedAndLeftUntouched) {
  {
    auto s = OpenSqliteStore(file_);
    for (int i = 1; i < 10; ++i) s->SetInt("LocalData_K" + std::to_string(i * 10), i);
  }
  sqlite3* db = Raw(file_);
  // SQLite keeps the text primary key in a separate automatic index with its own copy of every
  // key. That copy is what gets altered, while the table stays correct.
  const int root = std::stoi(Query(db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'"));
  const int pageSize = std::stoi(Query(db, "PRAGMA page_size"));
  sqlite3_close(db);
  std::string bytes = Bytes(file_);
  // Pages are numbered from 1, so root page 3 with 4096-byte pages would start at byte 8192.
  const std::size_t page = static_cast<std::size_t>(root - 1) * static_cast<std::size_t>(pageSize);
  // The search starts at the index page because the same key text also occurs in the table. The
  // bound below rejects a match in a later page, and no match as well.
  const std::size_t at = bytes.find("LocalData_K20", page);
  ASSERT_LT(at, page + static_cast<std::size_t>(pageSize));
  bytes.replace(at, 13, "LocalData_K25");  // still in order: only the index's content is wrong
  Write(file_, bytes);
  db = Raw(file_);
  // Confirms the premise: quick_check does not compare index content with the table, so the store
  // needs a deeper check to refuse this file.
  ASSERT_EQ(Query(db, "PRAGMA quick_check"), "ok;");
  sqlite3_close(db);

  try {
    OpenSqliteStore(file_);
    ADD_FAILURE() << "the damaged profile was opened";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("is corrupt"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Bytes(file_), bytes);
}

struct BadFile {
  const char* name;
  const char* problem;  // part of the expected message
};

TEST_F(StoreTest, BadFilesAreRefusedAndLeftUntouched) {
  // A real store with its table page overwritten.
  fs::path storeFile = dir_ / "damaged.sqlite";
  {
    auto s = OpenSqliteStore(storeFile);
    for (int i = 0; i < 50; ++i) s->SetString("k" + std::to_string(i), std::string(40, 'x'));
  }
  std::string damaged = Bytes(storeFile);
  // At least three pages are needed so that replacing the second one, bytes 4096 to 8191, stays
  // inside the file and keeps its size.
  ASSERT_GE(damaged.size(), 3 * 4096u);
  // The header's write version past the ones SQLite writes (a newer format, or a flipped byte):
  // SQLite reads such a file but refuses every write, and every commit of a game on it failed.
  std::string newer = damaged;
  // The copy was taken before the table page is overwritten, so this byte is its only difference
  // from a good store.
  newer[18] = 3;
  damaged.replace(4096, 4096, std::string(4096, '\x5a'));

  // This table has the right name but no kind column. The next database is valid SQLite without
  // any prefs table.
  sqlite3* db = Raw(dir_ / "shape.sqlite");
  sqlite3_exec(db, "CREATE TABLE prefs(key TEXT, value TEXT)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  db = Raw(dir_ / "other.sqlite");
  sqlite3_exec(db, "CREATE TABLE photos(id INTEGER)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  Write(dir_ / "garbage.sqlite", std::string(5000, 'g'));
  Write(dir_ / "damaged.sqlite", damaged);
  // The first 100 bytes are just SQLite's file header, with no page content behind it.
  Write(dir_ / "truncated.sqlite", damaged.substr(0, 100));
  Write(dir_ / "newer.sqlite", newer);

  const BadFile cases[] = {
      {"garbage.sqlite", "not"},   {"damaged.sqlite", "corrupt"}, {"truncated.sqlite", ""},
      {"shape.sqlite", "shape"},   {"other.sqlite", "no prefs table"}, {"newer.sqlite", "not writable"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path p = dir_ / c.name;
    const std::string before = Bytes(p);
    try {
      OpenSqliteStore(p);
      ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
      std::string msg = e.what();
      // The message must name the file as well as the problem. The byte comparison after it shows
      // that refusing did not repair, convert or recreate anything.
      EXPECT_NE(msg.find(p.string()), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.problem), std::string::npos) << msg;
    }
    EXPECT_EQ(Bytes(p), before);
  }
}

TEST_F(StoreTest, UnopenablePathsThrow) {
  Write(dir_ / "plain-file", "x");
  fs::create_directories(dir_ / "a-folder");
  // The first path needs a folder where a plain file already stands; the second is itself a folder
  // and cannot be opened as a database.
  for (const fs::path& p : {dir_ / "plain-file" / "prefs.sqlite", dir_ / "a-folder"}) {
    EXPECT_THROW(OpenSqliteStore(p), StoreError) << p;
  }
}

TEST_F(StoreTest, FileLockedByAnotherWriterThrows) {
  { OpenSqliteStore(file_)->SetInt("a", 1); }
  sqlite3* other = Raw(file_);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Here the lock exists before the store is opened, so opening itself must fail, unlike a lock
  // taken later, which only makes commits fail.
  EXPECT_THROW(OpenSqliteStore(file_), StoreError);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(OpenSqliteStore(file_)->GetInt("a"), 1);
}

TEST_F(StoreTest, ReadOnlyFileOrFolderThrows) {
  // Root bypasses permission bits, so the store would open and the checks below would not apply.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not deny root";
  { OpenSqliteStore(file_)->SetInt("a", 1); }
  fs::permissions(file_, fs::perms::owner_read);
  const std::string before = Bytes(file_);
  EXPECT_THROW(OpenSqliteStore(file_), StoreError);
  EXPECT_EQ(Bytes(file_), before);

  fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  // The folder can be listed and entered, but no file can be created in it.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(OpenSqliteStore(locked / "prefs.sqlite"), StoreError);
}

}  // namespace
