#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <filesystem>
#include <optional>

class QCoreApplication;
class QWidget;

namespace host {

// The window as the member left it: its size, and whether it was maximised. Kept in a file of the
// home folder (windowStateFile()) from one start to the next.
struct WindowState {
  QSize size;
  bool maximized = false;
};
std::filesystem::path windowStateFile();  // $QUILLMAX_HOME/window.json
// Nothing when the file is missing or unreadable, or holds no usable size.
std::optional<WindowState> loadWindowState(const std::filesystem::path& file);
bool saveWindowState(const std::filesystem::path& file, const WindowState& state);
// Gives the window the kept state (its size within its limits and the screen), and reads it back.
void restoreWindowState(QWidget& window, const WindowState& state);
WindowState windowStateOf(const QWidget& window);

// Qt's own texts (its dialogs' buttons and labels) in Chinese, as the program speaks; false when the
// translations are not installed.
bool installQtTranslations(QCoreApplication& app);

// Where the album's file dialog opens: the member's pictures folder (the setting "picturesFolder",
// ~/Pictures unless set) when it is there, else the home folder.
QString pictureFolder();

// Where a dialog goes: beside the window (right of it, else left) at the window's height and its
// preferred width, narrowed to the room there but not below its minimum; over the window when
// neither side has that room. Always inside the screen's available area.
QRect dialogBeside(const QRect& window, const QRect& available, QSize preferred, QSize minimum);

}  // namespace host
