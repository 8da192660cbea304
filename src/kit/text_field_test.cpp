/*
 * Tests the picker-backed text field through a UI driver. A FieldHarness puts one field on a shown
 * screen and records every value its text and date callbacks report. Each test taps the field,
 * turns the list or date wheel and taps 完成 or 取消, then checks the shown text, the field's date and
 * what the callbacks recorded. The tests cover a date field's formatting, a list field's done and
 * cancel paths, cancel restoring the previous date, and an empty list turning the field back into
 * a typed one.
 */
#include "kit/text_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/testing/driver.h"
#include "ui/view_controller.h"

namespace kit {
namespace {

constexpr base::Date kMarch7 = 1457339400;  // 2016-03-07 08:30:00 GMT, 16:30 in Shanghai (the test device)
// Two days of 86400 seconds after kMarch7, at the same clock time, so only the day part of the
// shown text changes.
constexpr base::Date kMarch9 = kMarch7 + 2 * 86400;

// A screen holding one field, and what the field's callbacks were told.
struct FieldHarness {
  // The driver comes first: the field reads the device's zone from its clock.
  void attach(std::shared_ptr<QUTextField> f) {
    field = std::move(f);
    field->setFrame({20, 100, 200, 40});
    screen->view()->addSubview(field);
    driver.show(screen);
    // The text callback is what a list field reports through; a nullopt entry is what a cancel
    // leaves.
    field->setCallBack([this](const std::optional<std::string>& text) { texts.push_back(text); });
    // The date callback appends to both vectors, so one done or cancel on a date field adds one
    // entry to each vector.
    field->setCallBackDate([this](std::optional<base::Date> date, const std::optional<std::string>& text) {
      dates.push_back(date);
      texts.push_back(text);
    });
  }

  ui::testing::Driver driver;
  std::shared_ptr<ui::ViewController> screen = ui::make<ui::ViewController>();
  std::shared_ptr<QUTextField> field;
  std::vector<std::optional<std::string>> texts;
  std::vector<std::optional<base::Date>> dates;
};

TEST(QUTextField, ADateFieldShowsItsDateAtOnceAndFollowsTheWheelsMode) {
  FieldHarness h;
  h.attach(QUTextField::initWithPlaceholder("请选择时间", kMarch7));
  // The field is given a date at construction and shows it before any tap, with date and time as
  // the wheel's default mode formats them.
  EXPECT_EQ(h.field->text(), "2016-03-07 16:30:00") << "date and time, in the wheel's zone";
  h.field->datePickerView()->setTimeZone(base::TimeZone::gmt());
  h.field->datePickerView()->setDatePickerMode(ui::DatePickerMode::Date);
  // The text is checked after updateValue, which re-formats from the wheel's new GMT zone and
  // date-only mode, giving the day alone.
  h.field->updateValue();
  EXPECT_EQ(h.field->text(), "2016-03-07");
  EXPECT_EQ(h.field->delegate().get(), static_cast<ui::TextFieldDelegate*>(h.field.get()))
      << "a wheel field is its own delegate";
}

TEST(QUTextField, ListDoneShowsTheChoiceAndCancelGivesNothing) {
  FieldHarness h;
  auto field = ui::make<QUTextField>();
  h.attach(field);
  // Setting a non-empty list turns the field into a list picker whose first row is preselected.
  field->setDataArr({"男", "女"});
  EXPECT_EQ(field->selectText(), "男") << "the first row is preselected";
  EXPECT_EQ(field->text(), "") << "but shown only on done";

  ASSERT_TRUE(h.driver.tap(*field));
  ASSERT_TRUE(field->isEditing());
  // Turning the wheel changes only the selection; the text stays empty until done is tapped.
  ASSERT_TRUE(h.driver.pickRow(*field->pickerView(), 1));
  EXPECT_EQ(field->text(), "");
  ASSERT_TRUE(h.driver.tapText("完成"));
  EXPECT_EQ(field->text(), "女");
  // Exactly one callback entry so far, from the done tap; picking a row fires nothing.
  EXPECT_EQ(h.texts, (std::vector<std::optional<std::string>>{"女"}));
  EXPECT_FALSE(field->isEditing());

  // Second round: choose row 0, then cancel, so the earlier choice must survive.
  ASSERT_TRUE(h.driver.tap(*field));
  ASSERT_TRUE(h.driver.pickRow(*field->pickerView(), 0));
  ASSERT_TRUE(h.driver.tapText("取消"));
  EXPECT_EQ(field->text(), "女");
  // A cancel reports nullopt rather than the previous or the turned-to row.
  EXPECT_EQ(h.texts.back(), std::nullopt);
  EXPECT_FALSE(field->isEditing());
  // A list field never calls the date callback, so the vector stays empty through done and cancel.
  EXPECT_TRUE(h.dates.empty());
}

TEST(QUTextField, CancelPutsBackTheDateTheFieldShowedAndDoneKeepsTheNewOne) {
  FieldHarness h;
  h.attach(QUTextField::initWithPlaceholder("请选择时间", kMarch7));
  auto& field = *h.field;
  ASSERT_TRUE(h.driver.tap(field));
  ASSERT_TRUE(h.driver.pickDate(*field.datePickerView(), kMarch9));
  EXPECT_EQ(field.text(), "2016-03-09 16:30:00") << "the text follows the wheel as it turns";
  ASSERT_TRUE(h.driver.tapText("取消"));
  // Cancel restores both the shown text and date() to kMarch7, though the text had followed the
  // wheel to kMarch9.
  EXPECT_EQ(field.text(), "2016-03-07 16:30:00");
  EXPECT_EQ(field.date(), kMarch7);
  // One cancel gives one entry in each vector, both nullopt.
  ASSERT_EQ(h.dates.size(), 1u);
  EXPECT_EQ(h.dates[0], std::nullopt);
  EXPECT_EQ(h.texts[0], std::nullopt);

  ASSERT_TRUE(h.driver.tap(field));
  EXPECT_EQ(field.datePickerView()->date(), kMarch7) << "the wheel starts again from the field's date";
  ASSERT_TRUE(h.driver.pickDate(*field.datePickerView(), kMarch9));
  ASSERT_TRUE(h.driver.tapText("完成"));
  EXPECT_EQ(field.text(), "2016-03-09 16:30:00");
  EXPECT_EQ(field.date(), kMarch9);
  // After done, the date callback reports the new date and the text callback the same text the
  // field shows.
  EXPECT_EQ(h.dates.back(), kMarch9);
  EXPECT_EQ(h.texts.back(), "2016-03-09 16:30:00");
}

TEST(QUTextField, AnEmptyListMakesItAPlainFieldAgain) {
  FieldHarness h;
  auto field = ui::make<QUTextField>();
  h.attach(field);
  field->setDataArr({"1", "2"});
  ASSERT_TRUE(h.driver.tap(*field));
  ASSERT_TRUE(h.driver.tapText("完成"));
  EXPECT_EQ(field->text(), "1");

  // An empty list switches picker input off, clears the text and removes both input views, so the
  // system keyboard types into it again.
  field->setDataArr({});
  EXPECT_FALSE(field->pickerInput());
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(field->inputView());
  EXPECT_FALSE(field->inputAccessoryView());
  ASSERT_TRUE(h.driver.typeText(*field, "abc"));
  EXPECT_EQ(field->text(), "abc") << "typed again";
}

}  // namespace
}  // namespace kit
