/*
 * Puts the login gate and the address-book screen into the shared screen registry, for other
 * folders to use.
 */
#include "account/register.h"

#include "account/login_vc.h"
#include "account/my_address_tvc.h"

namespace account {

void registerAccountScreens(kit::ScreenRegistry& registry) {
  registry.setLoginGate([](ui::ViewController& caller) { return LoginVC::needPushLoginVC(caller); });
  registry.setAddressList([] { return ui::ViewControllerPtr(ui::make<MyAddressTVC>()); });
}

}  // namespace account
