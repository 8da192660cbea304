#include "host/text_overlay.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <sstream>

#include "host/automation.h"
#include "host/demo/demo_delegate.h"
#include "host/painter.h"
#include "host/session.h"
#include "ui/progress_hud.h"

namespace host {
namespace {

// A phone number has eleven digits: longer typing is refused.
class ElevenDigits : public ui::TextFieldDelegate {
 public:
  bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& with) override {
    return field.text().size() - range.length + with.size() <= 11;
  }
};

class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    auto delegate = std::make_shared<demo::DemoDelegate>();
    session_.launch(delegate);
    session_.widget().show();
    session_.settle();
    field_ = delegate->home()->phone();
  }

  QLineEdit* editor() { return qobject_cast<QLineEdit*>(session_.widget().overlay().editor()); }

  Session session_;
  std::shared_ptr<ui::TextField> field_;
};

TEST_F(Overlay, TypingThroughTheEditorReachesTheField) {
  EXPECT_EQ(editor(), nullptr);
  auto limit = std::make_shared<ElevenDigits>();
  field_->setDelegate(limit);
  ASSERT_TRUE(session_.driver().tap(*field_));
  session_.settle();
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(session_.widget().overlay().editing(), field_.get());
  ui::Rect text = field_->textFrameInWindow();
  EXPECT_TRUE(editor()->geometry().contains(QRectF(text.x(), text.y(), text.width(), text.height()).toAlignedRect().adjusted(1, 1, -1, -1)));
  EXPECT_EQ(editor()->inputMethodHints(), Qt::ImhDigitsOnly);

  // Keys and an input method's commit both arrive as typing; the number pad has no letters.
  editor()->insert(QStringLiteral("138"));
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("0013"));
  QCoreApplication::sendEvent(editor(), &commit);
  editor()->insert(QStringLiteral("x"));
  EXPECT_EQ(field_->text(), "1380013");
  // A change the delegate refuses leaves the field as it was, and the editor shows that.
  editor()->insert(QStringLiteral("80000"));
  EXPECT_EQ(field_->text(), "1380013");
  EXPECT_EQ(editor()->text().toStdString(), "1380013");

  // Text the program sets shows in the editor; the field's own text is not painted under it.
  field_->setText("13800138000");
  session_.settle();
  EXPECT_EQ(editor()->text().toStdString(), "13800138000");
  // Inside the field's border.
  QRect shown(int(text.x() * 2) + 2, int(text.y() * 2) + 2, int(text.width() * 2) - 4, int(text.height() * 2) - 4);
  auto inked = [](const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != image.pixel(0, 0)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inked(renderScreen({}).copy(shown)));
  EXPECT_FALSE(inked(renderScreen({field_.get()}).copy(shown)));

  // Enter, as the window system sends it, is the return key: the demo shows the number in the HUD.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(session_.widget().windowHandle(), &enter);
  EXPECT_EQ(ui::ProgressHUD::status(), "手机号 13800138000");

  field_->resignFirstResponder();
  session_.settle();
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(session_.widget().overlay().editing(), nullptr);
}

TEST_F(Overlay, AutomationTypesIntoTheInputBeingEdited) {
  std::ostringstream out;
  EXPECT_EQ(Automation(session_, {}, out).run(parseScript("tap 请输入手机号\ntype 13700137000\nexpect 13700137000")), 0)
      << out.str();
  EXPECT_EQ(field_->text(), "13700137000");
  EXPECT_EQ(editor()->text().toStdString(), "13700137000");
}

}  // namespace
}  // namespace host
