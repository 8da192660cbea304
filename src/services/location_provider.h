#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/location.h"

namespace services {

// Whether the program may locate the device, as the platform tells it.
enum class LocationAuthorization { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

// The device's location service: permission, and one-shot fixes in WGS-84. Main thread only; every
// callback comes later on the main run loop, never inside the call that asked.
class LocationProvider {
 public:
  virtual ~LocationProvider() = default;

  // The installed one (the fake until the program installs the desktop one).
  static LocationProvider& shared();
  static void setShared(std::shared_ptr<LocationProvider> provider);

  virtual bool locationServicesEnabled() const = 0;
  virtual LocationAuthorization authorizationStatus() const = 0;
  // Asks the member for permission to locate at all times (where the platform asks at all).
  virtual void requestAlwaysAuthorization() = 0;
  // Starts locating at best accuracy with the distance filter (metres): `fix` for each fix, `failed`
  // once when locating fails (and locating stops). A new start replaces the callbacks.
  virtual void startUpdatingLocation(double distanceFilter, std::function<void(const Location&)> fix,
                                     std::function<void()> failed) = 0;
  // No callback comes after this.
  virtual void stopUpdatingLocation() = 0;
};

// A named place of the reverse geocoder.
struct Placemark {
  std::string name;
  std::string locality;  // the city
  LocationCoordinate2D coordinate;
};

// Turns a position into the places at it, nearest first. Main thread only; the answer comes later on
// the main run loop.
class Geocoder {
 public:
  virtual ~Geocoder() = default;
  static Geocoder& shared();
  static void setShared(std::shared_ptr<Geocoder> geocoder);
  virtual void reverseGeocodeLocation(const LocationCoordinate2D& coordinate,
                                      std::function<void(std::vector<Placemark> placemarks)> done) = 0;
};

// The desktop's location: the setting "location" holds "LAT,LNG" (degrees, WGS-84), "denied" (the
// member refused permission) or "off" (location services switched off); unset, the district's centre.
// A text of another form counts as a failing fix.
class DesktopLocationProvider final : public LocationProvider {
 public:
  bool locationServicesEnabled() const override;
  LocationAuthorization authorizationStatus() const override;
  void requestAlwaysAuthorization() override {}
  void startUpdatingLocation(double distanceFilter, std::function<void(const Location&)> fix,
                             std::function<void()> failed) override;
  void stopUpdatingLocation() override;

  // The district's centre in WGS-84.
  static constexpr LocationCoordinate2D kDistrictCentre{30.274, 120.155};

 private:
  std::shared_ptr<uint64_t> generation_ = std::make_shared<uint64_t>(0);
};

// An offline reverse geocoder over a small data file of named points: a JSON array of {"name",
// "locality", "lat", "lng"}. It answers the places within `radiusMetres`, nearest first (none beyond).
class OfflineGeocoder final : public Geocoder {
 public:
  // The file of the setting "geocoderData", else the one shipped with the program.
  OfflineGeocoder();
  explicit OfflineGeocoder(std::vector<Placemark> places, double radiusMetres = 5000);
  static std::vector<Placemark> readPlaces(const std::filesystem::path& file);
  void reverseGeocodeLocation(const LocationCoordinate2D& coordinate,
                              std::function<void(std::vector<Placemark> placemarks)> done) override;
  std::vector<Placemark> placesNear(const LocationCoordinate2D& coordinate) const;

 private:
  std::vector<Placemark> places_;
  double radius_ = 5000;
};

// For tests: permission and services as set; a start waits until the test delivers a fix or a failure.
class FakeLocationProvider final : public LocationProvider {
 public:
  bool servicesEnabled = true;
  LocationAuthorization status = LocationAuthorization::AuthorizedAlways;
  int starts = 0, stops = 0;
  double lastDistanceFilter = 0;

  bool locationServicesEnabled() const override { return servicesEnabled; }
  LocationAuthorization authorizationStatus() const override { return status; }
  void requestAlwaysAuthorization() override {}
  void startUpdatingLocation(double distanceFilter, std::function<void(const Location&)> fix,
                             std::function<void()> failed) override;
  void stopUpdatingLocation() override;

  bool isUpdating() const { return static_cast<bool>(fix_); }
  // False when nothing is locating.
  bool deliverFix(const LocationCoordinate2D& coordinate);
  bool deliverFailure();

 private:
  std::function<void(const Location&)> fix_;
  std::function<void()> failed_;
};

// For tests: answers every position with the places it is given (after a run of the main loop).
class FakeGeocoder final : public Geocoder {
 public:
  std::vector<Placemark> placemarks;
  std::vector<LocationCoordinate2D> asked;
  void reverseGeocodeLocation(const LocationCoordinate2D& coordinate,
                              std::function<void(std::vector<Placemark> placemarks)> done) override;
};

// Distance on the sphere between two positions, in metres.
double distanceMetres(const LocationCoordinate2D& a, const LocationCoordinate2D& b);

}  // namespace services
