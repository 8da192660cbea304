// Cold start of the client to the home tab's first painted frame, and its peak resident memory, side by
// side with a bare Qt window that paints one bar; both offscreen, every start a new process. The client
// starts as the program does (process set-up, then the application delegate) on a clean device.
//
//   app_bench [--runs N]
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/app_delegate.h"
#include "app/process.h"
#include "cold_start.h"
#include "host/session.h"

namespace {

int appChild() {
  bench::FirstPaint watcher;
  host::Session session;
  app::setUpProcess();
  session.launch(std::make_shared<app::AppDelegate>());
  session.widget().installEventFilter(&watcher);
  session.widget().show();
  qApp->exec();
  std::printf("painted %s\n", session.driver().topTitle().value_or("?").c_str());
  std::fflush(stdout);
  ui::Application::shared().terminate();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    return std::strcmp(argv[2], "bare") == 0 ? bench::bareChild() : appChild();
  }
  int runs = 7;
  if (argc >= 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));

  // A clean device for the client: no settings, no data folder of the member's.
  auto home = std::filesystem::temp_directory_path() / ("quill-app-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  setenv("QUILLMAX_HOME", home.c_str(), 1);

  std::vector<double> bareStart, appStart;
  long barePeak = 0, appPeak = 0;
  bench::spawnChild(argv[0], "bare");  // warm the file cache
  bench::Run first = bench::spawnChild(argv[0], "app");
  if (first.output.find("painted 首页") == std::string::npos) {
    std::fprintf(stderr, "the client did not show the home tab first:\n%s", first.output.c_str());
    return 1;
  }
  for (int i = 0; i < runs; ++i) {
    bench::Run bare = bench::spawnChild(argv[0], "bare"), client = bench::spawnChild(argv[0], "app");
    bareStart.push_back(bare.startMs);
    appStart.push_back(client.startMs);
    barePeak = std::max(barePeak, bare.peakKb);
    appPeak = std::max(appPeak, client.peakKb);
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);

  double bare = bench::median(bareStart), client = bench::median(appStart);
  std::printf("cold start to the first painted frame (median of %d, offscreen):\n", runs);
  std::printf("  bare Qt window          %7.1f ms   peak RSS %6.1f MB\n", bare, barePeak / 1024.0);
  std::printf("  quillmax, home tab      %7.1f ms   peak RSS %6.1f MB   (%.2fx the bare window's time)\n", client,
              appPeak / 1024.0, client / bare);
  return 0;
}
