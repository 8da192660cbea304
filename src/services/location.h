#pragma once

#include "base/time.h"

namespace services {

struct LocationCoordinate2D {
  double latitude = 0, longitude = 0;  // degrees
  bool operator==(const LocationCoordinate2D&) const = default;
};

// One fix of the device's location, as the location service reports it.
struct Location {
  LocationCoordinate2D coordinate;
  double altitude = 0;            // metres
  double horizontalAccuracy = 0;  // metres; negative: the coordinate is not valid
  double verticalAccuracy = 0;    // metres; negative: the altitude is not valid
  double course = -1;             // degrees from north; negative when unknown
  double speed = -1;              // metres a second; negative when unknown
  base::Date timestamp = 0;
  bool operator==(const Location&) const = default;
};

}  // namespace services
