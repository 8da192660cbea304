#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/run_loop.h"
#include "services/camera_preview.h"
#include "services/capture.h"
#include "ui/image_view.h"
#include "ui/view_controller.h"

namespace catalogue {

// The barcode scanner: the camera picture in a square window under a frame, a line sweeping over it.
// The first code seen (QR, EAN-13, EAN-8, Code 128) is looked up: code to goods id, goods id to goods,
// and the goods detail opens. Scanning starts again whenever the screen appears.
class GSScannerViewController : public ui::ViewController {
 public:
  ~GSScannerViewController() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void buildUI();
  void setupCamera();
  void scanAnimation();
  // The metadata output's report.
  void captureOutput(const std::vector<services::MetadataObject>& objects);

  // Actions no control reaches.
  void copyResult();
  void openResult();
  void startScan() { setupCamera(); }
  void goToGenerate();
  void goToHistory();

  const std::shared_ptr<services::CaptureSession>& session() const { return session_; }
  const std::shared_ptr<services::CameraPreviewView>& preview() const { return preview_; }
  const std::shared_ptr<ui::ImageView>& scannerBGView() const { return scannerBGView_; }
  const std::shared_ptr<ui::ImageView>& line() const { return line_; }
  const std::shared_ptr<base::Timer>& timer() const { return timer_; }
  int num() const { return num_; }
  bool upOrdown() const { return upOrdown_; }

  // The window's side and the frame's margin (phone).
  static constexpr double kSide = 220, kMargin = 30, kTop = 120;

 private:
  void startTimer();
  void lookUpGoods(const std::string& productId);

  std::shared_ptr<services::CaptureSession> session_;
  std::shared_ptr<services::CameraPreviewView> preview_;
  std::shared_ptr<ui::ImageView> scannerBGView_;
  std::shared_ptr<ui::ImageView> line_;
  std::shared_ptr<base::Timer> timer_;
  std::optional<std::string> resultText_;  // the result text view's text: never made, so always none
  int num_ = 0;
  bool upOrdown_ = false;
};

// The goods id of a code reply's "product": a text, or a whole number's decimal text.
std::optional<std::string> productIdFromReply(const nlohmann::json& product);

}  // namespace catalogue
