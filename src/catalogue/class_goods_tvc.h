#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue/sort_keys.h"
#include "api/api_client.h"
#include "kit/item_btn_view.h"
#include "kit/refresh_screens.h"
#include "kit/segmented_bar.h"
#include "model/models.h"

namespace catalogue {

class GoodsItemView;

// The list of one catalogue area: its classes in a narrow pane on the left, what the chosen class
// holds two tiles a row on the right. By type id: "700" a class's sub-types (opening the goods list of
// one type), "974" tourism classes and their merchants, "669" points goods, any other id goods with
// prices and four sort segments.
class ClassGoodsTVC : public kit::QURefreshPageCustomTVC, public kit::QUItemBtnViewDelegate {
 public:
  // A class of the pane: a stored class, or for "974" the server's dictionary ("name", "bespeakid").
  struct ClassItem {
    std::shared_ptr<model::ClassSecond> second;
    nlohmann::json tourism;
    std::optional<std::string> name() const;
    std::optional<std::string> bespeakid() const;
  };

  void loadView() override;
  void viewDidLoad() override;

  const std::optional<std::string>& typeId() const { return typeId_; }
  void setTypeId(std::optional<std::string> typeId) { typeId_ = std::move(typeId); }
  const std::shared_ptr<model::ClassSecond>& secondClassItem() const { return secondClassItem_; }
  void setSecondClassItem(std::shared_ptr<model::ClassSecond> item) { secondClassItem_ = std::move(item); }
  const std::vector<ClassItem>& classArr() const { return classArr_; }
  int64_t classIndex() const { return classIndex_; }
  const std::optional<std::string>& sortStr() const { return sort_.sortStr; }
  const std::shared_ptr<ui::TableView>& classTableView() const { return classTableView_; }
  const std::shared_ptr<kit::SegmentedBar>& segmentedControl() const { return segment_; }

  void selectClassIndex(int64_t index);
  void segmentedControlChangedValue(kit::SegmentedBar* control);
  void reloadTableViewDataSource() override;
  void selectItemBtnView(kit::QUItemBtnView& view) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  static constexpr const char* kClassCellIdentifier = "ClassGoodsTableViewCell1";
  static constexpr const char* kItemCellIdentifier = "ClassGoodsTableViewCell2";
  static constexpr int kClassLabelTag = 11;

 private:
  bool isSubTypes() const { return typeId_ == "700"; }
  bool isTourism() const { return typeId_ == "974"; }
  bool isPoints() const { return typeId_ == "669"; }
  bool hasSegments() const { return !isSubTypes() && !isTourism() && !isPoints(); }
  bool classChosen() const { return classIndex_ >= 0 && size_t(classIndex_) < classArr_.size(); }
  void classesArrived(std::vector<ClassItem> classes);
  void fillTile(GoodsItemView& tile, size_t index);
  void subTypesArrived(const api::ListOf<model::ClassSecond>& list, const api::APIObjectPtr& reply, Load load);

  std::optional<std::string> typeId_;
  std::shared_ptr<model::ClassSecond> secondClassItem_;
  std::shared_ptr<ui::TableView> classTableView_;
  std::shared_ptr<kit::SegmentedBar> segment_;
  std::vector<ClassItem> classArr_;
  int64_t classIndex_ = -1;
  SortKeys sort_;
};

}  // namespace catalogue
