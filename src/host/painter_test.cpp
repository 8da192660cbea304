/*
 * Paints views and the demo's screen with the host painter onto in-memory images at scale 2, then
 * checks the colour at chosen points or whether any non-white pixel falls in a rectangle. The
 * Render fixture installs the Qt text measurer and image decoder before each test, clears them
 * afterwards, and owns the layer's headless driver. `paint`, `at` and `inked` all assume the 2x
 * scale, doubling points into pixels.
 */
#include "host/painter.h"

#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <set>

#include "host/demo/demo_delegate.h"
#include "host/images.h"
#include "host/text_layout.h"
#include "ui/label.h"
#include "ui/scroll_view.h"
#include "ui/testing/driver.h"

namespace host {
namespace {

// The layer's headless driver with the host's fonts and pictures in place of the fixed ones.
class Render : public ::testing::Test {
 protected:
  // The measurer and decoder are set globally, so labels are measured and pictures decoded by Qt,
  // the same code that paints them.
  void SetUp() override {
    ui::setTextMeasurer(std::make_shared<QtTextMeasurer>());
    ui::setImageDecoder(std::make_shared<QtImageDecoder>());
  }
  void TearDown() override {
    // Cleared so that later tests do not keep the Qt implementations.
    ui::setTextMeasurer(nullptr);
    ui::setImageDecoder(nullptr);
  }

  // One view painted at the screen's scale on white.
  static QImage paint(const ui::View& view) {
    // 750 x 1334 pixels is 375 x 667 points at 2x, the same size as renderScreen.
    QImage image(750, 1334, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.scale(2, 2);
    paintView(painter, view);
    return image;
  }

  // The colour at a point (in points) of a screen picture.
  static QColor at(const QImage& image, double x, double y) { return image.pixelColor(int(x * 2), int(y * 2)); }

  // Whether anything but white lies in a rectangle of points.
  static bool inked(const QImage& image, QRectF points) {
    // Points are doubled; intersecting with the image means a rectangle reaching past its edge
    // only checks what lies inside.
    QRect px(int(points.x() * 2), int(points.y() * 2), int(points.width() * 2), int(points.height() * 2));
    px = px.intersected(image.rect());
    for (int y = px.top(); y <= px.bottom(); ++y) {
      for (int x = px.left(); x <= px.right(); ++x) {
        // Compared exactly with opaque white, so even faint antialiased edges count as ink.
        if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
      }
    }
    return false;
  }

  ui::testing::Driver driver_;
};

void expectColor(QColor actual, QColor expected, const char* where) {
  // A tolerance of 2 per channel absorbs rounding in blending and premultiplication.
  EXPECT_NEAR(actual.red(), expected.red(), 2) << where;
  EXPECT_NEAR(actual.green(), expected.green(), 2) << where;
  EXPECT_NEAR(actual.blue(), expected.blue(), 2) << where;
}

TEST_F(Render, ScreenOfTheDemoShowsTheThemedBarOnAFullSizePicture) {
  driver_.launch(std::make_shared<demo::DemoDelegate>());
  QImage shot = renderScreen();
  ASSERT_EQ(shot.size(), QSize(750, 1334));

  const QColor theme = QColor::fromRgbF(0.008f, 0.729f, 0.616f);
  expectColor(at(shot, 20, 40), theme, "in the navigation bar");
  // y 8 lies under the status bar, above the navigation bar; the bar's colour is painted up there
  // because the bar stands right below the status bar.
  expectColor(at(shot, 20, 8), theme, "under the status bar");
  expectColor(at(shot, 300, 550), Qt::white, "in the empty content");
  expectColor(at(shot, 20, 300), theme, "in the rounded button");

  std::set<QRgb> colours;
  // Samples every third pixel both ways; more than 20 distinct colours shows text and pictures
  // were drawn, not just flat fills.
  for (int y = 0; y < shot.height(); y += 3) {
    for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 20u) << "the picture is nearly blank";
}

TEST_F(Render, ChineseTextDrawsAsDistinctGlyphs) {
  QFont font = qtFont(ui::Font::systemFont(17));
  EXPECT_TRUE(QFontInfo(font).family().contains("WenQuanYi")) << QFontInfo(font).family().toStdString();
  EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(QChar(0x6B22)));

  // Missing glyphs would all draw as the same box.
  std::vector<QImage> glyphs;
  for (const char* text : {"欢", "迎", "店"}) {
    auto label = ui::make<ui::Label>(ui::Rect{0, 0, 40, 40});
    label->setText(text);
    label->setFont(ui::Font::systemFont(30));
    // Each label is 40 points, so its 80 x 80 pixel corner is kept; two equal images would mean
    // the same missing-glyph box.
    glyphs.push_back(paint(*label).copy(0, 0, 80, 80));
    EXPECT_TRUE(inked(glyphs.back(), {0, 0, 40, 40})) << text;
  }
  EXPECT_NE(glyphs[0], glyphs[1]);
  EXPECT_NE(glyphs[1], glyphs[2]);
}

TEST_F(Render, LooksOfViews) {
  auto root = ui::make<ui::View>(ui::Rect{0, 0, 375, 667});
  auto add = [&](ui::Rect frame, ui::Color colour, ui::View* parent = nullptr) {
    auto v = ui::make<ui::View>(frame);
    v->setBackgroundColor(colour);
    (parent ? parent : root.get())->addSubview(v);
    return v;
  };
  // A clipping parent cuts its child off.
  auto clipper = add({10, 10, 50, 50}, ui::Color::clear());
  // Clipping cuts off the red child's 100 x 100 at the parent's 50 x 50 at (10, 10), so (80, 80)
  // stays white.
  clipper->setClipsToBounds(true);
  add({0, 0, 100, 100}, ui::Color::red(), clipper.get());
  // Rounded corners, a border drawn inside the edge, half transparency, a hidden view.
  add({100, 10, 100, 100}, ui::Color::blue())->setCornerRadius(30);
  auto bordered = add({220, 10, 100, 100}, ui::Color::whiteColor());
  bordered->setBorderWidth(4);
  bordered->setBorderColor(ui::Color::green());
  add({10, 150, 50, 50}, ui::Color::black())->setAlpha(0.5f);
  add({100, 150, 50, 50}, ui::Color::black())->setHidden(true);
  // A scroll view shows its content moved by the offset.
  auto scroll = ui::make<ui::ScrollView>(ui::Rect{200, 150, 100, 100});
  root->addSubview(scroll);
  add({0, 60, 100, 20}, ui::Color::red(), scroll.get());
  scroll->setContentSize({100, 400});
  scroll->setContentOffset({0, 50});

  QImage shot = paint(*root);
  expectColor(at(shot, 30, 30), Qt::red, "inside the clipping parent");
  expectColor(at(shot, 80, 80), Qt::white, "clipped away");
  expectColor(at(shot, 150, 60), Qt::blue, "middle of the rounded view");
  // (101, 11) is one point inside the corner of a view rounded at radius 30, outside the rounded
  // shape.
  expectColor(at(shot, 101, 11), Qt::white, "a rounded corner");
  // x 221 is one point inside the edge, within the 4-point border, which is drawn inside the
  // frame.
  expectColor(at(shot, 221, 60), Qt::green, "the border");
  expectColor(at(shot, 270, 60), Qt::white, "inside the border");
  // Black at alpha 0.5 over white gives about 128 per channel.
  expectColor(at(shot, 30, 170), QColor(128, 128, 128), "half transparent black");
  expectColor(at(shot, 120, 170), Qt::white, "hidden");
  // The red strip at y 60 in content scrolled by 50 shows at 150 + 60 - 50, from 160 to 180; its
  // unscrolled place, 210 to 230, is white.
  expectColor(at(shot, 250, 165), Qt::red, "scrolled content");
  expectColor(at(shot, 250, 215), Qt::white, "where the content was");
}

TEST_F(Render, LabelsAlignWrapAndCutText) {
  auto root = ui::make<ui::View>(ui::Rect{0, 0, 375, 667});
  auto label = [&](ui::Rect frame, const char* text, ui::TextAlignment alignment, int lines) {
    auto l = ui::make<ui::Label>(frame);
    l->setText(text);
    l->setTextAlignment(alignment);
    l->setNumberOfLines(lines);
    root->addSubview(l);
    return l;
  };
  label({0, 0, 300, 30}, "左边", ui::TextAlignment::Left, 1);
  label({0, 40, 300, 30}, "右边", ui::TextAlignment::Right, 1);
  label({0, 80, 300, 30}, "中间", ui::TextAlignment::Center, 1);
  // Too long for one line: cut off inside the frame.
  label({0, 120, 100, 30}, "这一行文字太长了放不下这么多", ui::TextAlignment::Left, 1);
  // Wrapped over as many lines as it needs, sized by the measurer.
  auto wrapped = label({0, 200, 150, 0}, "本区商户、商品与服务一站汇集，积分兑换与外卖点餐。", ui::TextAlignment::Left, 0);
  // Height from sizeThatFits at the label's width, so the painter can fit every wrapped line.
  wrapped->setFrame({0, 200, 150, wrapped->sizeThatFits({150, 0}).height});

  QImage shot = paint(*root);
  EXPECT_TRUE(inked(shot, {0, 0, 60, 30}));
  // Left-aligned short text leaves the right half of its label empty; the next lines check right
  // and centre the same way.
  EXPECT_FALSE(inked(shot, {150, 0, 150, 30}));
  EXPECT_TRUE(inked(shot, {240, 40, 60, 30}));
  EXPECT_FALSE(inked(shot, {0, 40, 150, 30}));
  EXPECT_TRUE(inked(shot, {130, 80, 40, 30}));
  EXPECT_FALSE(inked(shot, {0, 80, 100, 30}));
  EXPECT_TRUE(inked(shot, {0, 120, 100, 30}));
  // Text too long for its 100 points is cut inside the frame, not drawn past it.
  EXPECT_FALSE(inked(shot, {101, 120, 200, 30}));
  // One line's height at the default 17-point font, the size the wrapped label uses.
  double lineHeight = ui::textMeasurer().measure("本", ui::Font::systemFont(17)).height;
  EXPECT_GE(wrapped->frame().height(), 3 * lineHeight);
  EXPECT_TRUE(inked(shot, {0, 200 + 2 * lineHeight, 150, lineHeight})) << "the third line";
  EXPECT_FALSE(inked(shot, {151, 200, 100, wrapped->frame().height()}));
}

TEST_F(Render, StrikethroughCrossesOnlyItsSpan) {
  auto root = ui::make<ui::View>(ui::Rect{0, 0, 375, 100});
  ui::AttributedString text("原价 现价");
  ui::TextAttributes struck;
  struck.strikethroughStyle = 1;
  // The range is given in UTF-8 bytes, hence the length of the std::string rather than a character
  // count.
  text.addAttributes(struck, 0, std::string("原价").size());
  auto label = ui::make<ui::Label>(ui::Rect{0, 0, 200, 40});
  label->setFont(ui::Font::systemFont(20));
  label->setAttributedText(text);
  root->addSubview(label);
  auto plain = ui::make<ui::Label>(ui::Rect{0, 50, 200, 40});
  plain->setFont(ui::Font::systemFont(20));
  plain->setText("原价 现价");
  root->addSubview(plain);

  QImage shot = paint(*root);
  // Copies the pixels between two x positions in points, 80 pixels (40 points) tall from y.
  auto span = [&](double y, double x0, double x1) { return shot.copy(int(x0 * 2), int(y * 2), int((x1 - x0) * 2), 80); };
  // The struck words differ from the plain ones; the words after them do not.
  EXPECT_NE(span(0, 0, 40), span(50, 0, 40));
  // The unstruck words after the span paint the same in both labels, so the line stops where its
  // range ends.
  EXPECT_EQ(span(0, 50, 100), span(50, 50, 100));
}

}  // namespace
}  // namespace host
