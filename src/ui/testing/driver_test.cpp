/*
 * Exercises the test driver against a small two-tab application built here. DemoDelegate makes a
 * key window whose tab bar holds a navigation stack for HomeScreen and one for CategoryScreen.
 * HomeScreen fills its view with labels, buttons, a hidden and a disabled button, a label under a
 * cover, one past the window's edge, a tappable row and a form. Each test gets a fresh Driver and
 * delegate, and SetUp launches the delegate through the driver, so every test starts on HomeScreen
 * in the first tab. The tests act only through the driver and then check the delegate's screens,
 * counters and recorded URLs.
 */
#include "ui/testing/driver.h"

#include <gtest/gtest.h>

#include <thread>

#include "ui/button.h"
#include "ui/gesture.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/tab_bar_controller.h"
#include "ui/text_field.h"
#include "ui/text_view.h"

namespace ui {
namespace {

class DetailScreen : public ViewController {
 public:
  // The title is what topTitle reports once "下一步" has pushed this screen.
  void viewDidLoad() override { setTitle("详情"); }
};

// Left empty: the tests only need its class name as the top screen of the second tab.
class CategoryScreen : public ViewController {};

class HomeScreen : public ViewController {
 public:
  void loadView() override {
    // The base call creates the view, so view() is non-null for the steps below and inside
    // addLabel and addButton.
    ViewController::loadView();
    const auto& v = view();
    v->setBackgroundColor(Color::whiteColor());
    addLabel("欢迎", {20, 80, 100, 20});
    // Pushes DetailScreen onto the navigation stack that DemoDelegate wraps around this screen,
    // which gives tapBack something to pop.
    addButton("下一步", {20, 120, 100, 40})->addTarget(this, &HomeScreen::next, ControlEventTouchUpInside);
    addButton("打电话", {20, 170, 100, 40})->addTarget(this, &HomeScreen::call, ControlEventTouchUpInside);
    // The hidden and disabled buttons exist for the driver to refuse: tapText fails on each, and
    // for the disabled one lastFailure names the reason.
    addButton("隐藏", {20, 220, 100, 40})->setHidden(true);
    addButton("禁用", {20, 270, 100, 40})->setEnabled(false);
    addLabel("被遮住", {200, 80, 100, 20});
    // The cover spans 190 to 340 across and 70 to 130 down, so it wholly contains the label at 200
    // to 300 by 80 to 100. It has no background colour, so visibleTexts still reports the text,
    // but the cover takes the taps meant for it.
    auto cover = make<View>(Rect{190, 70, 150, 60});
    v->addSubview(cover);
    // Starting at x 400 puts it past the window's right edge, so the tests find it neither visible
    // nor tappable.
    addLabel("屏幕外", {400, 80, 100, 20});

    // A row whose label is not interactive: a tap on the text reaches the row's recogniser.
    auto row = make<View>(Rect{0, 330, 375, 44});
    v->addSubview(row);
    auto rowLabel = make<Label>(Rect{20, 10, 100, 20});
    rowLabel->setText("一行");
    row->addSubview(rowLabel);
    auto tap = make<TapGestureRecognizer>();
    tap->addTarget(this, &HomeScreen::rowTapped);
    row->addGestureRecognizer(tap);

    // Text that arrives later: after a delay, and from another thread (as a server reply does).
    status = addLabel("", {20, 400, 200, 20});

    // A form: a field known by its placeholder, one by its text, and a text view by its placeholder.
    mobile = make<TextField>(Rect{20, 440, 200, 30});
    mobile->setPlaceholder("请输入手机号");
    v->addSubview(mobile);
    name = make<TextField>(Rect{20, 480, 200, 30});
    name->setText("张三");
    v->addSubview(name);
    note = make<TextView>(Rect{20, 520, 300, 60});
    note->setPlaceholder("备注");
    v->addSubview(note);
  }
  void viewDidLoad() override { setTitle("首页"); }

  void next() {
    auto detail = make<DetailScreen>();
    // Hiding the bottom bar removes the tab bar while DetailScreen is on top, which is why
    // selectTab fails after the push.
    detail->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(detail, true);
  }
  // The test expects calledNumbers to hold only the part after the scheme.
  void call() { Application::shared().openURL("telprompt://0571-88888888"); }
  // Counts taps reaching the row's recogniser, including taps on its non-interactive label.
  void rowTapped() { ++rowTaps; }

  std::shared_ptr<Label> status;
  std::shared_ptr<TextField> mobile, name;
  std::shared_ptr<TextView> note;
  int rowTaps = 0;

 private:
  std::shared_ptr<Label> addLabel(const std::string& text, Rect frame) {
    auto l = make<Label>(frame);
    l->setText(text);
    view()->addSubview(l);
    return l;
  }
  std::shared_ptr<Button> addButton(const std::string& title, Rect frame) {
    auto b = make<Button>(ButtonType::System);
    b->setFrame(frame);
    b->setTitle(title, ControlStateNormal);
    view()->addSubview(b);
    return b;
  }
};

class DemoDelegate : public ApplicationDelegate {
 public:
  // Keeps the window, home screen and tab bar in members so tests can reach them, and wraps each
  // tab's controller in its own navigation stack.
  bool applicationDidFinishLaunchingWithOptions(Application&, const LaunchOptions&) override {
    window = make<Window>();
    home = make<HomeScreen>();
    home->setTabBarItem(make<TabBarItem>("首页", nullptr, nullptr));
    auto category = make<CategoryScreen>();
    category->setTabBarItem(make<TabBarItem>("分类", nullptr, nullptr));
    tabs = make<TabBarController>();
    tabs->setViewControllers({make<NavigationController>(home), make<NavigationController>(category)});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    return true;
  }
  // Records each URL so a test can compare it with what Driver::openURL delivered.
  bool applicationHandleOpenURL(Application&, const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<HomeScreen> home;
  std::shared_ptr<TabBarController> tabs;
  std::vector<std::string> opened;
};

class DriverTest : public ::testing::Test {
 protected:
  // Launching here means every test body starts with the application already showing HomeScreen.
  void SetUp() override { driver.launch(delegate); }
  // Declared before delegate, so the driver is constructed first and destroyed last.
  testing::Driver driver;
  std::shared_ptr<DemoDelegate> delegate = std::make_shared<DemoDelegate>();
};

TEST_F(DriverTest, ReadsTheTopScreenAndItsVisibleTexts) {
  EXPECT_EQ(driver.topClassName(), "HomeScreen");
  EXPECT_EQ(driver.topTitle(), "首页");
  auto texts = driver.visibleTexts();
  for (const char* shown : {"欢迎", "下一步", "被遮住", "一行", "分类"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
  }
  EXPECT_FALSE(driver.isTextVisible("隐藏"));
  EXPECT_FALSE(driver.isTextVisible("屏幕外"));
}

TEST_F(DriverTest, TextUnderABarOrAnOpaqueViewIsNotSeen) {
  View& screen = *delegate->home->view();
  auto label = [&](const char* text, Rect frame) {
    auto l = make<Label>(frame);
    l->setText(text);
    screen.addSubview(l);
  };
  label("栏下", {20, 630, 100, 20});    // wholly under the tab bar (618 to 667)
  // It spans 608 to 628, so its upper 10 points lie above the bar's top at 618, and it still
  // counts as visible.
  label("半露", {150, 608, 100, 20});   // its top half above it
  label("纸下", {20, 300, 100, 20});
  label("纸旁", {260, 300, 100, 20});
  // The white paper is opaque and covers "纸下" (20 to 120 by 300 to 320, inside 0 to 200 by 290 to
  // 330), so that text is not seen.
  auto paper = make<View>(Rect{0, 290, 200, 40});
  paper->setBackgroundColor(Color::whiteColor());
  screen.addSubview(paper);
  // This veil lies over "纸旁" too, but at 0.4 alpha it is not opaque, so that text still counts as
  // visible.
  auto veil = make<View>(Rect{250, 290, 125, 40});
  veil->setBackgroundColor(Color::black().withAlpha(0.4f));  // an alert's dimming: seen through
  screen.addSubview(veil);
  // Lays out the views added above before anything is read.
  driver.settle();

  EXPECT_FALSE(driver.isTextVisible("栏下"));
  EXPECT_TRUE(driver.isTextVisible("半露"));
  EXPECT_FALSE(driver.isTextVisible("纸下"));
  EXPECT_TRUE(driver.isTextVisible("纸旁"));
  EXPECT_TRUE(driver.isVisible(*paper));
}

TEST_F(DriverTest, TapsOnlyWhatIsVisibleEnabledAndOnTop) {
  EXPECT_FALSE(driver.tapText("隐藏"));
  EXPECT_FALSE(driver.tapText("禁用"));
  EXPECT_NE(driver.lastFailure().find("disabled"), std::string::npos) << driver.lastFailure();
  EXPECT_FALSE(driver.tapText("被遮住"));
  EXPECT_NE(driver.lastFailure().find("covered"), std::string::npos) << driver.lastFailure();
  EXPECT_FALSE(driver.tapText("屏幕外"));
  EXPECT_FALSE(driver.tapText("没有这个"));

  EXPECT_TRUE(driver.tapText("一行")) << driver.lastFailure();
  EXPECT_EQ(delegate->home->rowTaps, 1);

  ASSERT_TRUE(driver.tapText("下一步")) << driver.lastFailure();
  EXPECT_EQ(driver.topClassName(), "DetailScreen");
  EXPECT_EQ(driver.topTitle(), "详情");
  EXPECT_FALSE(driver.selectTab("分类")) << "the tab bar is hidden under a pushed screen";
  // After the push the home screen is out of the window, so its row can no longer be tapped.
  EXPECT_FALSE(driver.tapText("一行")) << "the screen below is out of the window";

  ASSERT_TRUE(driver.tapBack()) << driver.lastFailure();
  EXPECT_EQ(driver.topClassName(), "HomeScreen");
  EXPECT_FALSE(driver.tapBack()) << "nothing to go back to";
}

// A script fills a form as a member would: tap the field by what it shows, then type.
TEST_F(DriverTest, TapsTextInputsByPlaceholderOrText) {
  ASSERT_TRUE(driver.tapText("请输入手机号")) << driver.lastFailure();
  EXPECT_EQ(driver.editingInput(), delegate->home->mobile.get());
  ASSERT_TRUE(driver.typeText("13700137000"));
  EXPECT_EQ(delegate->home->mobile->text(), "13700137000");
  ASSERT_TRUE(driver.tapText("张三")) << driver.lastFailure();
  EXPECT_EQ(driver.editingInput(), delegate->home->name.get());
  ASSERT_TRUE(driver.tapText("备注")) << driver.lastFailure();
  EXPECT_EQ(driver.editingInput(), delegate->home->note.get());
  ASSERT_TRUE(driver.typeText("不要辣"));
  EXPECT_EQ(delegate->home->note->text(), "不要辣");
}

TEST_F(DriverTest, SwitchesTabsAndRecordsWhatTheAppOpens) {
  ASSERT_TRUE(driver.selectTab("分类")) << driver.lastFailure();
  EXPECT_EQ(driver.topClassName(), "CategoryScreen");
  // There are only two tabs, so index 5 fails.
  EXPECT_FALSE(driver.selectTab(5));
  ASSERT_TRUE(driver.selectTab(0));

  ASSERT_TRUE(driver.tapText("打电话"));
  EXPECT_EQ(driver.openedURLs(), (std::vector<std::string>{"telprompt://0571-88888888"}));
  EXPECT_EQ(driver.calledNumbers(), (std::vector<std::string>{"0571-88888888"}));

  EXPECT_TRUE(driver.openURL("alisdktogoappQuillmax://safepay/"));
  EXPECT_EQ(delegate->opened, (std::vector<std::string>{"alisdktogoappQuillmax://safepay/"}));
}

TEST_F(DriverTest, WindowOverlaysCoverTheScreenUntilRemovedByTag) {
  // The veil spans the whole window in half-transparent white: home texts show through it, yet
  // taps on them land on the veil. Only the button placed on it can be tapped.
  auto veil = make<View>(driver.keyWindow()->bounds());
  veil->setTag(1322);
  veil->setBackgroundColor(Color::white(0.5f, 0.5f));
  auto choice = make<Button>(ButtonType::System);
  choice->setFrame({275, 60, 100, 35});
  choice->setTitle("现金购物车", ControlStateNormal);
  veil->addSubview(choice);
  driver.keyWindow()->addSubview(veil);
  driver.settle();
  EXPECT_TRUE(driver.isTextVisible("欢迎")) << "seen through the veil";
  EXPECT_FALSE(driver.tapText("下一步"));
  EXPECT_TRUE(driver.tapText("现金购物车"));

  // The veil is found by the tag set above; once it is removed, the button under it can be tapped
  // again.
  driver.keyWindow()->viewWithTag(1322)->removeFromSuperview();
  EXPECT_FALSE(driver.isTextVisible("现金购物车"));
  EXPECT_TRUE(driver.tapText("下一步")) << driver.lastFailure();
}

TEST_F(DriverTest, BarItemsAreTappable) {
  int taps = 0;
  auto right = make<BarButtonItem>("编辑", BarButtonItemStyle::Plain);
  right->setAction([&](BarButtonItem&) { ++taps; });
  delegate->home->navigationItem().setRightBarButtonItem(right);
  // Lays the navigation bar out so the new item's view exists before it is tapped.
  driver.settle();
  ASSERT_TRUE(driver.tapText("编辑")) << driver.lastFailure();
  EXPECT_EQ(taps, 1);
  right->setEnabled(false);
  // The disabled item's view refuses the tap, so the action does not run and the count stays at 1.
  EXPECT_FALSE(driver.tap(*right->view()));
  EXPECT_EQ(taps, 1);
}

TEST_F(DriverTest, AdvancesTimeAndWaitsForOtherThreads) {
  auto status = delegate->home->status;
  std::weak_ptr<Label> weakStatus = status;
  // The weak pointer makes the callback do nothing if the label has been released.
  base::RunLoop::main().after(1, [weakStatus] {
    if (auto s = weakStatus.lock()) s->setText("一秒后");
  });
  // 0.9 seconds is short of the 1-second delay; the next 0.1 reaches it exactly, so the text
  // appears only then.
  driver.advance(0.9);
  EXPECT_FALSE(driver.isTextVisible("一秒后"));
  driver.advance(0.1);
  EXPECT_TRUE(driver.isTextVisible("一秒后"));

  // The worker posts from another thread after 20 ms of real time; waitForText runs the posted
  // work until the text shows, without moving the manual clock.
  std::thread worker([weakStatus] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    base::RunLoop::main().post([weakStatus] {
      if (auto s = weakStatus.lock()) s->setText("已加载");
    });
  });
  EXPECT_TRUE(driver.waitForText("已加载", 5));
  worker.join();
  // The condition never holds, so waitFor gives up after 0.05 seconds of real time and returns
  // false.
  EXPECT_FALSE(driver.waitFor([] { return false; }, 0.05));
}

}  // namespace
}  // namespace ui
