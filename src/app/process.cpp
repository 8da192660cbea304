/*
 * Finds the folder of the application's pictures and wires the process-wide services before
 * launch. assetDirectory gathers three candidates: the "assets" setting, an "assets" folder beside
 * the running program, and the build's source folder when QUILLMAX_SOURCE_ASSETS is defined.
 * findAssetDirectory takes the first that applies. setUpProcess hands that folder to the UI layer,
 * then gives the image loader and the desktop services the API client's transport.
 */
#include "app/process.h"

#include <system_error>

#include "api/api_client.h"
#include "base/log.h"
#include "base/settings.h"
#include "services/desktop.h"
#include "ui/image.h"
#include "ui/image_loader.h"

namespace app {
namespace {

// With an error_code, a missing or unreadable path gives false instead of throwing.
bool isDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec);
}

std::filesystem::path programDirectory() {
  std::error_code ec;
  // On Linux this link holds the running program's path. If it cannot be read, the working
  // directory is used; if that also fails, the path is empty and "assets" is looked up relative.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

}  // namespace

std::optional<std::filesystem::path> findAssetDirectory(const std::optional<std::filesystem::path>& setting,
                                                        const std::filesystem::path& programDir,
                                                        const std::optional<std::filesystem::path>& sourceAssets) {
  // A folder named by the member is taken as named: a wrong name shows in the missing pictures.
  if (setting) return setting;
  if (auto beside = programDir / "assets"; isDirectory(beside)) return beside;
  if (sourceAssets && isDirectory(*sourceAssets)) return sourceAssets;
  return std::nullopt;
}

std::optional<std::filesystem::path> assetDirectory() {
  std::optional<std::filesystem::path> setting;
  if (auto text = base::Settings::shared().text("assets")) setting = *text;
  std::optional<std::filesystem::path> source;
#ifdef QUILLMAX_SOURCE_ASSETS
  source = QUILLMAX_SOURCE_ASSETS;
#endif
  return findAssetDirectory(setting, programDirectory(), source);
}

void setUpProcess() {
  if (auto assets = assetDirectory()) {
    ui::setAssetDirectory(*assets);
  } else {
    // Pictures then stay unloaded, but the process carries on.
    base::logLine("quillmax: no pictures folder found; set QUILLMAX_ASSETS to the assets folder");
  }

  auto& client = api::APIClient::sharedClient();
  ui::setImageTransport(client.transport());

  services::installDesktopServices(client.transport());
}

}  // namespace app
