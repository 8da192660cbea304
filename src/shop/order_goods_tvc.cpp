/*
 * Shows the cart lines held in tableArr as read-only cards with a picture, a name, a count and a
 * price or points. Cells are built once by newGoodsCell and, on reuse, their subviews are found
 * again by tag, so filling a row needs no cell class or fields. While tableArr is empty, row
 * count, height and cell all come from the base class.
 */
#include "shop/order_goods_tvc.h"

#include "base/money.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/models.h"
#include "shop/format.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_item.h"
#include "ui/table_view_cell.h"

namespace shop {

using namespace UIView_AutoSize;

namespace {

// Each tag must be distinct within a cell's content view, or viewWithTag would hand back the wrong
// subview on reuse.
constexpr int kImageTag = 11, kNameTag = 12, kNumTag = 13, kPriceTag = 14;

ui::TableViewCellPtr newGoodsCell() {
  auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::string("OrderGoodsTableViewCell"));
  cell->setBackgroundColor(ui::Color::whiteColor());
  ui::View& content = *cell->contentView();
  auto picture = newUIImageView(content);
  picture->setTag(kImageTag);
  picture->makeConstraints({picture->topAnchor() == content.topAnchor() + 10,
                            picture->bottomAnchor() == content.bottomAnchor() - 10,
                            picture->leftAnchor() == content.leftAnchor() + 10,
                            picture->widthAnchor() == picture->heightAnchor()});
  auto name = newUILableWithText(content, std::nullopt, ui::Color::black(), ui::Font::systemFont(14));
  auto num = newUILableWithText(content, std::nullopt, ui::Color::black(), ui::Font::systemFont(14));
  auto price = newUILableWithText(content, std::nullopt, ui::Color::red(), ui::Font::systemFont(14));
  name->setTag(kNameTag);
  num->setTag(kNumTag);
  price->setTag(kPriceTag);
  // The count label is centred and the name and price stack 20 points above and below it, so the
  // 60-point block sits in the middle of the 100-point row.
  num->makeConstraints({num->centerYAnchor() == content.centerYAnchor(), num->heightAnchor() == 20,
                        num->leftAnchor() == picture->rightAnchor() + 10, num->rightAnchor() == content.rightAnchor() - 10});
  name->makeConstraints({name->bottomAnchor() == num->topAnchor(), name->heightAnchor() == 20,
                         name->leftAnchor() == num->leftAnchor(), name->rightAnchor() == num->rightAnchor()});
  price->makeConstraints({price->topAnchor() == num->bottomAnchor(), price->heightAnchor() == 20,
                          price->leftAnchor() == num->leftAnchor(), price->rightAnchor() == num->rightAnchor()});
  return cell;
}

}  // namespace

void OrderGoodsTVC::viewDidLoad() {
  kit::QUTVC::viewDidLoad();
  setTitle(std::string("商品清单"));
  // The count is taken once, when the view loads; lines put into tableArr later do not change it.
  auto count = ui::make<ui::BarButtonItem>(strFormat("共%lu件", static_cast<unsigned long>(tableArr().size())),
                                           ui::BarButtonItemStyle::Plain);
  count->setAction([](ui::BarButtonItem&) {});
  navigationItem().setRightBarButtonItem(count);
  tableView()->setBackgroundColor(ui::Color::rgb(0.675f, 0.663f, 0.675f));
}

int OrderGoodsTVC::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
  if (tableArr().empty()) return kit::QUTVC::tableViewNumberOfRowsInSection(tableView, section);
  return int(tableArr().size());
}

double OrderGoodsTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  if (tableArr().empty()) return kit::QUTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  // With 10-point insets above and below, this height gives the square picture 80 points a side.
  return 100;
}

ui::TableViewCellPtr OrderGoodsTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // A row whose entry does not read as a Cart gets the base class's cell instead.
  auto cart = tableArr().at<model::Cart>(size_t(indexPath.row));
  if (!cart) return kit::QUTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  // This identifier must match the one newGoodsCell gives, or no cell is ever reused.
  auto cell = tableView.dequeueReusableCellWithIdentifier("OrderGoodsTableViewCell");
  if (!cell) cell = newGoodsCell();
  ui::View& content = *cell->contentView();
  if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(content.viewWithTag(kImageTag)))
    picture->setImageWithURL(APIObject_Additions::goodsImageurl(cart->img), ui::Image::named("bj.png"));
  auto label = [&](int tag) { return std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(tag)); };
  if (auto name = label(kNameTag)) name->setText(cart->name);
  if (auto num = label(kNumTag)) num->setText(strFormat("数量：%i", cart->num));
  if (auto price = label(kPriceTag)) {
    const auto& points = cart->integral;
    // An unset type compares unequal to "669", so it shows the price; for "669" a line without
    // points shows an empty label.
    price->setText(bespeakidType_ == "669" ? (points ? "积分：" + base::wholeText(*points) : std::string())
                                           : base::yuanText(cart->price));
  }
  return cell;
}

void OrderGoodsTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // The list is read-only, so a tap only flashes the selection and clears it.
  tableView.deselectRowAtIndexPath(indexPath, true);
}

}  // namespace shop
