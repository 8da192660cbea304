/*
 * Converts a location's coordinate between WGS-84, GCJ-02 and BD-09 and keeps every other field
 * through withCoordinate. WGS-84 to GCJ-02 evaluates two sine-and-polynomial series at the offset
 * from (lon 105, lat 35). It then turns the results into degrees using the ellipsoid's radii at
 * that latitude. The GCJ-02 and BD-09 pair work in polar form: they perturb the radius and the
 * angle of (lon, lat), then add or remove a fixed offset. The reverse from GCJ-02 to WGS-84 only
 * returns nullopt.
 */
#include "kit/datum.h"

#include <cmath>

namespace CLLocation_YCLocation {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kA = 6378245.0;                // semi-major axis of the Krasovsky 1940 ellipsoid
constexpr double kEE = 0.00669342162296594323;  // its first eccentricity squared
// Scale for the BD-09 perturbations, computed as kPi times 3000 over 180.
constexpr double kXPi = kPi * 3000.0 / 180.0;

// Comparisons are strict, so a point exactly on a bound counts as inside and is converted.
bool outsideChina(double lat, double lon) { return lon < 72.004 || lon > 137.8347 || lat < 0.8293 || lat > 55.8271; }

// x is the longitude offset from 105 and y the latitude offset from 35, in that order for both
// series.
double latitudeSeries(double x, double y) {
  double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::abs(x));
  r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  r += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
  r += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
  return r;
}

double longitudeSeries(double x, double y) {
  double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::abs(x));
  r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  r += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
  r += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
  return r;
}

// A copy of the location with only the coordinate replaced.
services::Location withCoordinate(const services::Location& location, double lat, double lon) {
  services::Location out = location;
  out.coordinate = {lat, lon};
  return out;
}

}  // namespace

services::Location locationMarsFromEarth(const services::Location& location) {
  double lat = location.coordinate.latitude, lon = location.coordinate.longitude;
  if (outsideChina(lat, lon)) return location;
  // Both series take (lon − 105, lat − 35). For example, 39.90469, 116.40717 ends as 39.906093…,
  // 116.413412….
  double dLat = latitudeSeries(lon - 105.0, lat - 35.0);
  double dLon = longitudeSeries(lon - 105.0, lat - 35.0);
  double radLat = lat / 180.0 * kPi;
  // magic is 1 − e²·sin²(lat), the shared term of both radii of curvature.
  double magic = 1 - kEE * std::sin(radLat) * std::sin(radLat);
  double sqrtMagic = std::sqrt(magic);
  // The latitude shift is divided by the meridian radius a(1 − e²)/magic^1.5 and turned from
  // radians to degrees.
  dLat = (dLat * 180.0) / ((kA * (1 - kEE)) / (magic * sqrtMagic) * kPi);
  // The longitude shift uses the parallel's radius, a/√magic · cos(lat), so it grows toward the
  // poles.
  dLon = (dLon * 180.0) / (kA / sqrtMagic * std::cos(radLat) * kPi);
  return withCoordinate(location, lat + dLat, lon + dLon);
}

std::optional<services::Location> locationEarthFromMars(const services::Location& location) {
  (void)location;
  return std::nullopt;
}

// x is longitude and y latitude. This shift has no China box and applies to any point, including
// 60, 100.
services::Location locationBaiduFromMars(const services::Location& location) {
  double x = location.coordinate.longitude, y = location.coordinate.latitude;
  double z = std::sqrt(x * x + y * y) + 0.00002 * std::sin(y * kXPi);
  double theta = std::atan2(y, x) + 0.000003 * std::cos(x * kXPi);
  // Output order is latitude (sine plus 0.006), then longitude (cosine plus 0.0065).
  return withCoordinate(location, z * std::sin(theta) + 0.006, z * std::cos(theta) + 0.0065);
}

// Removes the offsets first and then applies the perturbations with the opposite sign at the
// shifted point. The inverse is approximate: the round trip lands within 1e-5 degrees.
services::Location locationMarsFromBaidu(const services::Location& location) {
  double x = location.coordinate.longitude - 0.0065, y = location.coordinate.latitude - 0.006;
  double z = std::sqrt(x * x + y * y) - 0.00002 * std::sin(y * kXPi);
  double theta = std::atan2(y, x) - 0.000003 * std::cos(x * kXPi);
  return withCoordinate(location, z * std::sin(theta), z * std::cos(theta));
}

}  // namespace CLLocation_YCLocation
