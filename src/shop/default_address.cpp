#include "shop/default_address.h"

#include <utility>

#include "account/address_line.h"
#include "api/api_client.h"
#include "kit/failed_load.h"
#include "ui/progress_hud.h"

namespace shop {

DefaultAddress::DefaultAddress() : state_(std::make_shared<State>()) {
  changes_ = base::NotificationCenter::defaultCenter().addObserver(
      api::kAddressChangeAnsweredNotification, [weakState = std::weak_ptr<State>(state_)](const base::Notification&) {
        if (auto state = weakState.lock()) changeAnswered(state);
      });
}

void DefaultAddress::start(const std::shared_ptr<kit::QUVC>& screen, std::function<void()> arrived) {
  state_->screen = screen;
  state_->arrived = std::move(arrived);
  send(state_, screen);
}

void DefaultAddress::send(const std::shared_ptr<State>& state, const std::shared_ptr<kit::QUVC>& screen) {
  ui::ProgressHUD::showWithStatus("加载中...");
  uint64_t load = ++state->latest;
  state->loading = true;
  api::APIClient::sharedClient().addressDefultWithTag(
      api::Tag(screen), [state, load, shown = std::weak_ptr<kit::QUVC>(screen)](std::shared_ptr<model::Address> address,
                                                                                 api::APIObjectPtr reply) {
        // A later load is under way, or an address change was answered after this one left: the
        // latest load's own reply decides.
        if (load != state->latest) return;
        state->loading = false;
        const bool unanswered = reply && reply->isFailureWithoutAnswer();
        const bool found = address && reply && reply->isSuccess();
        // Only a whole "y" that names no address says there is none.
        const bool none = !address && reply && reply->isSuccess();
        // The member check, which sent nothing, tells nothing of the book.
        const bool checkedOnly = reply && reply->isLocal && !unanswered;
        if (found) {
          state->address = std::move(address);
          state->failure = nullptr;
          state->changed = false;
        } else if (state->changed && !checkedOnly) {
          // After an answered change the default shown may no longer be the book's: it is never ordered
          // to. Told none, there is none; refused or unanswered, the default could not be read, the row
          // says so and a tap or a submit reads it again.
          state->address = nullptr;
          state->failure = none ? nullptr : (reply ? reply : api::APIObject::infoWithErrorMessage(api::kNetworkFailureText));
          if (none) state->changed = false;
        } else {
          state->failure = unanswered ? reply : nullptr;
        }
        // The message in front belongs to the screen there once the member has moved on (the address
        // book, opened while the read was out): the answer keeps to its own screen.
        auto screen = shown.lock();
        if (screen && screen->isOnScreen()) {
          if (found) {
            ui::ProgressHUD::dismiss();
          } else {
            ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
          }
        }
        if (state->arrived) state->arrived();
        // A submit made while this read was out goes on with what it brought; not once the member
        // has moved on.
        if (auto submit = std::exchange(state->waiting, nullptr); submit && screen && screen->isOnScreen()) submit();
      });
}

void DefaultAddress::changeAnswered(const std::shared_ptr<State>& state) {
  // A read out now may have been answered before the change was made.
  ++state->latest;
  state->loading = false;
  state->changed = true;
  // Off screen (under the address book), the confirmation reads the default as it comes back; a submit
  // waiting meanwhile waits for the read made again.
  auto screen = state->screen.lock();
  if (screen && screen->isOnScreen()) {
    send(state, screen);
  } else {
    state->waiting = nullptr;
  }
}

bool DefaultAddress::waitsOrAsksAgain(std::function<void()> submitAgain, const std::function<void()>& askAgain) {
  if (state_->loading) {
    ui::ProgressHUD::showWithStatus("加载中...");
    state_->waiting = std::move(submitAgain);
    return true;
  }
  if (state_->address || !state_->failure) return false;
  askAgain();
  return true;
}

void DefaultAddress::show(ui::Label& name, ui::Label& tel, ui::Label& address) const {
  const model::Address* a = state_->address.get();
  if (!a && state_->failure) {
    name.setText(std::string("收件人:"));
    tel.setText(std::string("联系电话:"));
    address.setText(kit::failedLoadText(*state_->failure));
    return;
  }
  auto field = [&](const std::optional<std::string> model::Address::*member) {
    return a ? (a->*member).value_or("") : std::string("暂无");
  };
  name.setText("收件人:" + field(&model::Address::name));
  tel.setText("联系电话:" + field(&model::Address::mobile));
  address.setText("地址:" + account::addressOnOneLine(field(&model::Address::address)));
}

}  // namespace shop
