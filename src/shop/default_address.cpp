#include "shop/default_address.h"

#include "api/api_client.h"
#include "kit/failed_load.h"
#include "ui/progress_hud.h"

namespace shop {

DefaultAddress::DefaultAddress() : state_(std::make_shared<State>()) {}

void DefaultAddress::load(const std::shared_ptr<kit::QUVC>& screen, std::function<void()> arrived) {
  ui::ProgressHUD::showWithStatus("加载中...");
  uint64_t load = ++state_->latest;
  state_->loading = true;
  api::APIClient::sharedClient().addressDefultWithTag(
      api::Tag(screen), [state = state_, load, shown = std::weak_ptr<kit::QUVC>(screen), arrived = std::move(arrived)](
                            std::shared_ptr<model::Address> address, api::APIObjectPtr reply) {
        // A later load is under way: its own reply decides.
        if (load != state->latest) return;
        state->loading = false;
        state->failure = reply && reply->isFailureWithoutAnswer() ? reply : nullptr;
        bool found = address && reply && reply->isSuccess();
        if (found) state->address = std::move(address);
        // The message in front belongs to the screen there once the member has moved on (a payment
        // screen waiting for its order): the answer keeps to its own screen.
        auto screen = shown.lock();
        if (screen && screen->isOnScreen()) {
          if (found) {
            ui::ProgressHUD::dismiss();
          } else {
            ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
          }
        }
        if (arrived) arrived();
      });
}

bool DefaultAddress::waitsOrAsksAgain(const std::function<void()>& askAgain) const {
  if (state_->loading) {
    ui::ProgressHUD::showWithStatus("加载中...");
    return true;
  }
  if (!state_->failure) return false;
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
  address.setText("地址:" + field(&model::Address::address));
}

}  // namespace shop
