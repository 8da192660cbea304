#include "host/demo/demo_delegate.h"

#include "base/bitmap.h"
#include "ui/attributed_string.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/navigation_controller.h"
#include "ui/scroll_view.h"
#include "ui/tab_bar_controller.h"

namespace host::demo {

namespace {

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
  price.addAttributes(struck, 0, std::string("原价 ¥89.00").size());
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
  counter_ = label("还没有点击", 15, 352);
  counter_->setFrame({112, 352, 200, counter_->frame().height()});
  v.addSubview(counter_);

  delivery_ = label(" ", 15, 400, 0);
  delivery_->setText(std::nullopt);
  v.addSubview(delivery_);
}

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
  view();
  delivery_->setText(text);
  ui::Size s = delivery_->sizeThatFits({375 - 2 * kMargin, 0});
  delivery_->setFrame({kMargin, 400, 375 - 2 * kMargin, s.height});
}

void DetailVC::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::white(0.95f));
  view()->addSubview(label("欢迎光临本店", 17, 90));
}

void ListVC::viewDidLoad() {
  auto scroll = ui::make<ui::ScrollView>(view()->bounds());
  scroll->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  scroll->setBackgroundColor(ui::Color::whiteColor());
  for (int i = 0; i < kRows; ++i) {
    auto row = label("第 " + std::to_string(i + 1) + " 行", 16, 64 + i * kRowHeight);
    row->setFrame({kMargin, 64 + i * kRowHeight, 375 - 2 * kMargin, kRowHeight});
    auto line = ui::make<ui::View>(ui::Rect{kMargin, 64 + (i + 1) * kRowHeight - 0.5, 375 - kMargin, 0.5});
    line->setBackgroundColor(ui::Color::white(0.8f));
    scroll->addSubview(row);
    scroll->addSubview(line);
  }
  scroll->setContentSize({375, 64 + kRows * kRowHeight + 49});
  view()->addSubview(scroll);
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
  std::string alert = userInfo.contains("aps") && userInfo["aps"].is_object() && userInfo["aps"].value("alert", nlohmann::json()).is_string()
                          ? userInfo["aps"]["alert"].get<std::string>()
                          : userInfo.dump();
  home_->showDelivery("通知：" + alert);
}

}  // namespace host::demo
