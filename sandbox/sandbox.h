#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/settings.h"

namespace sandbox {

struct Options {
  std::string host = "127.0.0.1";
  int port = base::kSandboxDefaultPort;  // 0 picks a free port
  std::filesystem::path dataDir;
  bool reset = false;
  bool allowRemote = false;
  double smsTtlSeconds = 300;
  // Not on the command line: how long a peer may take to send a request head.
  double headSeconds = 10;
  // Not on the command line: where the console's lines (each SMS as it is sent) go; standard output,
  // flushed line by line, when not set.
  std::function<void(const std::string& line)> console;
};

// Reads the command line (without argv[0]); the error text when it cannot be used.
struct ParsedOptions {
  std::optional<Options> options;
  std::string error;
};
ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();

bool isLoopbackHost(const std::string& host);

// The sandbox servers: the main server under "/app/", the food server under "/api/qvtm_app_api/",
// the picture folders and the control routes under "/__sandbox/", on one HTTP listener.
class App {
 public:
  // Opens (or creates and seeds) the data directory. Throws std::runtime_error when it cannot.
  explicit App(Options options, std::shared_ptr<const base::Clock> clock = std::make_shared<base::RealClock>());
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Binds the listening socket and writes client-settings.json for the bound port; the port.
  int bind();
  // Serves until stop(); call after bind().
  void run();
  // Safe from any thread and at any time: a stop before run() makes run() return at once.
  void stop();

  // Rebuilds the demo data and empties the request log, the faults and the uploaded files.
  void reset();

  std::string baseUrl() const;  // "http://HOST:PORT/"
  const std::filesystem::path& dataDir() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sandbox
