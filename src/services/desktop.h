#pragma once

#include <memory>

#include "base/http/http.h"

namespace services {

// Installs the desktop implementations: both payment SDKs on the provider named by the settings,
// reached through `transport` (the API client's session) and confirmed on an action sheet; the push
// stand-in; the camera (a folder of pictures) and its check; the location from the settings with the
// offline geocoder; the photo album folder; the picture sources of the avatar (desktop_image_source.h);
// and the URL opener of the running application. The application delegate calls it while launching,
// once the application exists.
void installDesktopServices(std::shared_ptr<base::http::Transport> transport);

}  // namespace services
