#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "api/api_object.h"
#include "kit/base_screens.h"
#include "model/models.h"
#include "ui/label.h"

namespace shop {

// The member's default delivery address as a confirmation shows it, asked for each time the
// confirmation comes into view. An answer naming an address replaces the one shown; the server's
// answer that there is none keeps it (or leaves none). A load that got no answer keeps the address
// shown too; without one, the address row says that the load failed, and a tap on the row or a submit
// asks again: no confirmation takes the member for one without an address on a failure.
class DefaultAddress {
 public:
  DefaultAddress();

  // Asks the server on behalf of `screen` (the request's tag): "加载中..." until the reply, then the HUD
  // goes, or shows the reply's message as an error when it names no address; a screen no longer in
  // front leaves the HUD to the one that is. `arrived` runs after the reply to the latest load, to redraw.
  void load(const std::shared_ptr<kit::QUVC>& screen, std::function<void()> arrived);

  // The address shown; nullptr while there is none.
  const std::shared_ptr<model::Address>& address() const { return state_->address; }
  // The latest load got no answer and there is no address to show: the row says so.
  bool failed() const { return !state_->address && state_->failure; }

  // For a submit without an address: true when the confirmation must not say that none was chosen,
  // because an answer is still awaited ("加载中..." shows) or the latest load got no answer (then
  // `askAgain` runs). False once the server has said there is none.
  bool waitsOrAsksAgain(const std::function<void()>& askAgain) const;

  // The address row's three lines: "收件人:", "联系电话:" and "地址:" with the address, with "暂无" when there
  // is none; after a failed load without an address, the failure in place of the address.
  void show(ui::Label& name, ui::Label& tel, ui::Label& address) const;

 private:
  struct State {
    std::shared_ptr<model::Address> address;
    api::APIObjectPtr failure;  // the reply of the latest load when it got no answer
    uint64_t latest = 0;        // the latest load; replies to earlier ones are passed over
    bool loading = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace shop
