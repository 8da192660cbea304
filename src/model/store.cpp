/*
 * Stores rows described by a TableSpec in one SQLite file through two connections. Callers use the
 * main connection under its recursive mutex. A worker thread, started on the first background
 * write, runs queued jobs in order on its own connection. Each connection creates a table with
 * CREATE TABLE IF NOT EXISTS the first time it uses it, and caches its prepared statements by SQL
 * text. A write deletes the rows matching its conditions and then inserts the new rows, all in one
 * transaction. drain waits until every queued write has finished.
 */
#include "model/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "base/log.h"
#include "base/settings.h"

namespace model {

using detail::ColumnType;
using detail::Row;
using detail::StoredRow;
using detail::TableSpec;

namespace {

// Wraps the name in double quotes and doubles any quote inside it, so a"b becomes "a""b". Every
// table and column name in the SQL here goes through this.
std::string sqlName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

const char* typeName(ColumnType type) {
  switch (type) {
    case ColumnType::text: return "TEXT";
    case ColumnType::integer: return "INTEGER";
    case ColumnType::real: return "REAL";
  }
  // Reached only for a value outside the enum.
  return "TEXT";
}

bool hasColumn(const TableSpec& table, const std::string& name) {
  for (const auto& column : table.columns) {
    if (column.first == name) return true;
  }
  return false;
}

// ` WHERE "a" = ? AND "b" = ?`, or nothing for no conditions; nullopt when a name is not a column.
std::optional<std::string> whereClause(const TableSpec& table, const Conditions& where) {
  std::string sql;
  for (const auto& [column, value] : where) {
    // Rejecting the whole query, rather than skipping the condition, keeps a misspelled column
    // from widening a DELETE to the entire table.
    if (!hasColumn(table, column)) {
      base::logLine("store: " + std::string(table.name) + " has no column " + column);
      return std::nullopt;
    }
    sql += sql.empty() ? " WHERE " : " AND ";
    sql += sqlName(column) + " = ?";
  }
  return sql;
}

// One SQLite connection, used under its own mutex. Statements are prepared once and kept.
class Connection {
 public:
  ~Connection() {
    // Every cached statement is finalized first, because sqlite3_close refuses to close a handle
    // that still has unfinalized statements.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    if (db_) sqlite3_close(db_);
  }

  bool open(const std::filesystem::path& file) {
    // NOMUTEX leaves locking to this class. The main connection is used under mutex_, and the
    // worker connection is used only on its thread.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      base::logLine("store: cannot open " + file.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
      // A failed open can still allocate a handle, so it is closed and nulled, and isOpen then
      // reports false.
      sqlite3_close(db_);
      db_ = nullptr;
      return false;
    }
    // The two connections share one file, so a lock held by the other connection is waited on for
    // up to five seconds instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
    // Readers keep their snapshot while the worker writes, so a reader never sees half a job.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    return true;
  }

  bool isOpen() const { return db_ != nullptr; }
  // The mutex is recursive so that a block run by transaction can call back into Store methods on
  // the same thread, which lock it again.
  std::recursive_mutex& mutex() { return mutex_; }

  // Commits when the block returns true; nested calls become savepoints.
  bool transaction(const std::function<bool()>& block) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // The outermost call uses BEGIN IMMEDIATE, which takes the write lock at the start. Nested
    // calls use numbered savepoints: the first nested call, at depth 1, uses "s1".
    const bool outer = depth_ == 0;
    const std::string savepoint = "s" + std::to_string(depth_);
    if (!exec(outer ? "BEGIN IMMEDIATE" : "SAVEPOINT " + savepoint)) return false;
    ++depth_;
    bool ok = false;
    try {
      ok = block();
    } catch (...) {
      // On an exception, depth is restored and the work undone before rethrowing, so the
      // connection is never left inside an open transaction.
      --depth_;
      rollback(outer, savepoint);
      throw;
    }
    --depth_;
    if (ok) ok = exec(outer ? "COMMIT" : "RELEASE " + savepoint);
    // A failed COMMIT or RELEASE also rolls back.
    if (!ok) rollback(outer, savepoint);
    return ok;
  }

  void rollback(bool outer, const std::string& savepoint) {
    // ROLLBACK TO keeps the savepoint on the stack, so a RELEASE follows to pop it. sqlite3_exec
    // runs both statements.
    exec(outer ? "ROLLBACK" : "ROLLBACK TO " + savepoint + "; RELEASE " + savepoint);
    // All names are cleared, not only the rolled-back one. The next ensureTable just reissues
    // CREATE TABLE IF NOT EXISTS, which is harmless.
    created_.clear();  // a table created inside was rolled back with it
  }

  // Creates the class's table the first time this connection uses it.
  bool ensureTable(const TableSpec& table) {
    // created_ keeps views of table.name, not copies, so those characters must outlive this
    // connection.
    if (created_.count(table.name)) return true;
    std::string sql = "CREATE TABLE IF NOT EXISTS " + sqlName(table.name) + " (";
    // The declared key is the row id itself; AUTOINCREMENT keeps ids of deleted rows from coming back.
    if (table.rowidsNeverReused) sql += "\"rowid\" INTEGER PRIMARY KEY AUTOINCREMENT, ";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      const auto& [name, type] = table.columns[i];
      if (i) sql += ", ";
      sql += sqlName(name) + " " + typeName(type);
      // Together with INSERT OR REPLACE in writeRows, a new row whose key matches an existing row
      // replaces that row.
      if (name == table.primaryKey) sql += " PRIMARY KEY";
    }
    sql += ")";
    if (!exec(sql)) return false;
    created_.insert(table.name);
    return true;
  }

  // A prepared statement, reset and cleared when the use ends.
  class Use {
   public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    // The reset lets the cached statement be reused by the next prepare. Clearing the bindings
    // drops the SQLITE_STATIC text pointers into rows that may since have been freed.
    ~Use() {
      if (statement_) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
      }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }

   private:
    sqlite3_stmt* statement_;
  };

  Use prepare(const std::string& sql) {
    auto it = statements_.find(sql);
    // The cache is keyed by exact SQL text, so every call with the same SQL shares one statement.
    if (it != statements_.end()) return Use(it->second);
    sqlite3_stmt* statement = nullptr;
    if (!db_ || sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      fail("prepare");
      return Use(nullptr);
    }
    statements_.emplace(sql, statement);
    return Use(statement);
  }

  bool exec(const std::string& sql) {
    if (!db_) return false;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    fail("exec");
    return false;
  }

  // Binds the values from parameter `first` on and runs the statement to its end.
  bool run(const Use& use, const Row& values, int first = 1) {
    if (!use || !bind(use, values, first)) return false;
    int rc;
    // Result rows are stepped through and discarded. Only SQLITE_DONE counts as success.
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
    }
    if (rc == SQLITE_DONE) return true;
    fail("step");
    return false;
  }

  bool bind(const Use& use, const Row& values, int first = 1) {
    int index = first;
    for (const auto& value : values) {
      int rc = SQLITE_OK;
      if (auto* text = std::get_if<std::string>(&value)) {
        // SQLITE_STATIC means SQLite does not copy the text, so `values` must stay alive until the
        // statement is reset when its Use ends.
        rc = sqlite3_bind_text(use.get(), index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
      } else if (auto* n = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(use.get(), index, *n);
      } else if (auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(use.get(), index, *d);
      } else {
        // Any other alternative is bound as SQL NULL.
        rc = sqlite3_bind_null(use.get(), index);
      }
      if (rc != SQLITE_OK) {
        fail("bind");
        return false;
      }
      ++index;
    }
    return true;
  }

  // Both values belong to this connection's last statement, so they are read right after run while
  // the same lock is held.
  std::int64_t lastRowid() const { return sqlite3_last_insert_rowid(db_); }
  int changes() const { return sqlite3_changes(db_); }

  void fail(const char* what) const { base::logLine(std::string("store: ") + what + ": " + sqlite3_errmsg(db_)); }

 private:
  sqlite3* db_ = nullptr;
  std::recursive_mutex mutex_;
  int depth_ = 0;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  std::unordered_set<std::string_view> created_;
};

std::string columnList(const TableSpec& table) {
  std::string list;
  for (const auto& column : table.columns) {
    if (!list.empty()) list += ", ";
    list += sqlName(column.first);
  }
  return list;
}

// Deletes the rows matching `removing` (none when nullopt) and inserts the rows, inside the caller's
// transaction. Returns the new rowids.
std::optional<std::vector<std::int64_t>> writeRows(Connection& db, const TableSpec& table,
                                                   const std::optional<Conditions>& removing,
                                                   const std::vector<Row>& rows) {
  if (!db.ensureTable(table)) return std::nullopt;
  if (removing) {
    auto where = whereClause(table, *removing);
    if (!where) return std::nullopt;
    Row values;
    for (const auto& condition : *removing) values.push_back(condition.second);
    if (!db.run(db.prepare("DELETE FROM " + sqlName(table.name) + *where), values)) return std::nullopt;
  }
  std::vector<std::int64_t> ids;
  // An empty `rows` still performs the delete and returns an empty vector, which counts as
  // success.
  if (rows.empty()) return ids;
  std::string placeholders;
  // Three columns give "?, ?, ?".
  for (std::size_t i = 0; i < table.columns.size(); ++i) placeholders += i ? ", ?" : "?";
  const std::string sql = std::string(table.primaryKey.empty() ? "INSERT" : "INSERT OR REPLACE") + " INTO " +
                          sqlName(table.name) + " (" + columnList(table) + ") VALUES (" + placeholders + ")";
  ids.reserve(rows.size());
  for (const auto& row : rows) {
    // prepare returns the same cached statement on each pass, and the Use's destructor resets it
    // before the next row.
    if (!db.run(db.prepare(sql), row)) return std::nullopt;
    ids.push_back(db.lastRowid());
  }
  return ids;
}

// Gives each Store a distinct serial, counting up from 1.
std::atomic<std::uint64_t> nextSerial{1};

std::mutex sharedMutex;
std::unique_ptr<Store> sharedStore;

}  // namespace

struct Store::Impl {
  std::filesystem::path file;
  Connection main;  // every caller's thread
  Connection worker;  // the worker thread only

  std::mutex queueMutex;
  std::condition_variable wake, idle;
  std::deque<std::function<void()>> jobs;
  // busy is true while a job runs outside the lock, so drain cannot return between a job leaving
  // the queue and the job finishing.
  bool busy = false;
  bool stopping = false;
  std::thread thread;

  void post(std::function<void()> job) {
    {
      std::lock_guard lock(queueMutex);
      // The thread starts on the first post, under the queue lock, so two posters cannot both
      // start it.
      if (!thread.joinable()) thread = std::thread([this] { run(); });
      jobs.push_back(std::move(job));
    }
    wake.notify_one();
  }

  void run() {
    // The worker connection is opened on the worker thread itself, the only thread that uses it.
    worker.open(file);
    std::unique_lock lock(queueMutex);
    for (;;) {
      wake.wait(lock, [&] { return stopping || !jobs.empty(); });
      // Once stopping is set, queued jobs still run. The loop ends only when the queue is empty.
      if (jobs.empty()) return;  // stopping, and nothing left to do
      auto job = std::move(jobs.front());
      jobs.pop_front();
      busy = true;
      // The lock is released while the job runs, so post and drain can proceed meanwhile.
      lock.unlock();
      job();
      lock.lock();
      busy = false;
      idle.notify_all();
    }
  }

  void drain() {
    std::unique_lock lock(queueMutex);
    idle.wait(lock, [&] { return jobs.empty() && !busy; });
  }

  // Pending jobs finish before the join returns. Only then are the connections destroyed.
  ~Impl() {
    {
      std::lock_guard lock(queueMutex);
      stopping = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
  }
};

Store::Store(std::filesystem::path file) : file_(std::move(file)), serial_(nextSerial++), impl_(std::make_unique<Impl>()) {
  impl_->file = file_;
  std::error_code ec;
  // A failure to create the directories is ignored. A later failed open leaves the main connection
  // closed, and then reads return nothing and writes fail.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  // Create the file ourselves, so it is the member's alone from the start.
  int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // fchmod also narrows the mode of a file that already existed.
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
  impl_->main.open(file_);
}

Store::~Store() = default;

Store& Store::shared() {
  std::lock_guard lock(sharedMutex);
  // The store is created on first use, under sharedMutex.
  if (!sharedStore) sharedStore = std::make_unique<Store>(base::dataDir() / "store.sqlite");
  return *sharedStore;
}

void Store::resetShared() {
  std::unique_ptr<Store> closing;
  {
    std::lock_guard lock(sharedMutex);
    // The old store is destroyed when `closing` leaves scope, after the lock is released, so
    // joining its worker does not hold sharedMutex.
    closing = std::move(sharedStore);
  }
}

std::vector<StoredRow> Store::select(const TableSpec& table, const Conditions& where, bool firstOnly) {
  std::vector<StoredRow> rows;
  Connection& db = impl_->main;
  std::lock_guard lock(db.mutex());
  // Even a read creates the table, so a table never written reads as empty rather than as an
  // error.
  if (!db.isOpen() || !db.ensureTable(table)) return rows;
  auto clause = whereClause(table, where);
  if (!clause) return rows;
  auto use = db.prepare("SELECT rowid, " + columnList(table) + " FROM " + sqlName(table.name) + *clause +
                        " ORDER BY rowid" + (firstOnly ? " LIMIT 1" : ""));
  Row values;
  for (const auto& condition : where) values.push_back(condition.second);
  if (!use || !db.bind(use, values)) return rows;
  sqlite3_stmt* statement = use.get();
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    StoredRow row;
    // Column 0 is the rowid, so the declared columns start at index 1.
    row.rowid = sqlite3_column_int64(statement, 0);
    row.values.reserve(table.columns.size());
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      int column = static_cast<int>(i) + 1;
      if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        // SQL NULL becomes a default-constructed value, whatever the column's declared type.
        row.values.emplace_back();
        continue;
      }
      switch (table.columns[i].second) {
        case ColumnType::text: {
          auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
          row.values.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
          break;
        }
        case ColumnType::integer:
          row.values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, column)));
          break;
        case ColumnType::real:
          row.values.emplace_back(sqlite3_column_double(statement, column));
          break;
      }
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    db.fail("select");
    // On an error the rows already read are discarded, so callers never get a partial result.
    rows.clear();
  }
  return rows;
}

std::optional<std::vector<std::int64_t>> Store::write(const TableSpec& table, const std::optional<Conditions>& removing,
                                                      const std::vector<Row>& rows) {
  std::optional<std::vector<std::int64_t>> ids;
  // This runs synchronously on the main connection. Inside a caller's Store::transaction it
  // becomes a savepoint. On failure the rows are rolled back and nullopt is returned.
  impl_->main.transaction([&] {
    ids = writeRows(impl_->main, table, removing, rows);
    return ids.has_value();
  });
  return ids;
}

void Store::writeInBackground(const TableSpec& table, std::optional<Conditions> removing, std::vector<Row> rows) {
  Impl* impl = impl_.get();  // the worker is joined before Impl goes away
  // `table` is captured by reference, so it must outlive the queued job. The conditions and rows
  // are moved into the job.
  impl->post([impl, &table, removing = std::move(removing), rows = std::move(rows)] {
    bool ok = impl->worker.transaction([&] { return writeRows(impl->worker, table, removing, rows).has_value(); });
    // A failed background write is only logged. The caller is not told.
    if (!ok) base::logLine("store: a background write to " + std::string(table.name) + " was rolled back");
  });
}

bool Store::updateRow(const TableSpec& table, std::int64_t rowid, const Row& row) {
  if (rowid <= 0) return false;
  std::string sets;
  for (const auto& column : table.columns) sets += (sets.empty() ? "" : ", ") + sqlName(column.first) + " = ?";
  Connection& db = impl_->main;
  std::lock_guard lock(db.mutex());
  if (!db.isOpen() || !db.ensureTable(table)) return false;
  auto use = db.prepare("UPDATE " + sqlName(table.name) + " SET " + sets + " WHERE rowid = ?");
  // The rowid is bound first, at the position after the SET values. With three columns it goes to
  // ?4. run then binds the row from position 1.
  if (!use || !db.bind(use, {Value(rowid)}, static_cast<int>(table.columns.size()) + 1)) return false;
  // No row with that rowid means zero changes, and the call returns false.
  return db.run(use, row) && db.changes() > 0;
}

bool Store::removeRow(const TableSpec& table, std::int64_t rowid) {
  if (rowid <= 0) return false;
  Connection& db = impl_->main;
  std::lock_guard lock(db.mutex());
  if (!db.isOpen() || !db.ensureTable(table)) return false;
  // As with updateRow, a rowid that matches nothing returns false.
  return db.run(db.prepare("DELETE FROM " + sqlName(table.name) + " WHERE rowid = ?"), {Value(rowid)}) &&
         db.changes() > 0;
}

bool Store::transaction(const std::function<bool()>& block) {
  // The block runs while the main connection's mutex is held. Background writes on the worker are
  // not part of this transaction.
  return impl_->main.transaction(block);
}

void Store::drain() {
  // Blocks until the queue is empty and no job is running.
  impl_->drain();
}

}  // namespace model
