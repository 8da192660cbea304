/*
 * Tests testing::ScreenTest using a small screen that, in viewDidLoad, requests the current
 * member's addresses and writes their count into a label. The first test goes through the sandbox
 * and checks the rendered count, the recorded request fields and that the screen is released. The
 * second answers by hand through the recording transport and checks that the registry still gives
 * its default search screen.
 */
#include "kit/testing/screen_fixture.h"

#include <gtest/gtest.h>

#include "api/api_client.h"
#include "kit/base_screens.h"
#include "kit/screens.h"
#include "model/user.h"
#include "sandbox/test_support.h"
#include "ui/label.h"

namespace kit {
namespace {

// A screen that asks for the member's addresses when it appears and shows how many came.
class AddressCountScreen : public QUVC {
 public:
  void viewDidLoad() override {
    QUVC::viewDidLoad();
    setTitle("地址");
    label = ui::make<ui::Label>(ui::Rect{20, 100, 300, 30});
    view()->addSubview(label);
    // The callback captures this strong pointer, so the screen lives at least until the address
    // request answers.
    auto self = std::static_pointer_cast<AddressCountScreen>(shared_from_this());
    api::APIClient::sharedClient().addressListWithTag(
        self, model::User::currentUser()->iD, [self](api::ListOf<model::Address> list, api::APIObjectPtr) {
          // A null list shows 0 rather than failing.
          self->label->setText(std::to_string(list ? list->size() : 0) + " 个地址");
        });
  }
  std::shared_ptr<ui::Label> label;
};

using ScreenFixtureTest = testing::ScreenTest;

TEST_F(ScreenFixtureTest, TalksToARealSandboxAndRecordsWhatWasSent) {
  signInDemo();
  EXPECT_EQ(model::User::currentUser()->mobile, kDemoMobile);
  std::weak_ptr<ui::ViewController> gone;
  {
    // Made in an inner scope so that, once the scope ends, only the fixture and the pending
    // request can own the screen.
    auto screen = ui::make<AddressCountScreen>();
    gone = screen;
    show(screen);
  }
  ASSERT_TRUE(waitForRequests());
  driver().settle();
  EXPECT_TRUE(driver().isTextVisible("2 个地址"));
  auto asked = sent("address/address_list");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].fields.value("member_id", ""), "1");
  auto log = sandbox().requestLog();
  EXPECT_FALSE(log.empty());
  // Showing another screen drops the fixture's hold on the old one, which the weak pointer then
  // sees expire.
  show(ui::make<QUVC>());
  EXPECT_TRUE(gone.expired()) << "a screen whose requests ended is not kept alive by the fixture";
}

TEST_F(ScreenFixtureTest, RecordingTransportAndTheLayerStartClean) {
  auto& transport = recording();
  signInLocally("7");
  show(ui::make<AddressCountScreen>());
  ASSERT_EQ(transport.requests().size(), 1u);
  EXPECT_EQ(transport.last().request.url, "http://api.test/app/address/address_list");
  ASSERT_TRUE(transport.answerJSON(transport.last().id, {{"status", "y"}, {"address", nlohmann::json::array({{{"id", "3"}}})}}));
  driver().settle();
  EXPECT_TRUE(driver().isTextVisible("1 个地址"));
  // The registry gives stand-ins until a test registers a feature's screens.
  EXPECT_EQ(ScreenRegistry::shared().search()->title(), "搜索");
}

}  // namespace
}  // namespace kit
