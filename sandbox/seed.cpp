/*
 * Builds the demo district's data: a member with addresses and a fuel card, a goods catalogue with
 * type trees, flash-sale windows and barcodes, merchants with set meals, service offers, home-page
 * slides and food shops with menus. seedDemoDistrict makes a Seeder whose run() calls the steps in
 * a fixed order. Every random value comes from one Rng with a constant seed, so the same code
 * always writes the same rows. Counters in the Seeder hand out ids, and picture() registers each
 * image as rows are written. Later steps read rows and ids that earlier steps produced, so the
 * call order matters.
 */
#include "seed.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "passwords.h"
#include "store.h"

namespace sandbox {

namespace {

using Names = std::vector<const char*>;

// A small fixed-sequence generator (splitmix64), so the demo data is the same on every machine.
class Rng {
 public:
  // The seed is the whole state, so two generators built with the same seed return the same
  // sequence.
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Inclusive on both ends and needs hi >= lo; range(0, 1) takes next() % 2, and range(5, 9) takes
  // 5 + next() % 5.
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }
  // Keeps the top 53 bits of next() and divides by 2^53, so the result lies in [0, 1) and never
  // reaches 1.
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

 private:
  uint64_t state_;
};

// Prices end in .9 or .0 as shop prices do.
double price(Rng& rng, int lo, int hi) { return rng.range(lo, hi) + (rng.range(0, 1) ? 0.9 : 0.0); }

// Formats with two decimals, so 129.9 becomes "129.90"; the buffer of 32 is ample for the prices
// drawn here.
std::string money(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// The i-th name of a catalogue built from a base name and a variant, cycling through the bases first.
std::string comboName(const Names& bases, const Names& variants, int i) {
  // Bases vary fastest: with 12 bases and 2 variants, i = 13 gives base 13 % 12 = 1 and variant
  // (13 / 12) % 2 = 1. When i runs past bases × variants, names repeat. An empty variant leaves
  // the base name alone.
  int b = static_cast<int>(bases.size());
  std::string name = bases[static_cast<size_t>(i % b)];
  const char* v = variants[static_cast<size_t>((i / b) % static_cast<int>(variants.size()))];
  if (*v) name += std::string(" ") + v;
  return name;
}

// address() picks one of these at random; the draw uses rng_, so it shifts every later random
// value.
const Names kStreets = {"青禾路", "望湖街", "桂香巷", "梧桐大道", "临溪路", "文昌街", "南塘路", "柳岸街", "云栖路", "松风巷"};
// The demo's descriptions are pages written for phones: laid out at the screen's width, they read at the
// size of the app's own text.
std::string phonePage(const std::string& body) {
  // The viewport tag is put before the body, so callers pass only the page's content.
  return "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">" + body;
}

// Merchants take an area by their position modulo the list's size, so positions 0 and 5 share the
// first area.
const Names kAreas = {"青禾商圈", "望湖片区", "文昌片区", "南塘老街", "临溪新城"};

// Holds the database, the generator and the id counters for one seeding pass; it is built, run
// once and dropped.
class Seeder {
 public:
  // A fixed seed makes every rebuild produce identical prices, stocks, addresses and coordinates.
  explicit Seeder(Db& db) : db_(db), rng_(20240611) {}

  // Order matters. serviceOffers() needs providerIds_ filled by merchants(), and home() looks up
  // rows that catalogue() and merchants() inserted. moreGoods() comes last so the random draws of
  // earlier steps keep their values. Moving any step changes every value drawn after it.
  void run() {
    demoMember();
    catalogue();
    merchants();
    serviceOffers();
    home();
    food();
    moreGoods();
  }

 private:
  // Registers a drawn picture and returns its path inside the folder.
  std::string picture(const std::string& folder, const std::string& name, int w, int h) {
    // INSERT OR IGNORE keeps one row when a path is registered twice. Only the bare name is
    // returned, so callers add the folder themselves where a column stores it.
    db_.run("INSERT OR IGNORE INTO pictures(path, width, height) VALUES(?, ?, ?)",
            {folder + "/" + name, int64_t{w}, int64_t{h}});
    return name;
  }

  // Draws two values: the street, then a house number in 1..399.
  std::string address() {
    return std::string("青禾区") + kStreets[static_cast<size_t>(rng_.range(0, static_cast<int>(kStreets.size()) - 1))] +
           std::to_string(rng_.range(1, 399)) + "号";
  }

  // Seven random digits from 1000000..9999999 after the fixed prefix.
  std::string landline() { return "0571-8" + std::to_string(rng_.range(1000000, 9999999)); }

  void demoMember() {
    // Only the salt, hash and iteration count are stored; the plain password never reaches the
    // table.
    PasswordHash pw = hashPassword(DemoMember::kPassword);
    // The returned row id links the addresses, fuel card and top-ups below to this member.
    int64_t id = db_.insert(
        "INSERT INTO members(mobile, pw_salt, pw_hash, pw_iterations, name, gender, birthday, integral, ranks, "
        "head_img, created_at) VALUES(?, ?, ?, ?, '青禾居民', '男', '1990-05-01', '1280', '银卡会员', ?, 0)",
        {std::string(DemoMember::kMobile), pw.salt, pw.hash, int64_t{pw.iterations}, std::string(DemoMember::kAvatar)});
    // Exactly one address carries is_default = 1, so a default address always exists.
    db_.run("INSERT INTO addresses(member_id, name, address, mobile, is_default) VALUES(?, '青禾居民', ?, ?, 1)",
            {id, std::string("青禾区望湖街88号3幢201室"), std::string(DemoMember::kMobile)});
    db_.run("INSERT INTO addresses(member_id, name, address, mobile, is_default) VALUES(?, '王小禾', ?, ?, 0)",
            {id, std::string("青禾区文昌街12号科创园B座5楼"), std::string("13700137001")});
    // A fuel card with two paid top-ups, so the card list and its records have something to show.
    int64_t card = db_.insert(
        "INSERT INTO fuel_cards(member_id, card_code, name, mobile, cardno, created_at) "
        "VALUES(?, '8860000012345678', '青禾居民', ?, '330106199005010011', 0)",
        {id, std::string(DemoMember::kMobile)});
    // Amounts are in cents, so 20000 is 200.00. Each entry's time is written to both paid_at and
    // created_at.
    const struct {
      const char* code;
      int64_t cents, method;
      double at;
    } topUps[] = {{"JY20240501093000000001", 20000, 2, 1714527000}, {"JY20240603181500000002", 50000, 1, 1717409700}};
    for (const auto& t : topUps)
      db_.run(
          "INSERT INTO recharges(code, card_id, member_id, cents, pay_method, subject, body, paid_at, paid_by, "
          "created_at) VALUES(?, ?, ?, ?, ?, '加油卡充值', '加油卡 8860000012345678 充值', ?, 'demo', ?)",
          {std::string(t.code), card, id, t.cents, t.method, t.at, t.at});
  }

  // One batch of goods for a type. count items are named by comboName(), priced between priceLo
  // and priceHi, and numbered from firstPos.
  struct GoodsList {
    std::string typeId;
    Names bases;
    Names variants;
    // May exceed bases × variants; names then repeat while ids and positions stay distinct.
    int count;
    int priceLo, priceHi;
    bool points = false;
    bool clothing = false;
    std::string shopId = {};
    int firstPos = 0;  // the list's place after the goods of its type seeded before
  };

  // Flash sales and limited offers: windows relative to the moment of the reply, in hours, cycling
  // through "starts later today", "tomorrow", "the day after", "in three days", running, sold out
  // and ended.
  struct Window {
    // Hours relative to the reply's moment. A negative begin means the sale has already started. A
    // stock of -1 asks for a random stock, and 0 marks the item sold out.
    int begin, end, stock;
  };

  // Each item takes the next goods id and makes a fixed sequence of rng_ draws. Adding, removing
  // or reordering draws here changes every later goods item, merchant and dish.
  void goodsList(const GoodsList& list, const std::vector<Window>& windows = {}) {
    for (int i = 0; i < list.count; ++i) {
      // Pre-increment, so the first goods id is "10001".
      std::string id = std::to_string(++goodsId_);
      std::string name = comboName(list.bases, list.variants, i);
      double p = price(rng_, list.priceLo, list.priceHi);
      // Every sixth item (i % 6 == 5) shows no crossed-out price. Otherwise p = 99.9 with a factor
      // of 1.5 gives round(149.85) - 0.1 = 149.9.
      double yp = (i % 6 == 5) ? p : std::round(p * (1.15 + rng_.unit() * 0.6)) - 0.1;
      // A guard for a list price that would fall below the selling price.
      if (yp < p) yp = p;
      // Points items cost 300..6000 points in steps of 100; other goods get "0".
      std::string integral = list.points ? std::to_string(rng_.range(3, 60) * 100) : "0";
      std::string size = list.clothing ? "S，M，L，XL" : (i % 4 == 0 ? "标准装，家庭装" : "");
      std::string color = list.clothing ? "黑色，白色，藏青" : (i % 5 == 0 ? "经典款，新款" : "");
      std::string note = phonePage("<p>" + name + "，青禾区本地仓发货，品质保证。</p><p>支持七天无理由退换，下单后48小时内送达。</p>");
      // Field order follows the INSERT's columns. Index 8 is g_num, 14 and 15 are the window
      // offsets (NULL when there is no window), and g_code starts empty so catalogue() can add
      // barcodes later.
      std::vector<SqlValue> row = {id, list.typeId, name, picture("gift_imgs", "g_" + id + ".png", 300, 300), yp, p,
                                   std::string(), integral, int64_t{rng_.range(20, 500)}, size, color, note,
                                   int64_t{rng_.range(0, 5000)}, int64_t{rng_.range(0, 20000)}, nullptr, nullptr,
                                   list.shopId, int64_t{list.firstPos + i}};
      if (!windows.empty()) {
        // Windows repeat by index: with 7 windows, items 0 and 7 share the first one.
        const Window& w = windows[static_cast<size_t>(i) % windows.size()];
        row[8] = int64_t{w.stock < 0 ? rng_.range(5, 80) : w.stock};
        // Hours become seconds, so {2, 6} is stored as 7200 and 21600.
        row[14] = int64_t{w.begin * 3600};
        row[15] = int64_t{w.end * 3600};
      }
      db_.run(
          "INSERT INTO goods(_id, g_type_id, g_name, g_img, g_yprice, g_price, g_code, g_integral, g_num, g_size, "
          "g_color, g_note, sales_volume, renqi, begin_offset, end_offset, shop_id, pos) "
          "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          row);
    }
  }

  // Registers a category under its parent with its own picture. pos orders siblings under the same
  // parent.
  void ptype(const std::string& id, const std::string& pid, const std::string& name, int pos) {
    db_.run("INSERT INTO ptypes(_id, pid, g_t_name, type_img, pos) VALUES(?, ?, ?, ?, ?)",
            {id, pid, name, picture("ptype_imgs", "t_" + id + ".png", 200, 200), int64_t{pos}});
  }

  void catalogue() {
    // The seven windows match the cycle named above Window: four future starts, one running, one
    // running but sold out (stock 0) and one ended a day ago.
    const std::vector<Window> flash = {{2, 6, -1}, {30, 34, -1}, {50, 54, -1}, {80, 84, -1},
                                       {-1, 5, -1}, {-3, 2, 0},  {-48, -24, -1}};
    goodsList({"824", {"不锈钢保温杯", "电动牙刷", "蓝牙耳机", "空气炸锅", "四件套床品", "羽绒被", "加湿器", "电饭煲", "榨汁杯",
                       "扫地机器人", "智能手环", "拉杆行李箱"},
               {"限量款", "爆款"}, 24, 19, 399},
              flash);
    goodsList({"673", {"进口纯牛奶整箱", "每日坚果礼盒", "特级橄榄油", "即食燕麦片", "咖啡豆", "洗衣凝珠", "抽纸24包", "洗发水",
                       "沐浴露", "牙膏套装"},
               {"特惠装", "家庭装"}, 20, 9, 129},
              {{-2, 22, -1}, {-5, 40, -1}, {20, 44, -1}, {-30, -6, -1}});
    // Shop "3002" is the id food() gives its second food shop, so these goods belong to that shop.
    goodsList({"826", {"青禾山核桃", "望湖莼菜", "桂香藕粉", "梧桐笋干", "临溪白茶", "文昌绿茶", "南塘酱鸭", "柳岸腐乳", "云栖蜂蜜",
                       "松风香榧", "竹里茶干", "古镇麻酥糖", "农家霉干菜", "手工年糕"},
               {"250克", "500克", "礼盒装"}, 27, 12, 168, false, false, "3002"});
    // The single empty variant leaves the names without a suffix; count 8 uses each base once.
    goodsList({"835", {"有机大米", "原香菜籽油", "野生菌礼盒", "土鸡蛋30枚", "山泉茶叶", "手工挂面", "黑芝麻糊", "红枣枸杞"},
               {""}, 8, 15, 188});
    goodsList({"829", {"纯棉T恤", "休闲运动鞋", "保温饭盒", "陶瓷餐具套装", "毛巾礼盒", "收纳箱", "台灯", "双肩背包"}, {""}, 8,
               19, 259});

    // "700": fresh produce, three levels: classes, their sub-types, the sub-types' goods.
    struct Sub {
      const char* id;
      const char* name;
      Names bases;
      int count;
    };
    struct Cls {
      const char* id;
      const char* name;
      std::vector<Sub> subs;
    };
    // Goods of each sub-type belong to shop "3013", the id food() gives its thirteenth shop.
    const std::vector<Cls> fresh = {
        {"7001", "新鲜水果",
         {{"700101", "苹果梨", {"红富士苹果", "冰糖心苹果", "黄元帅苹果", "嘎啦苹果", "库尔勒香梨", "砀山酥梨", "皇冠梨", "秋月梨"}, 25},
          {"700102", "柑橘橙柚", {"赣南脐橙", "沃柑", "砂糖橘", "红心柚", "丑橘"}, 6},
          {"700103", "热带水果", {"海南香蕉", "贵妃芒", "菠萝蜜", "椰青"}, 5},
          {"700104", "瓜果莓类", {"麒麟西瓜", "哈密瓜", "草莓", "蓝莓"}, 4}}},
        {"7002", "时令蔬菜",
         {{"700201", "叶菜类", {"小青菜", "菠菜", "生菜", "空心菜"}, 4},
          {"700202", "根茎类", {"土豆", "胡萝卜", "山药", "莲藕"}, 4},
          {"700203", "菌菇类", {"香菇", "金针菇", "杏鲍菇"}, 3}}},
        {"7003", "肉禽蛋品",
         {{"700301", "猪肉", {"土猪五花肉", "猪里脊", "排骨"}, 3},
          {"700302", "禽肉", {"三黄鸡", "老鸭", "鸡翅中"}, 3},
          {"700303", "鲜蛋", {"土鸡蛋", "鸭蛋", "鹌鹑蛋"}, 3}}},
        {"7004", "海鲜水产",
         {{"700401", "鱼类", {"鲈鱼", "鲫鱼", "带鱼"}, 3}, {"700402", "虾蟹贝", {"基围虾", "梭子蟹", "花蛤"}, 3}}},
        {"7005", "粮油干货",
         {{"700501", "大米", {"五常大米", "丝苗米"}, 2},
          {"700502", "食用油", {"菜籽油", "花生油", "玉米油"}, 3},
          {"700503", "南北干货", {"木耳", "红枣", "香菇干"}, 3}}},
    };
    // Classes count from 0 under "700", and sub-types restart from 0 under each class.
    int pos = 0;
    for (const auto& c : fresh) {
      ptype(c.id, "700", c.name, pos++);
      int subPos = 0;
      for (const auto& s : c.subs) {
        ptype(s.id, c.id, s.name, subPos++);
        // Every fresh sub-type uses the same size variants and a price range of 9..99.
        goodsList({s.id, s.bases, {"5斤装", "10斤装", "精品礼盒"}, s.count, 9, 99, false, false, "3013"});
      }
    }

    // "630": the wholesale area; some classes have sub-classes, the others hold goods themselves.
    struct Wholesale {
      const char* id;
      const char* name;
      std::vector<Sub> subs;
      Names bases;
      int count;
      bool clothing;
    };
    // A class with sub-classes has count 0 and holds no goods of its own. A class without them
    // lists goods directly.
    const std::vector<Wholesale> wholesale = {
        {"6301", "粮油副食",
         {{"630101", "米面杂粮", {"东北大米", "高筋面粉", "小米", "绿豆"}, 6},
          {"630102", "调味品", {"生抽", "陈醋", "料酒", "蚝油"}, 5},
          {"630103", "方便速食", {"自热火锅", "速食面", "螺蛳粉"}, 4}},
         {}, 0, false},
        {"6302", "酒水饮料",
         {{"630201", "饮用水", {"天然矿泉水", "纯净水"}, 3},
          {"630202", "茶饮", {"冰红茶", "绿茶饮料", "乌龙茶"}, 4},
          {"630203", "酒类", {"黄酒", "米酒", "啤酒"}, 4}},
         {}, 0, false},
        {"6303", "日用百货",
         {{"630301", "清洁用品", {"洗衣液", "洗洁精", "消毒液"}, 4}, {"630302", "纸品", {"卷纸", "抽纸", "湿巾"}, 3}},
         {}, 0, false},
        {"6304", "家用电器", {}, {"电热水壶", "电风扇", "吸尘器", "微波炉", "电磁炉", "取暖器", "吹风机"}, 21, false},
        {"6305", "服装鞋帽", {}, {"纯棉衬衫", "牛仔裤", "羽绒服", "针织衫", "帆布鞋", "棒球帽"}, 12, true},
        {"6306", "母婴用品", {}, {"婴儿纸尿裤", "奶瓶", "儿童餐具", "婴儿湿巾"}, 6, false},
        {"6307", "文具办公", {}, {"中性笔", "笔记本", "文件夹", "订书机"}, 5, false},
        {"6308", "五金工具", {}, {"螺丝刀套装", "卷尺", "电钻", "扳手"}, 4, false},
        {"6309", "宠物用品", {}, {"猫粮", "狗粮", "猫砂", "宠物玩具"}, 4, false},
    };
    pos = 0;
    for (const auto& w : wholesale) {
      ptype(w.id, "630", w.name, pos++);
      int subPos = 0;
      for (const auto& s : w.subs) {
        ptype(s.id, w.id, s.name, subPos++);
        goodsList({s.id, s.bases, {"整箱", "单件"}, s.count, 5, 89});
      }
      // Only 6305 passes clothing, so only its goods get the S–XL sizes and colours.
      if (w.count > 0) goodsList({w.id, w.bases, {"标准款", "升级款", "豪华款"}, w.count, 19, 599, false, w.clothing});
    }

    // "669": the points mall.
    ptype("6691", "669", "生活用品", 0);
    // The true after the price range sets points, so every points-mall item gets an integral
    // price.
    goodsList({"6691", {"毛巾", "雨伞", "保温杯", "收纳袋", "拖鞋", "香皂", "牙刷", "餐具"}, {"单件", "两件装", "礼盒"}, 22, 9, 59,
               true});
    ptype("6692", "669", "数码配件", 1);
    goodsList({"6692", {"数据线", "充电宝", "手机支架", "蓝牙音箱"}, {"标准版", "升级版"}, 8, 19, 199, true});
    ptype("6693", "669", "食品饮料", 2);
    goodsList({"6693", {"坚果", "茶叶", "饼干", "果汁", "牛奶"}, {"小包装", "家庭装"}, 10, 9, 79, true});

    // A few goods carry an EAN-13 barcode for the scanner.
    const char* barcodes[] = {"692713500001", "692713500002", "692713500003", "692713500004", "692713500005",
                              "692713500006"};
    // Each type here is paired with the barcode at the same index. The first goods item of that
    // type by pos gets the full code.
    const char* scanned[] = {"826", "835", "829", "700101", "6304", "673"};
    // Runs after all the lists above, so every scanned type already has goods to update.
    for (int i = 0; i < 6; ++i)
      db_.run("UPDATE goods SET g_code = ? WHERE _id = (SELECT _id FROM goods WHERE g_type_id = ? ORDER BY pos LIMIT 1)",
              {ean13(barcodes[i]), std::string(scanned[i])});
  }

  // Inserts one merchant with its set meals and returns its id. Without idOverride the id comes
  // from sellerId_; with it, the merchant takes an id chosen by the caller.
  std::string seller(const std::string& bespeakid, const std::string& name, int pos, bool preferential,
                     const std::string& idOverride = {}) {
    std::string id = idOverride.empty() ? std::to_string(++sellerId_) : idOverride;
    // Every call makes the same fixed sequence of draws, including those inside address(),
    // landline() and setMeals(). The elements of a braced list are evaluated left to right, so the
    // sequence is fixed.
    double oldp = price(rng_, 60, 680);
    // The group price is 50–90% of the old price, rounded and ending in .9; oldp = 200 with unit
    // 0.5 gives round(140) + 0.9 = 140.9.
    double newp = std::round(oldp * (0.5 + rng_.unit() * 0.4)) + 0.9;
    // Rounding up and adding .9 can pass oldp, so the old price caps it.
    if (newp > oldp) newp = oldp;
    // The shown discount is drawn on its own and need not match the two prices.
    std::string discount = std::to_string(rng_.range(5, 9)) + "." + std::to_string(rng_.range(0, 9)) + "折";
    std::string note = phonePage("<p>" + name + "位于" + kAreas[static_cast<size_t>(pos) % kAreas.size()] +
                                 "，环境整洁，服务热情。</p><p>营业时间：09:00-22:00，节假日照常营业。</p>");
    // type is "2" for four-character category ids (the tourism classes) and "1" otherwise. shop_id
    // repeats id. The coordinates vary by ±0.03 in longitude and ±0.025 in latitude around the
    // district centre.
    db_.run(
        "INSERT INTO sellers(id, bespeakid, name, bimgs_url, address, mobile, discount, oldprice, newprice, note, imgs, "
        "type, price, shop_id, preferential, lng, lat, area, renqi, pos) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, bespeakid, name, picture("shop_imgs", "s_" + id + ".png", 400, 300), address(), landline(), discount, oldp,
         newp, note, picture("shop_imgs", "s_" + id + "_offer.png", 400, 300), std::string(bespeakid.size() == 4 ? "2" : "1"),
         money(newp), id, int64_t{preferential ? 1 : 0}, kDistrictLng + (rng_.unit() - 0.5) * 0.06,
         kDistrictLat + (rng_.unit() - 0.5) * 0.05, std::string(kAreas[static_cast<size_t>(pos) % kAreas.size()]),
         int64_t{rng_.range(0, 9000)}, int64_t{pos}});
    setMeals(id, bespeakid);
    return id;
  }

  // Picks a name list by the merchant's category and inserts one set meal per name, with ids from
  // setMealId_.
  void setMeals(const std::string& shopId, const std::string& bespeakid) {
    static const Names hotel = {"标准大床房", "豪华双床房", "家庭套房"};
    static const Names leisure = {"欢唱3小时套餐", "双人畅玩套餐", "会员体验卡"};
    static const Names cinema = {"2D电影票（单人）", "3D电影票（单人）", "双人观影套餐（含爆米花）"};
    static const Names food = {"单人工作餐", "双人套餐", "四人聚餐套餐"};
    static const Names kids = {"单次体验票", "亲子双人票", "十次畅玩卡"};
    static const Names tourism = {"农家午餐（4人）", "采摘门票", "住宿一晚"};
    static const Names service = {"上门服务一次", "包月服务"};
    // Leisure is the fallback, so "961" and any category not matched below get these names.
    const Names* names = &leisure;
    if (bespeakid == "960") names = &hotel;
    else if (bespeakid == "969") names = &cinema;
    else if (bespeakid == "972") names = &food;
    else if (bespeakid == "968") names = &kids;
    else if (bespeakid.size() == 4) names = &tourism;
    else if (bespeakid >= "962" && bespeakid <= "966") names = &service;
    int pos = 0;
    for (const char* n : *names) {
      std::string id = std::to_string(++setMealId_);
      double p = price(rng_, 19, 399);
      // The old price is round(p × 1.4): p = 49.9 gives round(69.86) = 70, stored as "70.00".
      db_.run("INSERT INTO set_meals(id, shop_id, name, imgs, note, oldprice, price, pos) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
              {id, shopId, std::string(n), picture("product_imgs", "m_" + id + ".png", 400, 400),
               std::string("<p>") + n + "，到店出示订单即可使用，周末通用。</p>", money(std::round(p * 1.4)), money(p),
               int64_t{pos++}});
    }
  }

  // With preferentialEvery = 3, merchants 0, 3, 6 … are marked preferential; 0 marks none.
  void sellerList(const std::string& bespeakid, const Names& bases, const Names& variants, int count,
                  int preferentialEvery) {
    for (int i = 0; i < count; ++i)
      seller(bespeakid, comboName(bases, variants, i), i, preferentialEvery > 0 && i % preferentialEvery == 0);
  }

  // The counter-based ids add up to 22 + 25 + 9 + 4 + 38 + 5 = 103, so they run 2001–2103 and stay
  // clear of the 3001+ ids that food() supplies.
  void merchants() {
    sellerList("960", {"青禾", "望湖", "桂香", "梧桐", "临溪", "文昌", "南塘", "柳岸", "云栖", "松风", "竹里"},
               {"商务酒店", "精品民宿"}, 22, 3);
    sellerList("961", {"望湖KTV", "桂香足道", "梧桐茶馆", "临溪桌游吧", "文昌台球俱乐部", "南塘健身会所", "柳岸密室逃脱",
                       "云栖书吧", "松风瑜伽馆", "竹里温泉会馆", "青禾保龄球馆", "古镇剧本杀"},
               {"", "二店", "三店"}, 25, 4);
    sellerList("968", {"童趣乐园", "亲子游泳馆", "蹦床公园", "儿童绘画馆", "科学探索馆", "积木乐园", "萌宠农场", "儿童攀岩馆",
                       "淘气堡"},
               {""}, 9, 5);
    // The two cinemas that have categories of their own ("956", "957") are found by these names.
    sellerList("969", {"保利影院", "越界影院", "青禾星光影城", "望湖巨幕影城"}, {""}, 4, 2);

    // Tourism: classes with their own category ids, merchants listed under them as type "2".
    struct Tour {
      const char* id;
      const char* name;
      Names bases;
      int count;
    };
    const std::vector<Tour> tours = {
        {"9741", "农家乐", {"竹林人家", "山湾农庄", "溪畔小院", "茶园人家", "桃花坞", "稻香村", "石板屋", "老樟树农家"}, 23},
        {"9742", "采摘园", {"杨梅采摘园", "草莓采摘园", "葡萄采摘园"}, 6},
        {"9743", "古镇游", {"青禾古镇", "临溪老街", "南塘水乡"}, 5},
        {"9744", "露营基地", {"望湖露营基地", "松风营地"}, 4},
    };
    int pos = 0;
    for (const auto& t : tours) {
      // The class row goes under "974", and its merchants below use the class id as bespeakid,
      // which makes seller() give them type "2".
      db_.run("INSERT INTO tourism_types(bespeakid, typeid, name, pos) VALUES(?, '974', ?, ?)",
              {std::string(t.id), std::string(t.name), int64_t{pos++}});
      sellerList(t.id, t.bases, {"", "二号店", "三号店"}, t.count, 6);
    }

    // Service providers, one per service category, so every offer has a merchant behind it.
    const std::pair<const char*, const char*> providers[] = {
        {"962", "指尖艺术美甲"}, {"963", "青禾到家家政"}, {"964", "洁净干洗店"}, {"965", "安途代驾"}, {"966", "望湖山泉水站"}};
    // providerIds_[i] must line up with services[i] in serviceOffers(); both lists run 962 to 966
    // in the same order.
    for (int i = 0; i < 5; ++i) providerIds_[i] = seller(providers[i].first, providers[i].second, i, false);
  }

  // Every offer points to the single provider of its category through providerIds_, which
  // merchants() must fill first.
  void serviceOffers() {
    struct Service {
      const char* bespeakid;
      Names bases;
      Names variants;
      int count;
      int lo, hi;
    };
    const std::vector<Service> services = {
        {"962", {"纯色美甲", "法式美甲", "猫眼美甲", "手绘美甲", "卸甲护理", "手部护理", "美睫嫁接", "足部美甲"},
         {"基础款", "精致款", "豪华款"}, 22, 39, 299},
        {"963", {"日常保洁（2小时）", "深度保洁（4小时）", "油烟机清洗", "空调清洗", "擦玻璃", "开荒保洁", "冰箱清洁", "地板打蜡"},
         {""}, 8, 49, 399},
        {"964", {"西装干洗", "羽绒服干洗", "大衣干洗", "皮衣护理", "窗帘清洗", "运动鞋清洗"}, {""}, 6, 15, 159},
        {"965", {"市内代驾（10公里内）", "市内代驾（20公里内）", "长途代驾", "夜间代驾", "商务包天代驾", "机场接送代驾"}, {""}, 6,
         39, 599},
        {"966", {"青禾山泉 18.9升", "望湖纯净水 18.9升", "竹里矿泉水 18.9升", "水票10张", "水票20张", "饮水机清洗"}, {""}, 6, 15,
         299},
    };
    // The index s picks both the service and its provider, so the two lists must stay in the same
    // order.
    for (size_t s = 0; s < services.size(); ++s) {
      const auto& svc = services[s];
      for (int i = 0; i < svc.count; ++i) {
        // Offer ids start at "4001" and run across all categories without a gap.
        std::string id = std::to_string(++offerId_);
        std::string name = comboName(svc.bases, svc.variants, i);
        double p = price(rng_, svc.lo, svc.hi);
        // The old price is round(p × 1.3) + 0.9, so it ends in .9 like the shop prices.
        db_.run(
            "INSERT INTO offers(id, bespeakid, shop_id, name, imgs, note, price, oldprice, listed_days_ago, pos) "
            "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, std::string(svc.bespeakid), providerIds_[s], name, picture("product_imgs", "o_" + id + ".png", 400, 400),
             phonePage("<p>" + name + "：专业师傅上门服务，持证上岗，不满意可免费返工。</p>"), p, std::round(p * 1.3) + 0.9,
             int64_t{rng_.range(0, 90)}, int64_t{i}});
      }
    }
  }

  // Both lookups index [0] directly, so they need a "961" merchant and a "835" goods item to exist
  // already; run() calls merchants() and catalogue() first.
  void home() {
    struct Slide {
      const char* id;
      const char* find;
      const char* types;
      const char* theid;
      const char* note;
    };
    // A merchant, a food shop, a goods item and a web page.
    const std::string leisure = db_.query("SELECT id FROM sellers WHERE bespeakid = '961' ORDER BY pos LIMIT 1")[0]["id"];
    const std::string goods = db_.query("SELECT _id FROM goods WHERE g_type_id = '835' ORDER BY pos LIMIT 1")[0]["_id"];
    // The slides link, in order, to a merchant, food shop "3001", a goods item and an inline page.
    // The c_str() pointers stay valid because leisure and goods outlive the loop.
    const std::vector<Slide> slides = {
        {leisure.c_str(), "961", "商家", "", ""},
        {"", "", "商家ID号", "3001", ""},
        {"", goods.c_str(), "商品", "", ""},
        {"", "", "活动", "",
         "<h3>青禾区生活节</h3><p>本月每个周末，望湖广场有市集、演出和亲子活动，欢迎参加。</p>"},
    };
    int pos = 0;
    for (const auto& s : slides) {
      // find is written to both find and bespeakid. A note is wrapped as a phone page only when it
      // is non-empty.
      db_.run("INSERT INTO carousel(pos, id, imgs, find, types, note, bespeakid, theid) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
              {int64_t{pos}, std::string(s.id), picture("app_imgs", "banner_" + std::to_string(pos + 1) + ".png", 640, 320),
               std::string(s.find), std::string(s.types), *s.note ? phonePage(s.note) : std::string(), std::string(s.find),
               std::string(s.theid)});
      ++pos;
    }
    // Six ad slots, ad_1 to ad_6, each with a registered banner picture.
    for (int i = 1; i <= 6; ++i) {
      std::string slot = "ad_" + std::to_string(i);
      db_.run("INSERT INTO home_ads(slot, img) VALUES(?, ?)", {slot, picture("app_imgs", slot + ".png", 640, 128)});
    }
    // The start image links to the same first leisure merchant as the first slide, and its URL
    // carries the folder prefix that picture() leaves off.
    db_.run("INSERT INTO start_images(id, bespeak_id, link_id, imgurl, show_time, link_type) VALUES(1, '961', ?, ?, 3, 1)",
            {leisure, "start_imgs/" + picture("start_imgs", "start_1.png", 640, 960)});
    // The demo member's avatar is a drawn picture too; uploads replace it with a file.
    picture("member_header", DemoMember::kAvatar, 160, 160);
  }

  void food() {
    struct Template {
      const char* scateId;
      const char* name;
      std::vector<std::pair<const char*, Names>> cates;
    };
    const std::vector<Template> templates = {
        {"1", "中餐",
         {{"招牌菜", {"红烧肉", "糖醋里脊", "西湖醋鱼", "东坡肉", "宫保鸡丁"}},
          {"家常菜", {"番茄炒蛋", "鱼香肉丝", "麻婆豆腐", "清炒时蔬"}},
          {"汤羹", {"牛肉羹", "紫菜蛋花汤", "酸辣汤"}},
          {"主食", {"米饭", "蛋炒饭", "葱油饼"}}}},
        {"2", "快餐简餐",
         {{"套餐", {"黄焖鸡米饭", "卤肉饭", "咖喱鸡饭", "红烧排骨饭"}},
          {"小吃", {"炸鸡块", "薯条", "春卷"}},
          {"饮品", {"可乐", "柠檬茶", "豆浆"}}}},
        {"3", "火锅烧烤",
         {{"锅底烤串", {"鸳鸯锅底", "番茄锅底", "羊肉串", "烤鸡翅"}},
          {"荤菜", {"肥牛卷", "毛肚", "虾滑", "鸭血"}},
          {"素菜", {"土豆片", "金针菇", "冻豆腐", "娃娃菜"}},
          {"饮品", {"酸梅汤", "啤酒"}}}},
        {"4", "面馆粥铺",
         {{"面", {"片儿川", "牛肉面", "葱油拌面", "雪菜肉丝面"}},
          {"粥", {"皮蛋瘦肉粥", "小米南瓜粥", "海鲜粥"}},
          {"小吃", {"小笼包", "煎饺", "茶叶蛋"}}}},
        {"5", "甜品饮品",
         {{"奶茶", {"珍珠奶茶", "芝士奶盖茶", "杨枝甘露"}},
          {"甜品", {"双皮奶", "芒果班戟", "红豆沙", "桂花酒酿圆子"}},
          {"果茶", {"柠檬绿茶", "百香果茶"}}}},
        {"6", "异国料理",
         {{"主菜", {"韩式炸鸡", "豚骨拉面", "玛格丽特披萨", "石锅拌饭"}},
          {"小食", {"章鱼小丸子", "芝士球", "泡菜饼"}},
          {"饮品", {"大麦茶", "柠檬苏打"}}}},
    };
    // A template's pos is its index, and shops refer to templates by that same index.
    for (size_t i = 0; i < templates.size(); ++i)
      db_.run("INSERT INTO scates(scate_id, name, pos) VALUES(?, ?, ?)",
              {std::string(templates[i].scateId), std::string(templates[i].name), int64_t(i)});

    // scate picks the menu template, and status "0" marks a closed shop.
    struct ShopRow {
      const char* name;
      int scate;  // index into templates
      const char* open;
      const char* stop;
      const char* status;
    };
    // "文昌快餐" is open round the clock and "竹里私房菜" is closed for renovation, so both answers of
    // the open check can always be seen.
    const std::vector<ShopRow> shops = {
        {"老街面馆", 3, "06:30", "21:00", "1"},     {"青禾小厨", 0, "10:00", "22:00", "1"},
        {"望湖鱼庄", 0, "10:30", "21:30", "1"},     {"桂香甜品", 4, "11:00", "23:00", "1"},
        {"梧桐烧烤", 2, "17:00", "02:00", "1"},     {"九宫老火锅", 2, "11:00", "23:30", "1"},
        {"文昌快餐", 1, "00:00", "24:00", "1"},     {"南塘粥铺", 3, "06:00", "20:00", "1"},
        {"柳岸茶餐厅", 1, "08:00", "22:00", "1"},   {"云栖素食", 0, "10:00", "21:00", "1"},
        {"松风饺子馆", 3, "09:00", "21:00", "1"},   {"竹里私房菜", 0, "11:00", "21:00", "0"},
        {"顺水鱼馆", 0, "10:00", "22:00", "1"},     {"湘味人家", 0, "10:00", "22:00", "1"},
        {"粤式早茶", 1, "07:00", "14:00", "1"},     {"东北饺子王", 3, "09:00", "22:00", "1"},
        {"桂林米粉馆", 3, "07:00", "21:00", "1"},     {"江南小笼", 3, "06:30", "19:00", "1"},
        {"韩式炸鸡屋", 5, "11:00", "24:00", "1"},   {"日式拉面屋", 5, "11:00", "22:00", "1"},
        {"意式披萨坊", 5, "10:30", "22:30", "1"},   {"黄焖鸡米饭", 1, "09:30", "21:30", "1"},
        {"乐山串串香", 2, "10:00", "23:00", "1"},   {"望湖奶茶铺", 4, "09:00", "23:00", "1"},
    };
    // Shared by all shops, so food_cates ids run from 1 without repeats across the whole district.
    int cateId = 0;
    for (size_t i = 0; i < shops.size(); ++i) {
      const ShopRow& s = shops[i];
      const Template& t = templates[static_cast<size_t>(s.scate)];
      // The i-th shop gets id 3001 + i; other steps refer to "3001", "3002" and "3013".
      std::string shopId = std::to_string(3001 + i);
      std::string picturePath = "food_imgs/" + picture("food_imgs", "f_" + shopId + ".png", 300, 300);
      double total = 0;
      int dishes = 0;
      int catePos = 0;
      // Each shop copies its template's categories and dishes.
      for (const auto& [cateName, dishNames] : t.cates) {
        ++cateId;
        db_.run("INSERT INTO food_cates(id, shop_id, cate_name, pos) VALUES(?, ?, ?, ?)",
                {int64_t{cateId}, shopId, std::string(cateName), int64_t{catePos++}});
        int dishPos = 0;
        for (const char* dish : dishNames) {
          // Dish ids add a two-digit counter to the shop id: shop 3001's first dish is "300110"
          // and its fifth "300114".
          std::string goodsId = shopId + std::to_string(10 + dishes);
          double p = price(rng_, 3, 38);
          total += p;
          ++dishes;
          db_.run(
              "INSERT INTO food_goods(goods_id, shop_id, cate_id, name, picture, posted_price, price, pos) "
              "VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
              {goodsId, shopId, int64_t{cateId}, std::string(dish),
               "food_imgs/" + picture("food_imgs", "d_" + goodsId + ".png", 200, 200), std::round(p * 1.2), p,
               int64_t{dishPos++}});
        }
      }
      // Drawn before seller(), which then draws its own address and phone; the UPDATE below
      // replaces those with these values so both records match.
      std::string addr = address();
      std::string tel = landline();
      // The average is rounded to one decimal: 100.7 over 5 dishes gives round(201.4) / 10 = 20.1.
      // Every template has dishes, so the count is never zero.
      db_.run(
          "INSERT INTO food_shops(shop_id, scate_id, name, telphone, address, picture, summary, open_time, stop_time, "
          "trader_id, lbs_id, status, renqi, sales, avg_price, pos) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {shopId, std::string(t.scateId), std::string(s.name), tel, addr, picturePath,
           std::string(s.name) + "，" + t.name + "，现点现做，满30元起送。", std::string(s.open), std::string(s.stop),
           "T" + shopId, "L" + shopId, std::string(s.status), int64_t{rng_.range(100, 9999)},
           int64_t{rng_.range(50, 5000)}, std::round(total / dishes * 10) / 10, int64_t(i)});
      // The same shop as a group-buy merchant of the main server, under the same id.
      seller("972", s.name, static_cast<int>(i), i % 3 == 1, shopId);
      // Runs after seller(), whose insert used the override id, so the merchant for each food shop
      // shows the shop's own address and phone.
      db_.run("UPDATE sellers SET address = ?, mobile = ? WHERE id = ?", {addr, tel, shopId});
    }
  }

  // Goods the search's hot words find among others, seeded last so that everything drawn before keeps
  // its numbers; each list follows the goods its type already has.
  void moreGoods() {
    // firstPos continues after the earlier goods of the same type: 12 for 6305 and 8 each for 829
    // and 835.
    goodsList({"6305", {"女装连衣裙", "女装针织开衫", "男装夹克", "男装休闲裤"}, {""}, 4, 59, 399, false, true, {}, 12});
    goodsList({"829", {"家用医药箱", "家用工具箱", "家电清洁套装", "防蓝光眼镜", "淡香水"}, {""}, 5, 19, 299, false, false, {}, 8});
    goodsList({"835", {"果冻布丁礼盒", "江西米粉"}, {""}, 2, 9, 59, false, false, {}, 8});
  }

  Db& db_;
  Rng rng_;
  // Counters are pre-incremented, so the first ids handed out are 10001, 2001, 4001 and 5001.
  int goodsId_ = 10000;
  int sellerId_ = 2000;
  int offerId_ = 4000;
  int setMealId_ = 5000;
  // Filled in providers' order by merchants() and read by index in serviceOffers().
  std::string providerIds_[5];
};

}  // namespace

// Expects twelve ASCII digits and weights them 1, 3, 1, 3 … from the left. For "692713500001" the
// sum is 74, giving check digit (10 - 4) % 10 = 6.
std::string ean13(const std::string& twelveDigits) {
  int sum = 0;
  for (size_t i = 0; i < twelveDigits.size(); ++i) sum += (twelveDigits[i] - '0') * (i % 2 ? 3 : 1);
  // The outer % 10 turns a sum that is already a multiple of ten into check digit 0, not 10.
  return twelveDigits + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The temporary Seeder lives only for this call, so its counters and generator start fresh on
// every rebuild.
void seedDemoDistrict(Db& db) { Seeder(db).run(); }

}  // namespace sandbox
