#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace services {

// Whether the program may use the camera for video.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The media type the scanner asks about, for its log lines.
inline constexpr const char* kMediaTypeVideo = "video";

class CameraAuthorization {
 public:
  virtual ~CameraAuthorization() = default;

  // The installed one (the fake, not determined, until the program installs the desktop one).
  static CameraAuthorization& shared();
  static void setShared(std::shared_ptr<CameraAuthorization> authorization);

  virtual AuthorizationStatus authorizationStatus() const = 0;
  // Asks the member for access; `handler` gets the answer later, on the main thread.
  virtual void requestAccess(std::function<void(bool granted)> handler) = 0;
};

// A desktop has no permission prompt: the camera is authorised when a video device exists
// (`devices`/video*), denied otherwise.
class DesktopCameraAuthorization final : public CameraAuthorization {
 public:
  explicit DesktopCameraAuthorization(std::filesystem::path devices = "/dev") : devices_(std::move(devices)) {}
  AuthorizationStatus authorizationStatus() const override;
  void requestAccess(std::function<void(bool granted)> handler) override;

 private:
  std::filesystem::path devices_;
};

// For tests: a status set by hand; a request answers as told and settles the status.
class FakeCameraAuthorization final : public CameraAuthorization {
 public:
  AuthorizationStatus status = AuthorizationStatus::NotDetermined;
  bool grantsAccess = true;
  int requests = 0;

  AuthorizationStatus authorizationStatus() const override { return status; }
  void requestAccess(std::function<void(bool granted)> handler) override;
};

}  // namespace services
