#include "services/payment_provider.h"

#include <gtest/gtest.h>

#include "base/http/curl_transport.h"
#include "base/http/resetting_server.h"
#include "base/run_loop.h"
#include "services/wechat.h"

namespace services {
namespace {

class PaymentProviderOverHTTPTest : public ::testing::Test {
 protected:
  void SetUp() override { base::RunLoop::setMain(std::make_shared<base::RunLoop>(std::make_shared<base::RealClock>())); }
  void TearDown() override { base::RunLoop::setMain(nullptr); }
};

// The provider's connection dies after the payment went out and before any byte of the answer: the
// payment stays sent once, and no answer comes of it.
TEST_F(PaymentProviderOverHTTPTest, APaymentWhoseConnectionIsResetBeforeTheAnswerIsSentOnceAndFails) {
  base::http::testing::ResettingServer server("pay/");
  auto transport = std::make_shared<base::http::CurlTransport>();
  PaymentProvider provider(transport, server.url("pay"));
  PayReq wechat;
  wechat.prepayId = "wx42";
  const std::vector<std::pair<const char*, std::function<void(PaymentProvider::Done)>>> payments = {
      {"alipay", [&](auto done) { provider.alipay(R"(out_trade_no="Q42"&total_fee="12.50")", PaymentProvider::Action::pay, done); }},
      {"wechat", [&](auto done) { provider.wechat(wechat, PaymentProvider::Action::pay, done); }},
  };
  int sent = 0;
  for (const auto& [name, pay] : payments) {
    SCOPED_TRACE(name);
    // An earlier exchange leaves a kept-alive connection, which the payment then goes out on.
    bool answered = false;
    transport->start({.url = server.url("app/start_imgs")}, [&](base::http::Reply) { answered = true; });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return answered; }, 10));
    std::optional<std::optional<nlohmann::json>> reply;
    pay([&](std::optional<nlohmann::json> r) { reply = std::move(r); });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return reply.has_value(); }, 10));
    EXPECT_EQ(*reply, std::nullopt);
    EXPECT_EQ(server.resetRequests(), ++sent);
  }
}

}  // namespace
}  // namespace services
