// Launch of the client to the home tab painted with all its sections filled (the nine requests answered
// by a sandbox on loopback), and its peak resident memory, side by side with a bare Qt window that paints
// one bar; both offscreen, every start a new process on a clean device. Then the time one frame of the
// filled home tab takes to paint, over many frames of one process.
//
//   home_bench [--runs N]
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <signal.h>

#include "app/app_delegate.h"
#include "app/process.h"
#include "catalogue/home_page_vc.h"
#include "cold_start.h"
#include "host/painter.h"
#include "host/session.h"
#include "ui/device.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 200;

bool filled(host::Session& session) {
  auto* home = dynamic_cast<catalogue::HomePageVC*>(session.driver().topViewController());
  return home && !home->arr1.empty() && !home->arr2.empty() && !home->arr3.empty() && !home->arr4.empty() &&
         !home->arr5.empty() && !home->arr6.empty() && !home->arr7.empty() && home->adItem && !home->adArr.empty();
}

// Quits the event loop at the first paint after the home tab holds every section.
class FilledPaint : public QObject {
 public:
  explicit FilledPaint(host::Session& session) : session_(session) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_ && filled(session_)) {
      done_ = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  host::Session& session_;
  bool done_ = false;
};

int homeChild(bool frames, int frameCount) {
  host::Session session;
  FilledPaint watcher(session);
  app::setUpProcess();
  session.launch(std::make_shared<app::AppDelegate>());
  session.widget().installEventFilter(&watcher);
  session.widget().show();
  // Give up after 10 s rather than hang the bench on a broken sandbox.
  QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
  qApp->exec();
  if (!filled(session)) {
    std::fprintf(stderr, "the home tab was not filled\n");
    return 1;
  }
  std::printf("painted\n");
  std::fflush(stdout);
  if (frames) {
    session.settleTransitions();
    // Into one buffer, as a window paints into its backing store frame after frame.
    const ui::Screen& screen = ui::Screen::mainScreen();
    QImage frame(int(screen.bounds().width() * screen.scale()), int(screen.bounds().height() * screen.scale()),
                 QImage::Format_RGB32);
    std::vector<double> ms;
    for (int i = 0; i < frameCount; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      QPainter painter(&frame);
      painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
      painter.scale(screen.scale(), screen.scale());
      host::paintScreen(painter);
      painter.end();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::printf("frame %.3f\n", bench::median(ms));
    std::fflush(stdout);
  }
  ui::Application::shared().terminate();
  return 0;
}

struct Sandbox {
  pid_t pid = -1;
  fs::path dir;
  std::string settings;
};

Sandbox startSandbox(const fs::path& dir) {
  Sandbox s;
  s.dir = dir;
  fs::create_directories(dir / "data");
  fs::path log = dir / "sandbox.log";
  pid_t pid = fork();
  if (pid == 0) {
    FILE* out = std::fopen(log.c_str(), "w");
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(out), STDERR_FILENO);
    execl(QUILL_SANDBOX_PROGRAM, QUILL_SANDBOX_PROGRAM, "--port", "0", "--data", (dir / "data").c_str(), nullptr);
    _exit(127);
  }
  s.pid = pid;
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("listening on") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::ifstream in(dir / "data" / "client-settings.json");
  s.settings.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return s;
}

// A clean device that knows the sandbox: only the settings file.
void freshHome(const fs::path& home, const std::string& settings) {
  std::error_code ec;
  fs::remove_all(home, ec);
  fs::create_directories(home);
  std::ofstream(home / "settings.json") << settings;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    if (std::strcmp(argv[2], "bare") == 0) return bench::bareChild();
    return homeChild(std::strcmp(argv[2], "frames") == 0, kFrames);
  }
  int runs = 7;
  if (argc >= 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));

  fs::path root = fs::temp_directory_path() / ("quill-home-bench-" + std::to_string(::getpid()));
  Sandbox sandbox = startSandbox(root / "sandbox");
  if (sandbox.settings.empty()) {
    std::fprintf(stderr, "the sandbox did not start\n");
    return 1;
  }
  fs::path home = root / "home";
  setenv("QUILLMAX_HOME", home.c_str(), 1);

  std::vector<double> bareStart, appStart;
  long barePeak = 0, appPeak = 0;
  freshHome(home, sandbox.settings);
  // Warm the file cache and the sandbox (its worker threads open their database connections on first use).
  bench::spawnChild(argv[0], "bare");
  for (int i = 0; i < 3; ++i) {
    freshHome(home, sandbox.settings);
    bench::spawnChild(argv[0], "home");
  }
  for (int i = 0; i < runs; ++i) {
    freshHome(home, sandbox.settings);
    bench::Run bare = bench::spawnChild(argv[0], "bare"), client = bench::spawnChild(argv[0], "home");
    bareStart.push_back(bare.startMs);
    appStart.push_back(client.startMs);
    barePeak = std::max(barePeak, bare.peakKb);
    appPeak = std::max(appPeak, client.peakKb);
  }
  freshHome(home, sandbox.settings);
  bench::Run frameRun = bench::spawnChild(argv[0], "frames");
  double frameMs = 0;
  if (auto at = frameRun.output.find("frame "); at != std::string::npos) frameMs = std::atof(frameRun.output.c_str() + at + 6);

  kill(sandbox.pid, SIGTERM);
  waitpid(sandbox.pid, nullptr, 0);
  std::error_code ec;
  fs::remove_all(root, ec);

  double bare = bench::median(bareStart), client = bench::median(appStart);
  std::printf("launch to the first painted frame (median of %d fresh processes, offscreen):\n", runs);
  std::printf("  bare Qt window               %7.1f ms   peak RSS %6.1f MiB\n", bare, barePeak / 1024.0);
  std::printf("  quillmax, home tab filled    %7.1f ms   peak RSS %6.1f MiB   (%.2fx the bare window's time)\n",
              client, appPeak / 1024.0, client / bare);
  std::printf("one frame of the filled home tab (median of %d): %.3f ms\n", kFrames, frameMs);
  return 0;
}
