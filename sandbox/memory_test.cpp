// Memory: what the request log keeps of large requests, and replies that could grow past their file.

#include <gtest/gtest.h>

#include "control.h"
#include "test_in_process.h"

namespace sandbox::testing {
namespace {

TEST(RequestLogBounds, KeepsAPrefixOfEachTextAndOfEachObject) {
  RequestLog log;
  const std::string big(7 << 20, 'a');
  nlohmann::json fields = {{"photo2", big}, {std::string(1 << 20, 'k'), "v"}, {"name", "青禾" + big}};
  for (int i = 0; i < 5000; ++i) fields["z" + std::to_string(i)] = "x";  // after the others in name order
  log.add({{"path", "/app/member/upload_img"}, {"fields", fields}, {"reply", "n"}});

  nlohmann::json kept = log.since(0)[0];
  EXPECT_LT(kept.dump().size(), 64u * 1024);
  std::string photo = kept["fields"]["photo2"];
  EXPECT_EQ(photo, std::string(RequestLog::kTextKept, 'a') + "…<7340032 bytes>");
  // A cut never splits a character: the prefix stays valid UTF-8.
  EXPECT_NO_THROW(nlohmann::json(kept["fields"]["name"]).dump());
  EXPECT_EQ(kept["fields"].size(), RequestLog::kMembersKept + 1);
  EXPECT_EQ(kept["reply"], "n");
}

TEST(RequestLogBounds, DropsTheOldestEntriesPastItsSize) {
  RequestLog log(100000, 1 << 20);
  nlohmann::json fields = nlohmann::json::object();
  for (int i = 0; i < 60; ++i) fields["f" + std::to_string(i)] = std::string(300, 'z');
  for (int i = 0; i < 500; ++i) log.add({{"path", "/app/start_imgs"}, {"fields", fields}});
  nlohmann::json all = log.since(0);
  EXPECT_LE(all.dump().size(), (1u << 20) + 32 * 1024);
  EXPECT_EQ(all.back()["seq"], 500) << "the newest stay";
}

TEST(RequestLogBounds, ARefusedHugeRequestLeavesASmallEntry) {
  InProcessSandbox sb;
  // Unsigned, to the route that takes the largest bodies: refused, and logged with its fields.
  base::Fields f = {{"appid", "fajnj"}, {"member_id", "1"}, {"photo2", std::string(7 << 20, 'Q')}};
  auto r = sb.postUnsigned("/app/member/upload_img", f);
  EXPECT_EQ(r.info(), "缺少签名 sign");
  auto log = sb.get("/__sandbox/log");
  EXPECT_LT(log.body.size(), 16u * 1024);
  EXPECT_EQ(log.json.back()["fields"]["photo2"], std::string(RequestLog::kTextKept, 'Q') + "…<7340032 bytes>");
}

TEST(PictureRanges, AreServedWholeOrWithOneRangeNeverLargerThanTheFile) {
  SandboxProcess& sb = sharedSandbox();
  const std::string path = "/member_header/demo_avatar.png";
  auto whole = sb.get(path);
  ASSERT_EQ(whole.status, 200);
  std::string many = "bytes=0-";
  for (int i = 0; i < 199; ++i) many += ",0-";
  auto r = sb.get(path, {{"Range", many}});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, whole.body);
  auto one = sb.get(path, {{"Range", "bytes=0-9"}});
  EXPECT_EQ(one.status, 206);
  EXPECT_EQ(one.body, whole.body.substr(0, 10));
  // The drawn pictures too, and the API's replies are never cut into ranges.
  auto drawn = sb.get("/app_imgs/ad_1.png", {{"Range", many}});
  EXPECT_EQ(drawn.body, sb.get("/app_imgs/ad_1.png").body);
  auto ranged = sb.postRaw("/app/start_imgs", formEncode(signedRequest({}, sb.signingKey())),
                           "application/x-www-form-urlencoded", {{"Range", many}});
  EXPECT_EQ(ranged.statusText(), "y");
}

}  // namespace
}  // namespace sandbox::testing
