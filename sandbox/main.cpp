// quillmax-sandbox: the platform's main server and food server on loopback, from a demo district.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>

#include "sandbox.h"
#include "store.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << sandbox::usage();
      return 0;
    }
  }
  auto parsed = sandbox::parseOptions(args);
  if (!parsed.options) {
    std::cerr << "quillmax-sandbox: " << parsed.error << "\n" << sandbox::usage();
    return 2;
  }

  // SIGINT and SIGTERM are taken by one waiting thread, which stops the server; every other thread
  // (the server's workers are started later and inherit the mask) never sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    sandbox::App app(*parsed.options);
    int port = app.bind();
    std::thread waiter([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      app.stop();
    });
    std::printf("data: %s\n", app.dataDir().c_str());
    std::printf("client settings: %s\n", (app.dataDir() / "client-settings.json").c_str());
    std::printf("demo member: mobile %s, password %s\n", sandbox::DemoMember::kMobile, sandbox::DemoMember::kPassword);
    std::printf("listening on %s\n", app.baseUrl().substr(0, app.baseUrl().size() - 1).c_str());
    std::fflush(stdout);
    (void)port;
    app.run();
    // When the server ended on its own, wake the waiting thread so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::printf("stopped\n");
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "quillmax-sandbox: " << e.what() << "\n";
    return 1;
  }
}
