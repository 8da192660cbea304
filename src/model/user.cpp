/*
 * Keeps the signed-in member as one process-wide cached object. currentUser loads it from the
 * store on demand, logout empties both, and updateUserInfo merges a reply over it, rewrites the
 * table and updates the cached object in place.
 */
#include "model/user.h"

#include <mutex>
#include <vector>

#include "base/log.h"
#include "model/store.h"

namespace model {

namespace {

struct Cache {
  // Recursive because updateUserInfo holds the lock while it calls currentUser, which locks again.
  std::recursive_mutex mutex;
  std::shared_ptr<User> user;
  std::uint64_t storeSerial = 0;  // the store the member was read from
};

Cache& cache() {
  static Cache c;
  return c;
}

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

std::shared_ptr<User> User::currentUser() {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  Store& store = Store::shared();
  if (c.storeSerial != store.serial()) c.user.reset();  // the shared store was reopened (tests)
  // A missing row leaves the cache null, so the next call asks the store again.
  if (!c.user) {
    c.user = store.first<User>();
    c.storeSerial = store.serial();
  }
  return c.user;
}

void User::logout() {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  Store::shared().clear<User>();
  c.user.reset();
}

void User::updateUserInfo(std::shared_ptr<User> info) {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  auto stored = currentUser();

  auto merged = std::make_shared<User>(stored ? *stored : User());
  if (info) {
    // A reply naming another member, e.g. id "10" over stored "9", starts from empty fields, so
    // the old head_img is not carried over.
    if (hasText(info->iD) && hasText(merged->iD) && *info->iD != *merged->iD) *merged = User();
    std::vector<const std::optional<std::string>*> incoming;
    User::fields(*info, [&](const char*, const std::optional<std::string>& field, const char*) {
      incoming.push_back(&field);
    });
    std::size_t i = 0;
    // Pairs fields by visiting order, so both fields() walks must list the same fields in the same
    // order.
    User::fields(*merged, [&](const char*, std::optional<std::string>& field, const char*) {
      if (hasText(*incoming[i])) field = *incoming[i];
      ++i;
    });
  }
  if (!hasText(merged->iD)) return;  // no member to sign in

  // The one row of the table, replaced in one transaction.
  if (!Store::shared().replace<User>({merged})) base::logLine("user: the signed-in member could not be stored");
  // Assigning through the existing pointer keeps every holder's object current.
  if (stored) {
    *stored = *merged;
  } else {
    c.user = merged;
  }
}

}  // namespace model
