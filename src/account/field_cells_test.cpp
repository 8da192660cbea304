/*
 * Lays each row cell out at a fixed size, 375 by 50 unless given, and checks the frames its
 * constraints produce. It also checks the caption's font fitting, the picture cell's default
 * image, and the button cell's repeated hiding and showing. The Driver fixture supplies the fixed
 * text measurer and the named pictures, so the numbers are exact.
 */
#include "account/field_cells.h"

#include <gtest/gtest.h>

#include "ui/testing/driver.h"

namespace account {
namespace {

// A cell laid out as a table row of the width and height.
template <class Cell>
std::shared_ptr<Cell> layOut(std::shared_ptr<Cell> cell, double width = 375, double height = 50) {
  cell->setFrame({0, 0, width, height});
  cell->layoutIfNeeded();
  return cell;
}

class FieldCellTest : public ::testing::Test {
 protected:
  ui::testing::Driver driver;  // the fixed text measurer and the named pictures
};

TEST_F(FieldCellTest, CaptionShrinksToItsWidthButTheFieldKeepsItsFont) {
  auto cell = layOut(ui::make<QUFieldTableViewCell>(ui::TableViewCellStyle::Default, std::string("Register1VC")));
  EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
  // Caption at the 13 inset and 75 wide; the field runs from 88 to 13 inside the right edge, 274
  // wide.
  EXPECT_EQ(cell->noteLable->frame(), (ui::Rect{13, 0, 75, 50}));
  EXPECT_EQ(cell->textField->frame(), (ui::Rect{88, 0, 375 - 13 - 88, 50}));

  cell->noteLable->setText(std::string("账号:"));
  EXPECT_EQ(cell->noteLable->fittedFont().size, 17) << "a short caption keeps its size";
  cell->noteLable->setText(std::string("出生日期:"));  // 4 x 17 + 8.5 = 76.5, wider than 75
  EXPECT_LT(cell->noteLable->fittedFont().size, 17);
  EXPECT_LE(ui::textMeasurer().measure("出生日期:", cell->noteLable->fittedFont()).width, 75);
  cell->textField->setText(std::string("一段比输入框还要长得多的很长很长的文字内容"));
  EXPECT_EQ(cell->textField->font().size, 17);
  EXPECT_EQ(cell->textField->textLabel()->fittedFont().size, 17);

  auto taller = layOut(ui::make<QUFieldTableViewCell>(), 375, 80);
  EXPECT_EQ(taller->textField->frame().height(), 80) << "the field follows the row's height";
}

TEST_F(FieldCellTest, ImageCellShowsItsDefaultPictureSquareAtTheRight) {
  auto cell = layOut(ui::make<QUFieldImgTableViewCell>());
  ASSERT_TRUE(cell->rightImgView->image());
  EXPECT_EQ(cell->rightImgView->image()->name(), "biaoqing_1.png");
  // The side is half the 50 row, 25; centred, it starts at y 12.5, and x = 375 - 13 - 25 = 337.
  EXPECT_EQ(cell->rightImgView->frame(), (ui::Rect{375 - 13 - 25, 12.5, 25, 25}));
  EXPECT_EQ(cell->textField->frame().x(), 13 + 75 + 13);
  EXPECT_EQ(cell->textField->frame().maxX(), 375 - 13 - 25 - 13);
}

TEST_F(FieldCellTest, ButtonCellSwitchesBetweenHiddenAndShownAsOftenAsAsked) {
  auto cell = layOut(ui::make<QUFieldBtnTableViewCell>());
  const ui::Rect fresh = cell->rightBtn->frame();
  const ui::Rect freshField = cell->textField->frame();
  // Height 0.7 x 50 = 35, width 2.2 x 35 = 77, x = 375 - 13 - 77 = 285, y = (50 - 35) / 2 = 7.5.
  EXPECT_EQ(fresh, (ui::Rect{375 - 13 - 77, 7.5, 77, 35}));
  EXPECT_EQ(freshField.maxX(), fresh.x() - 13);
  EXPECT_FALSE(cell->rightBtn->isHidden());

  // Two rounds show that each switch leaves no trace of the one before.
  for (int round = 0; round < 2; ++round) {
    cell->hiddenRightBtn(true);
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->rightBtn->isHidden());
    EXPECT_EQ(cell->rightBtn->frame().width(), 0);
    EXPECT_EQ(cell->textField->frame().maxX(), 375 - 13) << "the field reaches 13 inside the row";
    cell->hiddenRightBtn(false);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->rightBtn->frame(), fresh) << "shown again it is as new";
    EXPECT_EQ(cell->textField->frame(), freshField);
    EXPECT_EQ(cell->rightBtn->constraints().size(), 4u) << "each switch replaces the earlier layout";
  }
}

}  // namespace
}  // namespace account
