// Cold start to the first painted frame, and peak resident memory, of the host with the demo
// application, side by side with a bare Qt window that paints one rectangle; both offscreen. Every
// start is a new process. Also the time to render one frame of the demo's home screen.
//
//   host_bench [--runs N]
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/demo/demo_delegate.h"
#include "host/painter.h"
#include "host/session.h"

extern char** environ;

namespace {

// Quits the event loop right after the watched widget's first paint has been handled.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, width(), 64), QColor(2, 186, 157));
  }
};

// The child: starts, paints once, tells the parent on stdout, and (for the demo) times frames.
int child(const std::string& mode, int argc, char** argv) {
  QApplication app(argc, argv);
  FirstPaint watcher;
  if (mode == "bare") {
    BareWindow window;
    window.setFixedSize(375, 667);
    window.installEventFilter(&watcher);
    window.show();
    app.exec();
    std::printf("painted\n");
    return 0;
  }
  host::Session session;
  session.launch(std::make_shared<host::demo::DemoDelegate>());
  session.widget().installEventFilter(&watcher);
  session.widget().show();
  app.exec();
  std::printf("painted\n");
  std::fflush(stdout);
  // A frame of the home screen, at the screen's two pixels a point.
  constexpr int kFrames = 50;
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < kFrames; ++i) host::renderScreen();
  std::printf("frame %.3f\n", double(timer.nsecsElapsed()) / 1e6 / kFrames);
  return 0;
}

struct Run {
  double startMs = 0;  // spawn to "painted"
  double frameMs = 0;
  long peakKb = 0;
};

Run spawnChild(const std::string& mode) {
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string self = "/proc/self/exe";
  std::vector<std::string> args = {"host_bench", "--child", mode};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);

  Run run;
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) {
    if (run.startMs == 0 && std::string(buf, size_t(n)).find("painted") != std::string::npos) {
      run.startMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    text.append(buf, size_t(n));
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the %s child failed\n", mode.c_str());
    std::exit(1);
  }
  if (auto at = text.find("frame "); at != std::string::npos) run.frameMs = std::atof(text.c_str() + at + 6);
  run.peakKb = usage.ru_maxrss;
  return run;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return child(argv[2], argc, argv);
  }
  int runs = 7;
  if (argc >= 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));

  std::vector<double> bareStart, demoStart, frames;
  long barePeak = 0, demoPeak = 0;
  spawnChild("bare"), spawnChild("demo");  // warm the file cache
  for (int i = 0; i < runs; ++i) {
    Run bare = spawnChild("bare"), demo = spawnChild("demo");
    bareStart.push_back(bare.startMs);
    demoStart.push_back(demo.startMs);
    frames.push_back(demo.frameMs);
    barePeak = std::max(barePeak, bare.peakKb);
    demoPeak = std::max(demoPeak, demo.peakKb);
  }
  double bare = median(bareStart), demo = median(demoStart);
  std::printf("cold start to first painted frame (median of %d, offscreen):\n", runs);
  std::printf("  bare Qt window  %7.1f ms   peak RSS %6.1f MB\n", bare, barePeak / 1024.0);
  std::printf("  host + demo     %7.1f ms   peak RSS %6.1f MB   (%.2fx the bare window's time)\n", demo,
              demoPeak / 1024.0, demo / bare);
  std::printf("render one frame of the demo's home screen (750 x 1334): %.2f ms\n", median(frames));
  return 0;
}
