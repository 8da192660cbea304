// Recognises barcodes in camera frames with ZXing, draws barcodes, and implements the camera feeds
// and the capture session. Frames flow from the installed CameraFeed into the sink the session
// sets in startRunning; the session passes each frame to its frame observer first, then searches
// it within the rect of interest and hands any codes to its delegate. The folder feed polls a
// directory on a main-loop timer and turns each new or changed picture file into one frame,
// remembering modification times by file name. The session checks running again after the
// observer, so a stop during a frame ends delivery at once.
#define ZX_USE_UTF8 1
#include "services/capture.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include "base/log.h"
#include "base/settings.h"
#include "services/installed.h"
#include "ui/image.h"

namespace services {

namespace {

ZXing::BarcodeFormat zxingFormat(MetadataObjectType type) {
  switch (type) {
    case MetadataObjectType::QRCode: return ZXing::BarcodeFormat::QRCode;
    case MetadataObjectType::EAN13: return ZXing::BarcodeFormat::EAN13;
    case MetadataObjectType::EAN8: return ZXing::BarcodeFormat::EAN8;
    case MetadataObjectType::Code128: return ZXing::BarcodeFormat::Code128;
  }
  // The fallback covers values outside the enum's four.
  return ZXing::BarcodeFormat::None;
}

std::optional<MetadataObjectType> typeOf(ZXing::BarcodeFormat format) {
  switch (format) {
    case ZXing::BarcodeFormat::QRCode: return MetadataObjectType::QRCode;
    case ZXing::BarcodeFormat::EAN13: return MetadataObjectType::EAN13;
    case ZXing::BarcodeFormat::EAN8: return MetadataObjectType::EAN8;
    case ZXing::BarcodeFormat::Code128: return MetadataObjectType::Code128;
    // Any other format the reader reports is dropped by the caller.
    default: return std::nullopt;
  }
}

// The frame's area of interest in grey, one byte a pixel (alpha over white).
std::vector<uint8_t> greyArea(const base::Bitmap& frame, int x0, int y0, int w, int h) {
  // Reads four bytes a pixel in RGBA order, rows stride bytes apart.
  std::vector<uint8_t> grey(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = frame.data() + size_t(y0 + y) * frame.stride();
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = row + size_t(x0 + x) * 4;
      double a = p[3] / 255.0;
      double lum = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      // A half-transparent black pixel (a 0.5, lum 0) gives 0 + 255 * 0.5 = 127.5, rounded to 128,
      // so transparency reads as white paper.
      grey[size_t(y) * size_t(w) + size_t(x)] = uint8_t(std::lround(lum * a + 255 * (1 - a)));
    }
  }
  return grey;
}

}  // namespace

std::vector<MetadataObject> detectMetadataObjects(const base::Bitmap& frame,
                                                  const std::vector<MetadataObjectType>& types,
                                                  const RectOfInterest& area) {
  std::vector<MetadataObject> found;
  if (frame.empty() || types.empty()) return found;
  // NaN and infinities become 0 and every fraction is held to [0, 1], so the pixel rectangle stays
  // inside the frame.
  auto clampFraction = [](double v) { return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0); };
  int x0 = int(std::floor(clampFraction(area.x) * frame.width()));
  int y0 = int(std::floor(clampFraction(area.y) * frame.height()));
  // Floor at the start and ceil at the end widen to whole pixels: x 0.25, width 0.5 on a 10-pixel
  // frame gives columns 2 to 8.
  int x1 = int(std::ceil(clampFraction(area.x + area.width) * frame.width()));
  int y1 = int(std::ceil(clampFraction(area.y + area.height) * frame.height()));
  // An empty or inverted area finds nothing instead of reading zero pixels.
  if (x1 <= x0 || y1 <= y0) return found;
  auto grey = greyArea(frame, x0, y0, x1 - x0, y1 - y0);

  ZXing::BarcodeFormats formats;
  for (auto type : types) formats |= zxingFormat(type);
  ZXing::DecodeHints hints;
  hints.setFormats(formats);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  ZXing::ImageView view(grey.data(), x1 - x0, y1 - y0, ZXing::ImageFormat::Lum);
  for (const auto& result : ZXing::ReadBarcodes(view, hints)) {
    // Invalid results and formats outside the four kinds are skipped.
    if (!result.isValid()) continue;
    auto type = typeOf(result.format());
    if (!type) continue;
    found.push_back({*type, result.text()});
  }
  return found;
}

base::Bitmap drawBarcode(MetadataObjectType type, const std::string& text, int moduleSize) {
  try {
    ZXing::MultiFormatWriter writer(zxingFormat(type));
    // QR codes get a 4-module quiet zone, linear codes 10.
    writer.setMargin(type == MetadataObjectType::QRCode ? 4 : 10);
    auto matrix = writer.encode(text, 0, 0);
    bool linear = type != MetadataObjectType::QRCode;
    // A linear code's matrix can be a single row, so it is drawn at least 60 rows high, every
    // pixel row reading matrix row 0.
    int height = linear ? std::max(matrix.height(), 60) : matrix.height();
    base::Bitmap bitmap(matrix.width() * moduleSize, height * moduleSize, {255, 255, 255, 255});
    for (int y = 0; y < bitmap.height(); ++y) {
      for (int x = 0; x < bitmap.width(); ++x) {
        int my = linear ? 0 : y / moduleSize;
        if (matrix.get(x / moduleSize, my)) bitmap.setPixel(x, y, {0, 0, 0, 255});
      }
    }
    return bitmap;
  } catch (const std::exception&) {
    return {};
  }
}

// ---- Feeds

CameraFeed& CameraFeed::shared() { return Installed<CameraFeed, FakeCameraFeed>::get(); }
void CameraFeed::setShared(std::shared_ptr<CameraFeed> feed) { Installed<CameraFeed, FakeCameraFeed>::set(std::move(feed)); }

void FolderCameraAuthorization::requestAccess(std::function<void(bool)> handler) {
  // Always grants, yet through the main loop so the handler never runs inside the call; a null
  // handler is skipped.
  base::RunLoop::main().post([handler = std::move(handler)] {
    if (handler) handler(true);
  });
}

void FakeCameraFeed::start(std::function<void(const base::Bitmap&)> sink) {
  ++starts;
  // Without a device the sink is dropped, so showFrame returns false and nothing reaches the
  // session.
  sink_ = device ? std::move(sink) : nullptr;
}

void FakeCameraFeed::stop() {
  ++stops;
  sink_ = nullptr;
}

bool FakeCameraFeed::showFrame(const base::Bitmap& frame) {
  if (!sink_) return false;
  // Copied first, so the sink may stop or restart the feed, replacing sink_, while the call runs
  // on its own copy.
  auto sink = sink_;
  sink(frame);
  return true;
}

FolderCameraFeed::FolderCameraFeed() : FolderCameraFeed(folderFromSettings()) {}
FolderCameraFeed::FolderCameraFeed(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path FolderCameraFeed::folderFromSettings() {
  // The setting wins; otherwise the camera folder under home.
  if (auto folder = base::Settings::shared().text("cameraFolder")) return *folder;
  return base::homeDir() / "camera";
}

void FolderCameraFeed::start(std::function<void(const base::Bitmap&)> sink) {
  sink_ = std::move(sink);
  std::error_code ec;
  // Failure is ignored: poll then just finds no files.
  std::filesystem::create_directories(folder_, ec);
  if (!timer_ || !timer_->isValid()) {
    // The feed invalidates its timer when it stops or goes away, so the step never outlives it.
    timer_ = base::RunLoop::main().every(kPollInterval, [this] { poll(); });
  }
  // The first look comes at once, not half a second later.
  poll();
}

std::optional<std::string> FolderCameraFeed::idleText() const {
  return "摄像头读取文件夹\n" + folder_.string() + "\n放进去的每张图片是一帧画面";
}

void FolderCameraFeed::stop() {
  sink_ = nullptr;
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void FolderCameraFeed::poll() {
  if (!sink_) return;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  // Sorted by path, so one poll's frames come in name order: a.png before b.png.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    // A frame before this one stopped the feed (a code was found): this picture waits, unseen, for the
    // next start.
    if (!sink_) return;
    auto modified = std::filesystem::last_write_time(file, ec);
    if (ec) continue;
    auto key = file.filename().string();
    auto seen = shown_.find(key);
    // Same name and same modification time means already shown; a newer write shows the file
    // again.
    if (seen != shown_.end() && seen->second == modified) continue;
    // Recorded before decoding, so a file that is no picture or breaks off is not retried until
    // its time changes.
    shown_[key] = modified;
    auto bytes = ui::readFileBytes(file);
    auto photo = bytes ? ui::imageDecoder().decodePhoto(*bytes, kFrameSize) : ui::DecodedPhoto{};
    if (!photo.bitmap) {
      base::logLine("camera: " + file.string() + " is not a picture");
      continue;
    }
    if (!photo.complete) {
      base::logLine("camera: " + file.string() + " breaks off");
      continue;
    }
    // Copied so a sink that stops the feed does not destroy the function it runs in.
    auto sink = sink_;
    sink(*photo.bitmap);
  }
}

// ---- Session

std::vector<MetadataObjectType> CaptureSession::availableMetadataObjectTypes() {
  return {MetadataObjectType::QRCode, MetadataObjectType::EAN13, MetadataObjectType::EAN8, MetadataObjectType::Code128};
}

void CaptureSession::startRunning() {
  // A second start is a no-op and keeps the feed's sink.
  if (running_) return;
  running_ = true;
  // Without a device the session counts as running but takes no frames.
  if (!hasVideoDevice()) return;
  std::weak_ptr<CaptureSession> weak = weak_from_this();
  // The sink holds the session weakly, so frames for a destroyed session are dropped.
  CameraFeed::shared().start([weak](const base::Bitmap& frame) {
    if (auto self = weak.lock()) self->captureFrame(frame);
  });
}

void CaptureSession::stopRunning() {
  if (!running_) return;
  running_ = false;
  // Stops the feed only with a device, as start did.
  if (hasVideoDevice()) CameraFeed::shared().stop();
}

void CaptureSession::captureFrame(const base::Bitmap& frame) {
  if (!running_) return;
  if (auto observer = frameObserver_) observer(frame);
  // The observer may have stopped the session; the frame is then not searched.
  if (!running_) return;
  auto objects = detectMetadataObjects(frame, types_, area_);
  if (objects.empty() || !delegate_) return;
  // Copied so the delegate may replace itself during the call.
  auto delegate = delegate_;
  delegate(objects);
}

}  // namespace services
