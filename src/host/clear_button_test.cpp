// A text field's clear button in the window: drawn as a grey disc with a white cross, and clicked with
// the mouse beside the editor the host lays over the field's text.

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "host/demo/demo_delegate.h"
#include "host/painter.h"
#include "host/session.h"

namespace host {
namespace {

class ClearButton : public ::testing::Test {
 protected:
  void SetUp() override {
    auto delegate = std::make_shared<demo::DemoDelegate>();
    session_.launch(delegate);
    session_.widget().show();
    field_ = delegate->home()->phone();
    field_->setClearButtonMode(ui::TextFieldViewMode::Always);
    field_->setText("13800138000");
    session_.settle();
  }

  // The middle of the button's disc, in the window's points.
  QPointF discCentre() const {
    ui::Rect r = field_->clearButton()->convertRectToView(field_->clearButton()->bounds(), nullptr);
    return {r.midX(), r.midY()};
  }
  void click(QPointF at) {
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, at, Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(&session_.widget(), &event);
    }
    session_.settle();
  }

  Session session_;
  std::shared_ptr<ui::TextField> field_;
};

TEST_F(ClearButton, IsDrawnAsAGreyDiscWithAWhiteCross) {
  QImage shot = renderScreen();
  QPointF c = discCentre() * 2;  // the picture is at scale 2
  auto grey = [](QRgb p) { return qRed(p) > 150 && qRed(p) < 200 && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p); };
  auto white = [](QRgb p) { return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240; };
  EXPECT_TRUE(white(shot.pixel(int(c.x()), int(c.y())))) << "the cross meets in the middle";
  // Left of the middle, between the cross's arms: the disc.
  EXPECT_TRUE(grey(shot.pixel(int(c.x()) - 10, int(c.y())))) << std::hex << shot.pixel(int(c.x()) - 10, int(c.y()));
  // Outside the disc, the field's white again.
  EXPECT_TRUE(white(shot.pixel(int(c.x()) - 22, int(c.y()))));
}

TEST_F(ClearButton, AClickEmptiesTheFieldBeingEditedBesideItsEditor) {
  ASSERT_TRUE(session_.driver().tap(*field_));
  session_.settle();
  auto* editor = qobject_cast<QLineEdit*>(session_.widget().overlay().editor());
  ASSERT_NE(editor, nullptr);
  QPointF at = discCentre();
  EXPECT_LE(editor->geometry().right(), at.x() - 8) << "the editor leaves the button free";
  EXPECT_EQ(session_.widget().childAt(at.toPoint()), nullptr) << "the click reaches the screen, not the editor";

  click(at);
  EXPECT_EQ(field_->text(), "");
  EXPECT_EQ(editor->text().toStdString(), "");
  EXPECT_TRUE(field_->isEditing()) << "the member goes on typing";
  EXPECT_TRUE(field_->clearButton()->isHidden());
}

TEST_F(ClearButton, AClickOnAFieldNotBeingEditedEmptiesItAndBeginsEditing) {
  click(discCentre());
  EXPECT_EQ(field_->text(), "");
  EXPECT_TRUE(field_->isEditing());
  EXPECT_NE(session_.widget().overlay().editor(), nullptr);
}

}  // namespace
}  // namespace host
