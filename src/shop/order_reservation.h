#pragma once

// Tables and bookings, which the server registers ("bespeaks/…") before it makes their order: a form's
// submit registers it through the confirmation's payment session and opens the payment of its
// registration. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "api/api_client.h"
#include "kit/base_screens.h"
#include "shop/order_pay_session.h"

namespace shop {

// A table or booking form as it stands: what its registration confirms, and how it is sent.
struct FormSubmit {
  Confirmation form;
  std::function<void(const api::Tag&, api::Completion<std::optional<std::string>>)> send;
};
// What a form's fields show, the text being typed included, read without writing anything: its
// registration, or the text of its first check that fails.
using FormAsItStands = std::variant<FormSubmit, const char*>;

// The submit of a table or booking form (`screen`, whose session is `session`): the form as it stands
// (`asItStands`, asked at the submit and again whenever an answer decides) is registered once, with
// `busy` shown, and the payment of its registration opens, the order made for `shopId`; a check that
// fails is said and nothing goes. Nothing is registered while an order of the session was handed to a payment service whose
// result never came back (it is read first), nor once an order of the session is paid or may be: one
// confirmation is one purchase. A registration's answer decides for the form it was sent for only: it
// opens no payment when the form as it stands now (incomplete, or another) is not the one it was sent for. A
// submit while the session has something out is kept, the latest one, and goes on once it is answered;
// after a registration whose outcome is unknown the member is told it may exist and nothing is sent. A
// form the member has left when its registration is answered shows and opens nothing.
void reserveAndPay(kit::QUVC& screen, const std::shared_ptr<OrderPaySession>& session,
                   std::function<FormAsItStands()> asItStands, std::optional<std::string> shopId, const char* busy);

}  // namespace shop
