/*
 * Checks that desktop authorisation follows the device folder: an empty temporary folder is
 * denied, a video0 file there authorises, and a missing folder is denied. Answers come only on
 * runDue, each carrying the status at the time of its request.
 */
#include "services/camera.h"

#include <fstream>

#include <gtest/gtest.h>

#include "base/run_loop.h"
#include "base/testing/temp_home.h"

namespace services {
namespace {

TEST(CameraTest, TheDesktopIsAuthorisedExactlyWhenAVideoDeviceExists) {
  base::RunLoop::setMain(std::make_shared<base::RunLoop>(std::make_shared<base::ManualClock>()));
  base::testing::TempHome home;
  DesktopCameraAuthorization camera(home.path());
  EXPECT_EQ(camera.authorizationStatus(), AuthorizationStatus::Denied);
  std::vector<bool> answers;
  camera.requestAccess([&](bool granted) { answers.push_back(granted); });
  EXPECT_TRUE(answers.empty()) << "answered later";

  std::ofstream(home.path() / "video0").put('\n');
  EXPECT_EQ(camera.authorizationStatus(), AuthorizationStatus::Authorized);
  camera.requestAccess([&](bool granted) { answers.push_back(granted); });
  base::RunLoop::main().runDue();
  // The first request, made while denied, still answers false although video0 existed when the
  // loop ran.
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(DesktopCameraAuthorization(home.path() / "missing").authorizationStatus(), AuthorizationStatus::Denied);
  base::RunLoop::setMain(nullptr);
}

}  // namespace
}  // namespace services
