/*
 * Drives the search screen through the test driver on a two-screen stack and checks what the
 * screen shows, the history kept in the user defaults, and the food list that each search pushes.
 * One test searches by typing and by tapping rows. The other seeds a history and removes words
 * through each row's delete button.
 */
#include "food/food_search_info_tvc.h"

#include "base/user_defaults.h"
#include "food/food_test_fixture.h"
#include "food/food_tvc.h"

namespace food::testing {
namespace {

class FoodSearchTest : public FoodScreenTest {
 protected:
  std::shared_ptr<FoodSearchInfoTVC> open() {
    auto search = kit::QUTVC::initWithStyle<FoodSearchInfoTVC>(ui::TableViewStyle::Plain);
    // The search screen sits on top, so a pushed list can be popped back to it.
    nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, search);
    return search;
  }
  void search(FoodSearchInfoTVC& screen, const std::string& word) {
    ASSERT_TRUE(driver().typeText(*screen.searchBar(), word)) << driver().lastFailure();
    ASSERT_TRUE(driver().pressReturn());
    // Lets the pushed list appear before the caller inspects the top screen.
    driver().advance(1);
  }
  FoodTVC* topList() { return dynamic_cast<FoodTVC*>(nav->topViewController()); }
  void backTo(FoodSearchInfoTVC& screen) {
    driver().tapBack();
    driver().advance(1);
    ASSERT_EQ(nav->topViewController(), &screen);
  }
  // Reads the user defaults directly, so stored and shown history are checked apart.
  std::vector<std::string> stored() {
    std::vector<std::string> words;
    for (const auto& w : base::UserDefaults::standard().value(FoodSearchInfoTVC::kHistoryKey)) words.push_back(w);
    return words;
  }

  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(FoodSearchTest, SearchingKeepsEveryWordAsTypedAndOpensTheListForIt) {
  auto screen = open();
  EXPECT_EQ(screen->title(), "搜索");
  EXPECT_TRUE(driver().isTextVisible("历史记录"));
  EXPECT_TRUE(driver().isTextVisible("暂无记录"));

  // An empty bar does nothing.
  ASSERT_TRUE(driver().typeText(*screen->searchBar(), ""));
  ASSERT_TRUE(driver().pressReturn());
  EXPECT_EQ(nav->topViewController(), screen.get());
  EXPECT_TRUE(stored().empty());

  search(*screen, "面");
  ASSERT_TRUE(topList());
  EXPECT_EQ(topList()->isWillSearchFoodStr(), "面");
  EXPECT_EQ(topList()->title(), "面");
  backTo(*screen);
  // Searching leaves the last word in the bar, so it is cleared before typing the next one.
  screen->searchBar()->setText("");
  search(*screen, "面");
  backTo(*screen);
  screen->searchBar()->setText("");
  search(*screen, " 粥 ");
  backTo(*screen);
  // Repeats and surrounding spaces are kept, in search order.
  EXPECT_EQ(screen->history(), (std::vector<std::string>{"面", "面", " 粥 "}));
  EXPECT_EQ(stored(), screen->history());

  // A tapped word opens its list and changes nothing.
  ASSERT_TRUE(driver().tapRow(*screen->tableView(), {0, 2}));
  driver().advance(1);
  ASSERT_TRUE(topList());
  EXPECT_EQ(topList()->isWillSearchFoodStr(), " 粥 ");
  backTo(*screen);
  // Still three words, because a tapped word is not saved.
  EXPECT_EQ(stored().size(), 3u);

  // The history outlives the screen and the process.
  base::UserDefaults::resetStandard();
  auto again = open();
  EXPECT_EQ(again->history(), (std::vector<std::string>{"面", "面", " 粥 "}));
}

TEST_F(FoodSearchTest, DeleteButtonsRemoveTheirOwnWord) {
  // Seeded before open() so viewDidLoad loads these three words.
  base::UserDefaults::standard().setValue(FoodSearchInfoTVC::kHistoryKey, nlohmann::json{"甲", "乙", "丙"});
  auto screen = open();
  auto deleteOf = [&](int row) {
    auto cell = screen->tableView()->cellForRowAtIndexPath({0, row});
    return cell ? std::dynamic_pointer_cast<ui::Button>(cell->accessoryView()) : nullptr;
  };
  auto middle = deleteOf(1);
  ASSERT_TRUE(middle);
  // Deleting row 1 of {甲, 乙, 丙} leaves {甲, 丙}.
  ASSERT_TRUE(driver().tap(*middle)) << driver().lastFailure();
  EXPECT_EQ(screen->history(), (std::vector<std::string>{"甲", "丙"}));
  EXPECT_EQ(stored(), (std::vector<std::string>{"甲", "丙"}));
  // Row 1 now holds 丙. Deleting it and then row 0 empties the list, which shows the no-history
  // text again.
  ASSERT_TRUE(driver().tap(*deleteOf(1)));
  ASSERT_TRUE(driver().tap(*deleteOf(0)));
  EXPECT_TRUE(screen->history().empty());
  EXPECT_TRUE(stored().empty());
  EXPECT_TRUE(driver().isTextVisible("暂无记录"));
}

}  // namespace
}  // namespace food::testing
