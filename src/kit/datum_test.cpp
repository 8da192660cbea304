/*
 * Checks each datum conversion against fixed expected coordinates. It also checks that every
 * non-coordinate field passes through, that BD-09 round-trips to the input, and that the GCJ-02 to
 * WGS-84 direction stays empty.
 */
#include "kit/datum.h"

#include <gtest/gtest.h>

namespace CLLocation_YCLocation {
namespace {

// Every field except the coordinate gets a non-default value, so an equality check proves they
// were copied.
services::Location at(double lat, double lon) {
  services::Location l;
  l.coordinate = {lat, lon};
  l.altitude = 43.5;
  l.horizontalAccuracy = 65;
  l.verticalAccuracy = 10;
  l.course = 90;
  l.speed = 1.5;
  l.timestamp = 1700000000;
  return l;
}

TEST(DatumTest, ConvertsTheCoordinateAndKeepsTheRest) {
  struct Case {
    double lat, lon;            // WGS-84
    double marsLat, marsLon;    // GCJ-02
    double baiduLat, baiduLon;  // BD-09 of the input read as GCJ-02
  } cases[] = {
      {39.90469, 116.40717, 39.906093412879, 116.413412395436, 39.911013322629, 116.413554023735},
      {31.2304, 121.4737, 31.228457737577, 121.478223059277, 31.236334819794, 121.480237403426},
      {22.5431, 114.0579, 22.540382814222, 114.063013998565, 22.548756891769, 114.064452037278},
      // On the box's bounds: converted.
      {55.8271, 100.0, 55.828330763295, 100.002480621299, 55.832959636811, 100.006601002598},
      {30.0, 72.004, 29.996900343898, 72.007885971417, 30.006211291490, 72.010411966406},
      {0.8293, 137.8347, 0.829599979938, 137.837172906615, 0.835002987909, 137.841191158527},
      // Outside the box: unchanged (the BD-09 shift has no box).
      {60.0, 100.0, 60.0, 100.0, 60.005849999933, 100.006589999887},
  };
  // Each case feeds the same input to both chains: WGS-84 to GCJ-02, and the input read as GCJ-02
  // through BD-09 and back.
  for (const auto& c : cases) {
    services::Location in = at(c.lat, c.lon);
    services::Location mars = locationMarsFromEarth(in);
    EXPECT_NEAR(mars.coordinate.latitude, c.marsLat, 1e-9) << c.lat << "," << c.lon;
    EXPECT_NEAR(mars.coordinate.longitude, c.marsLon, 1e-9) << c.lat << "," << c.lon;
    // The expected value is the input with only the converted coordinate, so any other changed
    // field fails the comparison.
    services::Location expected = in;
    expected.coordinate = mars.coordinate;
    EXPECT_EQ(mars, expected) << "altitude, accuracies, course, speed and time are the receiver's";

    services::Location baidu = locationBaiduFromMars(in);
    EXPECT_NEAR(baidu.coordinate.latitude, c.baiduLat, 1e-9);
    EXPECT_NEAR(baidu.coordinate.longitude, c.baiduLon, 1e-9);
    // The back conversion is only approximate, hence the looser 1e-5 tolerance.
    services::Location back = locationMarsFromBaidu(baidu);
    EXPECT_NEAR(back.coordinate.latitude, c.lat, 1e-5);
    EXPECT_NEAR(back.coordinate.longitude, c.lon, 1e-5);
    EXPECT_EQ(back.timestamp, in.timestamp);

    // Holds for every input, inside or outside the box.
    EXPECT_EQ(locationEarthFromMars(in), std::nullopt);
  }
}

}  // namespace
}  // namespace CLLocation_YCLocation
