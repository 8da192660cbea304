#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace sandbox {

// A value bound to a statement parameter. Every value that comes from a request is bound, never
// written into SQL text.
using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

struct DbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The sandbox's SQLite database, used from the server's threads. Each thread has a connection of its
// own (the database runs in WAL mode, so readers never wait for each other or for a writer), and a
// transaction() runs on its thread's connection, so what it reads and writes is consistent; SQLite's
// own locking serialises writers.
class Db {
 public:
  explicit Db(const std::filesystem::path& file);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // Runs statements without parameters (schema, pragmas).
  void exec(std::string_view sql);

  // Runs one statement; its rows as JSON objects keyed by column name: TEXT as text, INTEGER and
  // REAL as numbers, NULL as null, BLOB as raw bytes in a text.
  nlohmann::json query(std::string_view sql, std::initializer_list<SqlValue> params = {});
  nlohmann::json query(std::string_view sql, const std::vector<SqlValue>& params);
  // The first row, or nullopt.
  std::optional<nlohmann::json> row(std::string_view sql, std::initializer_list<SqlValue> params = {});
  // Runs a statement that returns no rows; the number of rows it changed.
  int64_t run(std::string_view sql, std::initializer_list<SqlValue> params = {});
  int64_t run(std::string_view sql, const std::vector<SqlValue>& params);
  // Runs an INSERT; the new row's id.
  int64_t insert(std::string_view sql, std::initializer_list<SqlValue> params);

  // Runs fn inside BEGIN IMMEDIATE ... COMMIT; a throw rolls back and passes on.
  void transaction(const std::function<void()>& fn);

 private:
  struct Stmt;
  sqlite3* connection();
  sqlite3* open();
  nlohmann::json runOn(sqlite3* db, std::string_view sql, const SqlValue* params, size_t count, bool wantRows);

  std::filesystem::path file_;
  uint64_t serial_;  // tells this database's connections apart in the threads' caches
  std::mutex mutex_;
  std::vector<sqlite3*> connections_;
};

}  // namespace sandbox
