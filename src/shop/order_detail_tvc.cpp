/*
 * Shows one order's detail as a table of goods lines. Above the lines sits a header with the
 * delivery contact, address and note, and below them a footer button tied to the pay status.
 * reloadTableViewDataSource fetches the order and stores the delivery, total, note and pay status
 * on the controller. It then hands the goods lines to the base class. The header and footer
 * builders read only that stored state: the header appears once any load has been answered, and
 * the footer appears when a pay status is present. Tapping a line opens its goods page, and the
 * footer button opens payment only while the status equals kUnpaid.
 */
#include "shop/order_detail_tvc.h"

#include "api/api_client.h"
#include "base/money.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "shop/format.h"
#include "shop/goods_detail_vc.h"
#include "shop/order_pay_type_vc.h"
#include "ui/navigation_controller.h"
#include "ui/device.h"
#include "ui/text.h"

namespace shop {

using namespace UIView_AutoSize;

namespace {

// Used both to dequeue and to create cells, so a created cell can be reused on later calls.
constexpr const char* kCellIdentifier = "OrderDetailTableViewCell";
constexpr ui::Color kTextColor = ui::Color::white(0.2f);
// Exact pay status that turns the footer into a pay prompt and lets goPayMethod proceed; any other
// status is shown as it is and does nothing when tapped.
constexpr const char* kUnpaid = "未付款";

// Header and footer are sized to the main screen's width, not to the table view's bounds.
double screenWidth() { return ui::Screen::mainScreen().bounds().width(); }

}  // namespace

OrderDetailTableViewCell::OrderDetailTableViewCell(ui::TableViewCellStyle style,
                                                   std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void OrderDetailTableViewCell::didInit() {
  ui::TableViewCell::didInit();
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::white(0.91f));
  ui::View& content = *contentView();
  auto card = newUIViewWithBgColor(content, ui::Color::whiteColor());
  card->setBorderWidth(1);
  card->setBorderColor(ui::Color::white(0.836f));
  card->setCornerRadius(5);
  // The card is inset inside the content view by {5, 0, 5, 0}, so the cell's grey background shows
  // around it as a gap between cards.
  card->makeConstraints({ui::pinEdges(card.get(), &content, {5, 0, 5, 0})});
  goodsImgView = newUIImageView(*card);
  // The image is square and fills the card's height less 10 on each side, so its width follows the
  // row height.
  goodsImgView->makeConstraints({goodsImgView->topAnchor() == card->topAnchor() + 10,
                                 goodsImgView->leftAnchor() == card->leftAnchor() + 10,
                                 goodsImgView->bottomAnchor() == card->bottomAnchor() - 10,
                                 goodsImgView->widthAnchor() == goodsImgView->heightAnchor()});
  goodsNameLable = newUILableWithText(*card, std::string(), kTextColor, ui::Font::systemFont(15));
  goodsNameLable->makeConstraints({goodsNameLable->topAnchor() == goodsImgView->topAnchor(),
                                   goodsNameLable->leftAnchor() == goodsImgView->rightAnchor() + 10,
                                   goodsNameLable->rightAnchor() == card->rightAnchor() - 10,
                                   goodsNameLable->heightAnchor() == 25});
  auto small = [&] { return newUILableWithText(*card, std::string(), kTextColor, ui::Font::systemFont(13)); };
  goodsNumberLable = small();
  goodsMoneyLable = small();
  goodsIntegralLable = small();
  // Chains the three small labels under the name label, each one directly below the one before.
  ui::Label* above = goodsNameLable.get();
  for (const auto& label : {goodsNumberLable, goodsMoneyLable, goodsIntegralLable}) {
    label->makeConstraints({label->topAnchor() == above->bottomAnchor(), label->leftAnchor() == goodsNameLable->leftAnchor(),
                            label->rightAnchor() == goodsNameLable->rightAnchor()});
    // The first small label has no height rule, because the name label is fixed at 25; the other
    // two match the label above them, so all three end up equal in height.
    if (above != goodsNameLable.get()) label->makeConstraints({label->heightAnchor() == above->heightAnchor()});
    above = label.get();
  }
  // Pinning the last label to the image bottom fixes the shared height. For an image h tall, each
  // small label is (h - 25) / 3.
  goodsIntegralLable->makeConstraints({goodsIntegralLable->bottomAnchor() == goodsImgView->bottomAnchor()});
}

void OrderDetailTVC::loadView() {
  kit::QURefreshPageCustomTVC::loadView();
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void OrderDetailTVC::viewDidLoad() {
  kit::QURefreshPageCustomTVC::viewDidLoad();
  setTitle(std::string("订单详情"));
}

void OrderDetailTVC::reloadTableViewDataSource() {
  kit::QURefreshPageCustomTVC::reloadTableViewDataSource();
  // The load token lets a late reply tell whether it still belongs to the current load. Only
  // unanswered_ is guarded this way; answered replies write the header fields whatever their
  // generation.
  auto load = currentLoad();
  auto self = ui::shared(this);
  api::APIClient::sharedClient().orderDetailWithTag(
      api::Tag(self), baseItem_->iD, startId(), [self, load](api::OrderDetailReply reply) {
        // A load that never reached the server (no connection, nobody signed in) says nothing about the
        // order: the header keeps what it shows, and until the server has answered once there is no
        // header to fill with "暂无".
        const auto& r = reply.reply;
        // A missing reply status counts as answered, as does a refusal; only a failure that is not
        // a refusal leaves the stored header state untouched.
        bool unanswered = r && !r->isSuccess() && !r->isRefusal();
        if (load.generation == self->currentLoad().generation) self->unanswered_ = unanswered;
        if (!unanswered) {
          self->answered_ = true;
          self->people_ = reply.dispatching;
          self->moneyTotal_ = reply.total_price;
          self->noteStr_ = reply.note;
          self->payStatusStr_ = reply.pay_status;
        }
        // Called for answered and unanswered replies alike, with the load token, so the base class
        // always sees the end of this load.
        self->reloadWithTableArr(reply.orders, reply.reply, load);
      });
}

// Builds the header with fixed frames rather than constraints. With an address measuring 17, the
// address label spans 45 to 72, the note starts at 77, and the header ends 10 below the note.
std::shared_ptr<ui::View> OrderDetailTVC::headerView() const {
  double width = screenWidth();
  auto header = ui::make<ui::View>(ui::Rect{0, 0, width, 0});
  header->setBackgroundColor(ui::Color::whiteColor());
  auto line = [&](const std::string& text, double y, double height) {
    auto label = newUILableWithText(*header, text, ui::Color::gray(), ui::Font::systemFont(13));
    label->setNumberOfLines(0);
    label->setFrame({10, y, width - 20, height});
    return label;
  };
  // Measured as the lines were always measured, in a 14 pt face a little larger than the 13 pt shown.
  auto measured = [&](const std::string& text) {
    return ui::textMeasurer().measure(text, ui::Font::systemFont(14), width - 20).height;
  };
  // With no delivery data yet, every delivery field goes through orNone as empty.
  const model::OrderDispatching* p = people_.get();
  line("手机号：" + orNone(p ? p->mobile : std::nullopt), 5, 20);
  line("收货人：" + orNone(p ? p->consignee : std::nullopt), 25, 20);
  std::string address = "收货地址：" + orNone(p ? p->address : std::nullopt);
  auto addressLabel = line(address, 45, measured(address) + 10);
  std::string note = "备注：" + orNone(noteStr_);
  auto noteLabel = line(note, addressLabel->frame().maxY() + 5, measured(note) + 10);
  header->setFrame({0, 0, width, noteLabel->frame().maxY() + 10});
  return header;
}

std::shared_ptr<ui::View> OrderDetailTVC::tableViewViewForHeaderInSection(ui::TableView&, int) {
  // Header height and view are each built from the same stored state, so both callbacks agree as
  // long as that state is not changed between them.
  return answered_ ? headerView() : nullptr;
}

double OrderDetailTVC::tableViewHeightForHeaderInSection(ui::TableView&, int) {
  return answered_ ? headerView()->frame().height() : 0;
}

std::shared_ptr<ui::View> OrderDetailTVC::tableViewViewForFooterInSection(ui::TableView&, int) {
  // This condition must stay in step with the height callback below; otherwise an empty footer
  // would take up space, or a footer would be drawn with no room.
  if (!payStatusStr_ || payStatusStr_->empty()) return nullptr;
  double width = screenWidth();
  auto footer = ui::make<ui::View>(ui::Rect{0, 0, width, 50});
  footer->setBackgroundColor(ui::Color::clear());
  auto button = newUIButtonWithTarget(*footer, const_cast<OrderDetailTVC*>(this), &OrderDetailTVC::goPayMethod,
                                      std::string(*payStatusStr_ == kUnpaid ? "去支付" : *payStatusStr_),
                                      ui::Color::whiteColor(), std::nullopt,
                                      UIImage_Additons::imageFromColor(kit::kThemeColor));
  button->setFrame({10, 5, width - 20, 40});
  return footer;
}

double OrderDetailTVC::tableViewHeightForFooterInSection(ui::TableView&, int) {
  return payStatusStr_ && !payStatusStr_->empty() ? 50 : 0;
}

void OrderDetailTVC::goPayMethod() {
  // An absent status compares unequal to kUnpaid, so it returns here as well.
  if (payStatusStr_ != kUnpaid) return;
  auto pay = ui::make<OrderPayTypeVC>();
  pay->setOrder_id(baseItem_->iD);
  pay->setMoney(moneyTotal_);
  if (auto* nav = navigationController()) nav->pushViewController(pay, true);
}

// An order with no goods lines shows the message row only after an unanswered load; an answered
// empty order shows no rows.
bool OrderDetailTVC::showsMessageRow() const { return tableArr().empty() && unanswered_; }

int OrderDetailTVC::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
  // An order without goods lines shows none; only a load that got no answer says so in the message row.
  if (showsMessageRow()) return kit::QURefreshPageCustomTVC::tableViewNumberOfRowsInSection(tableView, section);
  return int(tableArr().size());
}

double OrderDetailTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  if (showsMessageRow()) return kit::QURefreshPageCustomTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  // Fixed height that the cell's image and label chain are laid out against.
  return 100;
}

ui::TableViewCellPtr OrderDetailTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  if (showsMessageRow()) return kit::QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  auto cell =
      std::dynamic_pointer_cast<OrderDetailTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = ui::make<OrderDetailTableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  auto line = tableArr().at<model::OrderDetail>(size_t(indexPath.row));
  // If the row yields no OrderDetail, the cell is returned without new content.
  if (!line) return cell;
  cell->goodsNameLable->setText(orNone(line->product_name));
  cell->goodsNumberLable->setText(strFormat("数量：%i", line->number));
  cell->goodsMoneyLable->setText("实付款：" + base::centsText(line->price));
  cell->goodsIntegralLable->setText(strFormat("积分：%i", line->integral));
  // bj.png is the placeholder shown until the goods image URL loads.
  cell->goodsImgView->setImageWithURL(APIObject_Additions::goodsImageurl(line->product_img), ui::Image::named("bj.png"));
  return cell;
}

void OrderDetailTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  auto line = tableArr().at<model::OrderDetail>(size_t(indexPath.row));
  if (!line) return;
  // Builds a minimal goods thumb from the line's id, image and name, enough for the goods page to
  // start from.
  auto goods = std::make_shared<model::GoodsThumb>();
  goods->_id = line->product_id;
  goods->g_img = line->product_img;
  goods->g_name = line->product_name;
  auto detail = ui::make<GoodsDetailVC>();
  detail->setBaseItem(goods);
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

}  // namespace shop
