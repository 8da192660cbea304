// The client: the host with the application delegate.
#include <memory>

#include "app/app_delegate.h"
#include "app/process.h"
#include "host/host.h"

int main(int argc, char** argv) {
  return host::run(argc, argv, [] {
    app::setUpProcess();
    return std::make_shared<app::AppDelegate>();
  });
}
