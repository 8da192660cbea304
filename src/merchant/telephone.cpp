/*
 * Builds the telephone markup shown in merchant rows and the telprompt URL that dials it. The
 * markup shows the whole text, escaped. The URL holds only the first run of phone characters with
 * three or more digits, so what is shown and what is dialled can differ. characterCount counts
 * UTF-8 characters, so a single Chinese character, which is three bytes, still falls under the
 * two-character minimum.
 */
#include "merchant/telephone.h"

#include <algorithm>

namespace merchant {

namespace {

bool isPhoneCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' || c == '(' || c == ')';
}

}  // namespace

std::string telephoneMarkup(const std::optional<std::string>& mobile) {
  std::string number = mobile && !mobile->empty() ? ui::escapeMarkup(*mobile) : kNoPhoneText;
  return "<thumb> </thumb> <help>" + number + "</help>";
}

std::optional<std::string> dialledNumber(const std::optional<std::string>& mobile) {
  if (characterCount(mobile) < 2) return std::nullopt;
  const std::string& text = *mobile;
  for (size_t i = 0; i < text.size();) {
    if (!isPhoneCharacter(text[i])) {
      ++i;
      continue;
    }
    // A run ends at the first non-phone character, such as "/", ";" or "转". In "12号楼
    // 0571-86001234" the first run, "12", has only two digits, so the scan moves on to the next
    // run.
    size_t end = i;
    while (end < text.size() && isPhoneCharacter(text[end])) ++end;
    std::string run = text.substr(i, end - i);
    i = end;
    if (std::count_if(run.begin(), run.end(), [](char c) { return c >= '0' && c <= '9'; }) < 3) continue;
    // What stands between two numbers ("/", "，", "转", a note in brackets) can leave spaces, dashes or
    // an opened bracket at the run's ends.
    size_t first = run.find_first_not_of(" -)"), last = run.find_last_not_of(" -(");
    return run.substr(first, last - first + 1);
  }
  return std::nullopt;
}

std::optional<std::string> telephoneURL(const std::optional<std::string>& mobile) {
  auto number = dialledNumber(mobile);
  if (!number) return std::nullopt;
  std::string url = "telprompt://";
  for (char c : *number) {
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
    // Each run keeps the attributes of its first character and gains the underline; a run without
    // attributed text starts from default attributes.
    ui::TextAttributes attributes = run->attributedText() ? run->attributedText()->attributesAt(0) : ui::TextAttributes{};
    attributes.underlineStyle = 1;
    run->setAttributedText(ui::AttributedString(*run->text(), attributes));
  }
}

size_t characterCount(const std::optional<std::string>& text) {
  if (!text) return 0;
  // A byte of the form 10xxxxxx continues a UTF-8 sequence, so only lead bytes are counted: "转" is
  // three bytes and one character.
  return size_t(std::count_if(text->begin(), text->end(),
                              [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace merchant
