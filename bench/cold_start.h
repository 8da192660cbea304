#pragma once

// Cold-start measuring for the Qt programs: each start is a fresh child process of the bench itself
// ("<bench> --child MODE"), timed from spawn to the child's "painted" line, with its peak resident
// memory from wait4. Header only; one bench program includes it.

#include <QApplication>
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
#include <string>
#include <vector>

extern char** environ;

namespace bench {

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

// The least a Qt program does: a phone-sized window painting a bar in the theme colour.
class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, width(), 64), QColor(2, 186, 157));
  }
};

// Shows the bare window until its first paint, then says so: the bare child's whole work.
inline int bareChild() {
  FirstPaint watcher;
  BareWindow window;
  window.setFixedSize(375, 667);
  window.installEventFilter(&watcher);
  window.show();
  qApp->exec();
  std::printf("painted\n");
  std::fflush(stdout);
  return 0;
}

struct Run {
  double startMs = 0;  // spawn to "painted"
  long peakKb = 0;
  std::string output;
};

inline Run spawnChild(const char* benchName, const std::string& mode) {
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args = {benchName, "--child", mode};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);

  Run run;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) {
    run.output.append(buf, size_t(n));
    if (run.startMs == 0 && run.output.find("painted") != std::string::npos) {
      run.startMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the %s child failed\n", mode.c_str());
    std::exit(1);
  }
  run.peakKb = usage.ru_maxrss;
  return run;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace bench
