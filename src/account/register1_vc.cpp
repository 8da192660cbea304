/*
 * Runs the phone-and-code step shared by registration, password recovery and password change. The
 * table shows a phone row and a code row, and configuring them keeps telField, codeField and
 * codeBtn pointing at the live cells. codeBtnMethod checks the number, starts the button countdown
 * and asks for an SMS; the reply's code is kept in tagCodeStr. nextButtonPressed compares the
 * typed code with tagCodeStr, then pushes Register2VC with the type, number, code and a weak link
 * back to this screen.
 */
#include "account/register1_vc.h"

#include <cstdio>

#include "account/field_cells.h"
#include "account/register2_vc.h"
#include "api/api_client.h"
#include "base/log.h"
#include "base/run_loop.h"
#include "kit/view_factories.h"
#include "model/foundation.h"
#include "model/user.h"
#include "ui/keyboard.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace account {

namespace {

// The title follows the type: any value other than recovery or change reads as registration.
const char* titleFor(int vcType) {
  switch (vcType) {
    case Register1VC::kRecoverPassword: return "找回密码";
    case Register1VC::kChangePassword: return "修改密码";
    default: return "注册用户";
  }
}

}  // namespace

bool Register1VC::isValidMobile(const std::string& mobile) { return aaAdditions::isNomalMobileNumber(mobile); }

void Register1VC::loadView() {
  kit::QUTVC::loadView();
  UITableView_Custom::addFooterBtnWithTitle(*tableView(), std::string("下一步"), this, &Register1VC::nextButtonPressed);
}

void Register1VC::viewDidLoad() {
  kit::QUTVC::viewDidLoad();
  setTitle(std::string(titleFor(vcType_)));
}

void Register1VC::codeBtnMethod() {
  // With no phone cell configured yet, the number is empty and fails the check below.
  std::string mobile = telField ? telField->text() : std::string();
  if (!isValidMobile(mobile)) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请输入有效手机号码"));
    return;
  }
  // The countdown starts before the request, so the button is disabled while the SMS request is
  // out.
  startTime();
  ui::ProgressHUD::showWithStatus("处理中...");
  std::weak_ptr<Register1VC> weakSelf = ui::shared(this);
  api::APIClient::sharedClient().codeSMSWithTag(
      ui::shared(this), mobile, [weakSelf](std::optional<std::string> code, api::APIObjectPtr reply) {
        auto self = weakSelf.lock();
        // Only a non-empty code replaces the kept one, and only if the screen still exists. A
        // reply without a code leaves the earlier code in place.
        if (self && code && !code->empty()) self->tagCodeStr = std::move(code);
        if (reply->isSuccess())
          ui::ProgressHUD::showSuccessWithStatus(reply->infoText());
        else
          ui::ProgressHUD::showErrorWithStatus(reply->infoText());
      });
}

void Register1VC::startTime() {
  // The countdown state is shared with the timer's closure. The timer is held weakly, so the
  // countdown can stop it without the two owning each other.
  struct Countdown {
    std::weak_ptr<ui::Button> button;
    std::weak_ptr<base::Timer> timer;
    int timeout = kCountdownSeconds;

    void tick() {
      auto btn = button.lock();
      // Ends when the button is gone or the count has run out: the timer is stopped, and a
      // surviving button gets its title back and is enabled again.
      if (!btn || timeout <= 0) {
        if (auto t = timer.lock()) t->invalidate();
        if (btn) {
          btn->setTitle(std::string(kCodeTitle), ui::ControlStateNormal);
          btn->setUserInteractionEnabled(true);
        }
        return;
      }
      char seconds[16];
      // Two-digit seconds; for example, a timeout of 5 shows "05". Because the value starts at 30,
      // the modulo never changes it.
      std::snprintf(seconds, sizeof seconds, "%.2d", timeout % 60);
      base::logLine(std::string("____") + seconds);
      btn->setTitle(std::string(seconds) + "秒后重新发送", ui::ControlStateNormal);
      btn->setUserInteractionEnabled(false);
      // Counting from 30, the ticks show 30 down to 01. The tick after "01", about 30 seconds
      // after the start, restores the button.
      --timeout;
    }
  };
  auto countdown = std::make_shared<Countdown>();
  countdown->button = codeBtn;
  // The first tick runs right away, so the button changes before the first second passes.
  countdown->tick();
  // Only a tick that found the button lowers the count. An unchanged 30 means there was no button,
  // so no timer is started.
  if (countdown->timeout >= kCountdownSeconds) return;  // no button: nothing to count on
  auto timer = base::RunLoop::main().every(1.0, [countdown] { countdown->tick(); });
  countdown->timer = timer;
}

void Register1VC::nextButtonPressed() {
  std::string tel = telField ? telField->text() : std::string();
  std::string code = codeField ? codeField->text() : std::string();
  // The checks run in order, and the first failure shows its message and stops: empty number,
  // empty code, then a code that differs from the kept one or no code kept at all.
  if (tel.empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请输入手机号"));
    return;
  }
  if (code.empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请输入验证码"));
    return;
  }
  if (!tagCodeStr || code != *tagCodeStr) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请输入正确的验证码"));
    return;
  }
  auto next = ui::make<Register2VC>();
  next->setVcType(vcType_);
  next->setTel(tel);
  next->setCode(code);
  // Held weakly, so the password step can later take off exactly this screen together with itself.
  next->setPhoneStep(ui::weak<ui::ViewController>(this));
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(next, true);
}

int Register1VC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 2; }

double Register1VC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  return kit::QUTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
}

ui::TableViewCellPtr Register1VC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  auto cell =
      std::dynamic_pointer_cast<QUFieldBtnTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = ui::make<QUFieldBtnTableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
    cell->contentView()->setBackgroundColor(ui::Color::whiteColor());
  }
  // Row 0 is the phone number; every other row is set up as the code row.
  if (indexPath.row == 0) {
    // The phone row has no side button.
    cell->hiddenRightBtn(true);
    cell->noteLable->setText(std::string("手机号:"));
    cell->textField->setPlaceholder(std::string("请输入注册手机号"));
    cell->textField->setKeyboardType(ui::KeyboardType::PhonePad);
    if (vcType_ == kChangePassword) {
      auto user = model::User::currentUser();
      // In password-change mode, the phone field is filled with the member's stored mobile and
      // locked, so the code goes to that number.
      cell->textField->setText(user ? user->mobile : std::nullopt);
    }
    cell->textField->setEnabled(vcType_ != kChangePassword);
    // Each time a row is configured, the matching field pointer moves to that row's live cell,
    // which handles reused cells.
    telField = cell->textField;
  } else {
    cell->hiddenRightBtn(false);
    cell->noteLable->setText(std::string("验证码:"));
    cell->textField->setPlaceholder(std::string("请输入验证码"));
    cell->textField->setKeyboardType(ui::KeyboardType::NumberPad);
    cell->textField->setEnabled(true);
    codeField = cell->textField;
    auto& button = *cell->rightBtn;
    button.titleLabel()->setFont(ui::Font::systemFont(13));
    button.titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button.setTitle(std::string(kCodeTitle), ui::ControlStateNormal);
    // The old target is removed first, so a reused cell calls codeBtnMethod only once per tap.
    button.removeTarget(this, ui::ControlEventTouchUpInside);
    button.addTarget(this, &Register1VC::codeBtnMethod, ui::ControlEventTouchUpInside);
    // startTime reads this pointer, so the countdown runs on the button that is showing now.
    codeBtn = cell->rightBtn;
  }
  return cell;
}

}  // namespace account
