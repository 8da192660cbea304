#include "host/text_overlay.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <sstream>

#include "host/automation.h"
#include "host/demo/demo_delegate.h"
#include "host/session.h"

namespace host {
namespace {

// An input view the host learns through a reader, as it learns the layer's own.
class FakeField : public ui::View {
 public:
  using View::View;
  bool canBecomeFirstResponder() const override { return true; }
  std::string text;
  int returns = 0;
};

class Overlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    addTextInputReader([](ui::View& view) -> std::optional<TextInput> {
      auto* field = dynamic_cast<FakeField*>(&view);
      if (!field) return std::nullopt;
      TextInput input;
      input.text = field->text;
      input.placeholder = "请输入手机号";
      input.insets = {0, 5, 0, 5};
      std::weak_ptr<FakeField> weak = std::static_pointer_cast<FakeField>(field->shared_from_this());
      input.edited = [weak](const std::string& text) {
        if (auto f = weak.lock()) f->text = text;
      };
      input.returned = [weak] {
        if (auto f = weak.lock()) ++f->returns;
      };
      return input;
    });
  }

  void SetUp() override {
    auto delegate = std::make_shared<demo::DemoDelegate>();
    session_.launch(delegate);
    session_.widget().show();
    field_ = ui::make<FakeField>(ui::Rect{20, 450, 200, 40});
    delegate->home()->view()->addSubview(field_);
    session_.settle();
  }

  QLineEdit* editor() { return qobject_cast<QLineEdit*>(session_.widget().overlay().editor()); }

  Session session_;
  std::shared_ptr<FakeField> field_;
};

TEST_F(Overlay, FollowsTheFirstResponderAndCarriesTextBothWays) {
  EXPECT_EQ(editor(), nullptr);
  field_->becomeFirstResponder();
  session_.changed();
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(session_.widget().overlay().editing(), field_.get());
  EXPECT_EQ(editor()->geometry(), QRect(25, 450, 190, 40));
  EXPECT_EQ(editor()->placeholderText().toStdString(), "请输入手机号");

  ASSERT_TRUE(session_.widget().overlay().type("你好"));
  EXPECT_EQ(field_->text, "你好");
  editor()->insert(QStringLiteral("，世界"));
  EXPECT_EQ(field_->text, "你好，世界");
  emit editor()->returnPressed();
  EXPECT_EQ(field_->returns, 1);

  // Text the program sets shows in the editor; the editor moves with the view.
  field_->text = "13700137000";
  field_->setFrame({20, 300, 200, 40});
  session_.changed();
  EXPECT_EQ(editor()->text().toStdString(), "13700137000");
  EXPECT_EQ(editor()->geometry().top(), 300);

  field_->resignFirstResponder();
  session_.changed();
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(session_.widget().overlay().editing(), nullptr);
}

TEST_F(Overlay, AutomationTypesIntoTheInputBeingEdited) {
  field_->becomeFirstResponder();
  session_.changed();
  std::ostringstream out;
  EXPECT_EQ(Automation(session_, {}, out).run(parseScript("type 外卖")), 0) << out.str();
  EXPECT_EQ(field_->text, "外卖");
}

}  // namespace
}  // namespace host
