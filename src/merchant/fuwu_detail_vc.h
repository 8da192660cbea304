#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "model/models.h"
#include "ui/button.h"
#include "ui/web_view.h"

namespace merchant {

// One service offer: picture, name, prices and its description page, with "预约" at the bottom, which
// opens the booking form (with an address, without a set menu) after the login gate. Everything shown
// comes from the offer the list hands over.
class FuwuDetailVC : public kit::QUScrollVC, public ui::WebViewDelegate {
 public:
  FuwuDetailVC();

  const std::shared_ptr<model::Seller>& seller() const { return seller_; }
  void setSeller(std::shared_ptr<model::Seller> seller) { seller_ = std::move(seller); }
  const std::optional<std::string>& bespeakid() const { return bespeakid_; }
  void setBespeakid(std::optional<std::string> bespeakid) { bespeakid_ = std::move(bespeakid); }

  void loadView() override;
  void viewDidLoad() override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void yuyueMethod();

  const std::shared_ptr<ui::WebView>& noteView() const { return noteView_; }

 private:
  std::shared_ptr<model::Seller> seller_;
  std::optional<std::string> bespeakid_;
  std::shared_ptr<ui::WebView> noteView_;
  ui::ConstraintPtr noteHeight_;
};

}  // namespace merchant
