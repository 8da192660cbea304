#pragma once

#include <memory>
#include <thread>

#include "base/clock.h"
#include "sandbox.h"
#include "test_support.h"

namespace sandbox::testing {

// The sandbox in this process, on a manual clock that the test moves, with a data folder of its own.
class InProcessSandbox : public SandboxClient {
 public:
  explicit InProcessSandbox(double start = 1.7e9, Options options = {});
  ~InProcessSandbox() override;
  InProcessSandbox(const InProcessSandbox&) = delete;
  InProcessSandbox& operator=(const InProcessSandbox&) = delete;

  base::ManualClock& clock() { return *clock_; }
  App& app() { return *app_; }

 private:
  std::shared_ptr<base::ManualClock> clock_;
  std::unique_ptr<App> app_;
  std::thread thread_;
};

}  // namespace sandbox::testing
