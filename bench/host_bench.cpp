// Cold start to the first painted frame, and peak resident memory, of the host with the demo
// application, side by side with a bare Qt window that paints one rectangle; both offscreen. Every
// start is a new process. Also the time to render one frame of the demo's home screen.
//
//   host_bench [--runs N]
#include <QElapsedTimer>

#include <cstring>

#include "cold_start.h"
#include "host/demo/demo_delegate.h"
#include "host/painter.h"
#include "host/session.h"

namespace {

// The demo child: starts, paints once, tells the parent on stdout, then times frames.
int demoChild() {
  bench::FirstPaint watcher;
  host::Session session;
  session.launch(std::make_shared<host::demo::DemoDelegate>());
  session.widget().installEventFilter(&watcher);
  session.widget().show();
  qApp->exec();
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

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    return std::strcmp(argv[2], "bare") == 0 ? bench::bareChild() : demoChild();
  }
  int runs = 7;
  if (argc >= 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));

  std::vector<double> bareStart, demoStart, frames;
  long barePeak = 0, demoPeak = 0;
  bench::spawnChild(argv[0], "bare"), bench::spawnChild(argv[0], "demo");  // warm the file cache
  for (int i = 0; i < runs; ++i) {
    bench::Run bare = bench::spawnChild(argv[0], "bare"), demo = bench::spawnChild(argv[0], "demo");
    bareStart.push_back(bare.startMs);
    demoStart.push_back(demo.startMs);
    if (auto at = demo.output.find("frame "); at != std::string::npos) frames.push_back(std::atof(demo.output.c_str() + at + 6));
    barePeak = std::max(barePeak, bare.peakKb);
    demoPeak = std::max(demoPeak, demo.peakKb);
  }
  double bare = bench::median(bareStart), demo = bench::median(demoStart);
  std::printf("cold start to first painted frame (median of %d, offscreen):\n", runs);
  std::printf("  bare Qt window  %7.1f ms   peak RSS %6.1f MB\n", bare, barePeak / 1024.0);
  std::printf("  host + demo     %7.1f ms   peak RSS %6.1f MB   (%.2fx the bare window's time)\n", demo,
              demoPeak / 1024.0, demo / bare);
  std::printf("render one frame of the demo's home screen (750 x 1334): %.2f ms\n", frames.empty() ? 0.0 : bench::median(frames));
  return 0;
}
