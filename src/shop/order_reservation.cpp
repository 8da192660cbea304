#include "shop/order_reservation.h"

#include "model/user.h"
#include "shop/order_pay_type_vc.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace shop {

namespace {

using Registering = OrderPaySession::Registering;

// Opens the payment of the registered form's order; nothing without a member to make it for.
void payRegistered(kit::QUVC& screen, const std::shared_ptr<OrderPaySession>& session, const Confirmation& form,
                   const std::optional<std::string>& shopId) {
  auto member = model::User::currentUser();
  if (!member) return ui::ProgressHUD::showErrorWithStatus(std::string(api::kLoginFirstText));
  auto item = std::make_shared<model::OrderYuyuePost>();
  item->bespeakid = session->registeredFor(form);
  item->pay_type = kPayTypeWeixin;
  item->member_id = member->iD;
  item->shopid = shopId;
  session->confirmRegistered(form, item);
  if (auto* nav = screen.navigationController()) nav->pushViewController(payScreenFor(session), true);
}

// Whether the form still stands as it was submitted: a submit speaks for the member only while it does.
bool stillStands(const std::function<std::optional<Confirmation>()>& formNow, const Confirmation& submitted) {
  auto now = formNow();
  return now && now->confirms(submitted);
}

void submitForm(kit::QUVC& screen, const std::shared_ptr<OrderPaySession>& session, FormSubmit submit,
                std::function<std::optional<Confirmation>()> formNow, std::optional<std::string> shopId,
                const char* busy, bool checked) {
  const Confirmation form = submit.form;
  switch (session->registrationFor(form)) {
    case Registering::Wait: {
      // Kept for what is out, the latest submit only; by then the form may have changed again, and a
      // form changed since it was submitted speaks no more for the member.
      ui::ProgressHUD::showWithStatus(busy);
      std::weak_ptr<kit::QUVC> weak = ui::shared(&screen);
      session->keepSubmit([weak, session, submit = std::move(submit), formNow, shopId, busy] {
        auto screen = weak.lock();
        if (!screen || !screen->isOnScreen()) return;
        if (!stillStands(formNow, submit.form)) return ui::ProgressHUD::dismiss();
        submitForm(*screen, session, submit, formNow, shopId, busy, false);
      });
      // A registration's answer runs it; anything else out, once it is in.
      std::weak_ptr<OrderPaySession> weakSession = session;
      return session->whenSettled([weakSession] {
        auto session = weakSession.lock();
        if (auto kept = session ? session->takeKeptSubmit() : nullptr) kept();
      });
    }
    case Registering::Check: {
      // A read that left the payment unknown is said as it ended, never asked again unasked: answered
      // but not whole, the order exists and its detail could not be read; no answer, the network failed.
      if (checked) {
        const OrderPaySession::Order* read = session->orderToRead(form);
        if (read && read->readFailure == OrderPaySession::Order::ReadFailure::NotWhole)
          return tellOrderExists(screen, orderUnreadableText(read->readSaid, true));
        return tellOrderExists(screen, kOrderMayBePaidText);
      }
      ui::ProgressHUD::showWithStatus(busy);
      auto self = ui::shared(&screen);
      return session->read(api::Tag(self), form, [self, session, submit, formNow, shopId, busy] {
        if (!self->isOnScreen()) return;
        // Read for the form submitted: one that changed meanwhile waits for its own submit.
        if (!stillStands(formNow, submit.form)) return ui::ProgressHUD::dismiss();
        submitForm(*self, session, submit, formNow, shopId, busy, true);
      });
    }
    case Registering::Paid:
      return tellOrderExists(screen, kOrderPaidText);
    case Registering::FirstPaid:
      return tellOrderExists(screen, kFirstOrderPaidText);
    case Registering::MayBePaid:
      return tellOrderExists(screen, kOrderPaymentUntoldText);
    case Registering::MayExist:
      // One whose outcome is unknown may exist, and nothing here can tell: none is sent again.
      return ui::ProgressHUD::showErrorWithStatus(std::string(kReservationMayExistText));
    case Registering::Registered:
      // Registered as the form stands: paid, never registered again.
      return payRegistered(screen, session, form, shopId);
    case Registering::Register:
      break;
  }
  ui::ProgressHUD::showWithStatus(busy);
  auto self = ui::shared(&screen);
  session->reserve(api::Tag(self), form, std::move(submit.send),
                   [self, session, form, formNow, shopId](api::APIObjectPtr reply) {
                     auto kept = session->takeKeptSubmit();
                     // A form the member has left shows nothing and opens no payment.
                     if (!self->isOnScreen()) return;
                     // A submit made meanwhile decides, for the form it submitted.
                     if (kept) return kept();
                     bool changed = !stillStands(formNow, form);
                     switch (session->registrationFor(form)) {
                       case Registering::Registered:
                         // Registered as it was sent, for a form that no longer stands so: its next
                         // submit registers what it shows.
                         if (changed) return ui::ProgressHUD::dismiss();
                         ui::ProgressHUD::showWithStatus("订单生成中...");
                         return payRegistered(*self, session, form, shopId);
                       case Registering::MayExist:
                         // No answer, or one without its id: it may have been registered, and is said so.
                         return ui::ProgressHUD::showErrorWithStatus(std::string(kReservationMayExistText));
                       default:
                         if (changed) return ui::ProgressHUD::dismiss();
                         return ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
                     }
                   });
}

}  // namespace

void reserveAndPay(kit::QUVC& screen, const std::shared_ptr<OrderPaySession>& session,
                   std::function<FormAsItStands()> asItStands, std::optional<std::string> shopId, const char* busy) {
  auto submit = asItStands();
  if (auto* failed = std::get_if<const char*>(&submit)) return ui::ProgressHUD::showErrorWithStatus(std::string(*failed));
  auto formNow = [asItStands]() -> std::optional<Confirmation> {
    auto now = asItStands();
    if (auto* form = std::get_if<FormSubmit>(&now)) return std::move(form->form);
    return std::nullopt;
  };
  submitForm(screen, session, std::get<FormSubmit>(std::move(submit)), formNow, std::move(shopId), busy, false);
}

}  // namespace shop
