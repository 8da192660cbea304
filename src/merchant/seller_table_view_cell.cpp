/*
 * Builds the merchant row's view tree once per cell: a white card with a border and rounded
 * corners, inset in the light grey content view, with a square thumbnail against the card's left,
 * top and bottom edges and four labels stacked to its right. Every label starts without text, and
 * the list fills texts, markup styles and the image after each dequeue, so this code only sets
 * geometry and colours. Anchor constraints do all the layout. Each lower line is chained to the
 * one above it and takes its left edge from nameLable_.
 */
#include "merchant/seller_table_view_cell.h"

#include "kit/theme.h"
#include "kit/view_factories.h"

namespace merchant {

using namespace UIView_AutoSize;

SellerTableViewCell::SellerTableViewCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void SellerTableViewCell::didInit() {
  // The base setup runs before any subview is added to the content view it provides.
  ui::TableViewCell::didInit();
  // Taps give no highlight; the list also deselects the row as soon as it is tapped.
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::white(0.91f));
  ui::View& content = *contentView();
  const ui::Font font = ui::Font::systemFont(15);

  mainView_ = newUIViewWithBgColor(content, ui::Color::whiteColor());
  mainView_->setBorderWidth(1);
  mainView_->setBorderColor(ui::Color::white(0.836f));
  mainView_->setCornerRadius(5);
  // Clipping cuts the thumbnail's corners to the card's 5-point radius.
  mainView_->setClipsToBounds(true);
  // The insets leave a strip of the grey cell background around the card. With the list's
  // separators turned off, that strip is what divides one row from the next.
  mainView_->makeConstraints({ui::pinEdges(mainView_.get(), &content, {0, 5, 5, 5})});
  ui::View& card = *mainView_;

  thumbView_ = newUIImageViewWithImg(card, ui::Image::named("bj.png"));
  thumbView_->setContentMode(ui::ContentMode::ScaleToFill);
  // Top and bottom are pinned, so the height is the card's height, and width equal to height makes
  // the thumbnail square whatever the row height is.
  thumbView_->makeConstraints({thumbView_->leftAnchor() == card.leftAnchor(),
                               thumbView_->topAnchor() == card.topAnchor(),
                               thumbView_->bottomAnchor() == card.bottomAnchor(),
                               thumbView_->widthAnchor() == thumbView_->heightAnchor()});

  nameLable_ = newUILableWithText(card, std::nullopt, ui::Color::white(0.11f), font);
  nameLable_->makeConstraints({nameLable_->leftAnchor() == thumbView_->rightAnchor() + 5,
                               nameLable_->topAnchor() == card.topAnchor() + 5,
                               nameLable_->rightAnchor() == card.rightAnchor() - 5, nameLable_->heightAnchor() == 20});

  // Built by hand and added to the card before its constraints are made, since those constraints
  // refer to nameLable_ inside the same card.
  telLable_ = ui::make<ui::MarkupLabel>();
  telLable_->setFont(font);
  telLable_->setTextColor(ui::Color::white(0.11f));
  card.addSubview(telLable_);
  telLable_->makeConstraints({telLable_->leftAnchor() == nameLable_->leftAnchor(),
                              telLable_->topAnchor() == nameLable_->bottomAnchor() + 5,
                              telLable_->heightAnchor() == nameLable_->heightAnchor(),
                              telLable_->rightAnchor() == nameLable_->rightAnchor()});

  priceOldLable_ = newUILableWithText(card, std::nullopt, ui::Color::gray(), font);
  // There is no right constraint, so the label's width follows its text. Pinning it to the card's
  // bottom gives this line the height that is left below the telephone line.
  priceOldLable_->makeConstraints({priceOldLable_->leftAnchor() == nameLable_->leftAnchor(),
                                   priceOldLable_->topAnchor() == telLable_->bottomAnchor(),
                                   priceOldLable_->bottomAnchor() == card.bottomAnchor()});

  priceNewLable_ = newUILableWithText(card, std::nullopt, kit::kThemeColor, font);
  // Placed 10 points after the old price. The right edge is only bounded (<=), so a short price
  // keeps its own width and a long one stops 10 points inside the name's right edge.
  priceNewLable_->makeConstraints({priceNewLable_->topAnchor() == priceOldLable_->topAnchor(),
                                   priceNewLable_->bottomAnchor() == priceOldLable_->bottomAnchor(),
                                   priceNewLable_->leftAnchor() == priceOldLable_->rightAnchor() + 10,
                                   priceNewLable_->rightAnchor() <= nameLable_->rightAnchor() - 10});
}

}  // namespace merchant
