#pragma once

// Conversions of a location's coordinate between datums: WGS-84 (what the device reports), GCJ-02 (the
// offset datum of maps in China) and BD-09. Each gives a new location with the converted coordinate
// and the receiver's altitude, accuracies, course, speed and timestamp. Pure; any thread.

#include <optional>

#include "services/location.h"

namespace CLLocation_YCLocation {

// WGS-84 to GCJ-02; a coordinate outside the China box (longitude 72.004 to 137.8347, latitude 0.8293
// to 55.8271, bounds included) stays as it is.
services::Location locationMarsFromEarth(const services::Location& location);
// GCJ-02 back to WGS-84 is not offered: always nullopt.
std::optional<services::Location> locationEarthFromMars(const services::Location& location);
// GCJ-02 to BD-09 and back.
services::Location locationBaiduFromMars(const services::Location& location);
services::Location locationMarsFromBaidu(const services::Location& location);

}  // namespace CLLocation_YCLocation
