#pragma once

#include <optional>
#include <string>

#include "ui/markup_label.h"

namespace merchant {

// The telephone line of merchant rows and headers: the icon, a space and the server's text as it
// stands (escaped, so it is never markup), or "暂无号码" when there is none.
std::string telephoneMarkup(const std::optional<std::string>& mobile);
// What is dialled of a telephone text: its first number, a run of phone characters (digits, "+",
// "-", spaces and parentheses) holding three digits or more, trimmed ("0571-88530790/13900000000" and
// "0571-82503334转8001" dial 0571-88530790 and 0571-82503334); nullopt when it holds none or the text
// is shorter than 2 characters.
std::optional<std::string> dialledNumber(const std::optional<std::string>& mobile);
// "telprompt://" and the dialled number (spaces escaped), or nullopt when there is nothing to dial.
std::optional<std::string> telephoneURL(const std::optional<std::string>& mobile);
// Underlines every text of the label as it stands (the whole text's style in the merchant header).
void underlineText(ui::MarkupLabel& label);
// Characters, not bytes, of a UTF-8 text.
size_t characterCount(const std::optional<std::string>& text);

inline constexpr const char* kNoPhoneText = "暂无号码";

}  // namespace merchant
