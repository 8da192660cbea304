/*
 * Builds the account tab's table screen and keeps it in step with the stored member. In didInit,
 * two observers are set up, each holding the screen weakly: one asks the server for the member,
 * the other redraws. loadView builds the header of the avatar button and two strips.
 * loadUserInfoUI fills the header, the logout footer and the avatar title from
 * model::User::currentUser(), on each appearance and on each change. Every row and the avatar go
 * through push, which hides the bottom bar; signed out, every row opens LoginVC.
 */
#include "account/my_tvc.h"

#include "account/login_vc.h"
#include "account/my_address_tvc.h"
#include "account/register1_vc.h"
#include "account/user_info_tvc.h"
#include "api/api_client.h"
#include "kit/screens.h"
#include "kit/search_bar_title.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/user.h"
#include "ui/alert.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"

namespace account {

namespace {

// One table row's label and icon file name.
struct Row {
  const char* text;
  const char* image;
};
// Indexed as [section][row], which matches the two-by-two table. For example, section 1, row 1 is
// the password-change row.
constexpr Row kRows[2][2] = {{{"我的订单", "cell_myOrder.png"}, {"收货地址", "cell_myAddress.png"}},
                             {{"个人信息", "cell_myInfo.png"}, {"修改密码", "cell_myPwd.png"}}};

// A strip across half the header's bottom: the caption over the value.
std::shared_ptr<ui::Label> headerStrip(ui::View& header, double x, double width, const char* caption) {
  // The strip is 50 high and pinned to the header's bottom edge, so it follows the header's
  // height, which is 200 here.
  auto strip = UIView_AutoSize::newUIViewWithBgColor(header, ui::Color::white(0.8f, 0.5f));
  strip->setFrame({x, header.bounds().height() - 50, width, 50});
  // The caption takes the top 30 points of the strip.
  auto title = UIView_AutoSize::newUILableWithText(*strip, std::string(caption), ui::Color::whiteColor(),
                                                   ui::Font::systemFont(15), ui::TextAlignment::Center);
  title->setFrame({0, 0, width, 30});
  // The value label starts with no text and fills the lower 20 points; callers set its text
  // through the returned pointer.
  auto value = UIView_AutoSize::newUILableWithText(*strip, std::nullopt, ui::Color::whiteColor(),
                                                   ui::Font::systemFont(14), ui::TextAlignment::Center);
  value->setFrame({0, 30, width, 20});
  return value;
}

}  // namespace

void MyTVC::didInit() {
  kit::QUTVC::didInit();
  // Weak capture, so the notification center's closures never keep the screen alive; a closure
  // that fires after the screen is gone does nothing.
  std::weak_ptr<MyTVC> weakSelf = ui::shared(this);
  auto& center = base::NotificationCenter::defaultCenter();
  // This one only starts a server request; the redraw comes through the second observer.
  needChangeObserver_ = center.addObserver(api::kMyUserInfoNeedChangedNotification, [weakSelf](const base::Notification&) {
    if (auto self = weakSelf.lock()) self->handleUserInfoNeedChange();
  });
  changedObserver_ = center.addObserver(api::kMyUserInfoChangedNotification, [weakSelf](const base::Notification&) {
    if (auto self = weakSelf.lock()) self->handleUserInfoChange();
  });
}

void MyTVC::loadView() {
  kit::QUTVC::loadView();
  UIViewController_SearchBarTitleView::addNavigationItemCustomAll(*this);
  ui::TableView& table = *tableView();
  const double width = table.bounds().width();

  // The header is 200 high. The two 50-high strips take its bottom, and the 100-point avatar sits
  // 20 from the top.
  auto header = ui::make<ui::View>(ui::Rect{0, 0, width, 200});
  auto background = UIView_AutoSize::newUIImageViewWithImg(*header, ui::Image::named("userbg.png"));
  background->setFrame(header->bounds());

  // The target is this screen, so a tap calls loginMethod whether or not a member is signed in.
  loginBtn = UIView_AutoSize::newUIButtonWithTarget(*header, this, &MyTVC::loginMethod, std::string("登录/注册"),
                                                    ui::Color::gray(), ui::Font::systemFont(14),
                                                    ui::Image::named("defultHead11.png"));
  // The 40-point top inset moves the title down over the head image. The title is shown only when
  // signed out.
  loginBtn->setTitleEdgeInsets({40, 0, 0, 0});
  loginBtn->setTitleColor(ui::Color::black(), ui::ControlStateHighlighted);
  loginBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
  loginBtn->setFrame({(width - 100) / 2, 20, 100, 100});
  // A corner radius of half the 100-point side, with clipping, draws the button as a circle.
  loginBtn->setCornerRadius(50);
  loginBtn->setClipsToBounds(true);

  // Points start at "0" here. Rank stays empty until loadUserInfoUI runs on the first appearance.
  integralLable = headerStrip(*header, 0, width / 2, "我的积分");
  integralLable->setText(std::string("0"));
  // The right strip starts one point past the middle, so a one-point gap separates the two strips.
  ranksLable = headerStrip(*header, width / 2 + 1, width / 2, "我的等级");
  table.setTableHeaderView(header);
}

void MyTVC::viewDidLoad() {
  kit::QUTVC::viewDidLoad();
  // The bar shows the search title; the tab keeps its own name.
  navigationItem().setTitle(std::string("个人中心"));
  // A single refresh as the view loads. When signed in, this is the one request the tests see on
  // opening.
  handleUserInfoNeedChange();
}

void MyTVC::viewWillAppear(bool animated) {
  kit::QUTVC::viewWillAppear(animated);
  // Redraws from the stored member each time the screen comes back, such as after signing in on a
  // pushed login screen.
  loadUserInfoUI();
}

void MyTVC::handleUserInfoNeedChange() {
  auto user = model::User::currentUser();
  // Signed out, no request is made.
  if (!user) return;
  // The operation stores the member and posts the change that redraws this screen.
  api::APIClient::sharedClient().userInfoWithTag(ui::shared(this), user->iD, [](api::APIObjectPtr) {});
}

void MyTVC::handleUserInfoChange() { loadUserInfoUI(); }

void MyTVC::loadUserInfoUI() {
  // Nothing is drawn before the view exists; appearing draws it.
  if (!isViewLoaded()) return;
  auto user = model::User::currentUser();
  ui::TableView& table = *tableView();
  if (user) {
    integralLable->setText(user->integral);
    ranksLable->setText(user->ranks);
    // Signed in, the footer is the logout button. The signed-out branch replaces it with an empty
    // view.
    UITableView_Custom::addFooterBtnWithTitle(table, std::string("退出登录"), this, &MyTVC::loginOutButtonPressed);
    // An empty title clears the text, so only the member's image shows.
    loginBtn->setTitle(std::string(), ui::ControlStateNormal);
    // The member's image comes from a URL, with the default head image used until it loads or when
    // it is missing.
    loginBtn->setBackgroundImageWithURL(APIObject_Additions::memberImageurl(user->head_img), ui::ControlStateNormal,
                                        ui::Image::named("defultHead11.png"));
  } else {
    integralLable->setText(std::string("0"));
    ranksLable->setText(std::string("0"));
    table.setTableFooterView(ui::make<ui::View>());
    loginBtn->setTitle(std::string("登录/注册"), ui::ControlStateNormal);
    // No URL, so the button shows only the default head image.
    loginBtn->setBackgroundImageWithURL(std::nullopt, ui::ControlStateNormal, ui::Image::named("defultHead11.png"));
  }
}

void MyTVC::push(ui::ViewControllerPtr screen) {
  // Every screen opened from this tab hides the bottom bar, which the tests check for each row.
  screen->setHidesBottomBarWhenPushed(true);
  // Without a navigation controller, the screen is dropped and nothing is shown.
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(std::move(screen), true);
}

void MyTVC::loginMethod() { push(ui::make<LoginVC>()); }

// Logging out waits for a confirm in an alert; "取消" dismisses it and the member stays signed in.
void MyTVC::loginOutButtonPressed() {
  auto alert = ui::make<ui::AlertView>(std::string("注意"), std::string("要退出登录？"));
  alert->setTransitionStyle(ui::AlertView::TransitionStyle::Bounce);
  std::weak_ptr<MyTVC> weakSelf = ui::shared(this);
  alert->addButton("确定", ui::AlertView::ButtonType::Default, [weakSelf](ui::AlertView&) {
    // The logout runs even if the screen is gone by then; only the redraw and the login push need
    // it.
    model::User::logout();
    if (auto self = weakSelf.lock()) {
      // The redraw comes first, so the signed-out tab sits under the login screen that is pushed
      // next.
      self->loadUserInfoUI();
      self->loginMethod();
    }
  });
  alert->addButton("取消", ui::AlertView::ButtonType::Cancel);
  alert->show();
}

int MyTVC::numberOfSectionsInTableView(ui::TableView&) { return 2; }

// Each of the two sections has two rows, matching kRows.
int MyTVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 2; }

double MyTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  return kit::QUTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
}

// A 1-point section header, which leaves a thin gap between the two groups.
double MyTVC::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 1; }

ui::TableViewCellPtr MyTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // Reused cells keep the setup below, which runs only when a new cell is made; only the icon and
  // text change per row.
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
    cell->contentView()->setBackgroundColor(ui::Color::whiteColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  // The modulo keeps the lookup inside kRows for any index path.
  const Row& row = kRows[indexPath.section % 2][indexPath.row % 2];
  cell->imageView()->setImage(ui::Image::named(row.image));
  cell->textLabel()->setText(std::string(row.text));
  return cell;
}

void MyTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // Signed out, every row opens the login screen instead of its own.
  if (!model::User::currentUser()) {
    push(ui::make<LoginVC>());
    return;
  }
  if (indexPath.section == 0 && indexPath.row == 0) {
    // The order list comes from the shared screen registry rather than from this folder.
    push(kit::ScreenRegistry::shared().orderList());
  } else if (indexPath.section == 0 && indexPath.row == 1) {
    // The address book uses the plain style and the profile uses grouped, and the tests check the
    // profile's style.
    push(kit::QUTVC::initWithStyle<MyAddressTVC>(ui::TableViewStyle::Plain));
  } else if (indexPath.section == 1 && indexPath.row == 0) {
    push(kit::QUTVC::initWithStyle<UserInfoTVC>(ui::TableViewStyle::Grouped));
  } else if (indexPath.section == 1 && indexPath.row == 1) {
    auto change = ui::make<Register1VC>();
    // The password change reuses the registration flow, marked by its type.
    change->setVcType(Register1VC::kChangePassword);
    push(change);
  }
}

}  // namespace account
