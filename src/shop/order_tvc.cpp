/*
 * Shows the member's orders as a paged list of cards and opens an order's detail when a row is
 * tapped. OrderTVC asks the API client for a page starting at startId() and passes the reply to
 * the base class's reloadWithTableArr. tableViewCellForRowAtIndexPath then fills one
 * OrderTableViewCell for each OrderThumb in tableArr. Rows that hold no order get the base class's
 * cell and height. Each cell builds its card and five labels once in didInit; later calls only set
 * their text and colour.
 */
#include "shop/order_tvc.h"

#include "api/api_client.h"
#include "base/money.h"
#include "kit/view_factories.h"
#include "shop/format.h"
#include "shop/order_detail_tvc.h"
#include "ui/navigation_controller.h"

namespace shop {

using namespace UIView_AutoSize;

namespace {
// Used both when dequeuing and when creating cells, so a created cell can be found again for
// reuse.
constexpr const char* kCellIdentifier = "OrderTableViewCell";
constexpr ui::Color kTextColor = ui::Color::white(0.2f);
}  // namespace

OrderTableViewCell::OrderTableViewCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void OrderTableViewCell::didInit() {
  ui::TableViewCell::didInit();
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::white(0.91f));
  ui::View& content = *contentView();
  // A white card with a slightly darker border on the cell's grey background, so each order reads
  // as its own card and no table separators are needed.
  auto card = newUIViewWithBgColor(content, ui::Color::whiteColor());
  card->setBorderWidth(1);
  card->setBorderColor(ui::Color::white(0.836f));
  card->setCornerRadius(5);
  card->makeConstraints({ui::pinEdges(card.get(), &content, {5, 0, 5, 0})});
  auto label = [&] { return newUILableWithText(*card, std::string(), kTextColor, ui::Font::systemFont(14)); };
  noLable = label();
  countLable = label();
  moneyLable = label();
  timeLable = label();
  payStatusLable = newUILableWithText(*card, std::string(), kTextColor, ui::Font::systemFont(14), ui::TextAlignment::Right);
  auto line = newDefaultLineView(*card);
  // The number, a 1 pt line, count, money and time are chained from the card's top to its bottom,
  // and the three lower labels copy the number's height. All four rows therefore share the card
  // height minus the line, e.g. a 110 pt card gives each row (110 − 1) / 4 = 27.25 pt.
  noLable->makeConstraints({noLable->topAnchor() == card->topAnchor(), noLable->leftAnchor() == card->leftAnchor() + 15,
                            noLable->rightAnchor() == card->rightAnchor() - 15});
  line->makeConstraints({line->topAnchor() == noLable->bottomAnchor(), line->leftAnchor() == card->leftAnchor(),
                         line->rightAnchor() == card->rightAnchor(), line->heightAnchor() == 1});
  countLable->makeConstraints({countLable->topAnchor() == line->bottomAnchor(),
                               countLable->leftAnchor() == noLable->leftAnchor(),
                               countLable->rightAnchor() == noLable->rightAnchor(),
                               countLable->heightAnchor() == noLable->heightAnchor()});
  moneyLable->makeConstraints({moneyLable->topAnchor() == countLable->bottomAnchor(),
                               moneyLable->leftAnchor() == noLable->leftAnchor(),
                               moneyLable->rightAnchor() == noLable->rightAnchor(),
                               moneyLable->heightAnchor() == noLable->heightAnchor()});
  // The time label gets no right edge, so its width follows its text and leaves room on its line
  // for the status.
  timeLable->makeConstraints({timeLable->topAnchor() == moneyLable->bottomAnchor(),
                              timeLable->leftAnchor() == noLable->leftAnchor(),
                              timeLable->heightAnchor() == noLable->heightAnchor(),
                              timeLable->bottomAnchor() == card->bottomAnchor()});
  // The status ends where the lines above end: on the card's edge its last stroke went under the border.
  payStatusLable->makeConstraints({payStatusLable->topAnchor() == timeLable->topAnchor(),
                                   payStatusLable->bottomAnchor() == timeLable->bottomAnchor(),
                                   payStatusLable->rightAnchor() == noLable->rightAnchor(),
                                   payStatusLable->leftAnchor() >= timeLable->rightAnchor() + 10});
}

void OrderTVC::loadView() {
  kit::QURefreshPageCustomTVC::loadView();
  // The rows draw their own cards, so the table's separators are turned off.
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void OrderTVC::viewDidLoad() {
  kit::QURefreshPageCustomTVC::viewDidLoad();
  setTitle(std::string("我的订单"));
}

void OrderTVC::reloadTableViewDataSource() {
  kit::QURefreshPageCustomTVC::reloadTableViewDataSource();
  // The current load is captured before the request and handed back with the list, so
  // reloadWithTableArr gets the reply together with the load it answers.
  auto load = currentLoad();
  auto self = ui::shared(this);
  api::APIClient::sharedClient().orderListWithTag(
      api::Tag(self), startId(), [self, load](api::ListOf<model::OrderThumb> list, api::APIObjectPtr reply) {
        self->reloadWithTableArr(list, reply, load);
      });
}

double OrderTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // An empty list shows only the base class's row (such as a message), which keeps the base
  // class's height; every order row is 120 pt.
  if (tableArr().empty()) return kit::QURefreshPageCustomTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  return 120;
}

ui::TableViewCellPtr OrderTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  auto order = tableArr().at<model::OrderThumb>(size_t(indexPath.row));
  // A row that holds no OrderThumb, such as the message row of an empty list, is built by the base
  // class.
  if (!order) return kit::QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  auto cell = std::dynamic_pointer_cast<OrderTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = ui::make<OrderTableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
    // Only newly made cells get the gray selection style here; dequeued cells keep the style they
    // already have.
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  cell->noLable->setText("订单号：" + orNone(order->code));
  cell->countLable->setText(strFormat("商品总数量：%i", order->num));
  cell->moneyLable->setText("合计总额：" + base::centsText(order->money));
  cell->timeLable->setText("交易时间：" + orNone(order->ordertime));
  cell->payStatusLable->setText(order->pay_status.value_or(""));
  // The colour is set on every call because cells are reused: a card that was red for an unpaid
  // order must turn back to the normal text colour. A missing status does not equal "未付款", so it
  // also gets the normal colour.
  cell->payStatusLable->setTextColor(order->pay_status == "未付款" ? ui::Color::red() : kTextColor);
  return cell;
}

void OrderTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  auto order = tableArr().at<model::OrderThumb>(size_t(indexPath.row));
  // Taps on rows that hold no order, such as the message row, do nothing after the deselect.
  if (!order) return;
  auto detail = kit::QUTVC::initWithStyle<OrderDetailTVC>(ui::TableViewStyle::Grouped);
  detail->setBaseItem(order);
  // The detail is pushed only when this screen sits in a navigation controller; otherwise the tap
  // only deselects.
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

}  // namespace shop
