/*
 * Is the program's entry: parses the command line into Options, picks window, automation or
 * screenshot mode, and runs a Session in it. Options, the display and the script file are all
 * checked before any QApplication exists, so bad input exits with 2, or 1 for no display, without
 * starting Qt. In window mode it routes the album's file chooser to a QFileDialog placed by
 * dialogBeside. It also restores the saved window state before showing the window and saves it
 * after the event loop returns. The chooser is cleared and the application terminated before the
 * Session goes away.
 */
#include "host/host.h"

#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/automation.h"
#include "host/desktop.h"
#include "host/session.h"
#include "services/desktop_image_source.h"

namespace host {

// One pass over the arguments, where each value flag takes the next argument, even one starting
// with dashes. So {"--automate", "--shots"} names a script "--shots". A repeated flag keeps its
// last value. Any error returns with options empty.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::optional<std::string>& out) {
      // An empty next argument counts as missing, so --screenshot "" is refused.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (a == "--automate") {
      if (!value(o.automate)) return r;
    } else if (a == "--shots") {
      if (!value(o.shots)) return r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      r.error = "unknown argument: " + a;
      return r;
    }
  }
  // The pairings are checked after the loop, so the order of the flags on the command line does
  // not matter.
  if (o.automate && o.screenshot) {
    r.error = "--automate and --screenshot do not go together";
    return r;
  }
  if (o.shots && !o.automate) {
    r.error = "--shots goes with --automate";
    return r;
  }
  r.options = o;
  return r;
}

std::string usage() {
  return "usage: quillmax [--automate FILE [--shots DIR] | --screenshot FILE]\n";
}

namespace {

// A variable set to the empty string counts as unset. A set QT_QPA_PLATFORM also counts, since the
// platform is then chosen explicitly.
bool haveDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

// The album's file dialog at its most: room for the file list and the preview of names.
constexpr QSize kDialogSize(640, 480);

// Reads the whole file as bytes; the result is nothing only when the file cannot be opened.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int run(int argc, char** argv, const DelegateFactory& makeDelegate) {
  auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::cerr << "quillmax: " << parsed.error << "\n" << usage();
    return 2;
  }
  const Options& o = *parsed.options;
  if (o.help) {
    std::cout << usage();
    return 0;
  }
  // Batch modes never need a screen: without one, the offscreen platform is set in the environment
  // before QApplication is built, which is when Qt picks its platform.
  bool batch = o.automate || o.screenshot;
  if (!haveDisplay()) {
    if (!batch) {
      std::cerr << "quillmax: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "--automate and --screenshot work without one\n";
      return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  std::optional<std::string> script;
  if (o.automate && !(script = readFile(*o.automate))) {
    std::cerr << "quillmax: cannot read " << *o.automate << "\n";
    return 2;
  }

  // Qt keeps argc by reference: it must outlive the application object.
  int qtArgc = 1;
  // Qt sees only argv[0], so none of the program's own flags reach Qt's argument handling.
  QApplication app(qtArgc, argv);
  // A false result is not fatal: Qt's dialogs then keep their untranslated texts.
  installQtTranslations(app);
  int status = 0;
  {
    // Scoped so the Session is destroyed before the application object it runs in.
    Session session;
    // The album's file dialog, beside the window, shown after the current event so the pick answers
    // later as a picker does. Batch runs have none: they read the file the settings name.
    if (!batch) {
      QWidget* window = &session.widget();
      using Chosen = std::function<void(std::optional<std::filesystem::path>)>;
      services::setDesktopFileChooser([window](Chosen chosen) {
        QTimer::singleShot(0, [window, chosen = std::move(chosen)] {
          QFileDialog dialog(window, QStringLiteral("选择照片"), pictureFolder(),
                             QStringLiteral("图片 (*.png *.jpg *.jpeg)"));
          dialog.setFileMode(QFileDialog::ExistingFile);
          if (const QScreen* screen = window->screen()) {
            dialog.setGeometry(dialogBeside(window->frameGeometry(), screen->availableGeometry(), kDialogSize,
                                            dialog.minimumSizeHint()));
          }
          // Cancelling, or accepting with no file, hands nothing to the callback, so each request
          // gets exactly one answer.
          const bool picked = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
          chosen(picked ? std::optional<std::filesystem::path>(dialog.selectedFiles().front().toStdString())
                        : std::nullopt);
        });
      });
    }
    session.launch(makeDelegate());
    if (o.screenshot) {
      session.settleTransitions();
      if (!session.screenshot().save(QString::fromStdString(*o.screenshot), "PNG")) {
        std::cerr << "quillmax: cannot write " << *o.screenshot << "\n";
        status = 1;
      }
    } else if (o.automate) {
      session.widget().show();
      // Shots default to the current folder. The script is certain to be set here, because it was
      // read before Qt started.
      status = Automation(session, o.shots.value_or("."), std::cout).run(parseScript(*script));
    } else {
      // The window as the member left it last time.
      if (auto kept = loadWindowState(windowStateFile())) restoreWindowState(session.widget(), *kept);
      session.widget().show();
      status = app.exec();
      // Saved after the event loop ends, whichever way the window was closed.
      saveWindowState(windowStateFile(), windowStateOf(session.widget()));
    }
    // The chooser is cleared before the Session dies, because its lambda holds a raw pointer to
    // the session's widget.
    services::setDesktopFileChooser(nullptr);
    ui::Application::shared().terminate();
  }
  return status;
}

}  // namespace host
