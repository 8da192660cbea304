#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/money.h"
#include "base/time.h"
#include "model/fields.h"
#include "model/stored.h"

// The models that travel between the server operations and the screens. None is stored on the
// device. Field names are the server's JSON keys and the request field names, except where a field is
// declared with QUILL_FIELD_KEY.
namespace model {

// ---- Catalogue, merchants and food ----

// A delivery address of the member.
struct Address {
  std::optional<std::string> iD, name, address, mobile;
  bool is_default = false;

  QUILL_FIELDS {
    QUILL_FIELD_KEY(iD, "id");
    QUILL_FIELD(name);
    QUILL_FIELD(address);
    QUILL_FIELD(mobile);
    QUILL_FIELD_KEY(is_default, "default");
  }
};

// One goods item, in lists and in the goods detail.
struct GoodsThumb {
  std::optional<std::string> _id, branch_id, g_type_id, parent_user_id, g_name, g_img;
  base::Amount g_yprice = 0;  // price before the discount
  base::Amount g_price = 0;   // current price
  std::optional<std::string> g_code, g_integral, g_note;
  int g_num = 0;  // pieces left
  std::optional<std::string> g_unit, g_size, g_color;
  std::optional<std::string> begintime, endtime;  // flash sale, "yyyy-MM-dd HH:mm:ss"
  std::optional<std::string> sales_volume, sort, shop_id;

  QUILL_FIELDS {
    QUILL_FIELD(_id);
    QUILL_FIELD(branch_id);
    QUILL_FIELD(g_type_id);
    QUILL_FIELD(parent_user_id);
    QUILL_FIELD(g_name);
    QUILL_FIELD(g_img);
    QUILL_FIELD(g_yprice);
    QUILL_FIELD(g_price);
    QUILL_FIELD(g_code);
    QUILL_FIELD(g_integral);
    QUILL_FIELD(g_note);
    QUILL_FIELD(g_num);
    QUILL_FIELD(g_unit);
    QUILL_FIELD(g_size);
    QUILL_FIELD(g_color);
    QUILL_FIELD(begintime);
    QUILL_FIELD(endtime);
    QUILL_FIELD(sales_volume);
    QUILL_FIELD(sort);
    QUILL_FIELD(shop_id);
  }

  // The flash-sale state: "HH:mm开抢", "明天HH:mm开抢", "后天HH:mm开抢", "N天后开抢" before the start
  // (days counted in whole 24-hour periods), then "马上抢" or "已抢光" until the end, then "已结束".
  std::string strWithTimeShow() const;
  // Whether both dates fall on the same day of the device's calendar.
  static bool isSameDay(base::Date date1, base::Date date2);
};

// One home carousel entry.
struct AdInfo {
  std::optional<std::string> iD, imgs, find, types, note, bespeakid, theid;

  QUILL_FIELDS {
    QUILL_FIELD_KEY(iD, "id");
    QUILL_FIELD(imgs);
    QUILL_FIELD(find);
    QUILL_FIELD(types);
    QUILL_FIELD(note);
    QUILL_FIELD(bespeakid);
    QUILL_FIELD(theid);
  }
};

// The home tab's footer advertisements: six image paths.
struct AdInfo2 {
  std::optional<std::string> ad_1, ad_2, ad_3, ad_4, ad_5, ad_6;

  QUILL_FIELDS {
    QUILL_FIELD(ad_1);
    QUILL_FIELD(ad_2);
    QUILL_FIELD(ad_3);
    QUILL_FIELD(ad_4);
    QUILL_FIELD(ad_5);
    QUILL_FIELD(ad_6);
  }
};

// One merchant or merchant offer of the main server's merchant lists.
struct Seller {
  std::optional<std::string> iD, name, bimgs_url, address, mobile, discount;
  base::Amount oldprice = 0;
  base::Amount newprice = 0;
  std::optional<std::string> note, imgs, type, price, shop_id, bespeakid;

  QUILL_FIELDS {
    QUILL_FIELD_KEY(iD, "id");
    QUILL_FIELD(name);
    QUILL_FIELD(bimgs_url);
    QUILL_FIELD(address);
    QUILL_FIELD(mobile);
    QUILL_FIELD(discount);
    QUILL_FIELD(oldprice);
    QUILL_FIELD(newprice);
    QUILL_FIELD(note);
    QUILL_FIELD(imgs);
    QUILL_FIELD(type);
    QUILL_FIELD(price);
    QUILL_FIELD(shop_id);
    QUILL_FIELD(bespeakid);
  }
};

// One nearby merchant.
struct ShopNear {
  std::optional<std::string> _id, bespeakid, branch_id, branch_name, branch_title, bimgs_url, branch_address,
      branch_tel, discount, lbs_id, newprice, note, oldprice, parent_user_id, shop_area, shop_order,
      staff_number, status, tehui, types;

  QUILL_FIELDS {
    QUILL_FIELD(_id);
    QUILL_FIELD(bespeakid);
    QUILL_FIELD(branch_id);
    QUILL_FIELD(branch_name);
    QUILL_FIELD(branch_title);
    QUILL_FIELD(bimgs_url);
    QUILL_FIELD(branch_address);
    QUILL_FIELD(branch_tel);
    QUILL_FIELD(discount);
    QUILL_FIELD(lbs_id);
    QUILL_FIELD(newprice);
    QUILL_FIELD(note);
    QUILL_FIELD(oldprice);
    QUILL_FIELD(parent_user_id);
    QUILL_FIELD(shop_area);
    QUILL_FIELD(shop_order);
    QUILL_FIELD(staff_number);
    QUILL_FIELD(status);
    QUILL_FIELD(tehui);
    QUILL_FIELD(types);
  }
};

// One set meal of a merchant; its prices are texts.
struct ShopCombo {
  std::optional<std::string> iD, name, imgs, note, oldprice, price;

  QUILL_FIELDS {
    QUILL_FIELD_KEY(iD, "id");
    QUILL_FIELD(name);
    QUILL_FIELD(imgs);
    QUILL_FIELD(note);
    QUILL_FIELD(oldprice);
    QUILL_FIELD(price);
  }
};

// One food merchant of the food server.
struct Shop {
  std::optional<std::string> shop_id, name, telphone, address, picture, summary, open_time, stop_time, trader_id,
      lbs_id, status;

  QUILL_FIELDS {
    QUILL_FIELD(shop_id);
    QUILL_FIELD(name);
    QUILL_FIELD(telphone);
    QUILL_FIELD(address);
    QUILL_FIELD(picture);
    QUILL_FIELD(summary);
    QUILL_FIELD(open_time);
    QUILL_FIELD(stop_time);
    QUILL_FIELD(trader_id);
    QUILL_FIELD(lbs_id);
    QUILL_FIELD(status);
  }
};

// One menu category of a food merchant; `goods` is nil when the reply has none.
struct FoodCate {
  std::optional<std::string> cate_name;
  std::optional<Models<FoodGoods>> goods;

  QUILL_FIELDS {
    QUILL_FIELD(cate_name);
    QUILL_FIELD(goods);
  }
};

// A food merchant's menu reply.
struct FoodShop {
  std::shared_ptr<Shop> shop_info;
  std::optional<Models<FoodCate>> goods;

  QUILL_FIELDS {
    QUILL_FIELD(shop_info);
    QUILL_FIELD(goods);
  }
};

// ---- Orders, payment, reservations and fuel cards ----
// pay_type: 1 cash on delivery, 2 WeChat Pay, 3 Alipay, 4 points. pick_up_status: 1 courier, 2 pick-up.

// A cart order.
struct OrderSubmit {
  std::optional<std::string> member_id;
  int pay_type = 0;
  int pick_up_status = 0;
  std::optional<std::string> addressid, cart_ids, pstime, note;

  QUILL_FIELDS {
    QUILL_FIELD(member_id);
    QUILL_FIELD(pay_type);
    QUILL_FIELD(pick_up_status);
    QUILL_FIELD(addressid);
    QUILL_FIELD(cart_ids);
    QUILL_FIELD(pstime);
    QUILL_FIELD(note);
  }
};

// A flash-sale or limited-offer order of one goods item.
struct OrderMiaosPost {
  std::optional<std::string> member_id;
  int number = 0;
  int pay_type = 0;
  int pick_up_status = 0;
  std::optional<std::string> addressid, productid, pstime, note;

  QUILL_FIELDS {
    QUILL_FIELD(member_id);
    QUILL_FIELD(number);
    QUILL_FIELD(pay_type);
    QUILL_FIELD(pick_up_status);
    QUILL_FIELD(addressid);
    QUILL_FIELD(productid);
    QUILL_FIELD(pstime);
    QUILL_FIELD(note);
  }
};

// The prepayment of a reservation.
struct OrderYuyuePost {
  std::optional<std::string> member_id;
  int pay_type = 0;
  std::optional<std::string> bespeakid, shopid;

  QUILL_FIELDS {
    QUILL_FIELD(member_id);
    QUILL_FIELD(pay_type);
    QUILL_FIELD(bespeakid);
    QUILL_FIELD(shopid);
  }
};

// A cinema-ticket order.
struct OrderYuyueMoviePost {
  std::optional<std::string> member_id;
  int pay_type = 0;
  int number = 0;
  std::optional<std::string> product_id, note;

  QUILL_FIELDS {
    QUILL_FIELD(member_id);
    QUILL_FIELD(pay_type);
    QUILL_FIELD(number);
    QUILL_FIELD(product_id);
    QUILL_FIELD(note);
  }
};

// A reservation form.
struct Bespeak {
  std::optional<std::string> bespeakid, gender, mobile, money, note, shopid, member_id, time, name;
  int number = 0;  // people
  std::optional<std::string> address;

  QUILL_FIELDS {
    QUILL_FIELD(bespeakid);
    QUILL_FIELD(gender);
    QUILL_FIELD(mobile);
    QUILL_FIELD(money);
    QUILL_FIELD(note);
    QUILL_FIELD(shopid);
    QUILL_FIELD(member_id);
    QUILL_FIELD(time);
    QUILL_FIELD(name);
    QUILL_FIELD(number);
    QUILL_FIELD(address);
  }
};

// What WeChat Pay needs to take a payment.
struct OrderWeixinPayResp {
  std::optional<std::string> noncestr;
  double timestamp = 0;
  std::optional<std::string> prepayid, package, partnerid, appid, sign;

  QUILL_FIELDS {
    QUILL_FIELD(noncestr);
    QUILL_FIELD(timestamp);
    QUILL_FIELD(prepayid);
    QUILL_FIELD(package);
    QUILL_FIELD(partnerid);
    QUILL_FIELD(appid);
    QUILL_FIELD(sign);
  }
};

// What the Alipay order string is built from.
struct OrderAlipayResp {
  std::optional<std::string> body, notify_url, out_trade_no, subject, total_fee;

  QUILL_FIELDS {
    QUILL_FIELD(body);
    QUILL_FIELD(notify_url);
    QUILL_FIELD(out_trade_no);
    QUILL_FIELD(subject);
    QUILL_FIELD(total_fee);
  }
};

// One line of the member's server-side cart.
struct Cart {
  std::optional<std::string> iD, name, gift_id;
  int num = 0;
  std::optional<std::string> img, color, size;
  base::Amount price = 0;     // a piece
  base::Amount integral = 0;  // points a piece, in hundredths

  QUILL_FIELDS {
    QUILL_FIELD_KEY(iD, "id");
    QUILL_FIELD(name);
    QUILL_FIELD(gift_id);
    QUILL_FIELD(num);
    QUILL_FIELD(img);
    QUILL_FIELD(color);
    QUILL_FIELD(size);
    QUILL_FIELD(price);
    QUILL_FIELD(integral);
  }
};

// One order of the member's order list.
struct OrderThumb {
  std::optional<std::string> iD;
  int num = 0;
  base::Amount money = 0;
  std::optional<std::string> address, code, ordertime, pay_status;

  QUILL_FIELDS {
    QUILL_FIELD_KEY(iD, "id");
    QUILL_FIELD(num);
    QUILL_FIELD(money);
    QUILL_FIELD(address);
    QUILL_FIELD(code);
    QUILL_FIELD(ordertime);
    QUILL_FIELD(pay_status);
  }
};

// One goods line of an order.
struct OrderDetail {
  std::optional<std::string> order_id;
  int number = 0;
  base::Amount price = 0;  // amount paid
  int integral = 0;
  std::optional<std::string> product_id, product_img, product_name;

  QUILL_FIELDS {
    QUILL_FIELD(order_id);
    QUILL_FIELD(number);
    QUILL_FIELD(price);
    QUILL_FIELD(integral);
    QUILL_FIELD(product_id);
    QUILL_FIELD(product_img);
    QUILL_FIELD(product_name);
  }
};

// The delivery data of an order.
struct OrderDispatching {
  std::optional<std::string> address, consignee, mobile;

  QUILL_FIELDS {
    QUILL_FIELD(address);
    QUILL_FIELD(consignee);
    QUILL_FIELD(mobile);
  }
};

// One fuel card of the member.
struct OilCard {
  std::optional<std::string> jyk_id, jyk_card_code;

  QUILL_FIELDS {
    QUILL_FIELD(jyk_id);
    QUILL_FIELD(jyk_card_code);
  }
};

// One top-up record of a fuel card. pay_method: 1 WeChat Pay, 2 Alipay.
struct OilCardDetail : OilCard {
  std::optional<std::string> addtime;
  // The amount topped up; none for a value that is no amount (a `true` is not one yuan).
  base::Amount money;
  int pay_status = 0;
  int status = 0;
  int pay_method = 0;

  QUILL_FIELDS {
    OilCard::fields(self, visit);
    QUILL_FIELD(addtime);
    QUILL_FIELD(money);
    QUILL_FIELD(pay_status);
    QUILL_FIELD(status);
    QUILL_FIELD(pay_method);
  }
};

}  // namespace model
