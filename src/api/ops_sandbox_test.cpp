// Real round trips: the operations against quillmax-sandbox on a free loopback port, over real HTTP.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "api/api_client.h"
#include "base/http/curl_transport.h"
#include "base/run_loop.h"
#include "base/testing/temp_home.h"
#include "base/wait_scale.h"
#include "model/store.h"
#include "model/user.h"

namespace api::testing {
namespace {

using nlohmann::json;

// The sandbox program, started once for the suite on a data folder of its own.
class Sandbox {
 public:
  // Starts the program and waits for its "listening on" line; the error text when it did not start.
  std::string start(const std::string& binary) {
    // The folder name carries the test process id, so suites running at once get separate folders;
    // anything already there is removed so the sandbox starts on empty data.
    dataDir_ = std::filesystem::temp_directory_path() / ("quill-ops-sandbox-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
    int fds[2];
    // Both ends are close-on-exec so neither leaks into the child; the dup2 action below gives the
    // child a copy of the write end as its standard output, and a descriptor made by dup2 does not
    // keep that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Port 0 leaves the choice of a free port to the sandbox, which is why the address is read
    // from its output rather than known in advance.
    std::vector<std::string> args = {binary, "--port", "0", "--data", dataDir_.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn, not posix_spawnp, so the binary is taken as a path; the child inherits this
    // process's environment.
    int rc = ::posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // Nothing is running after a failed spawn, so pid_ goes back to -1 and the destructor sends no
    // signal.
    if (rc != 0) {
      ::close(fds[0]);
      pid_ = -1;
      return "cannot start " + binary;
    }
    // Only the read end stays open here; with the parent's write end closed just above, a read
    // returns 0 once the child exits or closes its output, and the loop then stops waiting.
    out_ = fds[0];

    std::string output;
    const std::regex listening(R"(listening on (http://[^\s]+))");
    const std::regex demo(R"(demo member: mobile (\S+), password (\S+))");
    std::smatch m;
    // The 60-second budget goes through scaledWait, and the double seconds it gives are cast to
    // the steady clock's own tick.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(base::scaledWait(60)));
    // The whole output is searched again after each read because the line may arrive split across
    // reads.
    while (std::chrono::steady_clock::now() < deadline && !std::regex_search(output, m, listening)) {
      pollfd p{out_, POLLIN, 0};
      // A 200 ms poll keeps the deadline checked even while the sandbox prints nothing; a timeout
      // just goes round again.
      if (::poll(&p, 1, 200) <= 0) continue;
      char buffer[1024];
      ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      output.append(buffer, static_cast<size_t>(n));
    }
    // Searched again because the loop also ends on the deadline or end of output; the output is
    // returned to make the failure readable.
    if (!std::regex_search(output, m, listening)) return "the sandbox did not start; its output: " + output;
    // The demo line is optional; without it demoMobile stays empty and logIn fails on that instead
    // of here.
    if (std::regex_search(output, m, demo)) {
      demoMobile = m[1];
      demoPassword = m[2];
    }
    // Parsing without exceptions turns a missing or malformed file into a discarded value, which
    // the object check below rejects.
    settings = json::parse(std::ifstream(dataDir_ / "client-settings.json"), nullptr, false);
    if (!settings.is_object()) return "no client-settings.json in " + dataDir_.string();
    return "";
  }

  // The child gets SIGTERM and is reaped before its pipe is closed; remove_all takes an error_code
  // so a failed delete does not throw from the destructor.
  ~Sandbox() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  json settings;  // apiBaseURL, foodBaseURL, imageRoot, signingKey
  std::string demoMobile, demoPassword;

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::filesystem::path dataDir_;
};

class SandboxOpsTest : public ::testing::Test {
 protected:
  // One sandbox serves the whole suite; when the build names no sandbox binary, sandbox_ stays
  // null and SetUp skips every test.
  static void SetUpTestSuite() {
#ifdef QUILLMAX_SANDBOX_BINARY
    sandbox_ = new Sandbox;
    // The start error is kept rather than asserted, so each test reports it through its own SetUp.
    startError_ = sandbox_->start(QUILLMAX_SANDBOX_BINARY);
#endif
  }
  static void TearDownTestSuite() {
    delete sandbox_;
    sandbox_ = nullptr;
  }

  void SetUp() override {
    if (!sandbox_) GTEST_SKIP() << "quillmax-sandbox is not part of this build";
    ASSERT_EQ(startError_, "");
    for (const char* key : {"apiBaseURL", "foodBaseURL", "imageRoot", "signingKey"})
      home.setSetting(key, sandbox_->settings.value(key, ""));
    model::Store::resetShared();
    // A real clock, since the curl transport completes in real time and wait runs the loop against
    // the wall clock.
    base::RunLoop::setMain(std::make_shared<base::RunLoop>(std::make_shared<base::RealClock>()));
    client = std::make_unique<APIClient>(sandbox_->settings.value("apiBaseURL", ""),
                                         std::make_shared<base::http::CurlTransport>());
  }
  void TearDown() override {
    client.reset();
    model::Store::resetShared();
    base::RunLoop::setMain(nullptr);
  }

  // Runs the main loop until `done` (real time, bounded).
  static void wait(const bool& done) { ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done; }, 30)); }

  void logIn() {
    ASSERT_FALSE(sandbox_->demoMobile.empty()) << "the sandbox named no demo member";
    bool done = false;
    APIObjectPtr reply;
    // The completion captures locals by reference; wait does not return until it has run.
    client->loginWithTag("LoginVC", sandbox_->demoMobile, sandbox_->demoPassword, [&](APIObjectPtr r) {
      reply = r;
      done = true;
    });
    wait(done);
    ASSERT_EQ(reply->status, "y") << reply->infoText().value_or("");
  }

  base::testing::TempHome home{"ops-sandbox"};
  std::unique_ptr<APIClient> client;
  static inline Sandbox* sandbox_ = nullptr;
  static inline std::string startError_;
};

TEST_F(SandboxOpsTest, TheDemoMemberLogsInAndPagesThroughGoods) {
  logIn();
  auto member = model::User::currentUser();
  ASSERT_TRUE(member);
  EXPECT_EQ(member->mobile, sandbox_->demoMobile);
  EXPECT_FALSE(member->iD.value_or("").empty());

  bool done = false;
  ListOf<model::GoodsThumb> page;
  // Page 0 with page size 0: sizes below 1 fall back to 20 rows, which is why the page may hold at
  // most 20 goods.
  client->getProductListWithTag("SpecialtyTVC", "826", 0, 0, "", [&](ListOf<model::GoodsThumb> list, APIObjectPtr r) {
    EXPECT_EQ(r->status, "y");
    page = list;
    done = true;
  });
  wait(done);
  ASSERT_TRUE(page);
  EXPECT_GT(page->size(), 0u);
  EXPECT_LE(page->size(), 20u);
  EXPECT_FALSE((*page)[0]->g_name.value_or("").empty());
}

TEST_F(SandboxOpsTest, TheAvatarAndADocumentPhotoUpload) {
  logIn();
  base::Bitmap photo(32, 32, {30, 160, 120, 255});
  bool done = false;
  APIObjectPtr reply;
  client->userLogoUpdateWithTag("ProfileVC", photo, [&](APIObjectPtr r) {
    reply = r;
    done = true;
  });
  wait(done);
  ASSERT_EQ(reply->status, "y") << reply->infoText().value_or("");

  done = false;
  // The head_img check below depends on this refetch updating the current user.
  client->userInfoWithTag("AccountVC", model::User::currentUser()->iD, [&](APIObjectPtr r) {
    reply = r;
    done = true;
  });
  wait(done);
  EXPECT_EQ(reply->status, "y");
  EXPECT_TRUE(model::User::currentUser()->head_img.value_or("").ends_with(".jpg"));

  done = false;
  std::optional<std::string> url;
  client->imguploadWithTag("OilApplyVC", photo, [&](std::optional<std::string> u, APIObjectPtr r) {
    url = u;
    reply = r;
    done = true;
  });
  wait(done);
  EXPECT_EQ(reply->status, "y") << reply->infoText().value_or("");
  ASSERT_TRUE(url);
  EXPECT_TRUE(url->starts_with("uploads/")) << *url;
}

TEST_F(SandboxOpsTest, TheFoodServersFourOperations) {
  bool done = false;
  ListOf<model::Scate> categories;
  client->getScatesWithTag("FoodTVC", [&](ListOf<model::Scate> list, APIObjectPtr r) {
    EXPECT_EQ(r, nullptr);
    categories = list;
    done = true;
  });
  wait(done);
  ASSERT_TRUE(categories);
  ASSERT_FALSE(categories->empty());
  // Drained before the query so the categories the operation saved are counted; the count must
  // match the list the completion got.
  model::Store::shared().drain();
  EXPECT_EQ(model::Store::shared().query<model::Scate>().size(), categories->size());

  done = false;
  ListOf<model::Shop> shops;
  client->getShopsWithTag("FoodTVC", "", 0, 0, "", "", [&](ListOf<model::Shop> list, APIObjectPtr) {
    shops = list;
    done = true;
  });
  wait(done);
  ASSERT_TRUE(shops);
  ASSERT_FALSE(shops->empty());

  done = false;
  std::shared_ptr<model::FoodShop> menu;
  client->getShopsInfoWithTag("FoodDetailTVC", (*shops)[0]->shop_id, [&](auto shop, APIObjectPtr) {
    menu = shop;
    done = true;
  });
  wait(done);
  ASSERT_TRUE(menu && menu->shop_info && menu->goods);
  EXPECT_EQ(menu->shop_info->shop_id, (*shops)[0]->shop_id);
  std::string dish;
  // The first goods id of the first category that has goods, used below to ask whether the shop is
  // open.
  for (const auto& cate : *menu->goods)
    if (cate->goods && !cate->goods->empty() && dish.empty()) dish = (*cate->goods)[0]->goods_id.value_or("");
  ASSERT_FALSE(dish.empty());

  done = false;
  APIObjectPtr refusal;
  // An unknown shop id gives no model and a refusal with status "n" and a non-empty text.
  client->getShopsInfoWithTag("FoodDetailTVC", "no-such-shop", [&](auto shop, APIObjectPtr r) {
    EXPECT_EQ(shop, nullptr);
    refusal = r;
    done = true;
  });
  wait(done);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->status, "n");
  EXPECT_FALSE(refusal->infoText().value_or("").empty());

  // Open or closed depends on the time of day; either way the unsigned request is answered in the
  // status envelope.
  done = false;
  APIObjectPtr open;
  client->shopOpenWithTag("FoodWayVC", {dish}, [&](APIObjectPtr r) {
    open = r;
    done = true;
  });
  wait(done);
  ASSERT_TRUE(open->status == "y" || open->status == "n");
  // Not the network failure text, so the answer came from the sandbox rather than from a failed
  // transport.
  EXPECT_NE(open->infoText().value_or(""), kNetworkFailureText);
  EXPECT_FALSE(open->infoText().value_or("").empty());
}

TEST_F(SandboxOpsTest, ATakeawayOrderComesBackWithTheAlipayParameters) {
  logIn();
  bool done = false;
  std::shared_ptr<model::Address> address;
  client->addressDefultWithTag("FoodOrderSubmitVC", [&](std::shared_ptr<model::Address> a, APIObjectPtr) {
    address = a;
    done = true;
  });
  wait(done);
  ASSERT_TRUE(address && address->iD);

  done = false;
  std::shared_ptr<model::OrderWeixinPayResp> weixin;
  std::shared_ptr<model::OrderAlipayResp> alipay;
  APIObjectPtr reply;
  // The amount 2550 is sent as 25.50, so the Alipay total is "25.50"; with pay type 3 the reply
  // carries Alipay parameters and no WeChat ones.
  client->orderFoodWithTag("OrderPayTypeVC", 2550, "老街面馆: 片儿川 * 25.50元/份 * 1份", 3, address->iD,
                           [&](auto w, auto a, APIObjectPtr r) {
                             weixin = w;
                             alipay = a;
                             reply = r;
                             done = true;
                           });
  wait(done);
  ASSERT_EQ(reply->status, "y") << reply->infoText().value_or("");
  EXPECT_FALSE(weixin);
  ASSERT_TRUE(alipay);
  EXPECT_EQ(alipay->total_fee, "25.50");
  EXPECT_FALSE(alipay->out_trade_no.value_or("").empty());
  EXPECT_FALSE(alipay->notify_url.value_or("").empty());
}

}  // namespace
}  // namespace api::testing
