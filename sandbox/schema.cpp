#include "seed.h"
#include "store.h"

namespace sandbox {

namespace {

// Each table of the sandbox's own data. Later route families add theirs here.
constexpr const char* kTables[] = {
    "members", "sms_codes", "addresses", "uploads", "pictures", "ptypes", "goods", "sellers", "offers",
    "set_meals", "tourism_types", "carousel", "home_ads", "start_images", "scates", "food_shops", "food_cates",
    "food_goods", "cart_lines", "orders", "order_lines", "reservations", "wechat_prepays", "fuel_cards", "recharges",
};

// One script of statements executed in a single `exec`. Catalogue rows carry seeded text keys,
// while rows made at run time (members, orders, uploads, cards) take AUTOINCREMENT ids. Order,
// line, reservation and recharge amounts are whole cents, while catalogue prices stay REAL.
// `pictures.path` is the "folder/name" key that GET requests look up to render an image of that
// width and height. `sms_codes` keeps one pending code per mobile number. `orders.code` and
// `recharges.code` are unique because a payment names its order by that code alone.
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
CREATE TABLE cart_lines (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  member_id INTEGER NOT NULL,
  goods_id TEXT NOT NULL,
  kind INTEGER NOT NULL,  -- 1 the cash cart, 2 the points cart
  num INTEGER NOT NULL,
  order_id INTEGER,       -- set when the line is ordered; the line then leaves the cart
  created_at REAL NOT NULL
);
CREATE INDEX cart_lines_member ON cart_lines(member_id, kind, order_id);
CREATE TABLE orders (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL UNIQUE,  -- the order number, also the payment's out_trade_no
  member_id INTEGER NOT NULL,
  kind TEXT NOT NULL,         -- goods, points, flash, food, booking, table, cinema
  pay_type INTEGER NOT NULL,
  pick_up_status INTEGER NOT NULL DEFAULT 0,
  consignee TEXT NOT NULL DEFAULT '',
  mobile TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  pstime TEXT NOT NULL DEFAULT '',
  note TEXT NOT NULL DEFAULT '',
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  cents INTEGER NOT NULL,     -- the amount to pay
  points INTEGER NOT NULL DEFAULT 0,
  num INTEGER NOT NULL,
  paid_at REAL,
  paid_by TEXT NOT NULL DEFAULT '',
  created_at REAL NOT NULL
);
CREATE INDEX orders_member ON orders(member_id, id);
CREATE TABLE order_lines (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  order_id INTEGER NOT NULL,
  product_id TEXT NOT NULL,
  product_name TEXT NOT NULL,
  product_img TEXT NOT NULL,
  number INTEGER NOT NULL,
  cents INTEGER NOT NULL,  -- the line's amount
  points INTEGER NOT NULL
);
CREATE INDEX order_lines_order ON order_lines(order_id, id);
CREATE TABLE reservations (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  member_id INTEGER NOT NULL,
  kind TEXT NOT NULL,  -- booking (a merchant, set meal or service), table (a table with dishes)
  shop_id TEXT NOT NULL DEFAULT '',
  item_id TEXT NOT NULL DEFAULT '',
  item_name TEXT NOT NULL DEFAULT '',
  number INTEGER NOT NULL,
  cents INTEGER NOT NULL,  -- the whole amount
  time TEXT NOT NULL,
  name TEXT NOT NULL,
  gender TEXT NOT NULL DEFAULT '',
  mobile TEXT NOT NULL,
  address TEXT NOT NULL DEFAULT '',
  note TEXT NOT NULL DEFAULT '',
  order_id INTEGER,
  created_at REAL NOT NULL
);
CREATE TABLE wechat_prepays (
  prepayid TEXT PRIMARY KEY,
  code TEXT NOT NULL,
  noncestr TEXT NOT NULL,
  timestamp INTEGER NOT NULL
);
CREATE TABLE fuel_cards (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  member_id INTEGER NOT NULL,
  card_code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  mobile TEXT NOT NULL,
  cardno TEXT NOT NULL,
  car_cardno TEXT NOT NULL DEFAULT '',
  card_img_1 TEXT NOT NULL DEFAULT '',
  card_img_2 TEXT NOT NULL DEFAULT '',
  car_card_img TEXT NOT NULL DEFAULT '',
  created_at REAL NOT NULL
);
CREATE INDEX fuel_cards_member ON fuel_cards(member_id, id);
CREATE TABLE recharges (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL UNIQUE,  -- the payment's out_trade_no
  card_id INTEGER NOT NULL,
  member_id INTEGER NOT NULL,
  cents INTEGER NOT NULL,
  pay_method INTEGER NOT NULL,  -- 1 WeChat Pay, 2 Alipay
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  paid_at REAL,
  paid_by TEXT NOT NULL DEFAULT '',
  created_at REAL NOT NULL
);
CREATE INDEX recharges_card ON recharges(card_id, id);
)SQL";

}  // namespace

// True only when the stored mark equals `kSchemaVersion`. A missing row or any other value, such
// as a file from another schema version or a file that was never finished, counts as unseeded and
// leads the caller to rebuild.
bool isSeeded(Db& db) {
  auto v = db.row("PRAGMA user_version");
  return v && (*v)["user_version"].get<int64_t>() == kSchemaVersion;
}

// Replaces all sandbox data with the demo set, so members, orders, carts and uploads recorded so
// far are lost. The uploaded files on disk are removed by the caller, not here.
void rebuildDemoData(Db& db) {
  // The drops, the schema, the seed rows and the version mark all run inside one `db.transaction`
  // call.
  db.transaction([&] {
    // `IF EXISTS` lets the first run on an empty file pass. SQLite drops each table's indexes
    // along with the table, so the `CREATE INDEX` lines in the script do not collide either. A
    // table missing from `kTables` would survive here, and its `CREATE TABLE` would then fail.
    for (const char* t : kTables) db.exec(std::string("DROP TABLE IF EXISTS ") + t);
    // Recreates every table and index, empty, from the script.
    db.exec(kSchema);
    // Seeding needs the fresh tables, so it comes after the script and before the mark.
    seedDemoDistrict(db);
    db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  });
}

}  // namespace sandbox
