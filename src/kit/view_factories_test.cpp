/*
 * Tests the view factories and helpers on a driver-backed UI. A fixture gives each test a 320 x
 * 480 parent and a Target that counts taps. The tests check that omitted settings keep the
 * defaults, that each view is added last with a zero frame, and that only touch-up-inside reaches
 * the target. They also check the footer's geometry, struck-through text, bar styling per system
 * version, colour-picture sharing, JPEG compression, hex parsing, search and removal by class and
 * tag, resampling, and that the bundled images exist.
 */
#include "kit/view_factories.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "base/testing/temp_home.h"
#include "ui/testing/driver.h"

namespace {

using namespace UIView_AutoSize;

class Target : public ui::Object {
 public:
  // Takes the sender, one of the two action forms the factories accept, and only counts calls.
  void tapped(ui::Button*) { ++taps; }
  int taps = 0;
};

class ViewFactoriesTest : public ::testing::Test {
 protected:
  ui::testing::Driver driver;
  std::shared_ptr<ui::View> parent = ui::make<ui::View>(ui::Rect{0, 0, 320, 480});
  std::shared_ptr<Target> target = ui::make<Target>();
};

TEST_F(ViewFactoriesTest, LabelsAndImageViewsKeepTheDefaultsOfWhatIsNotGiven) {
  // The four-argument overload with both optionals absent, so the label keeps black, system font
  // 17 and a zero frame.
  auto plain = newUILableWithText(*parent, "旧价", std::nullopt, std::nullopt);
  EXPECT_EQ(plain->text(), "旧价");
  EXPECT_EQ(plain->textColor(), ui::Color::black());
  EXPECT_EQ(plain->font(), ui::Font::systemFont(17));
  EXPECT_EQ(plain->frame(), ui::Rect{});

  // A nullopt text with every style given: the text stays nullopt while the other three are
  // applied.
  auto styled = newUILableWithText(*parent, std::nullopt, ui::Color::gray(), ui::Font::boldSystemFont(12),
                                   ui::TextAlignment::Center);
  EXPECT_EQ(styled->text(), std::nullopt);
  EXPECT_EQ(styled->textColor(), ui::Color::gray());
  EXPECT_EQ(styled->font(), ui::Font::boldSystemFont(12));
  EXPECT_EQ(styled->textAlignment(), ui::TextAlignment::Center);

  auto image = newUIImageViewWithImg(*parent, nullptr);
  EXPECT_EQ(image->image(), nullptr);
  auto line = newDefaultLineView(*parent);
  EXPECT_EQ(line->backgroundColor(), kit::kLineColor);
  auto field = newUITextFieldWithPlaceholder(*parent, "手机号", ui::KeyboardType::PhonePad);
  EXPECT_EQ(field->placeholder(), "手机号");
  EXPECT_EQ(field->keyboardType(), ui::KeyboardType::PhonePad);

  // Five views: the two labels, the image view, the line and the field.
  ASSERT_EQ(parent->subviews().size(), 5u);
  EXPECT_EQ(parent->subviews().back(), field) << "each is added last";
  UIView_Additions::removeAllSubviews(*parent);
  EXPECT_TRUE(parent->subviews().empty());
  // A second call on an empty parent must do nothing.
  UIView_Additions::removeAllSubviews(*parent);
}

TEST_F(ViewFactoriesTest, ButtonsSendTouchUpInsideToTheirTarget) {
  auto titled = newUIButtonWithTarget(*parent, target.get(), &Target::tapped, "现金购物车", ui::Color::gray(),
                                      ui::Font::systemFont(13));
  EXPECT_EQ(titled->buttonType(), ui::ButtonType::Custom);
  EXPECT_EQ(titled->titleForState(ui::ControlStateNormal), "现金购物车");
  EXPECT_EQ(titled->titleColorForState(ui::ControlStateNormal), ui::Color::gray());
  EXPECT_EQ(titled->titleLabel()->font(), ui::Font::systemFont(13));
  titled->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  // Touch-down is not the registered event, so only the earlier touch-up-inside counted.
  titled->sendActionsForControlEvents(ui::ControlEventTouchDown);
  EXPECT_EQ(target->taps, 1);

  // The title overload with both style defaults; the absent title leaves none.
  auto bare = newUIButtonWithTarget(*parent, target.get(), &Target::tapped, std::nullopt);
  EXPECT_EQ(bare->titleForState(ui::ControlStateNormal), std::nullopt);

  // The edge-insets overload: the null image is still set, and negative insets are kept as given.
  auto icon = newUIButtonWithTarget(*parent, target.get(), &Target::tapped, "地址", std::nullopt, std::nullopt,
                                    ui::EdgeInsets{60, -70, 0, 0}, nullptr, ui::EdgeInsets{0, 10, 40, 0});
  EXPECT_EQ(icon->imageForState(ui::ControlStateNormal), nullptr);
  EXPECT_EQ(icon->titleEdgeInsets(), (ui::EdgeInsets{60, -70, 0, 0}));
  EXPECT_EQ(icon->imageEdgeInsets(), (ui::EdgeInsets{0, 10, 40, 0}));

  auto themed = UIView_Custom::addBButonWithTitle(*parent, "提交", target.get(), &Target::tapped);
  EXPECT_EQ(themed->color(), kit::kThemeColor);
  EXPECT_EQ(themed->frame(), ui::Rect{});
  // The target is the same object, so the count goes from 1 to 2.
  themed->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(target->taps, 2);
}

TEST_F(ViewFactoriesTest, TheFooterButtonSitsInsideA70PointFooter) {
  auto table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 480});
  UITableView_Custom::addFooterBtnWithTitle(*table, "退出登录", target.get(), &Target::tapped);
  const auto& footer = table->tableFooterView();
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->frame().size, (ui::Size{320, 70}));
  ASSERT_EQ(footer->subviews().size(), 1u);
  // The button is 320 - 40 = 280 wide and 70 - 20 = 50 high, inset 20 from the left.
  EXPECT_EQ(footer->subviews()[0]->frame(), (ui::Rect{20, 0, 280, 50}));
}

TEST_F(ViewFactoriesTest, StruckThroughPricesAndThemedBars) {
  auto price = NSAttributedString_Custom::hengxianWithStr("￥12.00");
  EXPECT_EQ(price.string(), "￥12.00");
  // The first and last positions both carry strike-through, showing it spans the whole string.
  EXPECT_EQ(price.attributesAt(0).strikethroughStyle, 1);
  EXPECT_EQ(price.attributesAt(price.length() - 1).strikethroughStyle, 1);
  EXPECT_TRUE(NSAttributedString_Custom::hengxianWithStr("").string().empty());

  base::testing::TempHome home;
  // Each pass sets the systemVersion setting in a temporary home: 8.0 (at least 7) gives the
  // themed bar tint and white items, while 6.1 keeps no bar tint and the theme as item tint.
  for (const char* version : {"8.0", "6.1"}) {
    home.setSetting("systemVersion", version);
    auto nav = ui::make<ui::NavigationController>(ui::make<ui::ViewController>());
    UINavigationController_Custom::loadCustomStyleWithColor(*nav, kit::kThemeColor);
    const auto& bar = nav->navigationBar();
    EXPECT_EQ(nav->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
    EXPECT_EQ(bar->barStyle(), ui::BarStyle::Black);
    EXPECT_FALSE(bar->isTranslucent());
    bool modern = std::string(version) == "8.0";
    EXPECT_EQ(bar->barTintColor(), modern ? std::optional<ui::Color>(kit::kThemeColor) : std::nullopt) << version;
    EXPECT_EQ(bar->tintColor(), modern ? ui::Color::whiteColor() : kit::kThemeColor) << version;
  }
}

TEST_F(ViewFactoriesTest, PlainColourPicturesAndCompression) {
  auto red = UIImage_Additons::imageFromColor(ui::Color::red());
  EXPECT_EQ(red->size(), (ui::Size{600, 600}));
  // The far corner is full red, showing the 600 x 600 fill reaches the edge and channel 1.0
  // becomes 255.
  EXPECT_EQ(red->bitmap().pixel(599, 599), (base::Rgba{255, 0, 0, 255}));
  // `red` still holds the first picture, so the weak cache entry locks and the same pointer comes
  // back.
  EXPECT_EQ(UIImage_Additons::imageFromColor(ui::Color::red()), red) << "shared while in use";
  // The sized overload bypasses the cache and gives exactly the asked size.
  EXPECT_EQ(UIImage_Additons::imageFromColor(kit::kThemeColor, {3, 2})->size(), (ui::Size{3, 2}));

  // Noise does not compress: no quality reaches one byte, and the smallest data comes back.
  auto noise = std::make_shared<base::Bitmap>(64, 64);
  // A fixed seed with unsigned wrap-around gives the same noise every run; different shifts of the
  // state feed each channel.
  unsigned seed = 1;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      seed = seed * 1103515245 + 12345;
      noise->setPixel(x, y, {uint8_t(seed >> 16), uint8_t(seed >> 8), uint8_t(seed >> 24), 255});
    }
  auto image = ui::Image::withBitmap(noise);
  // A one-byte limit is unreachable, so every quality down past 0.01 is tried.
  std::string best = UIImage_Additons::compressImage(*image, 0.001);
  EXPECT_FALSE(best.empty());
  // Smaller than the quality-0.45 data, so a later, smaller encoding was kept.
  EXPECT_LT(best.size(), base::encodeJPEG(*noise, 0.45).size());
  // A 1000 KB limit fits at once, so the single 0.9 encoding is returned unchanged.
  EXPECT_EQ(UIImage_Additons::compressImage(*image, 1000), base::encodeJPEG(*noise, 0.9)) << "fits at once";
}

TEST_F(ViewFactoriesTest, LessUsedFactoriesSetWhatTheyAreGiven) {
  // The placeholder-and-text overload sets both.
  auto field = newUITextFieldWithPlaceholder(*parent, "收货人", "张三");
  EXPECT_EQ(field->placeholder(), "收货人");
  EXPECT_EQ(field->text(), "张三");
  auto bar = newUISearchBarWithPlaceholder(*parent, "搜索商品");
  EXPECT_EQ(bar->placeholder(), "搜索商品");
  EXPECT_EQ(newUISearchBar(*parent)->frame(), ui::Rect{});

  auto normal = UIImage_Additons::imageFromColor(ui::Color::red(), {4, 4});
  auto pressed = UIImage_Additons::imageFromColor(ui::Color::blue(), {4, 4});
  // The background-images overload: normal and pressed go to their two states.
  auto both = newUIButtonWithTarget(*parent, target.get(), &Target::tapped, "去支付", std::nullopt, std::nullopt,
                                    normal, pressed);
  EXPECT_EQ(both->backgroundImageForState(ui::ControlStateNormal), normal);
  EXPECT_EQ(both->backgroundImageForState(ui::ControlStateHighlighted), pressed);
  // The highlighted-title-colour overload: a normal gray title colour, no font and a red
  // highlighted title colour.
  auto lit = newUIButtonWithTarget(*parent, target.get(), &Target::tapped, "充值", ui::Color::gray(), std::nullopt,
                                   ui::Color::red());
  EXPECT_EQ(lit->titleColorForState(ui::ControlStateHighlighted), ui::Color::red());
  // The null normal image is skipped and only the highlighted background is set.
  auto bg = newUIButtonWithTargetBgImgNormal(*parent, target.get(), &Target::tapped, nullptr, pressed);
  EXPECT_EQ(bg->backgroundImageForState(ui::ControlStateHighlighted), pressed);
  bg->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  // The fixture is fresh for each test, so one tap gives 1.
  EXPECT_EQ(target->taps, 1);
  // Six views: the field, two search bars and three buttons.
  EXPECT_EQ(parent->subviews().size(), 6u);
}

TEST(ColorWithHexStringTest, SixHexDigitsOrBlack) {
  // The expected colour for the digits 00BAA0 in every accepted spelling.
  const ui::Color teal = ui::Color::rgb(0, 186 / 255.0f, 160 / 255.0f);
  const std::pair<const char*, ui::Color> cases[] = {
      {" \t#00bAa0\n", teal}, {"0x00BAA0", teal}, {"0X00baa0", teal}, {"00BAA0", teal},
      {"#FFFFFF", ui::Color::whiteColor()},
      {"", ui::Color::black()}, {"#0BA", ui::Color::black()}, {"#00BAA0FF", ui::Color::black()},
      {"#00BXA0", ui::Color::black()}, {"# 00BAA", ui::Color::black()}, {"-0BAA0", ui::Color::black()},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(UIColor_Addition::colorWithHexString(text), expected) << text;
}

TEST_F(ViewFactoriesTest, FindsAndRemovesViewsByClassAndTag) {
  using namespace UIView_Additions;
  // The tree: parent holds box (with deep), near and scroll; scroll holds inner, which holds leaf.
  auto box = newUIView(*parent);
  auto deep = newUILable(*box);
  auto near = newUILable(*parent);
  auto scroll = newUIScrollView(*parent);
  auto inner = newUIView(*scroll);
  auto leaf = newUIImageView(*inner);

  // Depth-first search enters box before reaching its later sibling near, so the nested label
  // wins.
  EXPECT_EQ(descendantOrSelfWithClass<ui::Label>(*parent), deep) << "depth first, in order";
  // The receiver is checked first, and parent is itself a View.
  EXPECT_EQ(descendantOrSelfWithClass<ui::View>(*parent), parent);
  EXPECT_EQ(descendantOrSelfWithClass<ui::Button>(*parent), nullptr);
  // The upward walk goes from leaf through inner to scroll.
  EXPECT_EQ(ancestorOrSelfWithClass<ui::ScrollView>(*leaf), scroll);
  EXPECT_EQ(ancestorOrSelfWithClass<ui::ImageView>(*leaf), leaf);
  EXPECT_EQ(ancestorOrSelfWithClass<ui::Label>(*leaf), nullptr);

  parent->setTag(1);
  leaf->setTag(7);
  // Tag 7 is found three levels down, and only leaf is removed.
  removeViewWithTag(*parent, 7);
  EXPECT_TRUE(inner->subviews().empty());
  // No view has tag 8, so nothing changes.
  removeViewWithTag(*parent, 8);
  removeViewWithTag(*parent, 1);  // the receiver itself, without a superview
  // Parent still holds box, near and scroll.
  EXPECT_EQ(parent->subviews().size(), 3u);
  removeViewWithTag(*box, 0);  // the receiver matches first
  // Box's default tag matches 0 before any child, so box leaves parent and keeps its own subview.
  EXPECT_EQ(box->superview(), nullptr);
  EXPECT_EQ(deep->superview(), box.get());
}

TEST(ImageCompressTest, ScalesToFillOrToWidth) {
  // 40 x 20: the left half red, the right half blue.
  auto bitmap = std::make_shared<base::Bitmap>(40, 20, base::Rgba{255, 0, 0, 255});
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) bitmap->setPixel(x, y, {0, 0, 255, 255});
  auto source = ui::Image::withBitmap(bitmap);

  // Factor 0.5 makes the picture 20 x 10 and centres it at x -5, cutting 5 points off each side.
  auto filled = UIImage_Additons::imageCompressForSize(*source, {10, 10});
  EXPECT_EQ(filled->size(), (ui::Size{10, 10}));
  EXPECT_EQ(filled->bitmap().pixel(0, 0), (base::Rgba{255, 0, 0, 255})) << "filled to the edge, sides cut off";
  EXPECT_EQ(filled->bitmap().pixel(9, 9), (base::Rgba{0, 0, 255, 255}));

  auto wide = UIImage_Additons::imageCompressForWidth(*source, 100);
  // Width 100 on a 40 x 20 picture gives height 20 x 100 / 40 = 50.
  EXPECT_EQ(wide->size(), (ui::Size{100, 50}));
  EXPECT_EQ(wide->bitmap().pixel(99, 49), (base::Rgba{0, 0, 255, 255}));

  auto retina = ui::Image::withBitmap(std::make_shared<base::Bitmap>(40, 20, base::Rgba{}, 2.0));
  // 40 x 20 pixels at scale 2 are 20 x 10 points, so width 40 gives height 10 x 40 / 20 = 20.
  EXPECT_EQ(UIImage_Additons::imageCompressForWidth(*retina, 40)->size(), (ui::Size{40, 20}));
  auto empty = ui::Image::withBitmap(std::make_shared<base::Bitmap>());
  // An empty source still gives a blank picture of the target size.
  EXPECT_EQ(UIImage_Additons::imageCompressForSize(*empty, {3, 2})->size(), (ui::Size{3, 2}));
  // A zero-width source gives height 0.
  EXPECT_EQ(UIImage_Additons::imageCompressForWidth(*empty, 30)->size(), (ui::Size{30, 0}));
}

TEST(AssetsTest, TheNamedImagesExistAtBothScales) {
  for (std::string name : {"tab1", "tab2", "tab3", "tab4", "tab5", "item_saomiao", "item_cart", "item_dian", "bj"}) {
    // Each name must exist at scale 1 and at scale 2.
    for (const std::string& file : {name + ".png", name + "@2x.png"}) {
      EXPECT_TRUE(std::filesystem::exists(ui::assetDirectory() / file)) << file;
    }
    // Tab images also need a selected variant at scale 2.
    if (name.rfind("tab", 0) == 0) {
      EXPECT_TRUE(std::filesystem::exists(ui::assetDirectory() / (name + "_select@2x.png"))) << name;
    }
  }
  auto tab = ui::Image::named("tab1.png");
  ASSERT_TRUE(tab);
  // The named tab image is 25 x 25 points.
  EXPECT_EQ(tab->size(), (ui::Size{25, 25}));
}

}  // namespace
