#pragma once

// The fixed completion shapes of the server operations. Each helper turns an operation's completion
// into the ReplyBlock that loadWithTagCallB takes, so an operation is: member check (when it acts for
// the member), fields, path, shape. Every completion is called exactly once.
//
//   void APIClient::cartListWithTag(const Tag& tag, bool isJifen, Completion<ListOf<model::Cart>> call) {
//     auto memberId = memberCheck(call);
//     if (!memberId) return;
//     auto dic = quDic();
//     dic["member_id"] = *memberId;
//     if (isJifen) dic["type"] = "2";
//     loadWithTagCallB(tag, "cart/cart_list?", dic,
//                      nonEmptyList(std::move(call), [](const nlohmann::json& r) {
//                        return model::listFromJSON<model::Cart>(replyMember(r, "cart"));
//                      }));
//   }

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "api/api_object.h"
#include "api/quclient.h"
#include "base/fields.h"
#include "base/notification_center.h"
#include "model/fields.h"

namespace api {

inline constexpr const char* kMyUserInfoNeedChangedNotification = "MyUserInfoNeedChangedNotification";
inline constexpr const char* kMyUserInfoChangedNotification = "MyUserInfoChangedNotification";

// A change of the member's record (the profile, the avatar, points spent on an order) was answered:
// made, or with an outcome that is unknown. A member read that left before it may hold the member as
// they were: it is read again instead of stored, so the stored member keeps the newest.
void memberChangeAnswered();
// How many such answers came so far.
uint64_t memberChangesAnswered();

// Posted when a change of the member's addresses (an add, a change or a new default, a delete) was
// answered: made, or with an outcome that is unknown. A read of the default address that left before
// it may hold the addresses as they were: a screen showing the default reads it again.
inline constexpr const char* kAddressChangeAnsweredNotification = "AddressChangeAnsweredNotification";

// A completion receiving the values V... and then the APIObject.
template <class... V>
using Completion = std::function<void(V..., APIObjectPtr)>;
using ReplyCall = Completion<>;
// A model list as the shapes pass it: nullopt when the reply member was missing, null or not an array.
template <class T>
using ListOf = std::optional<model::Models<T>>;

// A member of a reply object; null when the reply is not an object, lacks the member or holds null.
const nlohmann::json& replyMember(const nlohmann::json& reply, std::string_view key);

// The signed-in member's id (the empty text when the stored member has none); nullopt when nobody is
// signed in.
std::optional<std::string> signedInMemberId();

namespace detail {

template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

template <class T>
auto asTuple(T&& value) {
  if constexpr (IsTuple<std::decay_t<T>>::value)
    return std::forward<T>(value);
  else
    return std::tuple<std::decay_t<T>>(std::forward<T>(value));
}

// Calls `call` with `values` followed by `reply`.
template <class... A, class Tuple>
void invoke(const std::function<void(A...)>& call, Tuple&& values, APIObjectPtr reply) {
  static_assert(std::tuple_size_v<std::decay_t<Tuple>> + 1 == sizeof...(A),
                "the values read must fill every position but the reply");
  if (!call) return;
  std::apply([&](auto&&... v) { call(std::forward<decltype(v)>(v)..., std::move(reply)); },
             std::forward<Tuple>(values));
}

// Calls `call` with empty values (nullptr, nullopt, 0) and `reply` in the last position.
template <class... A>
void answerEmpty(const std::function<void(A...)>& call, APIObjectPtr reply) {
  using Values = std::tuple<std::decay_t<A>...>;
  auto values = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::tuple<std::tuple_element_t<I, Values>...>{};
  }(std::make_index_sequence<sizeof...(A) - 1>{});
  invoke(call, std::move(values), std::move(reply));
}

template <class T>
bool present(const T& value) {
  if constexpr (requires { value.has_value(); })
    return value.has_value() && !value->empty();
  else
    return static_cast<bool>(value);
}

}  // namespace detail

// The member check: with a member signed in, their id; otherwise `call` is answered at once with
// empty values and "请先登录", and nullopt tells the operation to send nothing.
template <class... A>
std::optional<std::string> memberCheck(const std::function<void(A...)>& call) {
  if (auto id = signedInMemberId()) return id;
  detail::answerEmpty(call, APIObject::infoWithErrorMessage(kLoginFirstText));
  return std::nullopt;
}

// Reply completion: (reply) whatever its status; (failure reply) after a transport failure.
ReplyBlock replyCompletion(ReplyCall call);

// Values-and-reply: (read(reply)..., reply) whatever the status; (empty..., failure reply). `read`
// returns one value or a std::tuple of them.
template <class... A, class Read>
ReplyBlock valuesAndReply(std::function<void(A...)> call, Read read) {
  return [call = std::move(call), read = std::move(read)](const std::optional<base::http::Error>& error,
                                                         const nlohmann::json& reply) {
    if (error) return detail::answerEmpty(call, APIObject::infoWithError(*error));
    detail::invoke(call, detail::asTuple(read(reply)), APIObject::fromReply(reply));
  };
}

// Success-values: status "y" gives (read(reply)..., reply); any other status (empty..., reply).
template <class... A, class Read>
ReplyBlock successValues(std::function<void(A...)> call, Read read) {
  return [call = std::move(call), read = std::move(read)](const std::optional<base::http::Error>& error,
                                                         const nlohmann::json& reply) {
    if (error) return detail::answerEmpty(call, APIObject::infoWithError(*error));
    APIObjectPtr object = APIObject::fromReply(reply);
    if (!object->isSuccess()) return detail::answerEmpty(call, std::move(object));
    detail::invoke(call, detail::asTuple(read(reply)), std::move(object));
  };
}

// Non-empty-list: a list with at least one element (or a model that was built) gives (list, nullptr);
// otherwise (empty, reply). The status is not tested.
template <class L, class Read>
ReplyBlock nonEmptyList(std::function<void(L, APIObjectPtr)> call, Read read) {
  return [call = std::move(call), read = std::move(read)](const std::optional<base::http::Error>& error,
                                                         const nlohmann::json& reply) {
    if (error) return detail::answerEmpty(call, APIObject::infoWithError(*error));
    std::decay_t<L> list = read(reply);
    if (detail::present(list)) {
      if (call) call(std::move(list), nullptr);
    } else {
      detail::answerEmpty(call, APIObject::fromReply(reply));
    }
  };
}

// Payment: (the pay models read from the reply, reply) whatever the status, the reply naming the
// order it is about (its "order_id"); status "y" first posts "MyUserInfoNeedChangedNotification", so
// its observers run before the completion.
template <class W, class P, class Read>
ReplyBlock payment(std::function<void(W, P, APIObjectPtr)> call, Read read) {
  return [call = std::move(call), read = std::move(read)](const std::optional<base::http::Error>& error,
                                                         const nlohmann::json& reply) {
    if (error) return detail::answerEmpty(call, APIObject::infoWithError(*error));
    auto models = read(reply);
    APIObjectPtr object = APIObject::fromReply(reply);
    object->order_id = base::formText(replyMember(reply, "order_id"));
    if (object->isSuccess()) {
      memberChangeAnswered();
      base::NotificationCenter::defaultCenter().post(kMyUserInfoNeedChangedNotification);
    }
    detail::invoke(call, std::move(models), std::move(object));
  };
}

// Bare JSON (the second server's replies carry no status): (read(whole reply), nullptr). A reply in the
// status envelope is a refusal, whose info is the member's message; one that `read` cannot take (not
// the list or object it expects) is no answer: (empty, reply) for both, never an empty list.
template <class V, class Read>
ReplyBlock bareJSON(std::function<void(V, APIObjectPtr)> call, Read read) {
  return [call = std::move(call), read = std::move(read)](const std::optional<base::http::Error>& error,
                                                         const nlohmann::json& reply) {
    if (error) return detail::answerEmpty(call, APIObject::infoWithError(*error));
    if (reply.is_object() && reply.contains("status")) return detail::answerEmpty(call, APIObject::fromReply(reply));
    V value = read(reply);
    if (!value) return detail::answerEmpty(call, APIObject::infoWithErrorMessage(kNetworkFailureText));
    if (call) call(std::move(value), nullptr);
  };
}

}  // namespace api
