/*
 * Keeps the main window's size and maximised flag in a small JSON file between runs. Loading
 * checks every field, and saving writes a temporary file and renames it over the old one.
 * restoreWindowState and windowStateOf are the two ends of that round trip: the host restores
 * before showing the window and reads the state back after its event loop returns. The file also
 * installs Qt's own Chinese texts, picks the folder the picture dialog opens in, and places a
 * dialog beside the window.
 */
#include "host/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "base/settings.h"
#include "services/photo_album.h"

namespace host {

std::filesystem::path windowStateFile() { return base::homeDir() / "window.json"; }

std::optional<WindowState> loadWindowState(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  // Parsing without exceptions turns malformed JSON into a discarded value, which is not an
  // object, so the next line rejects it.
  auto json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  // A key that is missing or not an integer reads as 0. For example, "width": 800.5 gives 0, and
  // the size check below then returns nothing.
  auto number = [&](const char* key) {
    return json.contains(key) && json[key].is_number_integer() ? json[key].get<int>() : 0;
  };
  WindowState state{{number("width"), number("height")}, json.value("maximized", false)};
  if (state.size.width() <= 0 || state.size.height() <= 0) return std::nullopt;
  return state;
}

bool saveWindowState(const std::filesystem::path& file, const WindowState& state) {
  nlohmann::json json = {
      {"width", state.size.width()}, {"height", state.size.height()}, {"maximized", state.maximized}};
  std::error_code ec;
  // The error is not checked here: if the folder cannot be made, the write or the rename below
  // fails and reports it.
  std::filesystem::create_directories(file.parent_path(), ec);
  // Written whole, then put in place: a crash never leaves half a file.
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    // The inner scope closes and flushes the stream before the rename, so the whole text is on
    // disk when it takes the file's place.
    std::ofstream out(temporary, std::ios::trunc);
    if (!(out << json.dump() << '\n')) return false;
  }
  // The rename replaces an existing window.json; on failure the old file is left as it was.
  std::filesystem::rename(temporary, file, ec);
  return !ec;
}

void restoreWindowState(QWidget& window, const WindowState& state) {
  // The window's minimum wins over both the saved size and the screen. For a saved 3000x2000 on a
  // 1920x1040 available area with a 400x300 minimum, the result is 1920x1040.
  QSize size = state.size.expandedTo(window.minimumSize());
  if (const QScreen* screen = window.screen()) {
    size = size.boundedTo(screen->availableSize().expandedTo(window.minimumSize()));
  }
  window.resize(size);
  // The state is resized first, so the normal size the window comes back to from maximised is the
  // saved one. Or-ing keeps the window's other state flags.
  if (state.maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

WindowState windowStateOf(const QWidget& window) {
  bool maximized = window.isMaximized();
  // A maximised window keeps the size it comes back to.
  QSize size = maximized && window.normalGeometry().isValid() ? window.normalGeometry().size() : window.size();
  return {size, maximized};
}

bool installQtTranslations(QCoreApplication& app) {
  // The translator is parented to the application so it lives as long as the application; a failed
  // load deletes it at once.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

QString pictureFolder() {
  // Where the QR-code generator saves, so what it saved is there to pick.
  const std::filesystem::path pictures = services::FolderPhotoAlbum::folderFromSettings();
  std::error_code ec;
  // The error_code form makes a missing or unreadable path count as not a folder instead of
  // throwing.
  return std::filesystem::is_directory(pictures, ec) ? QString::fromStdString(pictures.string()) : QDir::homePath();
}

// Example: window (100,50) 800x600, available (0,0) 1920x1040, preferred 640x480, minimum 300x200.
// Height stays 600, top stays 50, the room on the right is 1020, and the width is clamp(1020, 300,
// 640) = 640, giving x 900.
QRect dialogBeside(const QRect& window, const QRect& available, QSize preferred, QSize minimum) {
  // The max keeps the clamp valid when the minimum exceeds the screen; the minimum then wins.
  const int height = std::clamp(window.height(), minimum.height(), std::max(minimum.height(), available.height()));
  const int top =
      std::clamp(window.top(), available.top(), std::max(available.top(), available.bottom() + 1 - height));
  // QRect's right() is left+width-1, hence the +1 on both edges to get the free width.
  const int right = available.right() + 1 - (window.right() + 1);
  const int left = window.left() - available.left();
  auto width = [&](int room) {
    return std::clamp(room, minimum.width(), std::max(minimum.width(), preferred.width()));
  };
  if (right >= minimum.width()) return {window.right() + 1, top, std::min(width(right), right), height};
  if (left >= minimum.width()) {
    int w = std::min(width(left), left);
    return {window.left() - w, top, w, height};
  }
  // No side has room: over the window, inside the screen.
  int w = std::min(std::max(minimum.width(), preferred.width()), available.width());
  int x = std::clamp(window.x() + window.width() / 2 - w / 2, available.left(),
                     std::max(available.left(), available.right() + 1 - w));
  return {x, top, w, height};
}

}  // namespace host
