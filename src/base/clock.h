#pragma once

#include <atomic>
#include <string>

namespace base {

// The one source of "now" for the program. Times are seconds since 1970 (UTC).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
  // The device's time zone, as a zone database name ("Asia/Shanghai") or "UTC".
  virtual std::string deviceZone() const = 0;
};

class RealClock final : public Clock {
 public:
  double now() const override;
  std::string deviceZone() const override;  // $TZ, else /etc/localtime, else "UTC"
};

// A clock that only moves when told to; RunLoop::advance() moves it while running due work.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 1.7e9, std::string zone = "Asia/Shanghai") : now_(start), zone_(std::move(zone)) {}
  double now() const override { return now_.load(); }
  std::string deviceZone() const override { return zone_; }
  void set(double t) { now_.store(t); }
  void setDeviceZone(std::string zone) { zone_ = std::move(zone); }

 private:
  std::atomic<double> now_;
  std::string zone_;
};

}  // namespace base
