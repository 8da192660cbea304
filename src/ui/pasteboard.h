#pragma once

#include <optional>
#include <string>

namespace ui {

// The general pasteboard: one text, shared by every screen of the process (the host may mirror it to
// the desktop's clipboard). Main thread only.
class Pasteboard {
 public:
  static Pasteboard& generalPasteboard();
  const std::optional<std::string>& string() const { return string_; }
  void setString(std::optional<std::string> text) { string_ = std::move(text); }

 private:
  std::optional<std::string> string_;
};

}  // namespace ui
