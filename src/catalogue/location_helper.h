#pragma once

#include <functional>
#include <optional>
#include <string>

#include "services/location.h"

namespace catalogue {

// The nearby tab's location helper: one shared object that asks the device for one fix at best
// accuracy (distance filter 100 m), converts it to the offset datum, and names the place there.
// It keeps the last position, address and city. Main thread only.
// When location services are off or the permission is refused, it shows the alert and then calls the
// error block, so a waiting refresh ends.
class LocationHelper {
 public:
  using CoordinateBlock = std::function<void(services::LocationCoordinate2D coordinate)>;
  using AddressBlock = std::function<void(std::optional<std::string> address)>;

  static LocationHelper& shared();

  // Called once when a fix fails (locating has stopped by then).
  void setErrorBlock(std::function<void()> block) { errorBlock_ = std::move(block); }
  // Starts locating: the coordinate block once with the first fix, converted; then the address block
  // once the place there is known (the first place's name, else the last address kept). Both are
  // dropped after use; a new request replaces those of the one before.
  void getLocationCoordinate(CoordinateBlock coordinate, AddressBlock address);

  const std::optional<services::LocationCoordinate2D>& lastCoordinate() const { return lastCoordinate_; }
  const std::optional<std::string>& lastAddress() const { return lastAddress_; }
  const std::optional<std::string>& lastCity() const { return lastCity_; }
  // Forgets everything (tests).
  void reset();

  static constexpr double kDistanceFilter = 100;
  static constexpr const char* kServicesOffMessage = "需要开启定位服务,请到设置->隐私,打开定位服务";

 private:
  void fixArrived(const services::Location& location, unsigned request);
  void failed(unsigned request);

  std::function<void()> errorBlock_;
  CoordinateBlock coordinateBlock_;
  AddressBlock addressBlock_;
  unsigned request_ = 0;
  std::optional<services::LocationCoordinate2D> lastCoordinate_;
  std::optional<std::string> lastAddress_, lastCity_;
};

}  // namespace catalogue
