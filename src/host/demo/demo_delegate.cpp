/*
 * Sets up the demo application behind the host's tests. Launch builds two tabs, home and list,
 * each in a navigation stack whose bar is styled in the theme colour, and puts them in a key
 * window. The home screen lays out labels, a price, a picture, buttons, a tap counter, a delivery
 * line and a phone field at fixed places across a 375-point width. The list screen is a table that
 * refreshes when pulled down and grows when pulled up at its end. Opened URLs and remote
 * notifications both end in HomeVC::showDelivery, so launch must have set home_ first.
 */
#include "host/demo/demo_delegate.h"

#include "base/bitmap.h"
#include "ui/attributed_string.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"
#include "ui/refresh.h"
#include "ui/scroll_view.h"
#include "ui/tab_bar_controller.h"

namespace host::demo {

namespace {

// With the 375-point width this gives full-width rows of 375 - 32 = 343 points, starting at x 16.
constexpr double kMargin = 16;

std::shared_ptr<ui::Label> label(const std::string& text, double size, double y, int lines = 1) {
  auto l = ui::make<ui::Label>();
  l->setText(text);
  l->setFont(ui::Font::systemFont(size));
  l->setNumberOfLines(lines);
  ui::Size s = l->sizeThatFits({375 - 2 * kMargin, 0});
  l->setFrame({kMargin, y, 375 - 2 * kMargin, s.height});
  return l;
}

std::shared_ptr<ui::NavigationController> stack(std::shared_ptr<ui::ViewController> root) {
  auto nav = ui::make<ui::NavigationController>(std::move(root));
  nav->navigationBar()->setBarTintColor(kThemeColor);
  nav->navigationBar()->setBarStyle(ui::BarStyle::Black);
  nav->navigationBar()->setTintColor(ui::Color::whiteColor());
  return nav;
}

}  // namespace

void HomeVC::viewDidLoad() {
  auto& v = *view();
  v.setBackgroundColor(ui::Color::whiteColor());
  v.addSubview(label("欢迎来到 Quillmax", 20, 80));
  v.addSubview(label("本区商户、商品与服务一站汇集：积分兑换、外卖点餐、酒店与电影票预订，加油卡充值也在这里。", 15, 112, 0));

  ui::AttributedString price("原价 ¥89.00  现价 ¥69.50");
  ui::TextAttributes struck;
  struck.color = ui::Color::gray();
  struck.strikethroughStyle = 1;
  // The grey strikethrough starts at 0 and runs for the byte length of the old-price prefix, so
  // the current price after it stays plain.
  price.addAttributes(struck, 0, std::string("原价 ¥89.00").size());
  // The label is first sized from the plain string, then given the attributed text.
  auto priceLabel = label(price.string(), 15, 170);
  priceLabel->setAttributedText(price);
  v.addSubview(priceLabel);

  auto picture = std::make_shared<base::Bitmap>(120, 120, base::Rgba{230, 80, 40, 255}, 2);
  auto image = ui::make<ui::ImageView>(ui::Image::withBitmap(picture));
  image->setFrame({kMargin, 200, 60, 60});
  image->setCornerRadius(8);
  image->setClipsToBounds(true);
  v.addSubview(image);

  auto detail = ui::make<ui::RoundedButton>(kThemeColor);
  detail->setTitle("查看详情", ui::ControlStateNormal);
  detail->setFrame({kMargin, 280, 375 - 2 * kMargin, 44});
  detail->addTarget(this, &HomeVC::openDetail, ui::ControlEventTouchUpInside);
  v.addSubview(detail);

  auto tap = ui::make<ui::Button>(ui::ButtonType::System);
  tap->setTitle("点我", ui::ControlStateNormal);
  tap->setFrame({kMargin, 340, 80, 44});
  tap->setBorderWidth(1);
  tap->setBorderColor(kThemeColor);
  tap->setCornerRadius(6);
  tap->addTarget(this, &HomeVC::countTap, ui::ControlEventTouchUpInside);
  v.addSubview(tap);
  // label() makes the counter full width, so the frame is set again: it starts at x 112, past the
  // tap button, which ends at 16 + 80 = 96.
  counter_ = label("还没有点击", 15, 352);
  counter_->setFrame({112, 352, 200, counter_->frame().height()});
  v.addSubview(counter_);

  // A single space gives the frame one line of height. The text is then cleared, so the line shows
  // nothing until showDelivery fills it.
  delivery_ = label(" ", 15, 400, 0);
  delivery_->setText(std::nullopt);
  v.addSubview(delivery_);

  phone_ = ui::make<ui::TextField>(ui::Rect{kMargin, 460, 375 - 2 * kMargin, 36});
  phone_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  phone_->setPlaceholder("请输入手机号");
  phone_->setKeyboardType(ui::KeyboardType::NumberPad);
  phone_->addTarget(this, &HomeVC::confirmPhone, ui::ControlEventEditingDidEndOnExit);
  v.addSubview(phone_);
}

void HomeVC::confirmPhone() { ui::ProgressHUD::showInfoWithStatus("手机号 " + phone_->text()); }

void HomeVC::openDetail() {
  auto detail = ui::make<DetailVC>();
  detail->setTitle("详情");
  navigationController()->pushViewController(detail, true);
}

void HomeVC::countTap() {
  ++taps_;
  counter_->setText("点击 " + std::to_string(taps_) + " 次");
}

void HomeVC::showDelivery(const std::string& text) {
  // The result is dropped; view() is called only so that the view, and with it delivery_, is
  // loaded before it is used.
  view();
  delivery_->setText(text);
  // The line is resized to its wrapped text, so a long URL or payload takes several lines.
  ui::Size s = delivery_->sizeThatFits({375 - 2 * kMargin, 0});
  delivery_->setFrame({kMargin, 400, 375 - 2 * kMargin, s.height});
}

void DetailVC::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::white(0.95f));
  view()->addSubview(label("欢迎光临本店", 17, 90));
}

void ListVC::viewDidLoad() {
  // The table sits between a 64-point top bar and a 49-point tab bar. For example, a view 667
  // points high gives a table at y 64 that is 667 - 113 = 554 high.
  ui::Rect between = view()->bounds();
  between.origin.y = 64;
  between.size.height -= 64 + 49;
  table_ = ui::make<ui::TableView>(between);
  table_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  table_->setRowHeight(kRowHeight);
  table_->setDataSource(ui::weakAs<ui::TableViewDataSource>(this));
  table_->setDelegate(ui::weakAs<ui::TableViewDelegate>(this));
  // The refresh blocks hold only a weak pointer to the screen, and they do nothing once it is
  // gone.
  std::weak_ptr<ListVC> weak = std::static_pointer_cast<ListVC>(shared_from_this());
  table_->setRefreshHeader(ui::RefreshHeader::withBlock([weak] {
    if (auto self = weak.lock()) self->refresh();
  }));
  table_->setRefreshFooter(ui::RefreshFooter::withBlock([weak] {
    if (auto self = weak.lock()) self->loadMore();
  }));
  view()->addSubview(table_);
}

int ListVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return rows_; }

// Cells are reused under the identifier "row". The shown number is one-based, so row 0 reads 第 1
// 行.
ui::TableViewCellPtr ListVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("row");
  if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
  cell->textLabel()->setText("第 " + std::to_string(indexPath.row + 1) + " 行");
  return cell;
}

// A refresh resets the table to kRows (40) and ends the header's refreshing. The HUD then counts
// the refreshes so far.
void ListVC::refresh() {
  ++refreshes_;
  rows_ = kRows;
  table_->reloadData();
  table_->refreshHeader()->endRefreshing();
  ui::ProgressHUD::showSuccessWithStatus("已刷新 " + std::to_string(refreshes_) + " 次");
}

// Each load adds kMoreRows: 40 rows become 60, then 80.
void ListVC::loadMore() {
  rows_ += kMoreRows;
  table_->reloadData();
  table_->refreshFooter()->endRefreshing();
}

bool DemoDelegate::applicationDidFinishLaunchingWithOptions(ui::Application&, const ui::LaunchOptions&) {
  home_ = ui::make<HomeVC>();
  home_->setTitle("首页");
  auto list = ui::make<ListVC>();
  list->setTitle("列表");
  auto homeStack = stack(home_), listStack = stack(list);
  homeStack->setTabBarItem(ui::make<ui::TabBarItem>("首页", nullptr, nullptr));
  listStack->setTabBarItem(ui::make<ui::TabBarItem>("列表", nullptr, nullptr));
  auto tabs = ui::make<ui::TabBarController>();
  tabs->setViewControllers({homeStack, listStack});
  tabs->tabBar()->setTintColor(kThemeColor);
  window_ = ui::make<ui::Window>();
  window_->setBackgroundColor(ui::Color::whiteColor());
  window_->setRootViewController(tabs);
  window_->makeKeyAndVisible();
  return true;
}

bool DemoDelegate::applicationOpenURL(ui::Application&, const std::string& url, const std::string&, const nlohmann::json&) {
  if (url.rfind("quillmax-demo:", 0) != 0) return false;
  home_->showDelivery("已打开 " + url);
  return true;
}

void DemoDelegate::applicationDidReceiveRemoteNotification(ui::Application&, const nlohmann::json& userInfo) {
  // The alert is used only when "aps" is an object whose "alert" is a string. A missing "alert"
  // gives null through value(), so in that case, and in any other shape, the whole payload is
  // shown as dumped JSON.
  std::string alert = userInfo.contains("aps") && userInfo["aps"].is_object() && userInfo["aps"].value("alert", nlohmann::json()).is_string()
                          ? userInfo["aps"]["alert"].get<std::string>()
                          : userInfo.dump();
  home_->showDelivery("通知：" + alert);
}

}  // namespace host::demo
