#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/bitmap.h"
#include "base/run_loop.h"
#include "services/camera.h"
#include "ui/geometry.h"

namespace services {

// The code kinds the metadata output can recognise.
enum class MetadataObjectType { QRCode, EAN13, EAN8, Code128 };

// One recognised code in a frame.
struct MetadataObject {
  MetadataObjectType type = MetadataObjectType::QRCode;
  std::optional<std::string> stringValue;
  bool operator==(const MetadataObject&) const = default;
};

// Finds the codes of the kinds in a frame (zxing), in the order the reader reports them. The area of
// interest is (x, y, width, height) in fractions of the frame; codes outside it are not reported.
struct RectOfInterest {
  double x = 0, y = 0, width = 1, height = 1;
};
std::vector<MetadataObject> detectMetadataObjects(const base::Bitmap& frame,
                                                  const std::vector<MetadataObjectType>& types,
                                                  const RectOfInterest& area = {});

// A barcode drawn as black bars on white (tests and the demo): `text` in the kind, `moduleSize` pixels a
// module, with a quiet zone around it; an empty bitmap when the text cannot be written in that kind.
base::Bitmap drawBarcode(MetadataObjectType type, const std::string& text, int moduleSize = 3);

// Where camera frames come from. The installed feed is the fake (no device) until the program installs
// the desktop one. Main thread only.
class CameraFeed {
 public:
  virtual ~CameraFeed() = default;
  static CameraFeed& shared();
  static void setShared(std::shared_ptr<CameraFeed> feed);

  // The default video device exists.
  virtual bool hasVideoDevice() const = 0;
  // Frames go to `sink` on the main run loop until stop(); a new start replaces the sink.
  virtual void start(std::function<void(const base::Bitmap& frame)> sink) = 0;
  virtual void stop() = 0;
  // What the camera shows of itself in a preview that has no picture yet (a real camera: nothing).
  virtual std::optional<std::string> idleText() const { return std::nullopt; }
};

// The desktop's camera: a folder of pictures (the setting "cameraFolder", default "camera" in the
// home folder). While it runs it looks at the folder every half second, and each picture file that is
// new or changed since it was last shown becomes one frame; pictures are decoded with the installed
// image decoder as photos, upright and no larger than a frame of the high preset's video (kFrameSize
// covered), however large the photo. A file shown once is not shown again until it changes; one the
// feed stopped before showing is shown after the next start; one that breaks off (still being
// written) is shown once it has changed.
class FolderCameraFeed final : public CameraFeed {
 public:
  FolderCameraFeed();
  explicit FolderCameraFeed(std::filesystem::path folder);
  ~FolderCameraFeed() override { stop(); }
  static std::filesystem::path folderFromSettings();

  const std::filesystem::path& folder() const { return folder_; }
  bool hasVideoDevice() const override { return true; }
  void start(std::function<void(const base::Bitmap& frame)> sink) override;
  void stop() override;
  // Which folder it reads, and that each picture put there is one frame.
  std::optional<std::string> idleText() const override;
  // Looks at the folder once (the timer's step).
  void poll();

  static constexpr double kPollInterval = 0.5;
  // The high preset's frames are 1920 x 1080: 1080 pixels on the shorter side.
  static constexpr ui::Size kFrameSize{1080, 1080};

 private:
  std::filesystem::path folder_;
  std::function<void(const base::Bitmap&)> sink_;
  std::shared_ptr<base::Timer> timer_;
  std::map<std::string, std::filesystem::file_time_type> shown_;
};

// The folder camera asks no permission: it is always authorised.
class FolderCameraAuthorization final : public CameraAuthorization {
 public:
  AuthorizationStatus authorizationStatus() const override { return AuthorizationStatus::Authorized; }
  void requestAccess(std::function<void(bool granted)> handler) override;
};

// For tests: a device or none; frames are handed in by the test.
class FakeCameraFeed final : public CameraFeed {
 public:
  bool device = true;
  int starts = 0, stops = 0;
  std::optional<std::string> idle;
  bool hasVideoDevice() const override { return device; }
  void start(std::function<void(const base::Bitmap& frame)> sink) override;
  void stop() override;
  std::optional<std::string> idleText() const override { return idle; }
  bool isRunning() const { return static_cast<bool>(sink_); }
  // The camera sees the frame; false when nothing runs.
  bool showFrame(const base::Bitmap& frame);

 private:
  std::function<void(const base::Bitmap&)> sink_;
};

// A capture session with a metadata output: frames of the installed feed are searched for the codes
// of the kinds asked for, and each frame with codes goes to the delegate callback. Nothing is delivered
// while the session is not running, so no callback comes after stopRunning(). Without a video device
// the session runs without frames. Main thread only; hold it in a shared_ptr.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
 public:
  using Delegate = std::function<void(const std::vector<MetadataObject>& objects)>;

  // "AVCaptureSessionPresetHigh": the feed's frames as they come.
  std::string sessionPreset = "high";

  bool hasVideoDevice() const { return CameraFeed::shared().hasVideoDevice(); }
  void setMetadataObjectTypes(std::vector<MetadataObjectType> types) { types_ = std::move(types); }
  const std::vector<MetadataObjectType>& metadataObjectTypes() const { return types_; }
  // Every kind the detector knows.
  static std::vector<MetadataObjectType> availableMetadataObjectTypes();
  void setRectOfInterest(RectOfInterest area) { area_ = area; }
  // The callback must hold its owner weakly.
  void setMetadataObjectsDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
  // The preview: each frame while running, before it is searched. Holds its owner weakly too.
  void setFrameObserver(std::function<void(const base::Bitmap& frame)> observer) { frameObserver_ = std::move(observer); }

  void startRunning();
  void stopRunning();
  bool isRunning() const { return running_; }

  // A frame of the feed (public for the feed's sink and tests).
  void captureFrame(const base::Bitmap& frame);

 private:
  std::vector<MetadataObjectType> types_;
  RectOfInterest area_;
  Delegate delegate_;
  std::function<void(const base::Bitmap&)> frameObserver_;
  bool running_ = false;
};

}  // namespace services
