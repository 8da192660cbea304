#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/fields.h"

namespace sandbox {

struct FormResult {
  base::Fields fields = base::Fields::object();
  std::string error;  // empty when the body was a well-formed form
};

// Decodes an application/x-www-form-urlencoded body ("a=1&b=%E4%B8%AD", "+" for a space). A broken
// percent escape or a name given twice is an error: the request cannot be signed or read safely.
FormResult decodeForm(std::string_view body);

// Whether the text is well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
// no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

}  // namespace sandbox
