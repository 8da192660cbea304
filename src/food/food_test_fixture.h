#pragma once
// The food screens' tests: the shared screen fixture on the sandbox, with payments that confirm by
// themselves and a login gate standing in for the account folder's login screen.
// Header only; include it from tests alone.

#include <gtest/gtest.h>

#include "kit/screens.h"
#include "kit/testing/screen_fixture.h"
#include "model/user.h"
#include "sandbox/test_support.h"
#include "ui/navigation_controller.h"

namespace food::testing {

class FoodScreenTest : public kit::testing::ScreenTest {
 protected:
  void SetUp() override {
    sandbox();
    // The gate as the application has it: the login screen pushed when nobody is signed in.
    kit::ScreenRegistry::shared().setLoginGate([](ui::ViewController& caller) {
      if (model::User::currentUser()) return false;
      if (auto* nav = caller.navigationController()) nav->pushViewController(ui::make<kit::StandInVC>("登录"), true);
      return true;
    });
    useAutoConfirmedPayments();
  }
};

}  // namespace food::testing
