/*
 * Runs the sandbox App on a thread of this process against a ManualClock, in a new temporary data
 * folder, on a loopback port the system picks. Destruction stops the server, joins its thread,
 * then removes the folder.
 */
#include "test_in_process.h"

#include <stdlib.h>

namespace sandbox::testing {

InProcessSandbox::InProcessSandbox(double start, Options options) : clock_(std::make_shared<base::ManualClock>(start)) {
  char tmpl[] = "/tmp/quill-sandbox-inproc-XXXXXX";
  char* made = mkdtemp(tmpl);
  if (!made) throw std::runtime_error("mkdtemp failed");
  dataDir_ = made;
  options.dataDir = dataDir_;
  options.host = "127.0.0.1";
  options.port = 0;
  app_ = std::make_unique<App>(options, clock_);
  port_ = app_->bind();
  key_ = clientSettings()["signingKey"];
  thread_ = std::thread([this] { app_->run(); });
  // Answered once the server runs: tests start against a live server.
  get("/__sandbox/faults");
}

InProcessSandbox::~InProcessSandbox() {
  app_->stop();
  thread_.join();
  // The App is destroyed before its data folder is removed.
  app_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

}  // namespace sandbox::testing
