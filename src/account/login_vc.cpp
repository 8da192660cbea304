/*
 * Login screen: a two-row table (phone and password) with a picture header and a footer holding
 * the login, register and password-recovery buttons plus a tip. needPushLoginVC lets other screens
 * require a signed-in user, pushing this screen when there is none. The register and recovery
 * buttons push the same Register1VC in two modes. loginMethod reads the fields the table last
 * stored and sends them through the shared APIClient. Once a user is signed in, it shows the
 * reply's info and pops back after kPopDelay.
 */
#include "account/login_vc.h"

#include "account/field_cells.h"
#include "account/register1_vc.h"
#include "api/api_client.h"
#include "base/run_loop.h"
#include "kit/navigation.h"
#include "kit/view_factories.h"
#include "model/user.h"
#include "ui/keyboard.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace account {

bool LoginVC::needPushLoginVC(ui::ViewController& caller) {
  // Returns true whenever nobody is signed in, even when the caller has no navigation controller
  // and nothing is pushed, so callers stop either way.
  if (model::User::currentUser()) return false;
  if (ui::NavigationController* nav = caller.navigationController()) {
    auto login = ui::make<LoginVC>();
    login->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(std::move(login), true);
  }
  return true;
}

void LoginVC::loadView() {
  kit::QUTVC::loadView();
  ui::TableView& table = *tableView();
  const double width = table.bounds().width();

  // A header 200 tall: the background stretched over it and a 100 by 100 head picture centred.
  auto header = ui::make<ui::View>(ui::Rect{0, 0, width, 200});
  auto background = UIView_AutoSize::newUIImageViewWithImg(*header, ui::Image::named("userbg.png"));
  background->makeConstraints({ui::pinEdges(background.get(), header.get())});
  auto head = UIView_AutoSize::newUIImageViewWithImg(*header, ui::Image::named("defultHead11.png"));
  head->makeConstraints({ui::pinSize(head.get(), {100, 100}), ui::pinCenter(head.get(), header.get())});
  table.setTableHeaderView(header);

  auto footer = ui::make<ui::View>(ui::Rect{0, 0, width, 150});
  auto login = UIView_Custom::addBButonWithTitle(*footer, std::string("登录"), this, &LoginVC::loginMethod);
  login->setFrame({10, 10, width - 20, 45});
  auto registerBtn = UIView_AutoSize::newUIButtonWithTarget(*footer, this, &LoginVC::registerMethod,
                                                            std::string("快速注册"), ui::Color::gray(),
                                                            ui::Font::systemFont(14));
  registerBtn->setFrame({10, 60, 80, 30});
  auto backPwd = UIView_AutoSize::newUIButtonWithTarget(*footer, this, &LoginVC::backPwdMethod,
                                                        std::string("找回密码"), ui::Color::gray(),
                                                        ui::Font::systemFont(14));
  // x = width - 90 with width 80 leaves 10 at the right, mirroring the register button's 10 at the
  // left.
  backPwd->setFrame({width - 90, 60, 80, 30});
  auto tip = UIView_AutoSize::newUILableWithText(*footer,
                                                 std::string("温馨提示:已关注《Dorvique》微信公众平台的客户请直接找回密码"),
                                                 ui::Color::red(), ui::Font::systemFont(12), ui::TextAlignment::Center);
  tip->setNumberOfLines(0);
  // Starts at the buttons' bottom edge, 60 + 30 = 90.
  tip->setFrame({10, registerBtn->frame().maxY(), width - 20, 30});
  table.setTableFooterView(footer);
}

void LoginVC::viewDidLoad() {
  kit::QUTVC::viewDidLoad();
  setTitle(std::string("登录用户"));
}

void LoginVC::registerMethod() {
  auto next = kit::QUTVC::initWithStyle<Register1VC>(ui::TableViewStyle::Grouped);
  next->setVcType(Register1VC::kRegister);
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(next, true);
}

void LoginVC::backPwdMethod() {
  auto next = kit::QUTVC::initWithStyle<Register1VC>(ui::TableViewStyle::Grouped);
  next->setVcType(Register1VC::kRecoverPassword);
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(next, true);
}

void LoginVC::loginMethod() {
  // The keyboard is dismissed before the fields are read and the request sent.
  ui::KeyboardManager::sharedManager().resignFirstResponder();
  std::string mobile = telField ? telField->text() : std::string();
  std::string password = pwdField ? pwdField->text() : std::string();
  // An empty phone is reported before the password, and either stops before any request.
  if (mobile.empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请输入手机号"));
    return;
  }
  if (password.empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请输入密码"));
    return;
  }
  ui::ProgressHUD::showWithStatus("登录中...");
  // The reply handler and the delayed pop hold only a weak reference, so a screen already gone is
  // neither kept alive nor popped.
  std::weak_ptr<LoginVC> weakSelf = ui::shared(this);
  api::APIClient::sharedClient().loginWithTag(ui::shared(this), mobile, password, [weakSelf](api::APIObjectPtr reply) {
    if (!reply->isSuccess()) {
      ui::ProgressHUD::showErrorWithStatus(reply->infoText());
      return;
    }
    // A "y" that carried no member to store leaves nobody signed in: leaving would look like success.
    if (!model::User::currentUser()) {
      ui::ProgressHUD::showErrorWithStatus(reply->infoText());
      return;
    }
    ui::ProgressHUD::showSuccessWithStatus(reply->infoText());
    base::RunLoop::main().after(kPopDelay, [weakSelf] {
      if (auto self = weakSelf.lock()) UIViewController_Connection::quPopToFatherViewControllerWithAnimated(*self);
    });
  });
}

// Two rows in whatever section is asked for.
int LoginVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 2; }

double LoginVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  return kit::QUTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
}

ui::TableViewCellPtr LoginVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // A reused cell may have shown the other row, so every property below is set on each call,
  // secure entry included, not only on new cells.
  auto cell = std::dynamic_pointer_cast<QUFieldTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = ui::make<QUFieldTableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
    // Only a new cell gets the white background; a reused one already has it.
    cell->contentView()->setBackgroundColor(ui::Color::whiteColor());
  }
  // telField and pwdField keep the field of the row last shown, which loginMethod reads; until a
  // row is built its pointer is empty and its text counts as empty.
  if (indexPath.row == 0) {
    cell->noteLable->setText(std::string("账号:"));
    cell->textField->setPlaceholder(std::string("请输入注册手机号"));
    cell->textField->setKeyboardType(ui::KeyboardType::PhonePad);
    cell->textField->setSecureTextEntry(false);
    telField = cell->textField;
  } else {
    cell->noteLable->setText(std::string("密码:"));
    cell->textField->setPlaceholder(std::string("请输入密码"));
    cell->textField->setKeyboardType(ui::KeyboardType::Default);
    cell->textField->setSecureTextEntry(true);
    pwdField = cell->textField;
  }
  return cell;
}

}  // namespace account
