#include "merchant/telephone.h"

#include <algorithm>

namespace merchant {

bool isPhoneNumber(const std::optional<std::string>& mobile) {
  if (!mobile || mobile->empty()) return false;
  return std::all_of(mobile->begin(), mobile->end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' || c == '(' || c == ')';
  });
}

std::string telephoneMarkup(const std::optional<std::string>& mobile) {
  std::string number = isPhoneNumber(mobile) ? ui::escapeMarkup(*mobile) : kNoPhoneText;
  return "<thumb> </thumb> <help>" + number + "</help>";
}

std::optional<std::string> telephoneURL(const std::optional<std::string>& mobile) {
  if (!isPhoneNumber(mobile) || characterCount(mobile) < 2) return std::nullopt;
  std::string url = "telprompt://";
  for (char c : *mobile) {
    if (c == ' ') {
      url += "%20";
    } else {
      url += c;
    }
  }
  return url;
}

void underlineText(ui::MarkupLabel& label) {
  for (const auto& view : label.runViews()) {
    auto* run = dynamic_cast<ui::Label*>(view.get());
    if (!run || !run->text() || run->text()->empty()) continue;
    ui::TextAttributes attributes = run->attributedText() ? run->attributedText()->attributesAt(0) : ui::TextAttributes{};
    attributes.underlineStyle = 1;
    run->setAttributedText(ui::AttributedString(*run->text(), attributes));
  }
}

size_t characterCount(const std::optional<std::string>& text) {
  if (!text) return 0;
  return size_t(std::count_if(text->begin(), text->end(),
                              [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace merchant
