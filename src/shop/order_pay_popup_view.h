#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/popup_sheet_view.h"
#include "ui/table_view.h"

namespace shop {

// The bottom sheet on which a payment is confirmed: what is paid for, the pay method and the amount;
// row 1 opens a second sheet of this class to change the method, and "确认付款" reports the method.
// Its method codes are its own: 2 Alipay, 1 WeChat Pay. Made with initWithTitle, then shown.
class OrderPayPopupView : public ui::PopupSheetView, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr int kPayAlipay = 2;
  static constexpr int kPayWeixin = 1;
  static constexpr double kHeight = 266;

  using ui::PopupSheetView::PopupSheetView;

  using CallBack = std::function<void(int payType)>;

  static std::shared_ptr<OrderPayPopupView> initWithTitle(const std::optional<std::string>& title);
  static std::shared_ptr<OrderPayPopupView> initWithTitle(const std::optional<std::string>& title,
                                                          const std::optional<std::string>& money);

  bool isPayTypeView() const { return isPayTypeView_; }
  // Titles the close button "<" for the method sheet, "X" for the confirmation sheet.
  void setIsPayTypeView(bool isPayTypeView);
  int payType() const { return payType_; }
  void setPayType(int payType) { payType_ = payType; }
  const std::optional<std::string>& money() const { return money_; }
  void setMoney(std::optional<std::string> money) { money_ = std::move(money); }
  void setTapChangePayTypeCallBack(CallBack callBack) { tapChangePayTypeCallBack_ = std::move(callBack); }
  // What is paid for, on the first row ("中国石油加油卡" unless set).
  void setOrderInfo(std::string orderInfo) { orderInfo_ = std::move(orderInfo); }

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
  const std::shared_ptr<ui::Button>& submitBtn() const { return submitBtn_; }

  // The close button: hides the sheet without calling back.
  void closeMethod();
  // "确认付款": calls back with the method, then hides the sheet.
  void submitMethod();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

 private:
  void build(const std::optional<std::string>& title);
  void relayout();

  bool isPayTypeView_ = false;
  int payType_ = kPayAlipay;
  std::optional<std::string> money_;
  std::string orderInfo_ = "中国石油加油卡";
  CallBack tapChangePayTypeCallBack_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> closeBtn_;
  std::shared_ptr<ui::Label> titleLable_;
  std::shared_ptr<ui::Button> submitBtn_;
};

}  // namespace shop
