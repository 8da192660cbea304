/*
 * Wraps SQLite with one connection per thread for each Db object. connection() looks the object's
 * serial up in a thread_local map and, on a miss, calls open(), which also records the handle in
 * connections_ so the destructor can close every thread's connection. The constructor switches the
 * file to WAL through the constructing thread's connection. query, row, run and insert all go
 * through runOn, which prepares the statement, binds the SqlValue parameters by position and steps
 * to the end. transaction() wraps a callback in BEGIN IMMEDIATE and COMMIT or ROLLBACK on the
 * calling thread's connection.
 */
#include "db.h"

#include <sqlite3.h>

#include <atomic>
#include <unordered_map>

namespace sandbox {

namespace {
// Process-wide and atomic, so Db objects built on different threads still get distinct serials.
std::atomic<uint64_t> g_nextSerial{1};
}  // namespace

// Finalizes on every exit from runOn, including a throw during bind or step; finalizing a null
// statement does nothing.
struct Db::Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

// WAL mode is recorded in the database file, so connections opened later by other threads use it
// as well.
Db::Db(const std::filesystem::path& file) : file_(file), serial_(g_nextSerial++) {
  sqlite3* db = connection();
  char* err = nullptr;
  if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw DbError("cannot use WAL mode: " + msg);
  }
}

// Closes the connections opened by every thread, not just this one; close_v2 defers the close
// while statements on it are unfinalized.
Db::~Db() {
  for (sqlite3* db : connections_) sqlite3_close_v2(db);
}

sqlite3* Db::open() {
  sqlite3* db = nullptr;
  // NOMUTEX drops SQLite's per-connection locking, which relies on each handle being used only by
  // the thread whose map holds it.
  if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    // A failed open can still return a handle that carries the error message; it is null only when
    // allocation failed, and either way it must be closed.
    std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw DbError("cannot open database " + file_.string() + ": " + msg);
  }
  // Writers that find the database locked wait up to ten seconds instead of failing at once with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db, 10000);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  // Guards only connections_, because several threads can open their first connection at the same
  // moment.
  std::lock_guard lock(mutex_);
  connections_.push_back(db);
  return db;
}

sqlite3* Db::connection() {
  // Serials are never reused, so a stale entry of a closed database is never looked up again.
  thread_local std::unordered_map<uint64_t, sqlite3*> perThread;
  auto it = perThread.find(serial_);
  if (it != perThread.end()) return it->second;
  sqlite3* db = open();
  perThread.emplace(serial_, db);
  return db;
}

void Db::exec(std::string_view sql) {
  sqlite3* db = connection();
  char* err = nullptr;
  std::string text(sql);
  if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw DbError(msg);
  }
}

// Parameters bind to 1-based positions in order, so params[0] fills the first placeholder. Text is
// bound SQLITE_TRANSIENT, which makes SQLite copy it before the caller's string can go away.
nlohmann::json Db::runOn(sqlite3* db, std::string_view sql, const SqlValue* params, size_t count, bool wantRows) {
  Stmt st;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st.s, nullptr) != SQLITE_OK)
    throw DbError(std::string("cannot prepare statement: ") + sqlite3_errmsg(db));
  for (size_t i = 0; i < count; ++i) {
    int idx = static_cast<int>(i) + 1;
    int rc = std::visit(
        [&](const auto& v) -> int {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::nullptr_t>) return sqlite3_bind_null(st.s, idx);
          else if constexpr (std::is_same_v<T, int64_t>) return sqlite3_bind_int64(st.s, idx, v);
          else if constexpr (std::is_same_v<T, double>) return sqlite3_bind_double(st.s, idx, v);
          else return sqlite3_bind_text(st.s, idx, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        },
        params[i]);
    if (rc != SQLITE_OK) throw DbError(std::string("cannot bind parameter: ") + sqlite3_errmsg(db));
  }
  nlohmann::json rows = nlohmann::json::array();
  for (;;) {
    int rc = sqlite3_step(st.s);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) throw DbError(std::string("statement failed: ") + sqlite3_errmsg(db));
    // Even when no rows are wanted, the statement is still stepped to SQLITE_DONE so that it runs
    // to completion.
    if (!wantRows) continue;
    nlohmann::json row = nlohmann::json::object();
    int n = sqlite3_column_count(st.s);
    for (int c = 0; c < n; ++c) {
      const char* name = sqlite3_column_name(st.s, c);
      switch (sqlite3_column_type(st.s, c)) {
        case SQLITE_INTEGER: row[name] = sqlite3_column_int64(st.s, c); break;
        case SQLITE_FLOAT: row[name] = sqlite3_column_double(st.s, c); break;
        case SQLITE_NULL: row[name] = nullptr; break;
        // TEXT and BLOB columns both land here and are read as raw bytes. A zero-length blob can
        // return a null pointer, so an empty string is used in its place.
        default: {
          const void* p = sqlite3_column_blob(st.s, c);
          int len = sqlite3_column_bytes(st.s, c);
          row[name] = std::string(static_cast<const char*>(p ? p : ""), static_cast<size_t>(len));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

nlohmann::json Db::query(std::string_view sql, std::initializer_list<SqlValue> params) {
  return runOn(connection(), sql, params.begin(), params.size(), true);
}

nlohmann::json Db::query(std::string_view sql, const std::vector<SqlValue>& params) {
  return runOn(connection(), sql, params.data(), params.size(), true);
}

std::optional<nlohmann::json> Db::row(std::string_view sql, std::initializer_list<SqlValue> params) {
  auto rows = query(sql, params);
  if (rows.empty()) return std::nullopt;
  return std::move(rows[0]);
}

int64_t Db::run(std::string_view sql, std::initializer_list<SqlValue> params) {
  sqlite3* db = connection();
  runOn(db, sql, params.begin(), params.size(), false);
  // sqlite3_changes counts the last statement on this connection. Because the connection belongs
  // to this thread, that statement is the one just run.
  return sqlite3_changes(db);
}

int64_t Db::run(std::string_view sql, const std::vector<SqlValue>& params) {
  sqlite3* db = connection();
  runOn(db, sql, params.data(), params.size(), false);
  return sqlite3_changes(db);
}

int64_t Db::insert(std::string_view sql, std::initializer_list<SqlValue> params) {
  sqlite3* db = connection();
  runOn(db, sql, params.begin(), params.size(), false);
  return sqlite3_last_insert_rowid(db);
}

// BEGIN IMMEDIATE takes the write lock up front, so a transaction that reads first cannot fail
// later when it upgrades to write. Only calls fn makes on this same thread run inside it.
void Db::transaction(const std::function<void()>& fn) {
  exec("BEGIN IMMEDIATE");
  try {
    fn();
    exec("COMMIT");
  } catch (...) {
    // A failed rollback is swallowed so that fn's original exception is the one passed on.
    try {
      exec("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
}

}  // namespace sandbox
