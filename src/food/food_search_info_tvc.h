#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/base_screens.h"
#include "ui/button.h"
#include "ui/search_bar.h"

namespace food {

// The shop-name search of food ordering: a search bar in the navigation bar and, below it, the words
// searched before (kept in the user defaults under "keySearchHistory", oldest first, exactly as typed,
// repeats included). Searching or tapping a word opens the food list for that word; each word has its
// own delete button.
class FoodSearchInfoTVC : public kit::QUTVC, public ui::SearchBarDelegate {
 public:
  void loadView() override;
  void viewDidLoad() override;

  const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
  // The words as the table shows them.
  std::vector<std::string> history() const;

  // An empty text does nothing; otherwise, when saving, the word is appended to the history (and
  // stored), then the food list for it is pushed.
  void searchWithStr(const std::string& str, bool isSave);
  // A row's delete button.
  void deleteMethod(ui::Button* sender);

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
  void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
  bool searchBarShouldEndEditing(ui::SearchBar& bar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

  static constexpr const char* kHistoryKey = "keySearchHistory";
  static constexpr const char* kNoHistoryText = "暂无记录";

 private:
  void storeHistory() const;

  std::shared_ptr<ui::SearchBar> searchBar_;
};

}  // namespace food
