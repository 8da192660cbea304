#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "model/fields.h"

// The device's local object store: one SQLite file holding one table per stored class.
//
// A stored class names its table with QUILL_TABLE(Class) and carries `std::int64_t rowid` outside its
// field list: reads fill it and inserts set it, and update/remove find the row by it. The columns are
// the fields in declaration order (text TEXT, integers INTEGER, double REAL); a class may name a text
// primary key with `static constexpr std::string_view primaryKey`, and then an insert replaces the row
// holding the same key. A class with `static constexpr bool rowidsNeverReused = true` never gives a
// deleted row's id to a later row, so an object that outlived its row cannot reach another one.
//
// Every statement is parameterised; table and column names come only from the field lists. Calls run
// synchronously on the calling thread; background jobs run in order on the store's one worker thread,
// each in one transaction on the worker's own connection. Failures are logged, never thrown: reads
// give no rows and writes answer false.
namespace model {

// A column value: NULL, INTEGER, REAL or TEXT.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
// Equalities joined by AND, each a column of the class and the value it must hold:
// {{"memberId", id}, {"shopId", shop}} selects `"memberId" = ? AND "shopId" = ?`. Empty: every row.
using Conditions = std::vector<std::pair<std::string, Value>>;

// A class with a store table (QUILL_TABLE).
template <class T>
concept Stored = requires { typename T::TableClass; };

namespace detail {

enum class ColumnType { text, integer, real };

struct TableSpec {
  std::string_view name;
  std::vector<std::pair<std::string, ColumnType>> columns;
  std::string_view primaryKey;  // empty: none
  bool rowidsNeverReused = false;  // a deleted row's id is never given to a later row
};

using Row = std::vector<Value>;

struct StoredRow {
  std::int64_t rowid = 0;
  Row values;
};

template <class M>
constexpr ColumnType columnType() {
  if constexpr (std::is_same_v<M, std::optional<std::string>>) {
    return ColumnType::text;
  } else if constexpr (std::is_same_v<M, double>) {
    return ColumnType::real;
  } else {
    static_assert(std::is_integral_v<M>, "a stored field is a text, an integer or a double");
    return ColumnType::integer;
  }
}

template <class T>
const TableSpec& tableSpec() {
  static_assert(std::is_same_v<typename T::TableClass, T>, "a stored class names its own table with QUILL_TABLE");
  static const TableSpec spec = [] {
    TableSpec s;
    s.name = T::table;
    if constexpr (requires { T::primaryKey; }) s.primaryKey = T::primaryKey;
    if constexpr (requires { T::rowidsNeverReused; }) s.rowidsNeverReused = T::rowidsNeverReused;
    const T sample{};
    T::fields(sample, [&](const char* name, const auto& member, const char*) {
      s.columns.emplace_back(name, columnType<std::decay_t<decltype(member)>>());
    });
    return s;
  }();
  return spec;
}

template <class T>
Row toRow(const T& object) {
  Row row;
  row.reserve(tableSpec<T>().columns.size());
  T::fields(object, [&](const char*, const auto& member, const char*) {
    using M = std::decay_t<decltype(member)>;
    if constexpr (std::is_same_v<M, std::optional<std::string>>) {
      row.push_back(member ? Value(*member) : Value());
    } else if constexpr (std::is_same_v<M, double>) {
      row.emplace_back(member);
    } else {
      row.emplace_back(static_cast<std::int64_t>(member));
    }
  });
  return row;
}

// Fills the fields from a row read by the store (each value of its column's kind, or NULL).
template <class T>
void fromRow(T& object, Row& row) {
  std::size_t i = 0;
  T::fields(object, [&](const char*, auto& member, const char*) {
    Value& v = row[i++];
    using M = std::decay_t<decltype(member)>;
    if constexpr (std::is_same_v<M, std::optional<std::string>>) {
      if (auto* text = std::get_if<std::string>(&v)) member = std::move(*text);
      else member.reset();
    } else if constexpr (std::is_same_v<M, double>) {
      auto* d = std::get_if<double>(&v);
      member = d ? *d : 0;
    } else {
      auto* n = std::get_if<std::int64_t>(&v);
      member = n ? static_cast<M>(*n) : M{};
    }
  });
}

}  // namespace detail

class Store {
 public:
  // Opens (and creates, mode 0600) the store file.
  explicit Store(std::filesystem::path file);
  // Runs the background jobs queued so far, then closes.
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The program's store: dataDir()/store.sqlite, opened on first use.
  static Store& shared();
  // Closes the shared store after its background jobs; the next shared() opens dataDir() again, so a
  // test that points QUILLMAX_HOME elsewhere gets a fresh device.
  static void resetShared();

  // Tells store instances apart, also when one is made at the address of a closed one.
  std::uint64_t serial() const { return serial_; }
  const std::filesystem::path& file() const { return file_; }

  // Rows matching `where`, in stored order.
  template <class T>
  Models<T> query(const Conditions& where = {});
  // The first row matching `where` in stored order, or nullptr.
  template <class T>
  std::shared_ptr<T> first(const Conditions& where = {});

  // Inserts the object as a new row (with a primary key: replaces the row of that key) and sets its
  // rowid. `save` is the same operation under the name the cart code uses.
  template <Stored T>
  bool insert(T& object);
  template <Stored T>
  bool save(T& object) { return insert(object); }
  // Inserts the list in order, in one transaction.
  template <class T>
  bool insert(const Models<T>& list);
  // Writes the object back to the row it was read from (by rowid).
  template <Stored T>
  bool update(const T& object);
  // Deletes the row the object was read from (by rowid).
  template <Stored T>
  bool remove(const T& object);
  // Deletes every row of the class's table.
  template <class T>
  bool clear();
  // Deletes the rows matching `removing` (every row when empty) and inserts the list, in one
  // transaction: a reader sees the old rows or the new ones.
  template <class T>
  bool replace(const Models<T>& list, const Conditions& removing = {});

  // The same writes as one job on the worker. The rows are copied now, on the calling thread, so the
  // caller may go on changing its objects; rowids are not set on them.
  template <class T>
  void insertInBackground(const Models<T>& list);
  template <class T>
  void replaceInBackground(const Models<T>& list, Conditions removing = {});
  // Replaces the whole table with the list, in the background.
  template <class T>
  void arrInsertToDB(const Models<T>& list) { replaceInBackground(list); }

  // Runs the block in one transaction and commits when it returns true (rolls back otherwise). Store
  // calls the block makes join it, nested transactions included; other threads wait until it ends.
  bool transaction(const std::function<bool()>& block);

  // Blocks until the worker has run every job queued so far.
  void drain();

 private:
  std::vector<detail::StoredRow> select(const detail::TableSpec& table, const Conditions& where, bool firstOnly);
  // Deletes the rows matching `removing` (none when nullopt) and inserts the rows, in one transaction;
  // returns the new rowids, or nullopt on failure.
  std::optional<std::vector<std::int64_t>> write(const detail::TableSpec& table,
                                                 const std::optional<Conditions>& removing,
                                                 const std::vector<detail::Row>& rows);
  void writeInBackground(const detail::TableSpec& table, std::optional<Conditions> removing,
                         std::vector<detail::Row> rows);
  bool updateRow(const detail::TableSpec& table, std::int64_t rowid, const detail::Row& row);
  bool removeRow(const detail::TableSpec& table, std::int64_t rowid);

  template <class T>
  bool writeList(const Models<T>& list, const std::optional<Conditions>& removing);
  template <class T>
  static std::vector<detail::Row> rowsOf(const Models<T>& list) {
    std::vector<detail::Row> rows;
    rows.reserve(list.size());
    for (const auto& object : list) {
      if (object) rows.push_back(detail::toRow(*object));
    }
    return rows;
  }

  struct Impl;
  std::filesystem::path file_;
  std::uint64_t serial_;
  std::unique_ptr<Impl> impl_;
};

template <class T>
Models<T> Store::query(const Conditions& where) {
  Models<T> result;
  for (auto& row : select(detail::tableSpec<T>(), where, false)) {
    auto object = std::make_shared<T>();
    object->rowid = row.rowid;
    detail::fromRow(*object, row.values);
    result.push_back(std::move(object));
  }
  return result;
}

template <class T>
std::shared_ptr<T> Store::first(const Conditions& where) {
  auto rows = select(detail::tableSpec<T>(), where, true);
  if (rows.empty()) return nullptr;
  auto object = std::make_shared<T>();
  object->rowid = rows.front().rowid;
  detail::fromRow(*object, rows.front().values);
  return object;
}

template <Stored T>
bool Store::insert(T& object) {
  auto ids = write(detail::tableSpec<T>(), std::nullopt, {detail::toRow(object)});
  if (!ids || ids->empty()) return false;
  object.rowid = ids->front();
  return true;
}

template <class T>
bool Store::insert(const Models<T>& list) {
  return writeList(list, std::nullopt);
}

template <Stored T>
bool Store::update(const T& object) {
  return updateRow(detail::tableSpec<T>(), object.rowid, detail::toRow(object));
}

template <Stored T>
bool Store::remove(const T& object) {
  return removeRow(detail::tableSpec<T>(), object.rowid);
}

template <class T>
bool Store::clear() {
  return write(detail::tableSpec<T>(), Conditions{}, {}).has_value();
}

template <class T>
bool Store::replace(const Models<T>& list, const Conditions& removing) {
  return writeList(list, removing);
}

template <class T>
bool Store::writeList(const Models<T>& list, const std::optional<Conditions>& removing) {
  auto ids = write(detail::tableSpec<T>(), removing, rowsOf(list));
  if (!ids) return false;
  std::size_t i = 0;
  for (const auto& object : list) {
    if (object) object->rowid = (*ids)[i++];
  }
  return true;
}

template <class T>
void Store::insertInBackground(const Models<T>& list) {
  writeInBackground(detail::tableSpec<T>(), std::nullopt, rowsOf(list));
}

template <class T>
void Store::replaceInBackground(const Models<T>& list, Conditions removing) {
  writeInBackground(detail::tableSpec<T>(), std::move(removing), rowsOf(list));
}

}  // namespace model
