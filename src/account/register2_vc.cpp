/*
 * Collects the new password, and when registering an optional promotion code, then sends it and
 * leaves. loadView stacks the heading, password field, rule text, optional code field and done
 * button with constraints, chaining each under the one above. doneMethod checks the password
 * length in UTF-16 units and sends one request at a time, guarded by sending_. The reply shows a
 * message only while the screen is on screen. After success, popToLoginVC runs after kPopDelay and
 * removes this screen and the phone step together, matched by identity.
 */
#include "account/register2_vc.h"

#include <algorithm>

#include "account/register1_vc.h"
#include "api/api_client.h"
#include "base/run_loop.h"
#include "kit/view_factories.h"
#include "ui/keyboard.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace account {

namespace {

// Length in UTF-16 units, as the platform counts a text's length.
size_t utf16Length(const std::string& text) {
  // Decodes by lead byte only. ASCII counts one unit, two- and three-byte sequences one unit each,
  // and four-byte sequences two units; for example, "ab密码" is 4 units.
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // Any other byte, such as a stray continuation byte, moves one byte on and counts one unit.
    size_t bytes = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    units += bytes == 4 ? 2 : 1;
    i += bytes;
  }
  return units;
}

}  // namespace

void Register2VC::loadView() {
  kit::QUVC::loadView();
  ui::View& root = *view();
  constexpr double kMargin = 10;

  auto heading = UIView_AutoSize::newUILableWithText(root, std::string("请设置登录密码"), ui::Color::gray(),
                                                     ui::Font::systemFont(14));
  heading->makeConstraints({heading->topAnchor() == root.topAnchor() + 20,
                            heading->leftAnchor() == root.leftAnchor() + kMargin,
                            heading->rightAnchor() == root.rightAnchor() - kMargin, heading->heightAnchor() == 30});

  pwdField = UIView_AutoSize::newUITextFieldWithPlaceholder(root, std::string("请输入密码"));
  pwdField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  pwdField->setSecureTextEntry(true);
  pwdField->makeConstraints({pwdField->leftAnchor() == heading->leftAnchor(),
                             pwdField->rightAnchor() == heading->rightAnchor(),
                             pwdField->topAnchor() == heading->bottomAnchor(), pwdField->heightAnchor() == 45});

  auto rule = UIView_AutoSize::newUILableWithText(
      root, std::string("密码由6-20位字符组成，包含至少两种以上字母，数字，或者半角字符，区分大小写"), ui::Color::gray(),
      ui::Font::systemFont(13));
  rule->setNumberOfLines(0);
  rule->makeConstraints({rule->leftAnchor() == heading->leftAnchor(), rule->rightAnchor() == heading->rightAnchor(),
                         rule->topAnchor() == pwdField->bottomAnchor(), rule->heightAnchor() == 40});

  // The done button goes 10 points under whichever view is last: the promotion field when
  // registering, otherwise the rule text.
  ui::View* above = rule.get();
  if (vcType_ == Register1VC::kRegister) {
    staffCodeField = UIView_AutoSize::newUITextFieldWithPlaceholder(root, std::string("填写推广码(可选)"));
    staffCodeField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    staffCodeField->makeConstraints({staffCodeField->leftAnchor() == pwdField->leftAnchor(),
                                     staffCodeField->rightAnchor() == pwdField->rightAnchor(),
                                     staffCodeField->heightAnchor() == pwdField->heightAnchor(),
                                     staffCodeField->topAnchor() == rule->bottomAnchor()});
    above = staffCodeField.get();
  }

  auto done = UIView_Custom::addBButonWithTitle(root, std::string("完成"), this, &Register2VC::doneMethod);
  done->makeConstraints({done->leftAnchor() == heading->leftAnchor(), done->rightAnchor() == heading->rightAnchor(),
                         done->heightAnchor() == 45, done->topAnchor() == above->bottomAnchor() + 10});
}

void Register2VC::viewDidLoad() {
  kit::QUVC::viewDidLoad();
  setTitle(std::string("填写密码"));
}

void Register2VC::doneMethod() {
  // One request while the first is out: a second registration would be refused as already registered
  // while the member's own is on its way.
  if (sending_) return;
  // Dismisses the keyboard before any message shows.
  ui::KeyboardManager::sharedManager().resignFirstResponder();
  std::string password = pwdField ? pwdField->text() : std::string();
  if (password.empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请输入密码"));
    return;
  }
  size_t length = utf16Length(password);
  // For example, five ASCII characters give 5 units and are refused, while twenty Chinese
  // characters give 20 units and pass.
  if (length < 6 || length > 20) {
    ui::ProgressHUD::showErrorWithStatus(std::string("密码为6-20位字符"));
    return;
  }
  // The closure holds the screen strongly until the reply comes, so sending_ is always reset.
  auto finished = [self = ui::shared(this)](api::APIObjectPtr reply) {
    self->sending_ = false;
    // A form the member has left says nothing over the screen they are on and moves none.
    if (!self->isOnScreen()) return;
    if (!reply->isSuccess()) {
      // Only for recovery and change, and only when no answer came back, does the member see the
      // warning that the password may have been changed; otherwise the server's text is shown.
      const bool passwordMayBeChanged = self->vcType_ != Register1VC::kRegister && reply->isFailureWithoutAnswer();
      ui::ProgressHUD::showErrorWithStatus(passwordMayBeChanged ? std::optional<std::string>(kPasswordMayBeChangedText)
                                                                : reply->infoText());
      return;
    }
    ui::ProgressHUD::showSuccessWithStatus(reply->infoText());
    // The pop waits half a second so the success message can be seen, and it holds the screen only
    // weakly.
    base::RunLoop::main().after(kPopDelay, [weakSelf = std::weak_ptr<Register2VC>(self)] {
      if (auto screen = weakSelf.lock()) screen->popToLoginVC();
    });
  };
  auto& client = api::APIClient::sharedClient();
  if (vcType_ == Register1VC::kRegister) {
    sending_ = true;
    ui::ProgressHUD::showWithStatus("注册中...");
    client.registerWithTag(ui::shared(this), tel_, password, code_,
                           staffCodeField ? std::optional<std::string>(staffCodeField->text()) : std::nullopt,
                           finished);
  } else if (vcType_ == Register1VC::kRecoverPassword || vcType_ == Register1VC::kChangePassword) {
    sending_ = true;
    ui::ProgressHUD::showWithStatus("处理中...");
    client.userChangePwdWithTag(ui::shared(this), tel_, password, code_, finished);
  }
}

void Register2VC::popToLoginVC() {
  ui::NavigationController* nav = navigationController();
  if (!nav) return;
  std::vector<ui::ViewControllerPtr> stack = nav->viewControllers();
  // By identity: this screen on top and the phone step right under it. Anything else means the member
  // already went elsewhere, and taking two screens off would take the wrong ones.
  auto phoneStep = phoneStep_.lock();
  // For example, a stack of the tab, the phone step and this screen becomes just the tab. If this
  // screen is not on top, or the phone step is gone or is not directly below it, nothing is
  // removed.
  if (stack.size() < 2 || stack.back().get() != this || !phoneStep || stack[stack.size() - 2] != phoneStep) return;
  stack.resize(stack.size() - 2);
  nav->setViewControllers(std::move(stack), true);
}

}  // namespace account
