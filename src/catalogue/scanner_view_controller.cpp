/*
 * Runs the barcode scanner screen: it draws a framed square with a line that a 0.02 s timer sweeps
 * down and up, and each time the screen appears it sets up the capture session if needed and
 * starts it. The first report while the session runs stops both the session and the timer, then a
 * code request turns the code into a goods id and a detail request turns that id into goods, whose
 * detail screen is pushed. The progress HUD shows each step and each error, and leaving the screen
 * stops the session and dismisses it. productIdFromReply turns the code reply's "product" value
 * into an id text.
 */
#include "catalogue/scanner_view_controller.h"

#include <cmath>

#include "api/api_client.h"
#include "catalogue/qr_builder_view_controller.h"
#include "catalogue/scan_history_view_controller.h"
#include "kit/screens.h"
#include "ui/alert.h"
#include "ui/application.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/pasteboard.h"
#include "ui/progress_hud.h"

namespace catalogue {

// A float counts only when finite, whole and below 1e15 in size, so the cast to long long is
// exact: 17.0 gives "17", 1.5 gives none; objects, null and booleans give none.
std::optional<std::string> productIdFromReply(const nlohmann::json& product) {
  if (product.is_string()) return product.get<std::string>();
  if (product.is_number_integer()) return std::to_string(product.get<long long>());
  if (product.is_number_float()) {
    double value = product.get<double>();
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
      return std::to_string(static_cast<long long>(value));
  }
  return std::nullopt;
}

// The timer is invalidated so the run loop stops calling into a screen that is going away.
GSScannerViewController::~GSScannerViewController() {
  if (timer_) timer_->invalidate();
  if (session_) session_->stopRunning();
}

void GSScannerViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  buildUI();
}

void GSScannerViewController::buildUI() {
  setTitle("条形码扫描");
  ui::View& root = *view();
  root.setBackgroundColor(ui::Color::white(0.95f));
  const double w = root.bounds().width();
  // Centres the window: the frame around it is kMargin larger on every side, a 280-point square
  // from y 90 with the defaults.
  const double x = (w - kSide) / 2;
  scannerBGView_ = ui::make<ui::ImageView>(ui::Rect{x - kMargin, kTop - kMargin, kSide + 2 * kMargin, kSide + 2 * kMargin});
  scannerBGView_->setImage(ui::Image::named("bg_scanner.png"));
  root.addSubview(scannerBGView_);
  upOrdown_ = false;
  num_ = 0;
  // The line starts at the window's top edge and is as wide as the frame, one point high.
  line_ = ui::make<ui::ImageView>(ui::Rect{x - kMargin, kTop, kSide + 2 * kMargin, 1});
  line_->setBackgroundColor(ui::Color::rgb(0, 1, 0));
  line_->setCornerRadius(8);
  root.addSubview(line_);
  startTimer();
}

void GSScannerViewController::startTimer() {
  // The run loop keeps the timer; it reaches the screen only weakly, and the screen invalidates it
  // when it goes away.
  std::weak_ptr<GSScannerViewController> weak = std::static_pointer_cast<GSScannerViewController>(ui::shared(this));
  timer_ = base::RunLoop::main().every(0.02, [weak] {
    if (auto self = weak.lock()) self->scanAnimation();
  });
}

void GSScannerViewController::scanAnimation() {
  const double x = (view()->bounds().width() - kSide) / 2 - kMargin;
  if (!upOrdown_) {
    ++num_;
    line_->setFrame({x, kTop + 2 * num_, kSide + 2 * kMargin, 1});
    if (2 * num_ >= kSide) upOrdown_ = true;
  } else {
    --num_;
    line_->setFrame({x, kTop + 2 * num_, kSide + 2 * kMargin, 1});
    if (num_ <= 0) upOrdown_ = false;
  }
}

void GSScannerViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  setupCamera();
}

// Session and preview are made once and reused on every appearance; the timer is restarted only
// when missing or invalidated, so appearing again never adds a second timer.
void GSScannerViewController::setupCamera() {
  if (!session_) {
    session_ = std::make_shared<services::CaptureSession>();
    session_->sessionPreset = "high";
    std::weak_ptr<GSScannerViewController> weak = std::static_pointer_cast<GSScannerViewController>(ui::shared(this));
    // The session reaches the screen only weakly, so keeping the session does not keep the screen.
    session_->setMetadataObjectsDelegate([weak](const std::vector<services::MetadataObject>& objects) {
      if (auto self = weak.lock()) self->captureOutput(objects);
    });
    session_->setMetadataObjectTypes({services::MetadataObjectType::QRCode, services::MetadataObjectType::EAN13,
                                      services::MetadataObjectType::EAN8, services::MetadataObjectType::Code128});
  }
  if (!preview_) {
    const double x = (view()->bounds().width() - kSide) / 2;
    // The camera picture, filling its square.
    preview_ = ui::make<services::CameraPreviewView>(ui::Rect{x, kTop, kSide, kSide});
    preview_->setBackgroundColor(ui::Color::white(0.15f));
    preview_->setSession(session_);
    // Inserted at index 0, so the frame image and the line stay drawn above the camera picture.
    view()->insertSubview(preview_, 0);
  }
  if (!timer_ || !timer_->isValid()) startTimer();
  session_->startRunning();
}

void GSScannerViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  if (session_) session_->stopRunning();
  ui::ProgressHUD::dismiss();
}

// Only the first object's text is used. Session and timer stop before the code is checked, even an
// empty one, so scanning again needs setupCamera.
void GSScannerViewController::captureOutput(const std::vector<services::MetadataObject>& objects) {
  // One lookup a scan: what the camera sees after the session stopped is not looked at.
  if (!session_ || !session_->isRunning()) return;
  std::optional<std::string> code;
  if (!objects.empty()) code = objects.front().stringValue;
  session_->stopRunning();
  if (timer_) timer_->invalidate();
  if (!code || code->empty()) {
    ui::ProgressHUD::showErrorWithStatus("未扫描到正确的商品条形码");
    return;
  }
  ui::ProgressHUD::showWithStatus("查找商品...");
  // The reply closure holds the screen strongly, keeping it alive until the reply arrives.
  api::APIClient::sharedClient().qrcodeWithTag(
      ui::shared(this), code, [self = std::static_pointer_cast<GSScannerViewController>(ui::shared(this))](
                                  nlohmann::json product, api::APIObjectPtr reply) {
        if (!reply || !reply->isSuccess()) {
          ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
          return;
        }
        auto productId = productIdFromReply(product);
        if (!productId) {
          // A successful reply without a usable id shows its own info text, or the default message
          // when it has none.
          ui::ProgressHUD::showErrorWithStatus(reply->infoText().value_or("未扫描到正确的商品条形码"));
          return;
        }
        self->lookUpGoods(*productId);
      });
}

// Second step of a scan: the goods id is turned into goods, and the detail screen opens only on
// success.
void GSScannerViewController::lookUpGoods(const std::string& productId) {
  ui::ProgressHUD::showWithStatus("获取商品详情...");
  api::APIClient::sharedClient().getProductInfoWithTag(
      ui::shared(this), productId,
      [self = ui::shared(this), productId](std::shared_ptr<model::GoodsThumb> goods, api::APIObjectPtr reply) {
        if (!reply || !reply->isSuccess() || !goods) {
          ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
          return;
        }
        ui::ProgressHUD::dismiss();
        // The pushed goods carry the id that was looked up, whatever the reply held.
        goods->_id = productId;
        auto detail = kit::ScreenRegistry::shared().goodsDetail(goods, std::string("700"));
        // Nothing is pushed when the registry gives no screen or this screen is not inside a
        // navigation controller.
        if (detail && self->navigationController()) self->navigationController()->pushViewController(detail, true);
      });
}

void GSScannerViewController::copyResult() {
  ui::Pasteboard::generalPasteboard().setString(resultText_);
  ui::AlertView::showMessage("提示", "目标链接已复制到粘贴板", "知道了");
}

void GSScannerViewController::openResult() {
  // Anything other than an http or https link, including no text at all, opens nothing and gets
  // the alert.
  if (openLinkIfWeb(resultText_.value_or(""))) return;
  ui::AlertView::showMessage("提示", "目标链接无法打开", "知道了");
}

void GSScannerViewController::goToGenerate() {
  auto builder = ui::make<GSBuilderViewController>();
  builder->string = "哈哈";
  if (navigationController()) navigationController()->pushViewController(builder, true);
}

void GSScannerViewController::goToHistory() {
  if (navigationController()) navigationController()->pushViewController(ui::make<GSScannerHistoryViewController>(), true);
}

}  // namespace catalogue
