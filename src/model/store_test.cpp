/*
 * Runs the Store against a real SQLite file in a fresh temporary directory for each test. The
 * tests check that every stored class reads back what was written, the table layout and the file
 * mode, and that lookups bind values instead of splicing them into the query text. They also check
 * that list inserts hand out matching rowids and that nested transactions roll back on their own.
 * The rest covers background replaces scoped to one parent type, readers never seeing a half-done
 * replace, and queued rows being copied and surviving a close.
 */
#include "model/store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "model/mapping.h"
#include "model/stored.h"
#include "model/user.h"

namespace model {
namespace {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-store-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer; the
    // result is a directory no other run shares.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Members are built in declaration order, so the directory exists before the store opens its file.
// They are destroyed in reverse, so the store closes, running its queued jobs, before the
// directory is removed.
class StoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path file = dir.path() / "store.sqlite";
  std::unique_ptr<Store> store = std::make_unique<Store>(file);

  template <class T>
  std::shared_ptr<T> make(const nlohmann::json& json) {
    return objectFromJSON<T>(json);
  }

  // The name is derived from the id (id "4" gives "类4"), so two types are never equal by accident.
  std::shared_ptr<ClassSecond> type(const std::string& id, const std::string& pid) {
    return make<ClassSecond>({{"_id", id}, {"pid", pid}, {"g_t_name", "类" + id}});
  }

  std::vector<std::string> typeIds(const std::string& pid) {
    std::vector<std::string> ids;
    // "?" stands for a row whose _id is NULL, so such a row still shows up in the compared list.
    for (const auto& row : store->query<ClassSecond>({{"pid", pid}})) ids.push_back(row->_id.value_or("?"));
    return ids;
  }
};

// Asserts exactly one row, so T's table must be empty beforehand. Comparing the JSON forms checks
// every field, including NULL against empty text.
template <class T>
void expectRoundTrip(Store& store, const std::shared_ptr<T>& object) {
  ASSERT_TRUE(store.insert(*object));
  EXPECT_GT(object->rowid, 0);
  auto rows = store.query<T>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->rowid, object->rowid);
  EXPECT_EQ(toJSON(*rows[0]), toJSON(*object));
}

TEST_F(StoreTest, EachStoredClassReadsBackWhatWasWritten) {
  auto user = make<User>({{"id", "9"}, {"name", "李雷"}, {"mobile", "13800000000"}, {"head_img", ""}});
  expectRoundTrip(*store, user);
  EXPECT_EQ(store->first<User>()->head_img, "");  // empty stays empty, nil stays nil
  EXPECT_EQ(store->first<User>()->gender, std::nullopt);
  expectRoundTrip(*store, make<AdImage>({{"bespeak_id", "960"}, {"link_id", "3"}, {"imgurl", "a.png"}, {"show_time", 5}, {"link_type", 2}}));
  expectRoundTrip(*store, make<FoodGoods>({{"memberId", "9"}, {"shopId", "5"}, {"shopName", "面馆"}, {"goods_id", "1"},
                                           {"name", "拉面"}, {"picture", "p.jpg"}, {"posted_price", 15.25}, {"price", 12.5}, {"num", 3}}));
  expectRoundTrip(*store, make<Scate>({{"scate_id", "4"}, {"name", "快餐"}}));
  expectRoundTrip(*store, make<ClassSecond>({{"_id", "71"}, {"parent_user_id", "1"}, {"branch_id", "2"}, {"branch_address", "路"},
                                             {"g_t_name", "水果"}, {"type_img", "t.png"}, {"pid", "700"}}));
}

TEST_F(StoreTest, TablesAreNamedAfterTheClassWithDeclaredColumns) {
  // Querying is enough to make the store create both tables before the file is inspected directly.
  store->query<FoodGoods>();
  store->query<ClassSecond>();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Columns 1, 2 and 5 of table_info are the name, the declared type and the primary-key flag,
  // rendered as "name:TYPE:pk " or "name:TYPE ".
  auto columns = [&](const char* sql) {
    std::string out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) + ":" +
             reinterpret_cast<const char*>(sqlite3_column_text(st, 2)) + (sqlite3_column_int(st, 5) ? ":pk" : "") + " ";
    }
    sqlite3_finalize(st);
    return out;
  };
  // FoodGoods has no text key, so its rowid is a declared INTEGER primary key listed first.
  // ClassSecond has _id as its key and no rowid column.
  EXPECT_EQ(columns("PRAGMA table_info(FoodGoods)"),
            "rowid:INTEGER:pk memberId:TEXT shopId:TEXT shopName:TEXT goods_id:TEXT name:TEXT picture:TEXT posted_price:REAL price:REAL num:INTEGER ");
  EXPECT_EQ(columns("PRAGMA table_info(ClassSecond)"),
            "_id:TEXT:pk parent_user_id:TEXT branch_id:TEXT branch_address:TEXT g_t_name:TEXT type_img:TEXT pid:TEXT ");
  sqlite3_close(db);

  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // Masking with 0777 keeps only the permission bits, dropping the file-type bits of st_mode.
  EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST_F(StoreTest, CartLinesAreFoundByExactValuesAndChangedByRowid) {
  // The quotes and the statement inside are stored and matched as plain text, which shows the
  // values are bound as parameters.
  const std::string tricky = "o'brien\"; DROP TABLE FoodGoods; --";
  auto line = make<FoodGoods>({{"memberId", tricky}, {"shopId", "5"}, {"goods_id", "1"}, {"num", 1}});
  auto other = make<FoodGoods>({{"memberId", "9"}, {"shopId", "5"}, {"goods_id", "1"}, {"num", 1}});
  ASSERT_TRUE(store->save(*line));
  ASSERT_TRUE(store->save(*other));

  auto mine = store->query<FoodGoods>({{"memberId", tricky}, {"shopId", "5"}});
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]->rowid, line->rowid);
  EXPECT_TRUE(store->query<FoodGoods>({{"memberId", "%"}, {"shopId", "5"}}).empty());  // no pattern matching
  EXPECT_TRUE(store->query<FoodGoods>({{"memberId; --", "9"}}).empty());  // not a column: nothing

  mine[0]->num += 2;
  ASSERT_TRUE(store->update(*mine[0]));
  EXPECT_EQ(store->query<FoodGoods>({{"memberId", tricky}})[0]->num, 3);
  EXPECT_EQ(store->query<FoodGoods>({{"memberId", "9"}})[0]->num, 1);

  ASSERT_TRUE(store->remove(*mine[0]));
  // Once the row is gone, neither remove nor update finds a row, so both answer false. An object
  // never stored has rowid 0, which matches no row.
  EXPECT_FALSE(store->remove(*mine[0]));
  EXPECT_FALSE(store->update(*mine[0])) << "the row is gone: nothing was written";
  FoodGoods neverStored;
  EXPECT_FALSE(store->update(neverStored));
  ASSERT_EQ(store->query<FoodGoods>().size(), 1u);
  EXPECT_EQ(store->query<FoodGoods>()[0]->memberId, "9");
}

TEST_F(StoreTest, AListInsertGivesEachObjectTheRowidOfItsOwnRow) {
  auto one = make<FoodGoods>({{"memberId", "9"}, {"goods_id", "1"}, {"num", 1}});
  auto two = make<FoodGoods>({{"memberId", "9"}, {"goods_id", "2"}, {"num", 1}});
  auto three = make<FoodGoods>({{"memberId", "9"}, {"goods_id", "3"}, {"num", 1}});
  // The null entry is skipped when the rows are built and again when ids are handed out, so the
  // three ids go to one, two and three in order.
  ASSERT_TRUE(store->insert(Models<FoodGoods>{one, nullptr, two, three}));
  EXPECT_TRUE(one->rowid < two->rowid && two->rowid < three->rowid);
  for (const auto& row : store->query<FoodGoods>()) {
    const auto& sent = row->goods_id == "1" ? one : row->goods_id == "2" ? two : three;
    EXPECT_EQ(row->rowid, sent->rowid) << *row->goods_id;
  }
  // So each can be changed on its own.
  two->num = 5;
  ASSERT_TRUE(store->update(*two));
  EXPECT_EQ(store->first<FoodGoods>({{"goods_id", "2"}})->num, 5);
  EXPECT_EQ(store->first<FoodGoods>({{"goods_id", "3"}})->num, 1);
}

TEST_F(StoreTest, TransactionsCommitOnlyWhenTheBlockSucceeds) {
  auto scate = make<Scate>({{"scate_id", "1"}});
  // The insert succeeds inside the block, but the block returns false, so the whole transaction
  // rolls back and the table stays empty.
  EXPECT_FALSE(store->transaction([&] { return store->insert(*scate) && false; }));
  EXPECT_TRUE(store->query<Scate>().empty());

  EXPECT_TRUE(store->transaction([&] {
    store->insert(*scate);
    // The inner block's clear is undone when it returns false, while the outer insert still
    // commits, leaving one row.
    store->transaction([&] { return store->clear<Scate>() && false; });  // inner part rolled back alone
    return true;
  }));
  EXPECT_EQ(store->query<Scate>().size(), 1u);
}

TEST_F(StoreTest, SecondLevelTypesAreReplacedPerParentType) {
  ASSERT_TRUE(store->insert(Models<ClassSecond>{type("1", "700"), type("2", "700"), type("3", "800")}));

  // Removing pid 700 deletes rows "1" and "2". Inserting "3" under 700 then replaces the row keyed
  // "3" that sat under 800, leaving 800 empty.
  store->replaceInBackground(Models<ClassSecond>{type("4", "700"), type("3", "700")}, {{"pid", "700"}});
  store->drain();
  EXPECT_EQ(typeIds("700"), (std::vector<std::string>{"4", "3"}));
  EXPECT_TRUE(typeIds("800").empty());  // "3" moved: the key replaces its row

  // Only rows with pid 900 are removed, and there are none, so the rows under 700 are untouched.
  store->replaceInBackground(Models<ClassSecond>{type("5", "900")}, {{"pid", "900"}});
  store->drain();
  EXPECT_EQ(typeIds("700"), (std::vector<std::string>{"4", "3"}));
  EXPECT_EQ(typeIds("900"), (std::vector<std::string>{"5"}));
}

TEST_F(StoreTest, ReadersSeeTheOldRowsOrTheNewNeverNoneOrBoth) {
  Models<ClassSecond> three{type("a", "700"), type("b", "700"), type("c", "700")};
  Models<ClassSecond> five{type("d", "700"), type("e", "700"), type("f", "700"), type("g", "700"), type("h", "700")};
  ASSERT_TRUE(store->insert(three));

  // The writer goes on replacing, ten jobs queued at most, until the reader has read many times in its
  // midst, however the threads are scheduled; it ends on the three rows.
  constexpr int kReads = 50;
  std::atomic<int> reads{0};
  std::atomic<bool> done{false}, failed{false};
  std::thread writer([&] {
    // Even i queues five rows and odd i queues three. The loop only stops after an odd i, so the
    // last job leaves three rows. Draining after every tenth job keeps at most ten jobs queued,
    // and a failed read stops the writer early.
    for (int i = 0; !failed && (i < 200 || reads < kReads || i % 2 == 1); ++i) {
      store->replaceInBackground(i % 2 ? three : five, {{"pid", "700"}});
      if (i % 10 == 9) store->drain();
    }
    store->drain();
    done = true;
  });
  while (!done) {
    auto n = store->query<ClassSecond>({{"pid", "700"}}).size();
    // Any count other than 3 or 5 means the reader saw a replace halfway, with the old rows
    // deleted but not all new ones in.
    if (n != 3 && n != 5) {
      ADD_FAILURE() << "a reader saw " << n << " rows";
      failed = true;
      break;
    }
    ++reads;
  }
  writer.join();
  EXPECT_GE(reads, kReads);
  EXPECT_EQ(typeIds("700").size(), 3u);
}

TEST_F(StoreTest, BackgroundRowsAreCopiedWhenQueuedAndKeptAcrossReopening) {
  auto scate = make<Scate>({{"scate_id", "1"}, {"name", "快餐"}});
  // arrInsertToDB replaces the whole table. The row is copied now, so the name change on the next
  // line never reaches the store.
  store->arrInsertToDB(Models<Scate>{scate});
  scate->name = "changed after queueing";
  // Destroying the store runs the queued job before closing, so reopening the same file finds the
  // row.
  store.reset();  // closing runs what was queued

  store = std::make_unique<Store>(file);
  auto rows = store->query<Scate>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->name, "快餐");

  // This replace removes scate "1" along with the rest of the table, leaving only "2" and "3" in
  // stored order.
  store->arrInsertToDB(Models<Scate>{make<Scate>({{"scate_id", "2"}}), make<Scate>({{"scate_id", "3"}})});
  store->drain();
  rows = store->query<Scate>();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->scate_id, "2");
  EXPECT_EQ(rows[1]->scate_id, "3");
}

}  // namespace
}  // namespace model
