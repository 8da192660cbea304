/*
 * Binds the location and geocoder interfaces to process-wide instances and implements the desktop
 * provider, the offline geocoder and the test fakes. The desktop provider reads the "location"
 * setting at each start and posts one fix or one failure to the main run loop. A shared generation
 * counter can cancel that result before it runs. The offline geocoder filters its loaded places
 * with distanceMetres, and the fakes hold callbacks until a test drives them.
 */
#include "services/location_provider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "base/run_loop.h"
#include "base/settings.h"
#include "services/installed.h"

#ifndef QUILLMAX_GEOCODER_DATA
#define QUILLMAX_GEOCODER_DATA "geocoder_places.json"
#endif

namespace services {

// Creates a FakeLocationProvider on first use until setShared installs another; setShared(nullptr)
// brings a fresh fake back on the next call.
LocationProvider& LocationProvider::shared() { return Installed<LocationProvider, FakeLocationProvider>::get(); }
void LocationProvider::setShared(std::shared_ptr<LocationProvider> provider) {
  Installed<LocationProvider, FakeLocationProvider>::set(std::move(provider));
}

Geocoder& Geocoder::shared() { return Installed<Geocoder, FakeGeocoder>::get(); }
void Geocoder::setShared(std::shared_ptr<Geocoder> geocoder) { Installed<Geocoder, FakeGeocoder>::set(std::move(geocoder)); }

// Haversine on a 6371 km sphere. For one degree of latitude along a meridian, h = sin²(0.0087266)
// ≈ 7.615e-5, which gives 2 × 6371000 × 0.0087266 ≈ 111195 m.
double distanceMetres(const LocationCoordinate2D& a, const LocationCoordinate2D& b) {
  constexpr double kEarthRadius = 6371000, kRad = M_PI / 180;
  double dLat = (b.latitude - a.latitude) * kRad, dLng = (b.longitude - a.longitude) * kRad;
  double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
             std::cos(a.latitude * kRad) * std::cos(b.latitude * kRad) * std::sin(dLng / 2) * std::sin(dLng / 2);
  // Rounding can push sqrt(h) past 1 for near-antipodal points; the clamp keeps asin from
  // returning NaN.
  return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

// ---- Desktop

namespace {

std::string locationSetting() { return base::Settings::shared().text("location", ""); }

std::optional<LocationCoordinate2D> parseCoordinate(const std::string& text) {
  double lat = 0, lng = 0;
  char tail = 0;
  // The trailing %c matches only when text follows the longitude, so "30.2,120.1" converts 2
  // fields and passes, while "30.2,120.1x" converts 3 and fails. %lf also reads "nan" and "inf",
  // hence the finiteness test.
  if (std::sscanf(text.c_str(), " %lf , %lf %c", &lat, &lng, &tail) != 2) return std::nullopt;
  if (!std::isfinite(lat) || !std::isfinite(lng) || std::abs(lat) > 90 || std::abs(lng) > 180) return std::nullopt;
  return LocationCoordinate2D{lat, lng};
}

}  // namespace

bool DesktopLocationProvider::locationServicesEnabled() const { return locationSetting() != "off"; }

// Only "denied" is refused; "off" and malformed text still report AuthorizedAlways, and
// locationServicesEnabled is what covers "off".
LocationAuthorization DesktopLocationProvider::authorizationStatus() const {
  return locationSetting() == "denied" ? LocationAuthorization::Denied : LocationAuthorization::AuthorizedAlways;
}

void DesktopLocationProvider::startUpdatingLocation(double distanceFilter, std::function<void(const Location&)> fix,
                                                    std::function<void()> failed) {
  (void)distanceFilter;
  // Each start takes a new generation, and the posted task drops its result when
  // stopUpdatingLocation or another start has moved the counter on. The task holds the counter
  // itself, so the counter stays valid even if the provider is destroyed first.
  uint64_t generation = ++*generation_;
  // The setting is read once per start. The distance filter is ignored because each start yields
  // at most one fix or one failure.
  std::string setting = locationSetting();
  std::optional<LocationCoordinate2D> coordinate =
      setting.empty() ? std::optional(kDistrictCentre) : parseCoordinate(setting);
  if (!coordinate && setting != "denied" && setting != "off") {
    base::logLine("location: the setting \"location\" is not \"LAT,LNG\", \"denied\" or \"off\"");
  }
  bool refused = setting == "off" || setting == "denied";
  base::RunLoop::main().post([current = generation_, generation, refused, coordinate, fix = std::move(fix),
                              failed = std::move(failed)] {
    if (generation != *current) return;  // stopped or started again since
    if (refused || !coordinate) {
      if (failed) failed();
      return;
    }
    Location location;
    location.coordinate = *coordinate;
    location.horizontalAccuracy = 10;
    location.verticalAccuracy = -1;
    if (fix) fix(location);
  });
}

void DesktopLocationProvider::stopUpdatingLocation() { ++*generation_; }

OfflineGeocoder::OfflineGeocoder() {
  auto file = base::Settings::shared().text("geocoderData");
  // Without a readable file there are no places, and every lookup answers an empty list.
  places_ = readPlaces(file ? std::filesystem::path(*file) : std::filesystem::path(QUILLMAX_GEOCODER_DATA));
}

OfflineGeocoder::OfflineGeocoder(std::vector<Placemark> places, double radiusMetres)
    : places_(std::move(places)), radius_(radiusMetres) {}

std::vector<Placemark> OfflineGeocoder::readPlaces(const std::filesystem::path& file) {
  std::vector<Placemark> places;
  std::ifstream in(file);
  if (!in) {
    base::logLine("geocoder: no place data at " + file.string());
    return places;
  }
  // Broken JSON becomes a discarded value instead of throwing, and then fails the array check.
  auto data = nlohmann::json::parse(in, nullptr, false);
  if (!data.is_array()) {
    base::logLine("geocoder: " + file.string() + " is not an array of places");
    return places;
  }
  // Entries lacking a string name or numeric lat and lng are skipped without a log; locality stays
  // empty unless it is a string.
  for (const auto& entry : data) {
    if (!entry.is_object() || !entry.value("name", nlohmann::json()).is_string() ||
        !entry.value("lat", nlohmann::json()).is_number() || !entry.value("lng", nlohmann::json()).is_number())
      continue;
    Placemark place;
    place.name = entry["name"].get<std::string>();
    if (entry.contains("locality") && entry["locality"].is_string()) place.locality = entry["locality"].get<std::string>();
    place.coordinate = {entry["lat"].get<double>(), entry["lng"].get<double>()};
    places.push_back(std::move(place));
  }
  return places;
}

std::vector<Placemark> OfflineGeocoder::placesNear(const LocationCoordinate2D& coordinate) const {
  std::vector<std::pair<double, Placemark>> near;
  for (const auto& place : places_) {
    double d = distanceMetres(coordinate, place.coordinate);
    if (d <= radius_) near.emplace_back(d, place);
  }
  // Stable, so places at an equal distance keep their file order.
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Placemark> out;
  for (auto& [d, place] : near) out.push_back(std::move(place));
  return out;
}

void OfflineGeocoder::reverseGeocodeLocation(const LocationCoordinate2D& coordinate,
                                             std::function<void(std::vector<Placemark>)> done) {
  // The search runs now; only the answer waits for the main loop, so done never runs inside this
  // call.
  base::RunLoop::main().post([places = placesNear(coordinate), done = std::move(done)]() mutable {
    if (done) done(std::move(places));
  });
}

// ---- Fakes

void FakeLocationProvider::startUpdatingLocation(double distanceFilter, std::function<void(const Location&)> fix,
                                                 std::function<void()> failed) {
  ++starts;
  lastDistanceFilter = distanceFilter;
  fix_ = std::move(fix);
  failed_ = std::move(failed);
}

void FakeLocationProvider::stopUpdatingLocation() {
  ++stops;
  fix_ = nullptr;
  failed_ = nullptr;
}

bool FakeLocationProvider::deliverFix(const LocationCoordinate2D& coordinate) {
  if (!fix_) return false;
  Location location;
  location.coordinate = coordinate;
  location.horizontalAccuracy = 5;
  // A copy is called so the callback may stop or restart locating, which reassigns fix_, without
  // destroying the function that is running. fix_ stays set, so a test can deliver several fixes.
  auto fix = fix_;
  fix(location);
  return true;
}

bool FakeLocationProvider::deliverFailure() {
  if (!failed_) return false;
  auto failed = failed_;
  // The callbacks are cleared first, so locating has stopped when failed runs, and a start made
  // from inside it keeps its new callbacks.
  fix_ = nullptr;
  failed_ = nullptr;
  failed();
  return true;
}

void FakeGeocoder::reverseGeocodeLocation(const LocationCoordinate2D& coordinate,
                                          std::function<void(std::vector<Placemark>)> done) {
  asked.push_back(coordinate);
  // The placemarks are copied at the call, so later changes to them do not alter an answer already
  // queued.
  base::RunLoop::main().post([places = placemarks, done = std::move(done)]() mutable {
    if (done) done(std::move(places));
  });
}

}  // namespace services
