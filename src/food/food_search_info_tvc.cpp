/*
 * Shows a search bar in the navigation bar above a list of words searched before, and opens a
 * FoodTVC for whichever word is searched or tapped. The words live in tableArr() while the screen
 * is up and are copied in full to the user defaults under kHistoryKey after each change.
 * viewDidLoad loads that list back, and searchWithStr and deleteMethod are the only methods that
 * change it. When the list is empty, the error text from setErrMsg is set and the row count falls
 * back to the base class.
 */
#include "food/food_search_info_tvc.h"

#include "base/user_defaults.h"
#include "food/food_tvc.h"
#include "kit/view_factories.h"
#include "ui/navigation_controller.h"

namespace food {

void FoodSearchInfoTVC::loadView() {
  kit::QUTVC::loadView();
  searchBar_ = ui::make<ui::SearchBar>(ui::Rect{0, 0, 150, 40});
  searchBar_->setBackgroundColor(ui::Color::clear());
  searchBar_->setPlaceholder("请输入店铺名称搜索");
  searchBar_->setTranslucent(true);
  searchBar_->setDelegate(ui::weakAs<ui::SearchBarDelegate>(this));
  navigationItem().setTitleView(searchBar_);
}

void FoodSearchInfoTVC::viewDidLoad() {
  kit::QUTVC::viewDidLoad();
  setTitle("搜索");
  // Clearing first means a second load cannot show stored words twice.
  tableArr().clear();
  nlohmann::json stored = base::UserDefaults::standard().value(kHistoryKey);
  if (stored.is_array()) {
    for (const auto& word : stored) {
      // Entries that are not strings are skipped without an error, so a malformed stored value
      // loads as an empty history.
      if (word.is_string()) tableArr().push_back(std::make_shared<std::string>(word.get<std::string>()));
    }
  }
  if (tableArr().empty()) setErrMsg(kNoHistoryText);
}

std::vector<std::string> FoodSearchInfoTVC::history() const {
  std::vector<std::string> words;
  // Reads the words from the table's own array, so the stored history always matches the rows on
  // screen.
  for (const auto& word : tableArr().all<std::string>()) words.push_back(*word);
  return words;
}

void FoodSearchInfoTVC::storeHistory() const {
  // Rewrites the whole array on every change rather than only the word that changed.
  base::UserDefaults::standard().setValue(kHistoryKey, history());
}

void FoodSearchInfoTVC::searchWithStr(const std::string& str, bool isSave) {
  if (str.empty()) return;
  if (isSave) {
    // Appends at the end with no check for repeats or surrounding spaces: searching "面" twice
    // gives two rows.
    tableArr().push_back(std::make_shared<std::string>(str));
    storeHistory();
    // The check lets a search run before the table exists.
    if (tableView()) tableView()->reloadData();
  }
  auto list = kit::QUTVC::initWithStyle<FoodTVC>(ui::TableViewStyle::Plain);
  list->setIsWillSearchFoodStr(str);
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(list, true);
}

void FoodSearchInfoTVC::deleteMethod(ui::Button* sender) {
  if (!sender || !tableView()) return;
  ui::Point center = sender->convertPointToView(sender->bounds().center(), tableView().get());
  // The table's own coordinates are those of its content.
  auto indexPath = tableView()->indexPathForRowAtPoint(center);
  // A point outside every row, or a row past the end, deletes nothing.
  if (!indexPath || indexPath->row >= int(tableArr().size())) return;
  tableArr().erase(size_t(indexPath->row));
  storeHistory();
  // Removing the last word makes the row count fall back to the base class, so the table is
  // reloaded rather than animated.
  if (!tableArr().empty()) {
    tableView()->deleteRowsAtIndexPaths({*indexPath}, ui::TableViewRowAnimation::Automatic);
  } else {
    setErrMsg(kNoHistoryText);
    tableView()->reloadData();
  }
}

int FoodSearchInfoTVC::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int FoodSearchInfoTVC::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
  // Leaves the count for an empty history to the base class.
  if (tableArr().empty()) return kit::QUTVC::tableViewNumberOfRowsInSection(tableView, section);
  return int(tableArr().size());
}

std::optional<std::string> FoodSearchInfoTVC::tableViewTitleForHeaderInSection(ui::TableView&, int) {
  return "历史记录";
}

double FoodSearchInfoTVC::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 30; }

ui::TableViewCellPtr FoodSearchInfoTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                       ui::IndexPath indexPath) {
  auto word = tableArr().at<std::string>(size_t(indexPath.row));
  // When no word is at that row, the base class builds the cell.
  if (!word) return kit::QUTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  static const std::string kIdentifier = "UITableViewCell";
  auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
  if (!cell) {
    cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, kIdentifier);
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->textLabel()->setTextColor(ui::Color::gray());
    auto button = ui::make<ui::Button>();
    button->setFrame({0, 0, 25, 25});
    button->setImage(ui::Image::named("cancel.png"), ui::ControlStateNormal);
    // The button does not record its row. deleteMethod finds the row from the button's position,
    // so reused cells and rows that have moved up still delete the right word.
    button->addTarget(this, &FoodSearchInfoTVC::deleteMethod, ui::ControlEventTouchUpInside);
    cell->setAccessoryView(button);
  }
  cell->textLabel()->setText(*word);
  return cell;
}

void FoodSearchInfoTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // Passing false means a tapped word is searched but never added again.
  if (auto word = tableArr().at<std::string>(size_t(indexPath.row))) searchWithStr(*word, false);
}

bool FoodSearchInfoTVC::searchBarShouldBeginEditing(ui::SearchBar& bar) {
  bar.setShowsScopeBar(true);
  // Resizes the bar after the scope bar is shown or hidden.
  bar.sizeToFit();
  bar.setShowsCancelButton(true, true);
  return true;
}

void FoodSearchInfoTVC::searchBarTextDidBeginEditing(ui::SearchBar& bar) { bar.setShowsCancelButton(true, true); }

bool FoodSearchInfoTVC::searchBarShouldEndEditing(ui::SearchBar& bar) {
  bar.setShowsScopeBar(false);
  bar.sizeToFit();
  bar.setShowsCancelButton(false, true);
  return true;
}

void FoodSearchInfoTVC::searchBarCancelButtonClicked(ui::SearchBar& bar) {
  bar.setText("");
  bar.setShowsCancelButton(false, true);
  bar.endEditing(true);
}

void FoodSearchInfoTVC::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  bar.setShowsCancelButton(false, true);
  bar.endEditing(true);
  // The text is passed exactly as typed, untrimmed. The bar keeps it after the search.
  searchWithStr(bar.text(), true);
}

}  // namespace food
