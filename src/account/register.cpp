#include "account/register.h"

#include "account/login_vc.h"

namespace account {

void registerAccountScreens(kit::ScreenRegistry& registry) {
  registry.setLoginGate([](ui::ViewController& caller) { return LoginVC::needPushLoginVC(caller); });
}

}  // namespace account
