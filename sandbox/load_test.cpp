// Load: trade numbers under a burst of orders, and peers that hold connections open without finishing
// their requests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/clock.h"
#include "context.h"
#include "orders.h"
#include "payment.h"
#include "store.h"
#include "test_in_process.h"

namespace sandbox::testing {
namespace {

int connectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(Load, TradeNumbersStayUniqueWhenManyAreMadeInOneSecond) {
  char tmpl[] = "/tmp/quill-sandbox-codes-XXXXXX";
  std::filesystem::path dir = mkdtemp(tmpl);
  {
    Db db(dir / "db.sqlite3");
    rebuildDemoData(db);
    base::ManualClock clock(1.7e9);  // the clock stands still: every number shares its time digits
    Context ctx{db, clock, dir, 300, nullptr, {}};
    // Tens of thousands in one second would collide some hundred times on six random digits alone.
    db.transaction([&] {
      for (int i = 0; i < 20000; ++i) insertOrder(ctx, {.memberId = 1, .kind = "food", .cents = 100});
      for (int i = 0; i < 5000; ++i)
        db.run("INSERT INTO recharges(code, card_id, member_id, cents, pay_method, subject, body, created_at) "
               "VALUES(?, 1, 1, 100, 1, '', '', 0)",
               {newTradeCode(ctx, "QH")});
    });
    auto counts = db.row("SELECT (SELECT COUNT(DISTINCT code) FROM orders) AS orders, "
                         "(SELECT COUNT(*) FROM recharges r JOIN orders o ON o.code = r.code) AS shared");
    EXPECT_EQ((*counts)["orders"], 20000);
    EXPECT_EQ((*counts)["shared"], 0) << "an order and a top-up share a trade number";
  }
  std::filesystem::remove_all(dir);
}

TEST(Load, PeersThatNeverFinishTheirHeadersHoldNoWorker) {
  SandboxProcess& sb = sharedSandbox();
  std::vector<int> slow;
  for (int i = 0; i < 64; ++i) {
    int fd = connectTo(sb.port());
    ASSERT_GE(fd, 0);
    std::string head = "POST /app/start_imgs HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    slow.push_back(fd);
  }
  // Answered at once, not after the slow peers give up (a bound well below their read timeout).
  httplib::Client client("127.0.0.1", sb.port());
  client.set_connection_timeout(3, 0);
  client.set_read_timeout(3, 0);
  for (int i = 0; i < 3; ++i) {
    auto body = formEncode(signedRequest({}, sb.signingKey()));
    auto res = client.Post("/app/start_imgs", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res) << "no reply while 64 peers hold their connections open";
    EXPECT_EQ(res->status, 200);
  }
  for (int fd : slow) ::close(fd);
}

TEST(Load, APeerThatTricklesItsHeadersIsCutOff) {
  Options options;
  options.headSeconds = 1;
  InProcessSandbox sb(1.7e9, options);
  int fd = connectTo(sb.port());
  ASSERT_GE(fd, 0);
  std::string head = "POST /app/start_imgs HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  // One more header byte every 100 ms keeps any per-read timeout happy; only a bound on the whole
  // head ends it. Up to 20 s here, far past the one second allowed.
  bool closed = false;
  for (int i = 0; i < 200 && !closed; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    closed = ::send(fd, "X", 1, MSG_NOSIGNAL) < 0;
    char c;
    if (!closed) closed = ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
  }
  ::close(fd);
  EXPECT_TRUE(closed);
  EXPECT_EQ(sb.post("/app/start_imgs").statusText(), "y");
}

}  // namespace
}  // namespace sandbox::testing
