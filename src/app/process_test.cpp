/*
 * Tests the order in which the pictures' folder is chosen, then that setUpProcess shares one
 * transport and replaces the services. The second test puts back every process-wide value it
 * touched.
 */
#include "app/process.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "api/api_client.h"
#include "base/http/recording_transport.h"
#include "base/testing/temp_home.h"
#include "services/alipay.h"
#include "services/camera.h"
#include "services/push.h"
#include "services/wechat.h"
#include "ui/image.h"
#include "ui/image_loader.h"
#include "ui/testing/driver.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(Process, FindsThePicturesFolder) {
  base::testing::TempHome home("app-assets");
  fs::path program = home.path() / "bin", source = home.path() / "src" / "assets";
  fs::create_directories(program);
  fs::create_directories(source);

  EXPECT_EQ(findAssetDirectory(fs::path("/opt/pictures"), program, source), fs::path("/opt/pictures"))
      << "a folder the member names wins";
  // The program folder has no "assets" yet, so the source tree's folder is chosen.
  EXPECT_EQ(findAssetDirectory(std::nullopt, program, source), source) << "a build run from its tree";
  fs::create_directories(program / "assets");
  // Once "assets" exists beside the program, it wins over the source tree.
  EXPECT_EQ(findAssetDirectory(std::nullopt, program, source), program / "assets") << "an installed program";
  fs::remove_all(program / "assets");
  fs::remove_all(source);
  // With neither folder on disk and no setting, nothing is found.
  EXPECT_EQ(findAssetDirectory(std::nullopt, program, source), std::nullopt);

  // The "mine" folder is never created; a setting is returned without any check that it exists.
  home.setSetting("assets", (home.path() / "mine").string());
  EXPECT_EQ(assetDirectory(), home.path() / "mine") << "QUILLMAX_ASSETS";
}

TEST(Process, PicturesTravelTheAPIClientsSessionAndTheDesktopServicesAreInstalled) {
  base::testing::TempHome home("app-process");
  home.setSetting("assets", (home.path() / "assets").string());
  ui::testing::Driver driver(ui::testing::Driver::Services::Live);
  auto transport = std::make_shared<base::http::RecordingTransport>();
  api::APIClient::setTransportForTesting(transport);
  fs::path before = ui::assetDirectory();

  setUpProcess();
  EXPECT_EQ(ui::imageTransport(), api::APIClient::sharedClient().transport());
  EXPECT_EQ(ui::assetDirectory(), home.path() / "assets");
  EXPECT_TRUE(dynamic_cast<services::DesktopWXApi*>(&services::WXApi::shared()));
  EXPECT_TRUE(dynamic_cast<services::DesktopAlipaySDK*>(&services::AlipaySDK::defaultService()));
  EXPECT_TRUE(dynamic_cast<services::DesktopPushSDK*>(&services::PushSDK::shared()));

  // Clears each shared service and restores the transport and folder, so later tests do not
  // inherit the desktop ones.
  services::WXApi::setShared(nullptr);
  services::AlipaySDK::setDefaultService(nullptr);
  services::PushSDK::setShared(nullptr);
  services::CameraAuthorization::setShared(nullptr);
  ui::setImageTransport(nullptr);
  ui::setAssetDirectory(before);
  api::APIClient::setTransportForTesting(nullptr);
}

}  // namespace
}  // namespace app
