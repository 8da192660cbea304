/*
 * Shows one card's top-up records as a paged table. reloadTableViewDataSource asks the API client
 * for the page at startId() for the card's jyk_id, then hands the list, the reply and the load
 * token it captured to the base class's reloadWithTableArr. The section header holds the card
 * number and the top-up button; addMethod pushes OilCardCongziVC with the same card object. A
 * record row builds its three labels only when a new cell is made, finds them again by tag on
 * every use, and sets all three texts each time.
 */
#include "fuelcard/oil_order_tvc.h"

#include "api/api_client.h"
#include "base/money.h"
#include "fuelcard/oil_card_congzi_vc.h"
#include "kit/view_factories.h"
#include "ui/navigation_controller.h"

namespace fuelcard {

using namespace UIView_AutoSize;

namespace {
// Height of a record row; the money label also spans this full height.
constexpr double kRowHeight = 60;
constexpr double kHeaderHeight = 60;
// Shared by the time and money labels; the method label uses a plain grey instead.
const ui::Color kRecordGrey = ui::Color::white(0.6f);
}  // namespace

const char* payMethodText(int payMethod) {
  switch (payMethod) {
    case 1:
      return "微信充值";
    case 2:
      return "支付宝充值";
    // Any other code, including 0, leaves the method label blank instead of showing a number.
    default:
      return "";
  }
}

void OilOrderTVC::viewDidLoad() {
  kit::QURefreshPageCustomTVC::viewDidLoad();
  setTitle("充值记录");
}

void OilOrderTVC::reloadTableViewDataSource() {
  kit::QURefreshPageCustomTVC::reloadTableViewDataSource();
  // Taken before the request so the reply is handed back with the load that asked for it.
  auto load = currentLoad();
  // Without a card the request goes with no jyk_id. The closure holds a shared pointer to the
  // screen, so the screen lives until the reply arrives.
  api::APIClient::sharedClient().oilCardRechargeWithTag(
      ui::shared(this), item_ ? item_->jyk_id : std::nullopt, startId(),
      [self = ui::shared(this), load](api::ListOf<model::OilCardDetail> list, api::APIObjectPtr reply) {
        self->reloadWithTableArr(list, reply, load);
      });
}

void OilOrderTVC::addMethod() {
  auto topUp = ui::make<OilCardCongziVC>();
  topUp->setItem(item_);
  // Outside a navigation controller the button does nothing.
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(topUp, true);
}

double OilOrderTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // While the list is empty the rows shown are not record rows, so the base class sizes them.
  if (tableArr().empty()) return kit::QURefreshPageCustomTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  return kRowHeight;
}

double OilOrderTVC::tableViewHeightForHeaderInSection(ui::TableView&, int) { return kHeaderHeight; }

std::shared_ptr<ui::View> OilOrderTVC::tableViewViewForHeaderInSection(ui::TableView& tableView, int) {
  const double width = tableView.bounds().width();
  auto header = ui::make<ui::View>(ui::Rect{0, 0, width, kHeaderHeight});
  header->setBackgroundColor(ui::Color::white(0.9f, 0.5f));

  // Button is 36 by 72 points: 60 × 0.6 is 36, and the width is twice that.
  const double buttonHeight = kHeaderHeight * 0.6;
  const double buttonWidth = buttonHeight * 2;
  auto topUp = newUIButtonWithTarget(*header, this, &OilOrderTVC::addMethod, std::optional<std::string>("充值"),
                                     ui::Color::whiteColor(), ui::Font::systemFont(15),
                                     UIImage_Additons::imageFromColor(kit::kThemeColor));
  // Right-aligned 10 points from the edge and centred vertically: y = (60 - 36) / 2 = 12.
  topUp->setFrame({width - 10 - buttonWidth, (kHeaderHeight - buttonHeight) / 2, buttonWidth, buttonHeight});
  // Keeps the button pinned to the right edge when the header's width changes.
  topUp->setAutoresizingMask(ui::FlexibleLeftMargin);

  // A missing card and a card without a number both end up as an empty code.
  std::string code = item_ ? item_->jyk_card_code.value_or("") : "";
  auto number = newUILableWithText(*header, "卡号：" + (code.empty() ? std::string("暂无") : code));
  // Leaves a 10-point margin on the left, plus 10 on the right and a 10-point gap before the
  // button; at width 375: 375 - 30 - 72 = 273.
  number->setFrame({10, 0, width - 10 - 10 - buttonWidth - 10, kHeaderHeight});
  number->setAutoresizingMask(ui::FlexibleWidth);
  return header;
}

ui::TableViewCellPtr OilOrderTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  auto record = tableArr().at<model::OilCardDetail>(size_t(indexPath.row));
  // A row with no record here is handed to the base class's cell.
  if (!record) return kit::QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  static constexpr const char* kIdentifier = "UITableViewCell";
  auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
  // Labels are made only for a new cell; a reused cell already has them under its tags.
  if (!cell) {
    cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, kIdentifier);
    ui::View& content = *cell->contentView();
    const double width = tableView.bounds().width();
    const double half = width / 2;
    // At width 375, half is 187.5 and the left column is 375 - 10 - 187.5 - 20 = 157.5.
    const double leftWidth = width - 10 - half - 10 - 10;
    // Two lines of (60 - 10) / 2 = 25 points each, placed at y = 5 and y = 30.
    const double lineHeight = (kRowHeight - 10) / 2;

    auto time = newUILableWithText(content, std::nullopt, kRecordGrey, ui::Font::systemFont(13));
    time->setFrame({10, 5, leftWidth, lineHeight});
    time->setTag(kTimeTag);
    auto method = newUILableWithText(content, std::nullopt, ui::Color::gray(), ui::Font::systemFont(11));
    method->setFrame({10, 5 + lineHeight, leftWidth, lineHeight});
    method->setTag(kMethodTag);
    auto money = newUILableWithText(content, std::nullopt, kRecordGrey, ui::Font::systemFont(15),
                                    ui::TextAlignment::Right);
    // Money fills the right half, ending 10 points from the right edge, over the full row height.
    money->setFrame({width - 10 - half, 0, half, kRowHeight});
    money->setTag(kMoneyTag);
  }
  ui::View& content = *cell->contentView();
  // If the tagged view is missing or is not a label, the cast yields null and that text is
  // skipped.
  if (auto time = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kTimeTag))) time->setText(record->addtime);
  if (auto method = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kMethodTag)))
    method->setText(payMethodText(record->pay_method));
  if (auto money = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kMoneyTag))) money->setText(base::centsText(record->money));
  return cell;
}

void OilOrderTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // Selecting a record only clears the highlight.
  tableView.deselectRowAtIndexPath(indexPath, true);
}

}  // namespace fuelcard
