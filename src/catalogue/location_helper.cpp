/*
 * Runs one locating request at a time through the shared provider and geocoder:
 * getLocationCoordinate stores both blocks and starts updates, fixArrived passes on the converted
 * coordinate and then asks for the place name, and failed drops the blocks and calls the error
 * block. Every callback compares its request number with request_, so replies from an earlier
 * request, or from before reset, are ignored.
 */
#include "catalogue/location_helper.h"

#include <memory>

#include "kit/datum.h"
#include "services/location_provider.h"
#include "ui/alert.h"

namespace catalogue {

LocationHelper& LocationHelper::shared() {
  static LocationHelper helper;
  return helper;
}

void LocationHelper::reset() {
  errorBlock_ = nullptr;
  coordinateBlock_ = nullptr;
  addressBlock_ = nullptr;
  // Bumping the number makes any callback still in flight return without effect.
  ++request_;
  lastCoordinate_.reset();
  lastAddress_.reset();
  lastCity_.reset();
}

void LocationHelper::getLocationCoordinate(CoordinateBlock coordinate, AddressBlock address) {
  coordinateBlock_ = std::move(coordinate);
  addressBlock_ = std::move(address);
  unsigned request = ++request_;
  auto& provider = services::LocationProvider::shared();
  provider.requestAlwaysAuthorization();
  auto status = provider.authorizationStatus();
  if (!provider.locationServicesEnabled() || status == services::LocationAuthorization::Denied ||
      status == services::LocationAuthorization::Restricted) {
    coordinateBlock_ = nullptr;
    addressBlock_ = nullptr;
    auto alert = ui::make<ui::AlertView>("提示", kServicesOffMessage);
    alert->addButton("确定", ui::AlertView::ButtonType::Cancel);
    alert->show();
    // The caller's refresh must not wait for a fix that cannot come.
    if (auto block = errorBlock_) block();
    return;
  }
  provider.startUpdatingLocation(
      kDistanceFilter, [this, request](const services::Location& location) { fixArrived(location, request); },
      [this, request] { failed(request); });
}

void LocationHelper::fixArrived(const services::Location& location, unsigned request) {
  if (request != request_) return;
  services::LocationProvider::shared().stopUpdatingLocation();
  auto converted = CLLocation_YCLocation::locationMarsFromEarth(location);
  lastCoordinate_ = converted.coordinate;
  // exchange empties the member before the call, so the block runs at most once per request.
  if (auto block = std::exchange(coordinateBlock_, nullptr)) block(converted.coordinate);
  services::Geocoder::shared().reverseGeocodeLocation(
      converted.coordinate, [this, request](std::vector<services::Placemark> places) {
        if (request != request_) return;
        if (!places.empty()) {
          lastAddress_ = places.front().name;
          if (!places.front().locality.empty()) lastCity_ = places.front().locality;
        }
        // With no placemark, the block gets the last address kept, which stays empty until some
        // earlier reply named a place.
        if (auto block = std::exchange(addressBlock_, nullptr)) block(lastAddress_);
      });
}

void LocationHelper::failed(unsigned request) {
  if (request != request_) return;
  services::LocationProvider::shared().stopUpdatingLocation();
  coordinateBlock_ = nullptr;
  addressBlock_ = nullptr;
  if (auto block = errorBlock_) block();
}

}  // namespace catalogue
