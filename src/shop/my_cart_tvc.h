#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/api_object.h"
#include "base/notification_center.h"
#include "kit/refresh_screens.h"
#include "kit/stepper_field.h"
#include "model/models.h"
#include "shop/order_roads.h"
#include "ui/button.h"
#include "ui/label.h"

namespace shop {

// The one cart screen, in three modes by its type id: "972" the device's food cart (the signed-in
// member's rows), "669" the points cart and anything else the cash cart on the server. Rows are ticked,
// counted with a stepper, summed, deleted in edit mode and settled: food rows to the way of dining,
// cart lines to order confirmation. Made with ui::make and setBespeakidType before it is shown.
class MyCartTVC : public kit::QURefreshTVC {
 public:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void reloadTableViewDataSource() override;

  const std::optional<std::string>& bespeakidType() const { return bespeakidType_; }
  void setBespeakidType(std::optional<std::string> type) { bespeakidType_ = std::move(type); }
  void setShopId(std::optional<std::string> shopId) { shopId_ = std::move(shopId); }
  void setShopName(std::optional<std::string> shopName) { shopName_ = std::move(shopName); }
  bool isFoodCart() const { return bespeakidType_ == "972"; }
  bool isPointsCart() const { return bespeakidType_ == "669"; }

  // The keys of the ticked rows: the row identity of a food row, the line id of a cart line.
  const std::vector<std::string>& selectIdArr() const { return selectIdArr_; }
  bool isEditState() const { return isEditState_; }
  void setIsEditState(bool editing);
  bool isSelectAll() const { return isSelectAll_; }

  // Actions.
  void editMethod();
  void cellSelectAllMethod(ui::Button* sender);
  void submitMethod();
  void deleteMethod();
  void cellSelectMethod(ui::Button* sender);
  // Rewrites the sum of the ticked rows.
  void updateTotalPrice();
  // Ends the typing of a count.
  void endCountEditing();
  // A row's stepper moved to `count`; a food count refused goes back to the row's count on `stepper`.
  void quantityChanged(size_t row, int count, kit::StepperField* stepper = nullptr);
  // The counts shown may differ from the server's: a change is under way, or one got no answer and the
  // cart has not been read whole since. The cart settles nothing meanwhile.
  bool countsUnsettled() const { return !countChanges_.empty() || deleting_ || unsureUntilLoad_.has_value(); }

  static constexpr const char* kCountMayHaveChangedText = "网络异常，数量可能已修改，已为您重新读取购物车";
  static constexpr const char* kDeleteMayHaveHappenedText = "网络异常，商品可能已删除，已为您重新读取购物车";
  static constexpr const char* kCountsChangingText = "购物车更新中，请稍候";
  static constexpr const char* kCountsUnknownText = "购物车数量未确认，请下拉刷新";
  // A dish's count past what can be ordered: refused where it is set.
  static constexpr const char* kFoodCountBoundText = "每道菜最多 999 份";
  static constexpr const char* kEmptyCartText = "购物车为空";
  // A flash sale or limited offer is ordered one goods a time: a second ticked line would be shown and
  // never ordered.
  static constexpr const char* kOneGoodsOnlyText = "抢购和特惠商品每次只能结算一种，请只勾选一种商品";
  static bool settlesOneGoods(const std::optional<std::string>& type) { return type == "824" || type == "673"; }

  const std::shared_ptr<ui::Label>& totalPriceLable() const { return totalPriceLable_; }
  const std::shared_ptr<ui::View>& aView() const { return aView_; }
  const std::shared_ptr<ui::View>& bView() const { return bView_; }

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

 private:
  std::string keyOfRow(size_t row) const;
  bool isTicked(const std::string& key) const;
  // The listed rows whose keys are ticked, in row order.
  std::vector<size_t> tickedRows() const;
  std::shared_ptr<ui::View> newFooter(ui::View& root, ui::View* over, const char* title, void (MyCartTVC::*action)());
  // The listed server line of that id.
  std::shared_ptr<model::Cart> lineWithId(const std::string& id) const;
  void sendCount(const std::string& id, int count);
  void countAnswered(const std::string& id, const api::APIObjectPtr& reply);
  // A deletion the server refused: what it holds is read again.
  void readServerCart();

  std::optional<std::string> bespeakidType_, shopId_, shopName_;
  std::vector<std::string> selectIdArr_;
  bool isEditState_ = false;
  bool isSelectAll_ = false;
  bool deleting_ = false;
  // One count change at a time for a line, so the server takes them in the order the member made them
  // and the count set last stands: `sent` is out, `wanted` is what the stepper shows, sent once `sent`
  // is answered.
  struct CountChange {
    int sent = 0, wanted = 0;
  };
  std::map<std::string, CountChange> countChanges_;
  // After a change or deletion that got no answer: the counts are unknown until a load started after
  // this generation is read whole.
  std::optional<uint64_t> unsureUntilLoad_;
  std::shared_ptr<ui::Label> totalPriceLable_;
  std::shared_ptr<ui::View> aView_, bView_;
  base::ObserverToken cartChanged_;
};

}  // namespace shop
