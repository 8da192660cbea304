/*
 * Builds the account form rows with layout constraints: a caption 75 wide after a 13 inset, and a
 * text field filling the rest. The variants add a square picture or a button at the right. Each
 * variant runs the base didInit first, then remakes the field's constraints to end before its own
 * right-hand view. remakeConstraints replaces a view's earlier constraints, so a layout can be
 * redone without piling up.
 */
#include "account/field_cells.h"

#include "kit/theme.h"
#include "kit/view_factories.h"
#include "ui/layout.h"

namespace account {

namespace {
constexpr double kInset = QUFieldTableViewCell::kInset;
}

QUFieldTableViewCell::QUFieldTableViewCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void QUFieldTableViewCell::didInit() {
  ui::TableViewCell::didInit();
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = *contentView();
  // FlexibleHeight lets the content view follow the row's height, which the top and bottom pins
  // below pass on to caption and field.
  content.setAutoresizingMask(content.autoresizingMask() | ui::FlexibleHeight);

  noteLable = UIView_AutoSize::newUILableWithText(content, std::string(), ui::Color::black(), ui::Font::systemFont(17));
  noteLable->setAdjustsFontSizeToFitWidth(true);

  textField = ui::make<kit::QUTextField>();
  textField->setFont(ui::Font::systemFont(17));
  textField->setPickerInput(false);
  textField->setTextAlignment(ui::TextAlignment::Left);
  content.addSubview(textField);

  // On a 375 wide row the caption spans 13 to 88 and the field 88 to 362.
  noteLable->makeConstraints({noteLable->topAnchor() == content.topAnchor(),
                              noteLable->bottomAnchor() == content.bottomAnchor(),
                              noteLable->leftAnchor() == content.leftAnchor() + kInset,
                              noteLable->widthAnchor() == kNoteWidth});
  textField->makeConstraints({textField->topAnchor() == content.topAnchor(),
                              textField->bottomAnchor() == content.bottomAnchor(),
                              textField->leftAnchor() == noteLable->rightAnchor(),
                              textField->rightAnchor() == content.rightAnchor() - kInset});
}

void QUFieldImgTableViewCell::didInit() {
  QUFieldTableViewCell::didInit();
  ui::View& content = *contentView();
  rightImgView = UIView_AutoSize::newUIImageViewWithImg(content, ui::Image::named("biaoqing_1.png"));
  // Remade rather than added to, so the base layout's right edge does not compete with this one.
  // Here the field also starts 13 after the caption.
  textField->remakeConstraints({textField->topAnchor() == content.topAnchor(),
                                textField->bottomAnchor() == content.bottomAnchor(),
                                textField->leftAnchor() == noteLable->rightAnchor() + kInset,
                                textField->rightAnchor() == rightImgView->leftAnchor() - kInset});
  // Half the row height, square and centred: a 50 row gives a 25 by 25 picture at x 337, y 12.5.
  rightImgView->makeConstraints({rightImgView->heightAnchor() == content.heightAnchor() * 0.5,
                                 rightImgView->centerYAnchor() == content.centerYAnchor(),
                                 rightImgView->rightAnchor() == content.rightAnchor() - kInset,
                                 rightImgView->widthAnchor() == rightImgView->heightAnchor()});
}

void QUFieldBtnTableViewCell::didInit() {
  QUFieldTableViewCell::didInit();
  rightBtn = UIView_Custom::detail::newBButton(*contentView(), std::nullopt);
  rightBtn->setColor(kit::kThemeColor);
  // Lays out the shown state at start, so a new cell already has its button.
  hiddenRightBtn(false);
}

void QUFieldBtnTableViewCell::hiddenRightBtn(bool hidden) {
  ui::View& content = *contentView();
  rightBtn->setHidden(hidden);
  if (hidden) {
    // The field keeps the layout it has: its right edge stays 13 left of the now zero-wide button.
    rightBtn->remakeConstraints({rightBtn->heightAnchor() == content.heightAnchor() * 0.7,
                                 rightBtn->centerYAnchor() == content.centerYAnchor(),
                                 rightBtn->rightAnchor() == content.rightAnchor(),
                                 rightBtn->widthAnchor() == 0});
  } else {
    // Shown again, the field ends 13 before the button. Its left edge stays at the caption,
    // without the picture cell's 13 gap.
    textField->remakeConstraints({textField->topAnchor() == content.topAnchor(),
                                  textField->bottomAnchor() == content.bottomAnchor(),
                                  textField->leftAnchor() == noteLable->rightAnchor(),
                                  textField->rightAnchor() == rightBtn->leftAnchor() - kInset});
    // On a 375 by 50 row: height 35, width 77, right edge at 362, so the button starts at 285 and
    // the field ends at 272.
    rightBtn->remakeConstraints({rightBtn->heightAnchor() == content.heightAnchor() * 0.7,
                                 rightBtn->centerYAnchor() == content.centerYAnchor(),
                                 rightBtn->rightAnchor() == content.rightAnchor() - kInset,
                                 rightBtn->widthAnchor() == rightBtn->heightAnchor() * 2.2});
  }
}

}  // namespace account
