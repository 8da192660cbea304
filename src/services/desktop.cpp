/*
 * Builds each desktop service and installs it as the shared instance of its interface, in one pass
 * at launch. Both payment SDKs share one provider and one confirmer. The image source reads its
 * settings once, here, so later changes to them are not seen by the installed source.
 */
#include "services/desktop.h"

#include "services/alipay.h"
#include "services/camera.h"
#include "services/capture.h"
#include "services/desktop_image_source.h"
#include "services/location_provider.h"
#include "services/photo_album.h"
#include "services/push.h"
#include "services/telephone.h"
#include "services/wechat.h"

namespace services {

void installDesktopServices(std::shared_ptr<base::http::Transport> transport) {
  // The provider takes its base URL from the settings at install time, and both payment SDKs below
  // reach it through this one instance.
  auto provider = std::make_shared<PaymentProvider>(std::move(transport), PaymentProvider::baseURLFromSettings());
  auto confirmer = std::make_shared<SheetPaymentConfirmer>();
  AlipaySDK::setDefaultService(std::make_shared<DesktopAlipaySDK>(provider, confirmer));
  WXApi::setShared(std::make_shared<DesktopWXApi>(provider, confirmer));
  PushSDK::setShared(std::make_shared<DesktopPushSDK>());
  // The desktop's camera is a folder of pictures, which needs no permission.
  CameraAuthorization::setShared(std::make_shared<FolderCameraAuthorization>());
  CameraFeed::setShared(std::make_shared<FolderCameraFeed>());
  LocationProvider::setShared(std::make_shared<DesktopLocationProvider>());
  Geocoder::setShared(std::make_shared<OfflineGeocoder>());
  PhotoAlbum::setShared(std::make_shared<FolderPhotoAlbum>());
  ui::Application::shared().setURLOpener(std::make_shared<DesktopURLOpener>());
  ImageSource::setShared(DesktopImageSource::fromSettings());
}

}  // namespace services
