/*
 * Tests the drop-down menu end to end through the testing driver. The fixture puts a 40-point menu
 * bar at y 64 of a shown screen and feeds it from Filters, which serves as both data source and
 * delegate. Tests tap headings and entries by their text. They then check the open column, the
 * headings, which entries are visible and the picks the delegate recorded.
 */
#include "ui/drop_down_menu.h"

#include <gtest/gtest.h>

#include "ui/testing/driver.h"
#include "ui/view_controller.h"

namespace ui {
namespace {

// Answers the menu's questions straight from `columns`, so a test can change an entry list between
// two openings. Every selection the delegate receives is appended to `picks`.
class Filters : public DropDownMenuDataSource, public DropDownMenuDelegate {
 public:
  int numberOfColumnsInMenu(DropDownMenu&) override { return int(columns.size()); }
  // The column is cast to size_t and indexes `columns` unchecked, so the menu must only ask for
  // columns below numberOfColumnsInMenu.
  int menuNumberOfRowsInColumn(DropDownMenu&, int column) override { return int(columns[size_t(column)].size()); }
  std::string menuTitleForRowAtIndexPath(DropDownMenu&, MenuIndexPath p) override {
    return columns[size_t(p.column)][size_t(p.row)];
  }
  void menuDidSelectRowAtIndexPath(DropDownMenu&, MenuIndexPath p) override { picks.push_back(p); }

  // The first entry of each list becomes its initial heading: "全部" for column 0 and "分类" for
  // column 1.
  std::vector<std::vector<std::string>> columns = {{"全部", "附近"}, {"分类", "火锅", "川菜"}};
  std::vector<MenuIndexPath> picks;
};

class DropDownMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = make<ViewController>();
    driver.show(screen);
    menu = make<DropDownMenu>(Point{0, 0}, 40);
    // A bar at y 64 that is 40 high puts the top of an open list at 64 + 40 = 104, the value the
    // first test expects.
    menu->setFrame({0, 64, 375, 40});
    screen->view()->addSubview(menu);
    menu->setDataSource(filters);
    menu->setDelegate(filters);
    driver.settle();
  }

  testing::Driver driver;
  std::shared_ptr<ViewController> screen;
  std::shared_ptr<DropDownMenu> menu;
  std::shared_ptr<Filters> filters = std::make_shared<Filters>();
};

TEST_F(DropDownMenuTest, HeadingsStartAtTheFirstEntriesAndAPickBecomesTheHeading) {
  EXPECT_EQ(menu->numberOfColumns(), 2);
  EXPECT_EQ(menu->titleForColumn(0), "全部");
  EXPECT_EQ(menu->titleForColumn(1), "分类");
  EXPECT_FALSE(driver.isTextVisible("火锅"));

  ASSERT_TRUE(driver.tapText("分类"));
  EXPECT_EQ(menu->openColumn(), 1);
  ASSERT_TRUE(menu->listView());
  EXPECT_EQ(menu->listView()->frame().y(), 104) << "the list opens under the bar";
  ASSERT_TRUE(driver.tapText("川菜"));
  // The pick of "川菜" is recorded as {1, 2}, the third entry of column 1, matching the index into
  // `columns`.
  EXPECT_EQ(filters->picks, (std::vector<MenuIndexPath>{{1, 2}}));
  EXPECT_EQ(menu->titleForColumn(1), "川菜");
  // A false openColumn means no column is open.
  EXPECT_FALSE(menu->openColumn());
  EXPECT_FALSE(driver.isTextVisible("火锅")) << "the list closed";
  EXPECT_EQ(menu->titleForColumn(0), "全部");
}

TEST_F(DropDownMenuTest, TheListIsReadAtEachOpeningAndClosesWithoutAPick) {
  ASSERT_TRUE(driver.tapText("分类"));
  menu->tapColumn(1);  // the open heading (its text also names the list's first entry)
  EXPECT_FALSE(menu->openColumn());

  // The entry added after the first opening shows at the next one, so the list is read again each
  // time it opens.
  filters->columns[1].push_back("湘菜");
  ASSERT_TRUE(driver.tapText("分类"));
  EXPECT_TRUE(driver.isTextVisible("湘菜"));
  // A tap on the dimmed area below the list.
  driver.drag({180, 600}, {180, 600}, 1);
  EXPECT_FALSE(menu->openColumn());
  EXPECT_FALSE(driver.isTextVisible("湘菜"));

  // Opening another column closes the first.
  ASSERT_TRUE(driver.tapText("分类"));
  // Tapping the other heading while column 1 is open switches straight to column 0, and this
  // records no pick.
  ASSERT_TRUE(driver.tapText("全部"));
  EXPECT_EQ(menu->openColumn(), 0);
  EXPECT_FALSE(driver.isTextVisible("湘菜"));
  EXPECT_TRUE(driver.isTextVisible("附近"));
  EXPECT_TRUE(filters->picks.empty());
}

TEST_F(DropDownMenuTest, TheListLeavesWithTheMenu) {
  ASSERT_TRUE(driver.tapText("分类"));
  // A weak pointer lets the test see whether anything still owns the list once the menu leaves the
  // view tree.
  std::weak_ptr<TableView> list = menu->listView();
  menu->removeFromSuperview();
  driver.settle();
  EXPECT_FALSE(driver.isTextVisible("火锅"));
  EXPECT_TRUE(list.expired());
}

}  // namespace
}  // namespace ui
