#pragma once

#include <string>

#include "db.h"

namespace sandbox {

// The schema's version; a database of another version is rebuilt and seeded again at start.
inline constexpr int kSchemaVersion = 2;

// The demo member that the seed creates and the sandbox prints at start. The password is demo data
// and stored only as a salted hash.
struct DemoMember {
  static constexpr const char* kMobile = "13700137000";
  static constexpr const char* kPassword = "demo1234";
  static constexpr const char* kAvatar = "demo_avatar.png";
};

// The centre of the demo district, around which the nearby merchants lie.
inline constexpr double kDistrictLng = 120.155;
inline constexpr double kDistrictLat = 30.274;

// True when the database holds the demo data of this schema version.
bool isSeeded(Db& db);

// Drops every table, creates the schema and fills it with the demo district, in one transaction. The
// same code always gives the same data (times of flash sales are stored relative to the reply's
// moment, so the windows stay before, around and after "now").
void rebuildDemoData(Db& db);

}  // namespace sandbox
