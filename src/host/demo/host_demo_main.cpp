// The host with the demo application: for the host's automation tests and its benchmark.
#include <memory>

#include "host/demo/demo_delegate.h"
#include "host/host.h"

int main(int argc, char** argv) {
  return host::run(argc, argv, [] { return std::make_shared<host::demo::DemoDelegate>(); });
}
