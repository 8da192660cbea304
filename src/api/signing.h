#pragma once

#include <string>
#include <string_view>

#include "base/fields.h"

namespace api {

// The request signature: the scalar fields as "name=value&" in byte order of their names, the last "&"
// dropped, the key appended, then the MD5 of those UTF-8 bytes in upper-case hexadecimal. Objects,
// arrays and null values take no part; numbers take part with the text the form sends for them.
std::string signatureFor(const base::Fields& fields, std::string_view key);

// Sets "sign" on the fields (which must not already hold it) to their signature.
void addSign(base::Fields& fields, std::string_view key);

}  // namespace api
