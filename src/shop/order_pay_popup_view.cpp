/*
 * Builds the payment bottom sheet in one of two modes. The confirmation mode shows three rows
 * (what is paid for, the method, the amount) above a submit button. The method mode shows two rows
 * (Alipay, WeChat Pay) with a checkmark and no button. Tapping the method row of a confirmation
 * sheet makes a second sheet of this class in method mode. That sheet's callback writes the picked
 * code back and reloads only that row. Submitting, or picking a method, calls back with the code,
 * then hides.
 */
#include "shop/order_pay_popup_view.h"

#include <algorithm>

#include "kit/theme.h"
#include "kit/view_factories.h"
#include "ui/application.h"
#include "ui/image.h"
#include "ui/table_view_cell.h"
#include "ui/window.h"

namespace shop {

using namespace UIView_AutoSize;

namespace {

// With no key window the width falls back to 375 pt, so a sheet made before a window exists still
// gets a width.
double screenWidth() {
  if (ui::Window* window = ui::Application::shared().keyWindow()) return window->bounds().width();
  return 375;
}

// A cell's image 20 pt from its left edge, 5 pt from its top and bottom, square.
class PayMethodCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  // Only cells with an image are laid out again, with a square image of the cell height less 10.
  // For example, a 44 pt cell gets a 34 pt image at (20, 5), and the label starts at 20 + 34 + 15
  // = 69 with its right edge kept. The max(0) calls stop short cells from getting negative sizes.
  void layoutSubviews() override {
    ui::TableViewCell::layoutSubviews();
    if (!imageView()->image()) return;
    double side = std::max(0.0, bounds().height() - 10);
    imageView()->setFrame({20, 5, side, side});
    auto label = textLabel();
    ui::Rect f = label->frame();
    double x = 20 + side + 15;
    label->setFrame({x, f.minY(), std::max(0.0, f.maxX() - x), f.height()});
  }
};

}  // namespace

std::shared_ptr<OrderPayPopupView> OrderPayPopupView::initWithTitle(const std::optional<std::string>& title) {
  auto sheet = ui::make<OrderPayPopupView>(ui::Rect{0, 0, screenWidth(), kHeight});
  sheet->build(title);
  return sheet;
}

std::shared_ptr<OrderPayPopupView> OrderPayPopupView::initWithTitle(const std::optional<std::string>& title,
                                                                    const std::optional<std::string>& money) {
  auto sheet = initWithTitle(title);
  sheet->setMoney(money);
  return sheet;
}

// The close button, table and submit button must all exist before setIsPayTypeView at the end,
// since relayout frames the table from the submit button.
void OrderPayPopupView::build(const std::optional<std::string>& title) {
  payType_ = kPayAlipay;
  setBackgroundColor(ui::Color::whiteColor());
  double width = bounds().width();

  closeBtn_ = newUIButtonWithTarget(*this, this, &OrderPayPopupView::closeMethod, std::string("X"),
                                    ui::Color::black(), ui::Font::systemFont(20));
  closeBtn_->setFrame({10, 0, 30, 30});
  titleLable_ = newUILableWithText(*this, title, ui::Color::black(), std::nullopt, ui::TextAlignment::Center);
  titleLable_->setFrame({40, 0, width - 40, 30});

  // The table starts 0 tall; relayout gives it its height.
  tableView_ = ui::make<ui::TableView>(ui::Rect{0, 30, width, 0}, ui::TableViewStyle::Plain);
  tableView_->setDataSource(ui::weakAs<ui::TableViewDataSource>(this));
  tableView_->setDelegate(ui::weakAs<ui::TableViewDelegate>(this));
  tableView_->setTableFooterView(ui::make<ui::View>());
  addSubview(tableView_);

  submitBtn_ = newUIButtonWithTarget(*this, this, &OrderPayPopupView::submitMethod, std::string("确认付款"),
                                     ui::Color::whiteColor(), ui::Font::systemFont(14),
                                     UIImage_Additons::imageFromColor(kit::kThemeColor));
  setIsPayTypeView(false);
}

// The button is the width less 20 and 12% of that tall. On 375 × 266 it is 355 × 42.6 at y 213.4,
// so the table spans 30 to 213.4. In method mode the button is hidden and the table reaches the
// bottom.
void OrderPayPopupView::relayout() {
  double width = bounds().width();
  double height = bounds().height();
  double buttonWidth = width - 20;
  double buttonHeight = buttonWidth * 0.12;
  submitBtn_->setHidden(isPayTypeView_);
  submitBtn_->setFrame({10, height - 10 - buttonHeight, buttonWidth, buttonHeight});
  double tableBottom = isPayTypeView_ ? height : submitBtn_->frame().minY();
  tableView_->setFrame({0, 30, width, std::max(0.0, tableBottom - 30)});
}

// The reload is needed because the row count and every cell depend on the mode.
void OrderPayPopupView::setIsPayTypeView(bool isPayTypeView) {
  isPayTypeView_ = isPayTypeView;
  closeBtn_->setTitle(std::string(isPayTypeView ? "<" : "X"), ui::ControlStateNormal);
  relayout();
  tableView_->reloadData();
}

void OrderPayPopupView::closeMethod() { hide(); }

void OrderPayPopupView::submitMethod() {
  // A sheet on its way out has confirmed already: the caller creates one order per confirmation.
  if (!isShown()) return;
  if (tapChangePayTypeCallBack_) tapChangePayTypeCallBack_(payType_);
  hide();
}

int OrderPayPopupView::tableViewNumberOfRowsInSection(ui::TableView&, int) { return isPayTypeView_ ? 2 : 3; }

ui::TableViewCellPtr OrderPayPopupView::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ui::IndexPath indexPath) {
  // Cells are reused across rows and modes, so image, texts and accessory are cleared first;
  // otherwise a reused cell would keep an old checkmark or image.
  ui::TableViewCellPtr cell = tableView.dequeueReusableCellWithIdentifier("UITableViewCell");
  if (!cell) cell = ui::make<PayMethodCell>(ui::TableViewCellStyle::Value1, std::string("UITableViewCell"));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  cell->imageView()->setImage(nullptr);
  cell->textLabel()->setText(std::nullopt);
  cell->detailTextLabel()->setText(std::nullopt);

  int row = indexPath.row;
  if (isPayTypeView_) {
    if (row == 0) {
      cell->imageView()->setImage(ui::Image::named("alipay.png"));
      cell->textLabel()->setText(std::string("支付宝"));
      if (payType_ == kPayAlipay) cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    } else if (row == 1) {
      cell->imageView()->setImage(ui::Image::named("weixin.png"));
      cell->textLabel()->setText(std::string("微信支付"));
      if (payType_ == kPayWeixin) cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    }
    return cell;
  }
  if (row == 0) {
    cell->textLabel()->setText(std::string("订单信息"));
    cell->detailTextLabel()->setText(orderInfo_);
  } else if (row == 1) {
    cell->textLabel()->setText(std::string("付款方式"));
    // A code other than the two known ones shows an empty method.
    cell->detailTextLabel()->setText(std::string(payType_ == kPayAlipay ? "支付宝" : payType_ == kPayWeixin ? "微信支付" : ""));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  } else if (row == 2) {
    cell->textLabel()->setText(std::string("需付款"));
    // With no money set this reads "￥元".
    cell->detailTextLabel()->setText("￥" + money_.value_or("") + "元");
  }
  return cell;
}

// On a confirmation sheet only row 1 reacts, by opening a method sheet that starts on the current
// method. On a method sheet, row 0 or 1 sets the method, reloads to move the checkmark, calls back
// and hides.
void OrderPayPopupView::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (!isPayTypeView_) {
    if (indexPath.row != 1) return;
    auto methods = initWithTitle(std::string("选择付款方式"));
    methods->setIsPayTypeView(true);
    methods->setPayType(payType_);
    // The method sheet holds the confirmation sheet through this callback while it is shown.
    auto self = std::static_pointer_cast<OrderPayPopupView>(ui::shared(this));
    // Only row 1 is reloaded, since the method is the only thing that changed on the confirmation
    // sheet.
    methods->setTapChangePayTypeCallBack([self](int payType) {
      self->payType_ = payType;
      self->tableView_->reloadRowsAtIndexPaths({ui::IndexPath::forRow(1, 0)}, ui::TableViewRowAnimation::Automatic);
    });
    methods->show();
    return;
  }
  if (indexPath.row == 0) {
    payType_ = kPayAlipay;
  } else if (indexPath.row == 1) {
    payType_ = kPayWeixin;
  } else {
    return;
  }
  // A sheet already hiding has reported its pick. A later tap still changes payType_ here but
  // calls nothing back.
  if (!isShown()) return;
  tableView.reloadData();
  if (tapChangePayTypeCallBack_) tapChangePayTypeCallBack_(payType_);
  hide();
}

}  // namespace shop
