/*
 * Drives text fields and nearby controls through testing::Driver, which shows a screen, taps,
 * types, picks wheel rows and reads visible text. FormScreen, ClearScreen and SearchScreen are
 * their own delegates and record what they hear, so each test checks the delegate calls, control
 * events and visible state that follow a gesture. Further tests cover a wheel used as an input
 * view with its cancel-and-done bar, the moving of a screen or table to keep the edited field
 * above the input area, a segmented control's events, a date picker's minimum, changedRange's byte
 * ranges and a drag on a note inside a scroll view.
 */
#include "ui/text_field.h"

#include <gtest/gtest.h>

#include "base/notification_center.h"
#include "ui/date_picker.h"
#include "ui/keyboard.h"
#include "ui/search_bar.h"
#include "ui/segmented_control.h"
#include "ui/table_view.h"
#include "ui/testing/driver.h"
#include "ui/text_view.h"
#include "ui/view_controller.h"

namespace ui {
namespace {

// A form: a phone field limited to 11 characters, a password field, a note view, and a list field
// whose input is a wheel with a cancel-and-done bar, as the picker text field builds it.
class FormScreen : public ViewController, public TextFieldDelegate, public PickerViewDataSource, public PickerViewDelegate {
 public:
  void loadView() override {
    ViewController::loadView();
    phone = field({20, 80, 300, 30}, "请输入手机号码");
    phone->setKeyboardType(KeyboardType::PhonePad);
    // Only the phone field has this screen as delegate, so the 11-character limit and the ended
    // record apply to it alone.
    phone->setDelegate(weakAs<TextFieldDelegate>(this));
    phone->addTarget(this, &FormScreen::phoneChanged, ControlEventEditingChanged);
    password = field({20, 120, 300, 30}, "请输入密码");
    password->setSecureTextEntry(true);
    note = make<TextView>(Rect{20, 160, 300, 80});
    note->setPlaceholder("备注为可选项");
    view()->addSubview(note);

    sex = field({20, 600, 300, 30}, "请选择性别");
    wheel = make<PickerView>();
    wheel->setDataSource(weakAs<PickerViewDataSource>(this));
    wheel->setDelegate(weakAs<PickerViewDelegate>(this));
    sex->setInputView(wheel);
    // The wheel test taps this bar's buttons by the titles 完成 and 取消, which end in donePick and
    // cancelPick.
    KeyboardManager::addCancelDoneOnKeyboard(*sex, this, &FormScreen::cancelPick, &FormScreen::donePick);
  }

  std::shared_ptr<TextField> field(Rect frame, const std::string& placeholder) {
    auto f = make<TextField>(frame);
    f->setPlaceholder(placeholder);
    f->setBorderStyle(TextBorderStyle::RoundedRect);
    view()->addSubview(f);
    return f;
  }

  bool textFieldShouldChangeCharactersInRange(TextField& f, TextRange range, const std::string& replacement) override {
    // Counts bytes: the size after the change is the current size minus the replaced length plus
    // the replacement's. With 11 digits in, a twelfth at {11, 0} gives 11 - 0 + 1 = 12 and is
    // refused.
    return f.text().size() - range.length + replacement.size() <= 11;
  }
  // Lets a test make the phone field refuse to end editing.
  bool textFieldShouldEndEditing(TextField&) override { return !holdEditing; }
  void textFieldDidEndEditing(TextField& f) override { ended.push_back(f.text()); }
  void phoneChanged() { ++changes; }

  int numberOfComponentsInPickerView(PickerView&) override { return 1; }
  int pickerViewNumberOfRowsInComponent(PickerView&, int) override { return 3; }
  // Rows map straight onto choices, so row 2 is 保密.
  std::optional<std::string> pickerViewTitleForRow(PickerView&, int row, int) override { return choices[size_t(row)]; }
  void pickerViewDidSelectRow(PickerView&, int row, int) override { selectText = choices[size_t(row)]; }
  void donePick() {
    // Setting the text in code sends no EditingChanged; resigning then ends editing.
    sex->setText(selectText);
    picks.push_back(selectText);
    sex->resignFirstResponder();
  }
  void cancelPick() {
    // Cancel records nullopt and leaves the field's text alone.
    picks.push_back(std::nullopt);
    sex->resignFirstResponder();
  }

  std::shared_ptr<TextField> phone, password, sex;
  std::shared_ptr<TextView> note;
  std::shared_ptr<PickerView> wheel;
  std::vector<std::string> choices{"男", "女", "保密"};
  // Starts on row 0's title, so Done without turning the wheel gives 男.
  std::optional<std::string> selectText = "男";
  std::vector<std::optional<std::string>> picks;
  std::vector<std::string> ended;
  int changes = 0;
  bool holdEditing = false;
};

TEST(TextField, TypingAsksTheDelegateAndReportsEachChange) {
  testing::Driver driver;
  auto screen = make<FormScreen>();
  driver.show(screen);
  EXPECT_TRUE(driver.isTextVisible("请输入手机号码"));
  std::vector<View*> responders;
  auto token = base::NotificationCenter::defaultCenter().addObserver(
      kFirstResponderDidChangeNotification, [&](const base::Notification&) { responders.push_back(driver.keyWindow()->firstResponder()); });

  // Fifteen digits are typed; the delegate lets the first 11 through and refuses the other four.
  ASSERT_TRUE(driver.typeText(*screen->phone, "138001380001234")) << driver.lastFailure();
  EXPECT_EQ(screen->phone->text(), "13800138000") << "the delegate refused the twelfth digit and after";
  // One EditingChanged per accepted character; refused ones send nothing.
  EXPECT_EQ(screen->changes, 11);
  EXPECT_FALSE(driver.isTextVisible("请输入手机号码")) << "the placeholder goes with the first character";
  TextInput* editing = driver.editingInput();
  ASSERT_EQ(editing, screen->phone.get());
  EXPECT_EQ(editing->keyboardType(), KeyboardType::PhonePad);
  EXPECT_TRUE(editing->takesTypedInput());
  // 20 + 7 = 27 and 300 - 2 × 7 = 286: the rounded border's padding, with no clear button shown,
  // in window coordinates.
  EXPECT_EQ(editing->textFrameInWindow(), (Rect{27, 80, 286, 30}));
  // The first responder changed once, to the phone field.
  EXPECT_EQ(responders, std::vector<View*>{screen->phone.get()});

  ASSERT_TRUE(driver.typeText(*screen->password, "秘密1"));
  // Typing into the password field resigned the phone field, whose delegate recorded its text.
  EXPECT_EQ(screen->ended, std::vector<std::string>{"13800138000"}) << "moving on ended the phone field's editing";
  // Three characters, so three dots.
  EXPECT_TRUE(driver.isTextVisible("●●●"));
  EXPECT_FALSE(driver.isTextVisible("秘密1"));
  EXPECT_TRUE(driver.editingInput()->isSecureTextEntry());

  ASSERT_TRUE(driver.typeText(*screen->note, "下午\n送达"));
  EXPECT_EQ(screen->note->text(), "下午\n送达");
  // The note's placeholder either has no text or is hidden.
  EXPECT_FALSE(screen->note->placeholderLabel()->visibleText() && !screen->note->placeholderLabel()->isHidden());
  EXPECT_TRUE(KeyboardManager::sharedManager().resignFirstResponder());
  EXPECT_FALSE(driver.editingInput());

  // Text set in code sends no change.
  screen->phone->setText("10086");
  // Still 11: text set in code sends no EditingChanged.
  EXPECT_EQ(screen->changes, 11);

  // A field that will not end editing keeps it, until a form's submit forces it to end.
  ASSERT_TRUE(driver.tap(*screen->phone));
  screen->holdEditing = true;
  // The tap may succeed, but the password field must not end up editing while the phone field
  // refuses to end.
  EXPECT_FALSE(driver.tap(*screen->password) && screen->password->isEditing());
  EXPECT_TRUE(screen->phone->isEditing());
  // This resign ends editing although the delegate still says no; ended receives the text set in
  // code.
  EXPECT_TRUE(KeyboardManager::sharedManager().resignFirstResponder());
  EXPECT_FALSE(screen->phone->isEditing());
  EXPECT_EQ(screen->ended.back(), "10086");
  EXPECT_FALSE(driver.editingInput());
}

TEST(TextField, TheClearButtonShowsInItsModeWhileThereIsText) {
  struct Case {
    TextFieldViewMode mode;
    bool idle, editing;  // shown with text while not editing, while editing
  };
  // Each row mirrors TextField::shownIn for the idle and editing states.
  const Case cases[] = {{TextFieldViewMode::Never, false, false},
                        {TextFieldViewMode::WhileEditing, false, true},
                        {TextFieldViewMode::UnlessEditing, true, false},
                        {TextFieldViewMode::Always, true, true}};
  testing::Driver driver;
  auto screen = make<FormScreen>();
  driver.show(screen);
  auto& field = *screen->password;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    field.setClearButtonMode(c.mode);
    // Emptied first, so each mode is seen without text before with it.
    field.setText("");
    driver.settle();
    EXPECT_FALSE(driver.isVisible(*field.clearButton())) << "never without text";
    field.setText("abc");
    driver.settle();
    EXPECT_EQ(driver.isVisible(*field.clearButton()), c.idle);
    ASSERT_TRUE(driver.tap(field));
    EXPECT_EQ(driver.isVisible(*field.clearButton()), c.editing);
    if (c.editing) {
      // The text stops short of the button, where the host's editor stands too.
      EXPECT_LE(field.textFrameInWindow().maxX(), field.clearButton()->convertRectToView(field.clearButton()->bounds(), nullptr).minX());
    }
    // Ends editing so the next case starts idle.
    EXPECT_TRUE(KeyboardManager::sharedManager().resignFirstResponder());
  }
}

// A field that clears, and one whose delegate keeps its text.
class ClearScreen : public ViewController, public TextFieldDelegate {
 public:
  void loadView() override {
    ViewController::loadView();
    // The bool comparison multiplies as 0 or 1, putting free at y 80 and kept at y 130.
    for (auto* f : {&free, &kept}) {
      *f = make<TextField>(Rect{20, 80 + 50.0 * (f == &kept), 300, 40});
      (*f)->setClearButtonMode(TextFieldViewMode::Always);
      (*f)->setText("hello");
      (*f)->addTarget(this, &ClearScreen::changed, ControlEventEditingChanged);
      view()->addSubview(*f);
    }
    // Only kept gets the delegate; free uses the default textFieldShouldClear, which answers true.
    kept->setDelegate(weakAs<TextFieldDelegate>(this));
  }
  bool textFieldShouldClear(TextField&) override { return false; }
  void changed() { ++changes; }
  std::shared_ptr<TextField> free, kept;
  int changes = 0;
};

TEST(TextField, TheClearButtonEmptiesTheFieldAndBeginsEditingUnlessTheDelegateSaysNo) {
  testing::Driver driver;
  auto screen = make<ClearScreen>();
  driver.show(screen);
  ASSERT_TRUE(driver.tap(*screen->free->clearButton())) << driver.lastFailure();
  EXPECT_EQ(screen->free->text(), "");
  // One EditingChanged from the clear, the same event typing sends.
  EXPECT_EQ(screen->changes, 1) << "as a change the member typed";
  EXPECT_TRUE(screen->free->isEditing());
  EXPECT_FALSE(driver.isVisible(*screen->free->clearButton())) << "nothing left to clear";

  ASSERT_TRUE(driver.tap(*screen->kept->clearButton())) << driver.lastFailure();
  EXPECT_EQ(screen->kept->text(), "hello");
  // The refusal comes before the field becomes first responder, so no editing begins.
  EXPECT_FALSE(screen->kept->isEditing());
  EXPECT_EQ(screen->changes, 1);
}

TEST(TextField, WheelFieldDoneAndCancelWithKeyboardAvoidance) {
  testing::Driver driver;
  auto screen = make<FormScreen>();
  driver.show(screen);
  ASSERT_TRUE(driver.tap(*screen->sex));
  Window* window = driver.keyWindow();
  Rect area = window->inputAreaFrame();
  // y is 667 - 216 - 44 = 407 and the height 216 + 44 = 260: the wheel and bar together across a
  // 375-wide, 667-high window.
  EXPECT_EQ(area, (Rect{0, 667 - 216 - 44, 375, 260})) << "the wheel and its bar stand at the bottom";
  // A field with an input view takes no typed input.
  EXPECT_FALSE(driver.editingInput()->takesTypedInput());
  // The field was under the wheel: the screen moved up to show it above the bar.
  Rect field = screen->sex->convertRectToView(screen->sex->bounds(), nullptr);
  // At y 600 the field would lie under the area at 407; after the move its bottom is at least 10
  // points above it.
  EXPECT_LE(field.maxY(), area.minY() - 10);
  EXPECT_GE(field.minY(), 0);
  // The wheel's row titles count as visible text.
  EXPECT_TRUE(driver.isTextVisible("保密"));

  // Row 2 sets selectText to 保密 through pickerViewDidSelectRow; 完成 then runs donePick.
  ASSERT_TRUE(driver.pickRow(*screen->wheel, 2));
  ASSERT_TRUE(driver.tapText("完成")) << driver.lastFailure();
  EXPECT_EQ(screen->sex->text(), "保密");
  EXPECT_FALSE(driver.editingInput());
  EXPECT_TRUE(window->inputAreaFrame().isEmpty());
  EXPECT_EQ(screen->view()->frame().y(), 0) << "the screen moved back";

  ASSERT_TRUE(driver.tap(*screen->sex));
  // Row 1 changes selectText, but cancel never applies it to the field.
  ASSERT_TRUE(driver.pickRow(*screen->wheel, 1));
  ASSERT_TRUE(driver.tapText("取消"));
  EXPECT_EQ(screen->sex->text(), "保密") << "cancel keeps the text";
  // One Done with its title, then one Cancel recorded as nullopt.
  EXPECT_EQ(screen->picks, (std::vector<std::optional<std::string>>{"保密", std::nullopt}));
}

// A tall form in a table: a field near the bottom scrolls into view above the wheel.
class TableFormScreen : public ViewController, public TableViewDataSource {
 public:
  void loadView() override {
    ViewController::loadView();
    table = make<TableView>(view()->bounds());
    table->setDataSource(weakAs<TableViewDataSource>(this));
    view()->addSubview(table);
  }
  int tableViewNumberOfRowsInSection(TableView&, int) override { return 20; }
  // Each call makes a fresh field and records it under its row, replacing any earlier one.
  TableViewCellPtr tableViewCellForRowAtIndexPath(TableView&, IndexPath ip) override {
    auto cell = make<TableViewCell>();
    auto f = make<TextField>(Rect{15, 7, 300, 30});
    f->setPlaceholder("第" + std::to_string(ip.row) + "项");
    f->setInputView(make<PickerView>());
    cell->contentView()->addSubview(f);
    fields[ip.row] = f;
    return cell;
  }
  std::shared_ptr<TableView> table;
  std::map<int, std::shared_ptr<TextField>> fields;
};

TEST(KeyboardManager, ScrollsTheTableToShowTheFieldAndUndoesIt) {
  testing::Driver driver;
  auto screen = make<TableFormScreen>();
  driver.show(screen);
  // std::map::at throws if row 13's cell was never requested.
  auto field = screen->fields.at(13);
  ASSERT_TRUE(driver.tap(*field));
  Rect area = driver.keyWindow()->inputAreaFrame();
  Rect shown = field->convertRectToView(field->bounds(), nullptr);
  // A small tolerance on the 10-point gap above the input area.
  EXPECT_LE(shown.maxY(), area.minY() - 10 + 0.01);
  EXPECT_GT(screen->table->contentOffset().y, 0);
  // The bottom inset grows by the input area's height while the field edits and goes back to 0
  // when editing ends.
  EXPECT_EQ(screen->table->contentInset().bottom, area.height());
  EXPECT_EQ(screen->view()->frame().y(), 0) << "the table scrolled; the screen did not move";
  KeyboardManager::sharedManager().resignFirstResponder();
  driver.settle();
  EXPECT_EQ(screen->table->contentInset().bottom, 0);
  // The list stays where the member left it, within its content.
  EXPECT_LE(screen->table->contentOffset().y, screen->table->maximumContentOffset().y);
}

class SearchScreen : public ViewController, public SearchBarDelegate {
 public:
  void loadView() override {
    ViewController::loadView();
    bar = make<SearchBar>(Rect{0, 20, 375, 44});
    bar->setPlaceholder("搜索");
    bar->setDelegate(weakAs<SearchBarDelegate>(this));
    view()->addSubview(bar);
  }
  // Shows the cancel button before agreeing to begin; a refusal returns before that.
  bool searchBarShouldBeginEditing(SearchBar& b) override {
    events.push_back("should-begin");
    if (!allowEditing) return false;
    b.setShowsCancelButton(true, true);
    return true;
  }
  void searchBarTextDidBeginEditing(SearchBar&) override { events.push_back("begin"); }
  void searchBarTextDidEndEditing(SearchBar&) override { events.push_back("end"); }
  void searchBarSearchButtonClicked(SearchBar& b) override {
    events.push_back("search " + b.text());
    // Resigning after the search gives the end event.
    b.resignFirstResponder();
  }
  void searchBarCancelButtonClicked(SearchBar& b) override {
    events.push_back("cancel");
    b.setText("");
    b.setShowsCancelButton(false, true);
    b.resignFirstResponder();
  }
  std::shared_ptr<SearchBar> bar;
  std::vector<std::string> events;
  bool allowEditing = true;
};

TEST(SearchBar, DelegateHearsBeginSearchCancelAndCanRefuse) {
  testing::Driver driver;
  auto screen = make<SearchScreen>();
  driver.show(screen);
  ASSERT_TRUE(driver.typeText(*screen->bar, "串串"));
  ASSERT_TRUE(driver.pressReturn());
  ASSERT_TRUE(driver.typeText(*screen->bar, "香"));
  ASSERT_TRUE(driver.tapText("取消"));
  // Typing begins (should-begin, begin), return searches and resigns (end), typing again begins
  // anew, and 取消 is the cancel button shown at should-begin, which clears and resigns.
  EXPECT_EQ(screen->events, (std::vector<std::string>{"should-begin", "begin", "search 串串", "end", "should-begin",
                                                      "begin", "cancel", "end"}));
  EXPECT_EQ(screen->bar->text(), "");
  // The cleared bar shows its placeholder again.
  EXPECT_TRUE(driver.isTextVisible("搜索"));

  screen->events.clear();
  screen->allowEditing = false;
  // Typing fails when the bar refuses to begin; only should-begin is heard.
  EXPECT_FALSE(driver.typeText(*screen->bar, "x"));
  EXPECT_EQ(screen->events, std::vector<std::string>{"should-begin"});
  EXPECT_FALSE(driver.editingInput()) << "a bar that may not begin never edits";
}

TEST(SegmentedControl, ReportsOnlyAChangeOfSelection) {
  testing::Driver driver;
  auto screen = make<ViewController>();
  driver.show(screen);
  auto segments = make<SegmentedControl>(std::vector<std::string>{"全部", "人气", "销量", "价格"});
  segments->setFrame({20, 100, 320, 29});
  segments->setSelectedSegmentIndex(0);
  int changes = 0;
  segments->addAction([&](Control&) { ++changes; }, ControlEventValueChanged);
  screen->view()->addSubview(segments);
  ASSERT_TRUE(driver.tapText("全部"));
  // Tapping the segment already selected sends no event.
  EXPECT_EQ(changes, 0);
  ASSERT_TRUE(driver.tapText("价格"));
  EXPECT_EQ(segments->selectedSegmentIndex(), 3);
  ASSERT_TRUE(driver.tapText("价格"));
  // The second tap on 价格 adds nothing: one event for the one change.
  EXPECT_EQ(changes, 1);
  segments->setSelectedSegmentIndex(1);
  EXPECT_EQ(changes, 1) << "selecting in code sends nothing";
}

TEST(DatePicker, WheelsInItsZoneKeepTheMinimumAndReportChanges) {
  testing::Driver driver;
  auto screen = make<ViewController>();
  driver.show(screen);
  auto gmt = base::TimeZone::gmt();
  // Parsing and formatting in GMT, the picker's zone, keeps the expected strings apart from the
  // machine's zone.
  base::DateFormatter f("yyyy-MM-dd HH:mm:ss", gmt);
  auto picker = make<DatePicker>();
  picker->setTimeZone(gmt);
  picker->setDate(*f.parse("2016-03-31 09:30:00"));
  picker->setMinimumDate(*f.parse("2016-03-01 00:00:00"));
  int changes = 0;
  picker->addAction([&](Control&) { ++changes; }, ControlEventValueChanged);
  screen->view()->addSubview(picker);
  driver.settle();
  EXPECT_TRUE(driver.isTextVisible("2016年"));
  EXPECT_TRUE(driver.isTextVisible("31日"));
  EXPECT_TRUE(driver.isTextVisible("09"));

  // Turning the month wheel to February: the 31st becomes the 29th (2016 is a leap year).
  auto& wheels = *picker->pickerView();
  // Component 1 is the month wheel and row 1 is February; the date there is before the minimum, so
  // it is held at the minimum, time included.
  ASSERT_TRUE(driver.pickRow(wheels, 1, 1));
  EXPECT_EQ(f.format(picker->date()), "2016-03-01 00:00:00") << "February is before the minimum: held at it";
  // Row 4 is May; the day stays at the minimum's 1.
  ASSERT_TRUE(driver.pickRow(wheels, 4, 1));
  EXPECT_EQ(f.format(picker->date()), "2016-05-01 00:00:00");
  // Component 2 is the day wheel; row 30 is the 31st.
  ASSERT_TRUE(driver.pickRow(wheels, 30, 2));
  EXPECT_EQ(f.format(picker->date()), "2016-05-31 00:00:00");
  // One change per turn of a wheel.
  EXPECT_EQ(changes, 3);

  picker->setDatePickerMode(DatePickerMode::Date);
  // Date mode leaves three wheels.
  EXPECT_EQ(wheels.numberOfComponents(), 3);
  picker->setDate(*f.parse("2020-02-29 12:00:00"));
  // A date set in code sends no change.
  EXPECT_EQ(changes, 3);
  // February 2020 has 29 days, so the day wheel has 29 rows.
  EXPECT_EQ(wheels.numberOfRowsInComponent(2), 29);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(TextInput, ChangedRangeKeepsWholeCharacters) {
  struct Case {
    std::string from, to;
    TextRange range;
    std::string replacement;
  } cases[] = {
      {"", "1", {0, 0}, "1"},
      {"138", "1380", {3, 0}, "0"},
      {"1380", "130", {2, 1}, ""},
      {"串串", "串香串", {3, 0}, "香"},
      {"香水", "香氛", {3, 3}, "氛"},  // 水 and 氛 share two bytes: the whole character changes
      {"水果", "氛果", {0, 3}, "氛"},
      {"abc", "", {0, 3}, ""},
  };
  for (const Case& c : cases) {
    auto [range, replacement] = changedRange(c.from, c.to);
    EXPECT_EQ(range, c.range) << c.from << " -> " << c.to;
    EXPECT_EQ(replacement, c.replacement) << c.from << " -> " << c.to;
  }
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(TextView, ADragOnANoteThatFitsScrollsTheFormAroundIt) {
  testing::Driver driver;
  auto screen = make<ViewController>();
  driver.show(screen);
  auto form = make<ScrollView>(Rect{0, 0, 375, 667});
  form->setContentSize({375, 2000});
  auto note = make<TextView>(Rect{20, 100, 300, 80});
  note->setText("下午送达");
  form->addSubview(note);
  screen->view()->addSubview(form);
  // A drag 100 points up, from y 160 to 60, starting inside the note.
  driver.drag({100, 160}, {100, 60});
  // The note's text fits its 80-point height, so the note does not scroll and the form takes the
  // whole drag.
  EXPECT_EQ(form->contentOffset().y, 100);
  EXPECT_EQ(note->contentOffset().y, 0);
  EXPECT_FALSE(note->isEditing()) << "a drag is not a tap";
}

}  // namespace
}  // namespace ui
