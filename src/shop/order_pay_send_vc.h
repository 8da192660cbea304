#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "kit/text_field.h"
#include "ui/button.h"

namespace shop {

// The choice of paying online or cash on delivery, and of courier with a delivery time or pick-up in
// store. Order confirmation hands in its choice and gets the new one back through callBack on "确定".
class OrderPaySendVC : public kit::QUScrollVC {
 public:
  // (pay type, delivery code, delivery time text or nullopt without courier).
  using CallBack = std::function<void(int payType, int pickupStatus, std::optional<std::string> pstime)>;

  void loadView() override;
  void viewDidLoad() override;

  int payType() const { return payType_; }
  void setPayType(int payType) { payType_ = payType; }
  int pickupStatus() const { return pickupStatus_; }
  void setPickupStatus(int pickupStatus) { pickupStatus_ = pickupStatus; }
  const std::optional<std::string>& pstime() const { return pstime_; }
  void setPstime(std::optional<std::string> pstime) { pstime_ = std::move(pstime); }
  void setCallBack(CallBack callBack) { callBack_ = std::move(callBack); }

  // Button titles and colours, and the delivery-time row.
  void reloadUI();
  void pay1Method();
  void pay2Method();
  void send1Method();
  void send2Method();
  // "确定": hands the choice back once, then leaves 0.5 s later.
  void okMethod();

  const std::shared_ptr<kit::QUTextField>& timeField() const { return timeField_; }
  const std::shared_ptr<ui::Button>& payBtn1() const { return payBtn1_; }
  const std::shared_ptr<ui::Button>& payBtn2() const { return payBtn2_; }
  const std::shared_ptr<ui::Button>& sendBtn1() const { return sendBtn1_; }
  const std::shared_ptr<ui::Button>& sendBtn2() const { return sendBtn2_; }

 private:
  int payType_ = 0;
  int pickupStatus_ = 0;
  std::optional<std::string> pstime_;
  CallBack callBack_;
  bool confirmed_ = false;
  std::shared_ptr<ui::Button> payBtn1_, payBtn2_, sendBtn1_, sendBtn2_;
  std::shared_ptr<kit::QUTextField> timeField_;
  std::shared_ptr<ui::View> cView_;
  std::shared_ptr<ui::Constraint> cViewHeight_;
};

}  // namespace shop
