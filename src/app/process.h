#pragma once

// What the program sets up once, before the application launches: the desktop services in place of
// the device's and the outside SDKs, the HTTP session pictures share with the API client, and the
// folder of the application's pictures.

#include <filesystem>
#include <optional>

namespace app {

// The pictures' folder: the "assets" setting (QUILLMAX_ASSETS) when set; else "assets" next to the
// program; else the source tree's, when the build knows it and it is there. nullopt when none exists.
std::optional<std::filesystem::path> findAssetDirectory(const std::optional<std::filesystem::path>& setting,
                                                        const std::filesystem::path& programDir,
                                                        const std::optional<std::filesystem::path>& sourceAssets);
// The same for this process.
std::optional<std::filesystem::path> assetDirectory();

// Installs the desktop payment SDKs (on the payment provider of the settings, confirmed by an action
// sheet), the push service, the camera permission and the URL opener; gives the image loader the API
// client's HTTP session; and points the layer at the pictures' folder.
void setUpProcess();

}  // namespace app
