#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "kit/failed_load.h"
#include "model/models.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/web_view.h"

namespace shop {

// The page of one goods item: picture, name, price or points, discount, the count chosen last, the
// merchant link and the description page, over a bar with the add and cart buttons. Made with
// ui::make; the creator sets the goods (shared and changed in place) or only its id, and the type id of
// the list it came from.
class GoodsDetailVC : public kit::QUScrollVC, public ui::WebViewDelegate {
 public:
  GoodsDetailVC();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  const std::shared_ptr<model::GoodsThumb>& baseItem() const { return baseItem_; }
  void setBaseItem(std::shared_ptr<model::GoodsThumb> item) {
    baseItem_ = item ? std::move(item) : std::make_shared<model::GoodsThumb>();
  }
  const std::optional<std::string>& bespeakidType() const { return bespeakidType_; }
  void setBespeakidType(std::optional<std::string> type) { bespeakidType_ = std::move(type); }
  int goodsNumber() const { return goodsNumber_; }

  // Asks the server for the goods' details (on loading, and again from the failure row).
  void refreshDetail();
  // Fills every text, picture and visibility from the goods and the type id.
  void loadGoodsDetailUI();
  // Loads the description page.
  void loadGoodsDetailNoteUI();

  // Actions: the merchant link, the count row and the add button, the cart button.
  void shopMethod();
  void SingleSizeTap();
  void addToCartMethod();
  void gotoCartMethod();

  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webViewDidFailLoadWithError(ui::WebView& webView, const std::string& error) override;

  static constexpr const char* kAddMayHaveHappenedText = "网络异常，商品可能已加入购物车，请到购物车中查看，以免重复添加";

  // Copies the non-empty values of a detail reply's goods dictionary into the goods.
  static void takeDetail(model::GoodsThumb& goods, const nlohmann::json& products);

  const std::shared_ptr<ui::ImageView>& topImgView() const { return topImgView_; }
  const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
  const std::shared_ptr<ui::Label>& priceNewLable() const { return priceNewLable_; }
  const std::shared_ptr<ui::Label>& priceOldLable() const { return priceOldLable_; }
  const std::shared_ptr<ui::Label>& zheLable() const { return zheLable_; }
  const std::shared_ptr<ui::Label>& numLable() const { return numLable_; }
  const std::shared_ptr<ui::Button>& shopBtn() const { return shopBtn_; }
  const std::shared_ptr<ui::WebView>& goodsNoteView() const { return goodsNoteView_; }
  // Says, above the bar, that the details got no answer.
  const std::shared_ptr<kit::FailedLoadRow>& failedRow() const { return failedRow_; }
  const std::shared_ptr<ui::Button>& addCartBtn() const { return addCartBtn_; }
  const std::shared_ptr<ui::Button>& cartBtn() const { return cartBtn_; }

 private:
  void chosen(int count, const std::optional<std::string>& color, const std::optional<std::string>& size);
  // An add that got no answer: it may be in the cart, which the member is offered instead of a second add.
  void tellAddMayHaveHappened();

  std::shared_ptr<model::GoodsThumb> baseItem_;
  std::optional<std::string> bespeakidType_;
  int goodsNumber_ = 1;

  std::shared_ptr<ui::ImageView> topImgView_;
  std::shared_ptr<ui::Label> nameLable_, priceNewLable_, priceOldLable_, zheLable_, numLable_;
  std::shared_ptr<ui::Button> shopBtn_;
  std::shared_ptr<kit::FailedLoadRow> failedRow_;
  std::shared_ptr<ui::WebView> goodsNoteView_;
  std::shared_ptr<ui::Constraint> noteHeight_;
  std::shared_ptr<ui::Button> addCartBtn_, cartBtn_;
};

}  // namespace shop
