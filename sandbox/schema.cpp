#include "seed.h"
#include "store.h"

namespace sandbox {

namespace {

// Each table of the sandbox's own data. Later route families add theirs here.
constexpr const char* kTables[] = {
    "members", "sms_codes", "addresses", "uploads", "pictures", "ptypes", "goods", "sellers", "offers",
    "set_meals", "tourism_types", "carousel", "home_ads", "start_images", "scates", "food_shops", "food_cates",
    "food_goods",
};

constexpr const char* kSchema = R"SQL(
CREATE TABLE members (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  mobile TEXT NOT NULL UNIQUE,
  pw_salt BLOB NOT NULL,
  pw_hash BLOB NOT NULL,
  pw_iterations INTEGER NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  gender TEXT NOT NULL DEFAULT '',
  birthday TEXT NOT NULL DEFAULT '',
  integral TEXT NOT NULL DEFAULT '0',
  ranks TEXT NOT NULL DEFAULT '普通会员',
  head_img TEXT NOT NULL DEFAULT '',
  staff_code TEXT NOT NULL DEFAULT '',
  created_at REAL NOT NULL
);
CREATE TABLE sms_codes (
  mobile TEXT PRIMARY KEY,
  code TEXT NOT NULL,
  expires_at REAL NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE addresses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  member_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  address TEXT NOT NULL,
  mobile TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX addresses_member ON addresses(member_id);
CREATE TABLE uploads (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  file_name TEXT NOT NULL UNIQUE,
  size INTEGER NOT NULL,
  created_at REAL NOT NULL
);
CREATE TABLE pictures (
  path TEXT PRIMARY KEY,
  width INTEGER NOT NULL,
  height INTEGER NOT NULL
);
CREATE TABLE ptypes (
  _id TEXT PRIMARY KEY,
  pid TEXT NOT NULL,
  g_t_name TEXT NOT NULL,
  type_img TEXT NOT NULL,
  pos INTEGER NOT NULL
);
CREATE INDEX ptypes_pid ON ptypes(pid, pos);
CREATE TABLE goods (
  _id TEXT PRIMARY KEY,
  g_type_id TEXT NOT NULL,
  g_name TEXT NOT NULL,
  g_img TEXT NOT NULL,
  g_yprice REAL NOT NULL,
  g_price REAL NOT NULL,
  g_code TEXT NOT NULL DEFAULT '',
  g_integral TEXT NOT NULL DEFAULT '0',
  g_num INTEGER NOT NULL,
  g_unit TEXT NOT NULL DEFAULT '件',
  g_size TEXT NOT NULL DEFAULT '',
  g_color TEXT NOT NULL DEFAULT '',
  g_note TEXT NOT NULL DEFAULT '',
  sales_volume INTEGER NOT NULL DEFAULT 0,
  renqi INTEGER NOT NULL DEFAULT 0,
  begin_offset INTEGER,
  end_offset INTEGER,
  shop_id TEXT NOT NULL DEFAULT '',
  pos INTEGER NOT NULL
);
CREATE INDEX goods_type ON goods(g_type_id, pos);
CREATE INDEX goods_code ON goods(g_code);
CREATE TABLE sellers (
  id TEXT PRIMARY KEY,
  bespeakid TEXT NOT NULL,
  name TEXT NOT NULL,
  bimgs_url TEXT NOT NULL,
  address TEXT NOT NULL,
  mobile TEXT NOT NULL,
  discount TEXT NOT NULL DEFAULT '',
  oldprice REAL NOT NULL,
  newprice REAL NOT NULL,
  note TEXT NOT NULL,
  imgs TEXT NOT NULL,
  type TEXT NOT NULL DEFAULT '1',
  price TEXT NOT NULL,
  shop_id TEXT NOT NULL,
  preferential INTEGER NOT NULL DEFAULT 0,
  lng REAL NOT NULL,
  lat REAL NOT NULL,
  area TEXT NOT NULL,
  renqi INTEGER NOT NULL DEFAULT 0,
  pos INTEGER NOT NULL
);
CREATE INDEX sellers_bespeak ON sellers(bespeakid, pos);
CREATE TABLE offers (
  id TEXT PRIMARY KEY,
  bespeakid TEXT NOT NULL,
  shop_id TEXT NOT NULL,
  name TEXT NOT NULL,
  imgs TEXT NOT NULL,
  note TEXT NOT NULL,
  price REAL NOT NULL,
  oldprice REAL NOT NULL,
  listed_days_ago INTEGER NOT NULL,
  pos INTEGER NOT NULL
);
CREATE INDEX offers_bespeak ON offers(bespeakid, pos);
CREATE TABLE set_meals (
  id TEXT PRIMARY KEY,
  shop_id TEXT NOT NULL,
  name TEXT NOT NULL,
  imgs TEXT NOT NULL,
  note TEXT NOT NULL,
  oldprice TEXT NOT NULL,
  price TEXT NOT NULL,
  pos INTEGER NOT NULL
);
CREATE INDEX set_meals_shop ON set_meals(shop_id, pos);
CREATE TABLE tourism_types (
  bespeakid TEXT PRIMARY KEY,
  typeid TEXT NOT NULL,
  name TEXT NOT NULL,
  pos INTEGER NOT NULL
);
CREATE TABLE carousel (
  pos INTEGER PRIMARY KEY,
  id TEXT NOT NULL,
  imgs TEXT NOT NULL,
  find TEXT NOT NULL,
  types TEXT NOT NULL,
  note TEXT NOT NULL,
  bespeakid TEXT NOT NULL,
  theid TEXT NOT NULL
);
CREATE TABLE home_ads (
  slot TEXT PRIMARY KEY,
  img TEXT NOT NULL
);
CREATE TABLE start_images (
  id INTEGER PRIMARY KEY,
  bespeak_id TEXT NOT NULL,
  link_id TEXT NOT NULL,
  imgurl TEXT NOT NULL,
  show_time INTEGER NOT NULL,
  link_type INTEGER NOT NULL
);
CREATE TABLE scates (
  scate_id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  pos INTEGER NOT NULL
);
CREATE TABLE food_shops (
  shop_id TEXT PRIMARY KEY,
  scate_id TEXT NOT NULL,
  name TEXT NOT NULL,
  telphone TEXT NOT NULL,
  address TEXT NOT NULL,
  picture TEXT NOT NULL,
  summary TEXT NOT NULL,
  open_time TEXT NOT NULL,
  stop_time TEXT NOT NULL,
  trader_id TEXT NOT NULL,
  lbs_id TEXT NOT NULL,
  status TEXT NOT NULL,
  renqi INTEGER NOT NULL,
  sales INTEGER NOT NULL,
  avg_price REAL NOT NULL,
  pos INTEGER NOT NULL
);
CREATE TABLE food_cates (
  id INTEGER PRIMARY KEY,
  shop_id TEXT NOT NULL,
  cate_name TEXT NOT NULL,
  pos INTEGER NOT NULL
);
CREATE INDEX food_cates_shop ON food_cates(shop_id, pos);
CREATE TABLE food_goods (
  goods_id TEXT PRIMARY KEY,
  shop_id TEXT NOT NULL,
  cate_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  picture TEXT NOT NULL,
  posted_price REAL NOT NULL,
  price REAL NOT NULL,
  pos INTEGER NOT NULL
);
CREATE INDEX food_goods_cate ON food_goods(cate_id, pos);
)SQL";

}  // namespace

bool isSeeded(Db& db) {
  auto v = db.row("PRAGMA user_version");
  return v && (*v)["user_version"].get<int64_t>() == kSchemaVersion;
}

void rebuildDemoData(Db& db) {
  db.transaction([&] {
    for (const char* t : kTables) db.exec(std::string("DROP TABLE IF EXISTS ") + t);
    db.exec(kSchema);
    seedDemoDistrict(db);
    db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  });
}

}  // namespace sandbox
