#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "api/api_object.h"
#include "base/notification_center.h"
#include "kit/base_screens.h"
#include "model/models.h"
#include "ui/label.h"

namespace shop {

// The member's default delivery address as a confirmation shows it, asked for each time the
// confirmation comes into view. An answer naming an address replaces the one shown; the server's
// answer that there is none keeps it (or leaves none). A load that got no answer keeps the address
// shown too; without one, the address row says that the load failed, and a tap on the row or a submit
// asks again: no confirmation takes the member for one without an address on a failure.
//
// A read is never older than a change of the addresses the member saw answered (a new default, an
// address edited, added or deleted in the book the confirmation opened): a read out when such a change
// is answered is passed over, and the default is read again at once while the confirmation is on
// screen (else as it comes back into view), so what it shows and orders to is the default the member
// made. After such a change the address shown goes unless a read names the book's default: a whole "y"
// that names none shows none (the default was deleted); a read refused or unanswered leaves no default
// to order to, the row says it could not be read (the server's text, or that the network failed), and
// a tap on the row or a submit reads it again. A submit made while a read is out waits for it, since the default it brings
// may be another than the one shown, and goes on with what it brought.
class DefaultAddress {
 public:
  DefaultAddress();

  // Asks the server on behalf of `screen` (the request's tag): "加载中..." until the reply, then the HUD
  // goes, or shows the reply's message as an error when it names no address; a screen no longer in
  // front leaves the HUD to the one that is. `arrived` runs with the screen after the reply to the
  // latest load, to redraw; it is kept for the reads this object starts itself after a change, so it
  // is handed the screen instead of holding it.
  template <class Screen>
  void load(const std::shared_ptr<Screen>& screen, std::type_identity_t<std::function<void(Screen&)>> arrived) {
    start(screen, [weakScreen = std::weak_ptr<Screen>(screen), arrived = std::move(arrived)] {
      if (auto shown = weakScreen.lock()) arrived(*shown);
    });
  }

  // The address shown; nullptr while there is none.
  const std::shared_ptr<model::Address>& address() const { return state_->address; }
  // There is no address to show and the latest load got no answer (or, after a change, no whole one):
  // the row says so.
  bool failed() const { return !state_->address && state_->failure; }

  // For a submit: true when it must not go now. While a read is out it waits ("加载中..." shows), and
  // `submitAgain` runs once the read has answered, after the redraw, if the confirmation is still in
  // front. Without an address after a load that got no answer, `askAgain` runs. False when the address
  // shown, or none as the server said, stands. `submitAgain` is kept: it holds the screen weakly.
  bool waitsOrAsksAgain(std::function<void()> submitAgain, const std::function<void()>& askAgain);

  // The address row's three lines: "收件人:", "联系电话:" and "地址:" with the address on one line, with
  // "暂无" when there is none; after a failed load without an address, the failure in place of the
  // address.
  void show(ui::Label& name, ui::Label& tel, ui::Label& address) const;

 private:
  struct State {
    std::shared_ptr<model::Address> address;
    api::APIObjectPtr failure;  // the reply of the latest load when it got no answer, or no whole one after a change
    uint64_t latest = 0;        // the latest load; replies to earlier ones are passed over
    bool loading = false;
    bool changed = false;       // an address change was answered, and no read since has been answered
    std::weak_ptr<kit::QUVC> screen;  // the confirmation of the latest load
    std::function<void()> arrived;    // its redraw, holding it weakly
    std::function<void()> waiting;    // a submit waiting for the read out, holding it weakly
  };
  void start(const std::shared_ptr<kit::QUVC>& screen, std::function<void()> arrived);
  static void send(const std::shared_ptr<State>& state, const std::shared_ptr<kit::QUVC>& screen);
  static void changeAnswered(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
  base::ObserverToken changes_;
};

}  // namespace shop
