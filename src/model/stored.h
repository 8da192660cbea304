#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/fields.h"

// The classes the device keeps in its local store (model/store.h), besides the member (model/user.h).
namespace model {

// The last start-up advertisement (at most one row).
struct AdImage {
  QUILL_TABLE(AdImage);
  std::int64_t rowid = 0;

  std::optional<std::string> bespeak_id, link_id, imgurl;
  int show_time = 0;  // seconds on screen
  int link_type = 0;  // 1 merchant detail, 2 food merchant menu, 3 goods detail

  QUILL_FIELDS {
    QUILL_FIELD(bespeak_id);
    QUILL_FIELD(link_id);
    QUILL_FIELD(imgurl);
    QUILL_FIELD(show_time);
    QUILL_FIELD(link_type);
  }
};

// One dish of a food merchant's menu, and one line of the device's food cart.
struct FoodGoods {
  QUILL_TABLE(FoodGoods);
  // The cart and the order screens hold rows as objects; one deleted stays deleted.
  static constexpr bool rowidsNeverReused = true;
  std::int64_t rowid = 0;

  std::optional<std::string> memberId, shopId, shopName;  // set by the menu screen, never by the server
  std::optional<std::string> goods_id, name, picture;
  double posted_price = 0;
  double price = 0;  // yuan a portion, as the wire gave it: added and shown only as its cents (base::amountCents)
  int num = 0;       // portions

  // The most portions of one dish a member can order, and so the most a cart row holds.
  static constexpr int kMaxPortions = 999;

  QUILL_FIELDS {
    QUILL_FIELD(memberId);
    QUILL_FIELD(shopId);
    QUILL_FIELD(shopName);
    QUILL_FIELD(goods_id);
    QUILL_FIELD(name);
    QUILL_FIELD(picture);
    QUILL_FIELD(posted_price);
    QUILL_FIELD(price);
    QUILL_FIELD(num);
  }
};

// A food-merchant category of the last non-empty category reply.
struct Scate {
  QUILL_TABLE(Scate);
  std::int64_t rowid = 0;

  std::optional<std::string> scate_id, name;

  QUILL_FIELDS {
    QUILL_FIELD(scate_id);
    QUILL_FIELD(name);
  }
};

// A second-level goods type, kept per first-level type `pid`; "_id" is the table's primary key.
struct ClassSecond {
  QUILL_TABLE(ClassSecond);
  static constexpr std::string_view primaryKey = "_id";
  std::int64_t rowid = 0;

  std::optional<std::string> _id, parent_user_id, branch_id, branch_address, g_t_name, type_img, pid;

  QUILL_FIELDS {
    QUILL_FIELD(_id);
    QUILL_FIELD(parent_user_id);
    QUILL_FIELD(branch_id);
    QUILL_FIELD(branch_address);
    QUILL_FIELD(g_t_name);
    QUILL_FIELD(type_img);
    QUILL_FIELD(pid);
  }
};

}  // namespace model
