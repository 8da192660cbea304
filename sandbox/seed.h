#pragma once

#include <string>

#include "db.h"

namespace sandbox {

// Fills an empty schema with the demo district. Runs inside rebuildDemoData()'s transaction.
void seedDemoDistrict(Db& db);

// The EAN-13 check digit appended to twelve digits.
std::string ean13(const std::string& twelveDigits);

}  // namespace sandbox
