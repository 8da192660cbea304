/*
 * Implements camera authorisation: the shared instance is whichever one is installed, with the
 * fake as fallback, and the desktop one decides by looking for a video device file. Both request
 * paths post their answer to the main run loop instead of calling back at once.
 */
#include "services/camera.h"

#include <system_error>
#include <utility>

#include "base/run_loop.h"
#include "services/installed.h"

namespace services {
CameraAuthorization& CameraAuthorization::shared() {
  return Installed<CameraAuthorization, FakeCameraAuthorization>::get();
}
void CameraAuthorization::setShared(std::shared_ptr<CameraAuthorization> authorization) {
  Installed<CameraAuthorization, FakeCameraAuthorization>::set(std::move(authorization));
}

AuthorizationStatus DesktopCameraAuthorization::authorizationStatus() const {
  std::error_code ec;
  // A missing or unreadable folder sets ec and ends the loop, giving Denied.
  for (std::filesystem::directory_iterator it(devices_, ec), end; !ec && it != end; it.increment(ec)) {
    // rfind at position 0 is a prefix test: video0 matches, myvideo does not.
    if (it->path().filename().string().rfind("video", 0) == 0) return AuthorizationStatus::Authorized;
  }
  return AuthorizationStatus::Denied;
}

void DesktopCameraAuthorization::requestAccess(std::function<void(bool granted)> handler) {
  bool granted = authorizationStatus() == AuthorizationStatus::Authorized;
  base::RunLoop::main().post([handler = std::move(handler), granted] { handler(granted); });
}

void FakeCameraAuthorization::requestAccess(std::function<void(bool granted)> handler) {
  ++requests;
  // A request settles the status to match the answer it gives.
  status = grantsAccess ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
  base::RunLoop::main().post([handler = std::move(handler), granted = grantsAccess] { handler(granted); });
}

}  // namespace services
