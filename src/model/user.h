#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/fields.h"

namespace model {

// The signed-in member: the one row of the store's User table, cached for the process. A member is
// signed in exactly when currentUser() returns an object. Every caller gets the same object, and
// updateUserInfo changes it in place, so screens holding it see the new values.
struct User {
  QUILL_TABLE(User);
  std::int64_t rowid = 0;

  std::optional<std::string> iD, name, mobile, integral, ranks, head_img, gender, birthday;

  QUILL_FIELDS {
    QUILL_FIELD_KEY(iD, "id");
    QUILL_FIELD(name);
    QUILL_FIELD(mobile);
    QUILL_FIELD(integral);
    QUILL_FIELD(ranks);
    QUILL_FIELD(head_img);
    QUILL_FIELD(gender);
    QUILL_FIELD(birthday);
  }

  // The signed-in member, or nullptr. Thread-safe; reads the table again on every call while nobody is
  // signed in.
  static std::shared_ptr<User> currentUser();
  // Deletes the stored member and empties the cache. The food cart stays.
  static void logout();
  // Stores a member read from a reply. Its non-empty fields overwrite the stored member's, so a partial
  // reply never blanks a field; a reply naming another member starts from an empty member; a result
  // without a member id changes nothing.
  static void updateUserInfo(std::shared_ptr<User> info);
};

}  // namespace model
