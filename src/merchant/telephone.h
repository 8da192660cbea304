#pragma once

#include <optional>
#include <string>

#include "ui/markup_label.h"

namespace merchant {

// A number is only ever made of phone characters: digits, "+", "-", spaces and parentheses. Anything
// else (a server's stray text, a scheme, a query) counts as no number at all.
bool isPhoneNumber(const std::optional<std::string>& mobile);
// The telephone line of merchant rows and headers: the icon, a space and the number (escaped), or
// "暂无号码" when there is no usable number.
std::string telephoneMarkup(const std::optional<std::string>& mobile);
// "telprompt://" and the number (spaces escaped), or nullopt when the number is not usable: not made of
// phone characters, or shorter than 2 characters.
std::optional<std::string> telephoneURL(const std::optional<std::string>& mobile);
// Underlines every text of the label as it stands (the whole text's style in the merchant header).
void underlineText(ui::MarkupLabel& label);
// Characters, not bytes, of a UTF-8 text.
size_t characterCount(const std::optional<std::string>& text);

inline constexpr const char* kNoPhoneText = "暂无号码";

}  // namespace merchant
