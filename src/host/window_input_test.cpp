// The window as a desktop member uses it: real Qt key, wheel, mouse and input-method events sent to
// the window, at the phone's size and scaled.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include "base/bitmap.h"
#include "base/testing/temp_home.h"
#include "base/wait_scale.h"
#include "fuelcard/oil_card_congzi_vc.h"
#include "host/demo/demo_delegate.h"
#include "host/desktop.h"
#include "host/session.h"
#include "kit/search_bar_title.h"
#include "shop/goods_num_select_view.h"
#include "ui/alert.h"
#include "ui/button.h"
#include "ui/date_picker.h"
#include "ui/image_cropper.h"
#include "ui/keyboard.h"
#include "ui/navigation_controller.h"
#include "ui/picker_view.h"
#include "ui/popup_sheet_view.h"
#include "ui/progress_hud.h"
#include "ui/refresh.h"
#include "ui/search_bar.h"
#include "ui/tab_bar_controller.h"
#include "ui/table_view.h"
#include "ui/text_view.h"

namespace host {
namespace {

const double kPatience = base::scaledWait(30);  // a bound against hanging only

// A form: two fields on one line, a text view under them, a hidden field, a search bar and a field
// with a wheel of two columns for its keyboard.
class FormVC : public ui::ViewController,
               public ui::PickerViewDataSource,
               public ui::PickerViewDelegate,
               public ui::SearchBarDelegate {
 public:
  void viewDidLoad() override {
    auto& v = *view();
    v.setBackgroundColor(ui::Color::whiteColor());
    auto field = [&](ui::Rect frame, const char* placeholder) {
      auto f = ui::make<ui::TextField>(frame);
      f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
      f->setPlaceholder(std::string(placeholder));
      v.addSubview(f);
      return f;
    };
    // Added out of screen order: the order is where they stand.
    count = field({199, 80, 160, 36}, "人数");
    name = field({16, 80, 160, 36}, "姓名");
    hidden = field({16, 120, 160, 36}, "隐藏");
    hidden->setHidden(true);
    note = ui::make<ui::TextView>(ui::Rect{16, 130, 343, 80});
    v.addSubview(note);
    search = ui::make<ui::SearchBar>(ui::Rect{0, 230, 375, 44});
    search->setDelegate(ui::weakAs<ui::SearchBarDelegate>(this));
    v.addSubview(search);
    wheelField = field({16, 290, 343, 36}, "选择");
    wheel = ui::make<ui::PickerView>();
    wheel->setDataSource(ui::weakAs<ui::PickerViewDataSource>(this));
    wheel->setDelegate(ui::weakAs<ui::PickerViewDelegate>(this));
    wheelField->setInputView(wheel);
    ui::KeyboardManager::addCancelDoneOnKeyboard(*wheelField, this, &FormVC::wheelCancelled, &FormVC::wheelDone);
  }
  void wheelCancelled() {
    ++cancels;
    wheelField->resignFirstResponder();
  }
  void wheelDone() { wheelField->resignFirstResponder(); }

  int numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
  int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return 10; }
  std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int component) override {
    return std::string(component == 0 ? "甲" : "乙") + std::to_string(row);
  }
  void pickerViewDidSelectRow(ui::PickerView&, int row, int component) override { picked.push_back({row, component}); }
  void searchBarSearchButtonClicked(ui::SearchBar&) override { ++searches; }

  std::shared_ptr<ui::TextField> name, count, hidden, wheelField;
  std::shared_ptr<ui::TextView> note;
  std::shared_ptr<ui::SearchBar> search;
  std::shared_ptr<ui::PickerView> wheel;
  std::vector<std::pair<int, int>> picked;  // row, column
  int searches = 0;
  int cancels = 0;  // of the wheel's bar
};

// The kinds of input a member types into: the login's phone field of eleven digits and its password,
// a search bar, a field whose return key generates (the QR-code generator's, which ends its editing),
// and a text view.
class KindsVC : public ui::ViewController, public ui::SearchBarDelegate, public ui::TextFieldDelegate {
 public:
  void viewDidLoad() override {
    auto& v = *view();
    v.setBackgroundColor(ui::Color::whiteColor());
    auto field = [&](ui::Rect frame) {
      auto f = ui::make<ui::TextField>(frame);
      f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
      v.addSubview(f);
      return f;
    };
    phone = field({16, 80, 343, 36});
    phone->setKeyboardType(ui::KeyboardType::PhonePad);
    phone->setDelegate(ui::weakAs<ui::TextFieldDelegate>(this));
    password = field({16, 126, 343, 36});
    password->setSecureTextEntry(true);
    search = ui::make<ui::SearchBar>(ui::Rect{0, 172, 375, 44});
    search->setDelegate(ui::weakAs<ui::SearchBarDelegate>(this));
    v.addSubview(search);
    code = field({16, 226, 280, 36});
    code->setReturnKeyType(ui::ReturnKeyType::Done);
    code->addAction([this](ui::Control&) {
      ++generated;
      code->resignFirstResponder();
    }, ui::ControlEventEditingDidEndOnExit);
    note = ui::make<ui::TextView>(ui::Rect{16, 272, 343, 80});
    v.addSubview(note);
  }
  bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                              const std::string& with) override {
    return field.text().size() - range.length + with.size() <= 11;
  }
  void searchBarSearchButtonClicked(ui::SearchBar&) override { ++searches; }

  std::shared_ptr<ui::TextField> phone, password, code;
  std::shared_ptr<ui::SearchBar> search;
  std::shared_ptr<ui::TextView> note;
  int searches = 0, generated = 0;
};

// A paged list of twenty rows a page: its load-more footer asks for the next page, and the test
// answers, as a server does, with a page of twenty (more may follow) or fewer (the last).
class PagedVC : public ui::ViewController, public ui::TableViewDataSource {
 public:
  void viewDidLoad() override {
    table = ui::make<ui::TableView>(view()->bounds());
    table->setRowHeight(44);
    table->setDataSource(ui::weakAs<ui::TableViewDataSource>(this));
    footer = ui::RefreshFooter::withBlock([this] { ++asked; });
    footer->setAutomaticallyRefresh(false);
    table->setRefreshFooter(footer);
    view()->addSubview(table);
  }
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return rows; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& t, ui::IndexPath) override {
    auto cell = t.dequeueReusableCellWithIdentifier("row");
    return cell ? cell : ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
  }
  void answer(int more) {
    rows += more;
    table->reloadData();
    footer->setState(more == 20 ? ui::RefreshState::Idle : ui::RefreshState::NoMoreData);
  }

  std::shared_ptr<ui::TableView> table;
  std::shared_ptr<ui::RefreshFooter> footer;
  int rows = 20, asked = 0;
};

// Two buttons 11 points apart, over a list of buttons that scrolls; every button says it was tapped.
class ClicksVC : public ui::ViewController {
 public:
  void viewDidLoad() override {
    auto& v = *view();
    v.setBackgroundColor(ui::Color::whiteColor());
    auto button = [&](ui::View& parent, ui::Rect frame, std::string name) {
      auto b = ui::make<ui::Button>();
      b->setFrame(frame);
      b->addAction([this, name](ui::Control&) { taps.push_back(name); }, ui::ControlEventTouchUpInside);
      parent.addSubview(b);
    };
    button(v, {16, 80, 80, 44}, "左");
    button(v, {107, 80, 80, 44}, "右");
    auto list = ui::make<ui::ScrollView>(ui::Rect{0, 140, 375, 400});
    list->setContentSize({375, 2000});
    for (int i = 0; i < 40; ++i) button(*list, {16, 50.0 * i, 343, 44}, "行" + std::to_string(i));
    v.addSubview(list);
  }
  std::vector<std::string> taps;
};

// The demo in a live session; every event goes to the window, as the window system sends it.
class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    delegate_ = std::make_shared<demo::DemoDelegate>();
    session_.launch(delegate_);
    widget().show();
    QApplication::setActiveWindow(&widget());
    session_.settle();
  }

  ScreenWidget& widget() { return session_.widget(); }
  QWindow* window() { return widget().windowHandle(); }
  QPointF pixel(ui::Point p) { return widget().canvas().toWindow(p); }
  ui::NavigationController& homeStack() {
    auto* tabs = static_cast<ui::TabBarController*>(delegate_->window()->rootViewController().get());
    return *static_cast<ui::NavigationController*>(tabs->selectedViewController());
  }
  template <class Screen = FormVC>
  std::shared_ptr<Screen> openForm() {
    auto form = ui::make<Screen>();
    homeStack().pushViewController(form, false);
    session_.settle();
    return form;
  }

  void mouse(QEvent::Type type, QPointF at, ulong time = 0) {
    QMouseEvent event(type, at, widget().mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(window(), &event);
  }
  void click(ui::Point at) {
    mouse(QEvent::MouseButtonPress, pixel(at));
    mouse(QEvent::MouseButtonRelease, pixel(at));
    session_.settle();
  }
  void click(const ui::View& view) { click(view.convertPointToView({view.bounds().width() / 2, view.bounds().height() / 2}, nullptr)); }
  void press(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(window(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(window(), &release);
    session_.settle();
  }
  // A key as a real keyboard sends it: with the text it types (Enter "\r", Tab "\t", Esc "\x1b", the
  // control character of Ctrl+letter), to the window, which gives it to the widget that has the focus.
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QString text;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) text = QStringLiteral("\r");
    if (key == Qt::Key_Tab) text = QStringLiteral("\t");
    if (key == Qt::Key_Escape) text = QStringLiteral("\x1b");
    if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) text = QChar(key - Qt::Key_A + 1);
    press(key, modifiers, text);
  }
  void type(const QString& text) {
    for (QChar c : text) press(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, Qt::NoModifier, QString(c));
  }
  void wheel(ui::Point at, int notches, ulong time, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
    QPointF p = pixel(at);
    QWheelEvent event(p, widget().mapToGlobal(p), {}, {0, notches * 120}, Qt::NoButton, Qt::NoModifier, phase, false);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(window(), &event);
    session_.settle();
  }
  ui::TextInput* editing() { return ui::editingTextInput(); }

  Session session_;
  std::shared_ptr<demo::DemoDelegate> delegate_;
};

// ---------------------------------------------------------------- keys

TEST_F(Desktop, TabAndShiftTabGoThroughTheInputsInScreenOrderAndNothingTypedIsLost) {
  auto form = openForm();
  click(*form->name);
  type("Li");
  key(Qt::Key_Tab);
  type("3");
  key(Qt::Key_Tab);
  type("ok");
  key(Qt::Key_Tab);
  EXPECT_EQ(editing(), form->search->searchField().get());
  key(Qt::Key_Tab);
  EXPECT_EQ(editing(), form->wheelField.get()) << "a wheel field is on the way too";
  key(Qt::Key_Tab);
  EXPECT_EQ(editing(), form->wheelField.get()) << "the last input keeps the editing";
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  type("!");
  EXPECT_EQ(form->name->text(), "Li");
  EXPECT_EQ(form->count->text(), "3");
  EXPECT_EQ(form->note->text(), "ok!");
  EXPECT_TRUE(form->hidden->text().empty());

  // A click beside the input keeps the typing there.
  click({300, 500});
  type("?");
  EXPECT_EQ(form->note->text(), "ok!?");
}

TEST_F(Desktop, EnterIsTheReturnKeyOfTheInputBeingEdited) {
  // The demo's phone field shows its number on return.
  click(*delegate_->home()->phone());
  type("138");
  key(Qt::Key_Return);
  EXPECT_EQ(ui::ProgressHUD::status(), "手机号 138");

  auto form = openForm();
  click(*form->search);
  type("abc");
  key(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(form->searches, 1) << "the search bar's search";
  click(*form->note);
  type("a");
  key(Qt::Key_Return);
  type("b");
  EXPECT_EQ(form->note->text(), "a\nb") << "a new line in a text view";
}

TEST_F(Desktop, EnterAndEscapePressTheButtonsOfWhatIsInFront) {
  auto form = openForm();
  std::vector<std::string> pressed;
  auto alert = [&] {
    auto a = ui::make<ui::AlertView>(std::string("注意"), std::string("要退出登录？"));
    a->addButton("确定", ui::AlertView::ButtonType::Default, [&](ui::AlertView&) { pressed.push_back("确定"); });
    a->addButton("取消", ui::AlertView::ButtonType::Cancel, [&](ui::AlertView&) { pressed.push_back("取消"); });
    a->show();
    session_.settle();
  };
  // Over a field being edited, Enter is the alert's, not the field's.
  click(*form->search);
  alert();
  key(Qt::Key_Return);
  alert();
  key(Qt::Key_Escape);
  EXPECT_EQ(pressed, (std::vector<std::string>{"确定", "取消"}));
  EXPECT_EQ(form->searches, 0);

  auto sheet = ui::make<ui::ActionSheet>();
  sheet->addButtonWithTitle("拍照", [&] { pressed.push_back("拍照"); });
  sheet->setCancelButtonWithTitle("取消", [&] { pressed.push_back("取消 sheet"); });
  sheet->show();
  session_.settle();
  key(Qt::Key_Return);
  EXPECT_TRUE(sheet->isVisible()) << "a sheet has no default button";
  key(Qt::Key_Escape);
  EXPECT_EQ(pressed.back(), "取消 sheet");

  auto pay = ui::make<ui::PopupSheetView>(ui::Rect{0, 0, 375, 266});
  pay->show();
  session_.settle();
  key(Qt::Key_Escape);
  EXPECT_FALSE(pay->isShown()) << "closed as by its close button";
  ASSERT_TRUE(session_.runUntil([&] { return !pay->superview(); }, kPatience));

  // With nothing in front, Esc steps back.
  EXPECT_EQ(homeStack().topViewController(), form.get());
  key(Qt::Key_Escape);
  EXPECT_TRUE(session_.runUntil([&] { return homeStack().viewControllers().size() == 1; }, kPatience));
}

// The boxes laid over the window answer Esc as their cancel: the cropper presented over the screens
// (Enter is its "确定"), the goods chooser and the cart menu; the screen under them stays. A click on a
// tab past the cart menu opens the tab.
TEST_F(Desktop, EscapeLeavesTheCropperAndTheOverlaysAndATabClickedPastTheCartMenuOpens) {
  struct Answers : ui::ImageCropperDelegate {
    void imageCropperDidFinished(ui::ImageCropperViewController& cropper, ui::ImagePtr image) override {
      said.push_back(image ? "确定" : "确定 without a picture");
      cropper.dismissViewControllerAnimated(false);
    }
    void imageCropperDidCancel(ui::ImageCropperViewController& cropper) override {
      said.push_back("取消");
      cropper.dismissViewControllerAnimated(false);
    }
    std::vector<std::string> said;
  };
  auto answers = std::make_shared<Answers>();
  auto form = openForm();
  auto picture = ui::Image::withBitmap(std::make_shared<base::Bitmap>(400, 400, base::Rgba{200, 10, 10, 255}, 1));
  for (int k : {Qt::Key_Escape, Qt::Key_Return}) {
    auto cropper = ui::make<ui::ImageCropperViewController>(picture, ui::Rect{0, 100, 375, 375}, 3);
    cropper->setDelegate(answers);
    form->presentViewController(cropper, false);
    session_.settle();
    key(k);
    EXPECT_FALSE(form->presentedViewController());
  }
  EXPECT_EQ(answers->said, (std::vector<std::string>{"取消", "确定"}));

  auto chooser = shop::GoodsNumSelectView::showWithItem(std::make_shared<model::GoodsThumb>(), std::nullopt);
  session_.settle();
  key(Qt::Key_Escape);
  EXPECT_FALSE(chooser->superview());

  auto menu = ui::make<kit::ShoppingCartView>([] {}, [] {});
  menu->show();
  session_.settle();
  key(Qt::Key_Escape);
  EXPECT_FALSE(menu->superview());
  EXPECT_EQ(homeStack().topViewController(), form.get()) << "every Esc was a box's";

  auto* tabs = static_cast<ui::TabBarController*>(delegate_->window()->rootViewController().get());
  ASSERT_EQ(tabs->selectedIndex(), 0u);
  menu->show();
  session_.settle();
  click(*tabs->tabBar()->buttons().at(1));
  EXPECT_FALSE(menu->superview());
  EXPECT_EQ(tabs->selectedIndex(), 1u);
}

TEST_F(Desktop, EnterKeypadEnterAndCtrlBReachEachKindOfInputOnceAndTheProgramGoesOn) {
  auto kinds = openForm<KindsVC>();
  // Each key with the input edited (the generator's return key ends the editing: a click edits again).
  auto keysInto = [&](ui::View& input) {
    auto edit = [&] {
      if (!editing() || &editing()->inputOwner() != &input) click(input);
    };
    edit();
    type("12");
    key(Qt::Key_Return);
    edit();
    key(Qt::Key_Enter, Qt::KeypadModifier);
    edit();
    key(Qt::Key_B, Qt::ControlModifier);
    type("3");
  };
  keysInto(*kinds->phone);
  keysInto(*kinds->password);
  keysInto(*kinds->search->searchField());
  keysInto(*kinds->code);
  keysInto(*kinds->note);
  EXPECT_EQ(kinds->phone->text(), "123");
  EXPECT_EQ(kinds->password->text(), "123");
  EXPECT_EQ(kinds->search->text(), "123");
  EXPECT_EQ(kinds->code->text(), "123");
  EXPECT_EQ(kinds->note->text(), "12\n\n3");
  EXPECT_EQ(kinds->searches, 2) << "Enter and keypad Enter search, once each";
  EXPECT_EQ(kinds->generated, 2) << "and generate, once each";
}

TEST_F(Desktop, APastedNumberKeepsItsDigitsWithinTheFieldsLength) {
  auto kinds = openForm<KindsVC>();
  click(*kinds->phone);
  auto paste = [&](const char* text) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    key(Qt::Key_V, Qt::ControlModifier);
  };
  paste("137-0013-7000");
  EXPECT_EQ(kinds->phone->text(), "13700137000");
  paste("8");
  EXPECT_EQ(kinds->phone->text(), "13700137000") << "twelve digits are refused, as typed ones are";
  key(Qt::Key_A, Qt::ControlModifier);
  paste("138 0013 8000");
  EXPECT_EQ(kinds->phone->text(), "13800138000");
  paste("abc");
  EXPECT_EQ(kinds->phone->text(), "13800138000");
}

// The fuel-card top-up's amount is a number pad's field: keeping only the digits of "1,000.50" or
// "20.5" would pay 100050 or 205, so such a paste is refused whole and the field keeps what it held.
TEST_F(Desktop, APastedAmountIsRefusedWhenItsDigitsAloneWouldChangeIt) {
  auto topUp = openForm<fuelcard::OilCardCongziVC>();
  ui::TextField& amount = *topUp->moneyTextField();
  click(amount);
  ASSERT_EQ(editing(), &amount);
  auto paste = [&](const char* text) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    key(Qt::Key_V, Qt::ControlModifier);
  };
  for (const char* changed : {"1,000.50", "20.5", "-20", "500元"}) {
    paste(changed);
    EXPECT_EQ(amount.text(), "") << changed;
  }
  paste(" 500 ");
  EXPECT_EQ(amount.text(), "500") << "blanks change no value";
  paste("0.5");
  EXPECT_EQ(amount.text(), "500");
  type("0");
  EXPECT_EQ(amount.text(), "5000");
}

TEST_F(Desktop, ANumberFieldTakesNoCompositionSoAStrayLetterIsDroppedAndTabMovesOn) {
  for (auto pad : {ui::KeyboardType::PhonePad, ui::KeyboardType::NumberPad}) {
    SCOPED_TRACE(int(pad));
    auto kinds = openForm<KindsVC>();
    kinds->phone->setKeyboardType(pad);
    click(*kinds->phone);
    type("1");
    QObject* focused = QGuiApplication::focusObject();
    ASSERT_EQ(focused, widget().overlay().editor());
    // What the window system's input method asks of the focused editor before it composes.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focused, &query);
    EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());
    // A composition reaching it all the same opens nothing.
    QInputMethodEvent composing(QStringLiteral("阿"), {});
    QCoreApplication::sendEvent(focused, &composing);
    session_.settle();
    EXPECT_FALSE(widget().overlay().composing());
    type("a2");
    key(Qt::Key_Tab);
    EXPECT_EQ(editing(), kinds->password.get());
    type("b");
    EXPECT_EQ(kinds->phone->text(), "12");
    EXPECT_EQ(kinds->password->text(), "b");
    // A text field keeps the input method.
    key(Qt::Key_Tab);
    ASSERT_EQ(editing(), kinds->search->searchField().get());
    QInputMethodQueryEvent textQuery(Qt::ImEnabled);
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &textQuery);
    EXPECT_TRUE(textQuery.value(Qt::ImEnabled).toBool());
    homeStack().popViewControllerAnimated(false);
    session_.settle();
  }
}

TEST_F(Desktop, EscapeWithAPickerOpenClosesItAsItsCancelDoesAndTheScreenStays) {
  auto form = openForm();
  click(*form->wheelField);
  ASSERT_EQ(editing(), form->wheelField.get());
  key(Qt::Key_Escape);
  EXPECT_EQ(form->cancels, 1);
  EXPECT_EQ(editing(), nullptr);
  EXPECT_EQ(homeStack().topViewController(), form.get());

  // A wheel with no bar above it: Esc ends the editing.
  form->wheelField->setInputAccessoryView(nullptr);
  click(*form->wheelField);
  ASSERT_EQ(editing(), form->wheelField.get());
  key(Qt::Key_Escape);
  EXPECT_EQ(editing(), nullptr);
  EXPECT_EQ(homeStack().topViewController(), form.get());
}

TEST_F(Desktop, ATextViewsEditorFillsItsBoxAndShowsTheLinesItHasRoomFor) {
  auto form = openForm();
  click(*form->note);
  type("a");
  key(Qt::Key_Return);
  type("b");
  key(Qt::Key_Return);
  type("c");
  auto* editor = qobject_cast<QTextEdit*>(widget().overlay().editor());
  ASSERT_NE(editor, nullptr);
  const ui::TextView& note = *form->note;
  const ui::Rect inside = note.convertRectToView(note.bounds().inset(note.textContainerInset()), nullptr);
  const QRect box = widget().canvas().toWindow(inside).toAlignedRect();
  EXPECT_LE((editor->geometry().topLeft() - box.topLeft()).manhattanLength(), 1);
  EXPECT_LE(std::abs(editor->height() - box.height()) + std::abs(editor->width() - box.width()), 1);
  EXPECT_FALSE(editor->verticalScrollBar()->isVisible()) << "three lines fit";
  EXPECT_EQ(editor->verticalScrollBar()->value(), 0) << "the first line shows";

  for (int i = 0; i < 6; ++i) {
    key(Qt::Key_Return);
    type("d");
  }
  EXPECT_TRUE(editor->verticalScrollBar()->isVisible()) << "nine lines do not";
}

// The caret's line in a text view's editor, in its viewport.
QRect caretLine(QTextEdit& editor, bool atStart) {
  QTextCursor c = editor.textCursor();
  if (atStart) c.setPosition(0);
  return editor.cursorRect(c);
}

TEST_F(Desktop, ATextViewScrollsOnlyByWhatOverflowsAndShowsNoScrollBarWhileItsTextFits) {
  // The takeaway's note: 100 points high.
  for (QSize size : {QSize(375, 667), QSize(562, 1000)}) {
    SCOPED_TRACE(size.width());
    widget().resize(size);
    auto form = openForm();
    form->note->setFrame({16, 130, 343, 100});
    click(*form->note);
    auto* editor = qobject_cast<QTextEdit*>(widget().overlay().editor());
    ASSERT_NE(editor, nullptr);
    const int room = editor->viewport()->height();
    bool scrolled = false;
    for (int lines = 1; lines <= 9; ++lines) {
      SCOPED_TRACE(lines);
      if (lines > 1) key(Qt::Key_Return);
      type("d");
      const QRect first = caretLine(*editor, true), last = caretLine(*editor, false);
      const int bottom = last.top() + last.height();
      if (first.top() < 0) {
        scrolled = true;
        EXPECT_GE(bottom, room - 1) << "the last line stands at the bottom, nothing empty below it";
        EXPECT_LE(bottom, room + 1);
      } else {
        EXPECT_LE(bottom, room + 1) << "the last line shows whole";
        EXPECT_FALSE(editor->verticalScrollBar()->isVisible()) << "the text fits";
      }
    }
    EXPECT_TRUE(scrolled) << "nine lines do not fit";
    homeStack().popViewControllerAnimated(false);
    session_.settle();
  }
}

// ---------------------------------------------------------------- pickers and lists

TEST_F(Desktop, TheWheelOverAColumnAndTheArrowKeysStepItARow) {
  auto form = openForm();
  click(*form->wheelField);
  ASSERT_EQ(editing(), form->wheelField.get());
  ui::Rect area = form->wheel->convertRectToView(form->wheel->bounds(), nullptr);
  const ui::Point second{area.x() + area.width() * 0.75, area.midY()};
  wheel(second, -1, 1000);  // a notch down
  wheel(second, -1, 1100);
  key(Qt::Key_Down);
  key(Qt::Key_Up);
  key(Qt::Key_Up);
  key(Qt::Key_Up);
  key(Qt::Key_Up);  // at the first row already: nothing
  EXPECT_EQ(form->picked, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}));
  EXPECT_EQ(form->wheel->selectedRowInComponent(0), 0);
}

TEST_F(Desktop, TheWheelTurnsADatePickersColumn) {
  auto form = openForm();
  auto dates = ui::make<ui::DatePicker>();
  dates->setDatePickerMode(ui::DatePickerMode::Date);
  dates->setTimeZone(base::TimeZone::gmt());
  dates->setDate(base::Date(86400.0 * 365));  // 1971-01-01
  int changes = 0;
  dates->addAction([&](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
  form->wheelField->setInputView(dates);
  click(*form->wheelField);
  ui::Rect area = dates->convertRectToView(dates->bounds(), nullptr);
  wheel(ui::Point{area.maxX() - area.width() / 6, area.midY()}, -1, 1000);  // the day column
  EXPECT_EQ(dates->date(), base::Date(86400.0 * 366));
  EXPECT_EQ(changes, 1);
}

TEST_F(Desktop, AWheelPullPastTheTopOfAListAtRestRefreshesIt) {
  session_.driver().selectTab(1);
  auto* tabs = static_cast<ui::TabBarController*>(delegate_->window()->rootViewController().get());
  auto* nav = static_cast<ui::NavigationController*>(tabs->selectedViewController());
  auto* list = static_cast<demo::ListVC*>(nav->topViewController());
  auto& table = *list->table();
  const ui::Point over{180, 300};

  // Carried to the top by a spin of the wheel: the rest of the spin does not pull.
  table.setContentOffset({0, 100});
  for (int i = 0; i < 5; ++i) wheel(over, 1, 10000 + 30 * i);
  EXPECT_EQ(table.contentOffset().y, table.minimumContentOffset().y);
  EXPECT_EQ(list->refreshes(), 0);
  // A trackpad's coasting does not pull either.
  for (int i = 0; i < 3; ++i) wheel(over, 1, 12000 + 30 * i, Qt::ScrollMomentum);
  EXPECT_EQ(list->refreshes(), 0);
  // One notch is not far enough; a pull of two is, and the header refreshes the list.
  wheel(over, 1, 14000);
  EXPECT_EQ(list->refreshes(), 0);
  wheel(over, 1, 14050);
  EXPECT_EQ(list->refreshes(), 1);
  EXPECT_EQ(ui::ProgressHUD::status(), "已刷新 1 次");
}

TEST_F(Desktop, OneSpinOfTheWheelPastTheTopRefreshesOnceAndASpinAfterARestAgain) {
  session_.driver().selectTab(1);
  auto* tabs = static_cast<ui::TabBarController*>(delegate_->window()->rootViewController().get());
  auto* nav = static_cast<ui::NavigationController*>(tabs->selectedViewController());
  auto& table = *static_cast<demo::ListVC*>(nav->topViewController())->table();
  auto header = table.refreshHeader();
  const ui::Point over{180, 300};
  ulong time = 10000;
  // The refresh answers at once, or while the spin goes on (notches into it).
  for (int answeredAfter : {0, 1, 5}) {
    SCOPED_TRACE(answeredAfter);
    int asked = 0, notchesSinceAsked = 0;
    header->setRefreshingBlock([&] {
      ++asked;
      notchesSinceAsked = 0;
      if (answeredAfter == 0) header->endRefreshing();
    });
    auto spin = [&](int notches) {
      for (int i = 0; i < notches; ++i) {
        wheel(over, 1, time += 30);
        if (header->isRefreshing() && ++notchesSinceAsked == answeredAfter) header->endRefreshing();
      }
    };
    time += 1000;  // the list has stood still
    spin(10);
    EXPECT_EQ(asked, 1) << "ten notches";
    spin(70);
    EXPECT_EQ(asked, 1) << "eighty notches without a rest";
    time += 600;  // the wheel rests
    spin(10);
    EXPECT_EQ(asked, 2) << "a new spin after a rest";
    header->endRefreshing();
  }
}

TEST_F(Desktop, TheWheelDownToTheEndOfAPagedListLoadsItsNextPageOncePerPage) {
  auto list = openForm<PagedVC>();
  const ui::Point over{180, 300};
  ulong time = 1000;
  auto spin = [&] {
    for (int i = 0; i < 40; ++i) wheel(over, -1, time += 30);  // 1600 points down: past any page's end
  };
  spin();
  EXPECT_EQ(list->asked, 1) << "once, however far the wheel spins on";
  EXPECT_EQ(list->footer->state(), ui::RefreshState::Refreshing);
  list->answer(20);
  EXPECT_EQ(list->footer->stateLabel()->text(), "上拉加载更多");
  spin();
  EXPECT_EQ(list->asked, 2);
  list->answer(5);
  spin();
  EXPECT_EQ(list->asked, 2) << "the last page came";
  EXPECT_EQ(list->footer->stateLabel()->text(), "没有更多数据了");
  EXPECT_EQ(list->table->contentOffset().y, list->table->maximumContentOffset().y);
}

// ---------------------------------------------------------------- clicks

TEST_F(Desktop, AClickActsAfterADragAfterANeighbourAndAfterAMiss) {
  auto screen = openForm<ClicksVC>();
  // The list dragged up 100 points and let go with the finger at rest, then at once a click 5 points
  // from where the drag ended, on a row that came into view.
  mouse(QEvent::MouseButtonPress, pixel({200, 450}), 1000);
  for (int y = 430; y >= 350; y -= 20) mouse(QEvent::MouseMove, pixel({200, double(y)}), 1000 + (450 - y));
  mouse(QEvent::MouseButtonRelease, pixel({200, 350}), 1300);
  session_.settle();
  ASSERT_TRUE(screen->taps.empty());
  click({200, 355});
  ASSERT_EQ(screen->taps.size(), 1u) << "the click after a drag";
  EXPECT_TRUE(screen->taps[0].starts_with("行"));

  // Two neighbouring buttons, 11 points apart at once.
  click({94, 100});
  click({109, 100});
  // A click that misses "左" by 10 points, then one on it.
  click({6, 100});
  click({20, 100});
  EXPECT_EQ(screen->taps, (std::vector<std::string>{screen->taps[0], "左", "右", "左"}));

  // A double click on one button still acts once.
  click({150, 100});
  click({151, 101});
  EXPECT_EQ(screen->taps.size(), 5u);
  EXPECT_EQ(screen->taps.back(), "右");
}

// ---------------------------------------------------------------- the window's size

// Pixels that differ by more than a little, over the whole picture.
double differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1;
  int64_t off = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 24) ++off;
    }
  }
  return double(off) / (a.width() * a.height());
}

TEST_F(Desktop, AtTwiceTheSizeTheScreenIsDrawnTwiceAsLargeAndClicksLandOnTheSameControls) {
  EXPECT_EQ(widget().minimumSize(), QSize(188, 334)) << "down to half the phone";
  widget().resize(750, 1334);
  session_.settle();
  EXPECT_DOUBLE_EQ(widget().canvas().scale, 2);
  EXPECT_LT(differing(widget().grab().toImage(), session_.screenshot()), 0.002);

  // The demo's "点我" stands at (16, 340, 80, 44).
  mouse(QEvent::MouseButtonPress, {112, 724});
  mouse(QEvent::MouseButtonRelease, {112, 724});
  session_.settle();
  EXPECT_EQ(delegate_->home()->taps(), 1);

  // A window of another shape: the screen stands in its middle, the rest is letterbox. (Time enough
  // passes that the next click is no double click.)
  session_.runUntil([] { return false; }, ui::Window::kMultiTapInterval + 0.05);
  widget().resize(900, 667);
  session_.settle();
  EXPECT_DOUBLE_EQ(widget().canvas().scale, 1);
  EXPECT_DOUBLE_EQ(widget().canvas().origin.x(), (900 - 375) / 2.0);
  EXPECT_EQ(widget().grab().toImage().pixelColor(20, 300), QColor(243, 243, 243));
  mouse(QEvent::MouseButtonPress, {20, 362});
  mouse(QEvent::MouseButtonRelease, {20, 362});
  click({56, 362});
  EXPECT_EQ(delegate_->home()->taps(), 2);
}

TEST(WindowState, IsKeptFromOneStartToTheNext) {
  base::testing::TempHome home;
  EXPECT_FALSE(loadWindowState(windowStateFile()));
  ASSERT_TRUE(saveWindowState(windowStateFile(), {{560, 1000}, true}));
  auto kept = loadWindowState(windowStateFile());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size, QSize(560, 1000));
  EXPECT_TRUE(kept->maximized);

  // A kept size below the window's least is raised to it.
  ScreenWidget widget({[] {}, [] {}});
  restoreWindowState(widget, {{100, 100}, false});
  EXPECT_EQ(widget.size(), widget.minimumSize());
  widget.resize(500, 800);
  EXPECT_EQ(windowStateOf(widget).size, QSize(500, 800));
}

// ---------------------------------------------------------------- text input

// The bounding box of what is drawn on the white inside an area (text, placeholder grey included).
QRect ink(const QImage& image, const QRect& area) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qGray(image.pixel(x, y)) < 230) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// What the screen widget paints itself, without the editor laid over it.
QImage paintedAlone(ScreenWidget& widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  widget.render(&image, {}, {}, QWidget::DrawWindowBackground);
  return image;
}

TEST_F(Desktop, AnInputMethodsComposedTextHidesThePlaceholder) {
  auto form = openForm();
  click(*form->name);
  QRect field = widget().canvas().toWindow(form->name->textFrameInWindow()).toAlignedRect();
  ASSERT_TRUE(ink(paintedAlone(widget()), field).isValid()) << "the placeholder shows";
  QInputMethodEvent composing(QStringLiteral("nai"), {});
  QCoreApplication::sendEvent(widget().focusWidget(), &composing);
  session_.settle();
  EXPECT_FALSE(ink(paintedAlone(widget()), field).isValid());
  QInputMethodEvent cancelled;
  QCoreApplication::sendEvent(widget().focusWidget(), &cancelled);
  session_.settle();
  EXPECT_TRUE(ink(paintedAlone(widget()), field).isValid());
  EXPECT_TRUE(form->name->text().empty());
}

TEST_F(Desktop, TheEditingTextStandsWhereTheShownTextStood) {
  for (QSize size : {QSize(375, 667), QSize(750, 1334), QSize(562, 1000)}) {
    SCOPED_TRACE(size.width());
    widget().resize(size);
    auto form = openForm();
    form->name->setText("李雷 Lily 13");
    session_.settle();
    QRect field = widget().canvas().toWindow(form->name->textFrameInWindow()).toAlignedRect();
    QRect shown = ink(paintedAlone(widget()), field);
    click(*form->name);
    auto* editor = qobject_cast<QLineEdit*>(widget().overlay().editor());
    ASSERT_NE(editor, nullptr);
    editor->clearFocus();  // no caret
    QRect edited = ink(widget().grab().toImage(), field);
    EXPECT_LE(std::abs(edited.left() - shown.left()), 1);
    EXPECT_LE(std::abs(edited.top() - shown.top()), 1);
    EXPECT_LE(std::abs(edited.bottom() - shown.bottom()), 1);
    // The width may differ by a fraction of a pixel a letter where the size is not a whole pixel.
    EXPECT_LE(std::abs(edited.right() - shown.right()), 1 + shown.width() / 40);
    homeStack().popViewControllerAnimated(false);
    session_.settle();
  }
}

// ---------------------------------------------------------------- Qt's own dialogs

TEST(QtDialogs, TheAlbumOpensInThePicturesFolderElseAtHome) {
  base::testing::TempHome home;
  home.env.set("HOME", home.path().string());
  EXPECT_EQ(pictureFolder(), QString::fromStdString(home.path().string()));
  std::filesystem::create_directory(home.path() / "Pictures");
  EXPECT_EQ(pictureFolder(), QString::fromStdString((home.path() / "Pictures").string()));
}

TEST(QtDialogs, SpeakChineseAndOpenBesideTheWindow) {
  ASSERT_TRUE(installQtTranslations(*QCoreApplication::instance())) << "the Qt translations package is missing";
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));

  const QSize preferred(640, 480), least(420, 300);
  struct Case {
    const char* what;
    QRect window, screen, expected;
  } cases[] = {
      {"room on the right", {100, 50, 375, 667}, {0, 0, 1920, 1080}, {475, 50, 640, 667}},
      {"narrowed to the room on the right", {100, 50, 375, 667}, {0, 0, 1000, 1080}, {475, 50, 525, 667}},
      {"on the left at the screen's right edge", {1545, 0, 375, 667}, {0, 0, 1920, 1080}, {905, 0, 640, 667}},
      {"over a window with no room beside it", {200, 0, 750, 1334}, {0, 0, 1280, 800}, {255, 0, 640, 800}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dialogBeside(c.window, c.screen, preferred, least), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace host
