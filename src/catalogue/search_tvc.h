#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/refresh_screens.h"
#include "ui/markup_label.h"
#include "ui/search_bar.h"
#include "ui/tag_cloud_view.h"

namespace catalogue {

// The merchant row of the search results: a bordered card with the picture, the name, a telephone line
// (markup: an icon and the number) and an old and a new price.
class SearchShopCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  void didInit() override;

  std::shared_ptr<ui::ImageView> thumbView;
  std::shared_ptr<ui::Label> nameLable;
  std::shared_ptr<ui::MarkupLabel> telLable;
  std::shared_ptr<ui::Label> priceOldLable;
  std::shared_ptr<ui::Label> priceNewLable;
};

// The catalogue's search: a search bar in the navigation bar over one of three layers: the hot words,
// the two counts of a search (goods, shops), or the paged goods or shop results of one count.
class SearchTVC : public kit::QURefreshPageCustomTVC, public ui::SearchBarDelegate {
 public:
  SearchTVC() { setHidesBottomBarWhenPushed(true); }
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // Searches the term (the search button and the hot words): the counts come next.
  void searchName(const std::string& term);
  void reloadTableViewDataSource() override;

  bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
  void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
  bool searchBarShouldEndEditing(ui::SearchBar& bar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<ui::TableView>& countTableView() const { return countTableView_; }
  const std::shared_ptr<ui::TagCloudView>& tagCloudView() const { return tagCloudView_; }
  const std::string& currentSearchName() const { return searchName_; }
  int32_t productNum() const { return product_num_; }
  int32_t shopNum() const { return shop_num_; }
  bool isSearchProduct() const { return isSearchProduct_; }

  static const std::vector<std::string>& hotWords();
  static constexpr const char* kCountCellIdentifier = "SearchTableViewCell11";
  static constexpr const char* kGoodsCellIdentifier = "SearchTableViewCell22";
  static constexpr const char* kShopCellIdentifier = "SearchTableViewCell33";

 private:
  void showHotWords();

  std::shared_ptr<ui::SearchBar> searchBar_;
  std::shared_ptr<ui::TableView> countTableView_;
  std::shared_ptr<ui::TagCloudView> tagCloudView_;
  std::string searchName_;
  std::string countedName_;  // the term the counts shown are of: it titles them
  int32_t product_num_ = 0, shop_num_ = 0;
  bool isSearchProduct_ = true;
};

}  // namespace catalogue
