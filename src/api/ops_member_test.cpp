// The member operations' own reading of their replies: the stored member and its notifications, the
// SMS code, the avatar's picture field and the addresses.

#include "api/ops_test_fixture.h"
#include "api/signing.h"
#include "base/crypto/crypto.h"

namespace api::testing {
namespace {

using nlohmann::json;

class MemberOpsTest : public OpsTest {};

const json kMember = {{"id", 42}, {"name", "张三"}, {"mobile", "13800000000"}, {"head_img", "h42.jpg"}};

// Each operation that stores the member from its reply must store it before anyone hears of it.
// The completion reads who is signed in, so "completion 42" shows the store came first, and any
// notification must come before that completion.
TEST_F(MemberOpsTest, SigningInStoresTheMemberAndNotifiesBeforeTheCompletion) {
  // One operation: a name for the trace, how to send it with a given completion, and the events
  // expected in order.
  struct Case {
    const char* name;
    std::function<void(ReplyCall)> send;
    std::vector<std::string> expected;
  };
  // Register posts nothing, because its reply completion is built with no notification; login and
  // the reload each post a different one.
  const std::vector<Case> cases = {
      {"login", [](ReplyCall c) { client().loginWithTag("LoginVC", "13800000000", "pw", c); },
       {kMyUserInfoNeedChangedNotification, "completion 42"}},
      {"register", [](ReplyCall c) { client().registerWithTag("T", "13800000000", "pw", "1234", "", c); },
       {"completion 42"}},
      {"member reload", [](ReplyCall c) { client().userInfoWithTag("T", "42", c); },
       {kMyUserInfoChangedNotification, "completion 42"}},
  };
  // From here on the member notifications land in events beside the completions, so their order
  // can be compared.
  watchMemberNotifications();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with nobody signed in. For register this also keeps the sign-in it was sent
    // under (nobody) unchanged at the answer, so its member is stored.
    model::User::logout();
    // A reload stores its member only while that member is signed in and the reply is about them;
    // starting from nobody, its reply would be dropped.
    if (c.name == std::string("member reload")) signIn("42");  // a reload refreshes the member signed in
    events.clear();
    // Records who is signed in as the completion runs; "nobody" here would mean the member was
    // stored after it, or not at all.
    c.send([this](APIObjectPtr r) {
      auto user = model::User::currentUser();
      events.push_back("completion " + (user ? user->iD.value_or("?") : std::string("nobody")));
      EXPECT_EQ(r->infoText(), "成功");
    });
    answer({{"status", "y"}, {"info", "成功"}, {"member", kMember}});
    EXPECT_EQ(events, c.expected);
    // The head picture comes only from the reply, so this shows the whole record was stored, not
    // just an id.
    EXPECT_EQ(model::User::currentUser()->head_img, "h42.jpg");
  }
}

// A reload's reply is still answered as a success, but it is stored only while member 42 is signed
// in and the reply is about 42; otherwise nothing is stored or posted.
TEST_F(MemberOpsTest, AMemberReloadIsDroppedUnlessThatMemberIsStillTheOneSignedIn) {
  // Each case holds its name, what happens between sending and the answer, the member the reply
  // carries, and the id expected signed in afterwards (none after a logout).
  const std::vector<std::tuple<const char*, std::function<void()>, json, std::optional<std::string>>> cases = {
      {"logged out meanwhile", [] { model::User::logout(); }, kMember, std::nullopt},
      {"another member signed in meanwhile", [] { signIn("43"); }, kMember, "43"},
      {"a reply about another member", [] {}, {{"id", "43"}, {"name", "李四"}}, "42"},
  };
  watchMemberNotifications();
  for (const auto& [name, meanwhile, member, signedIn] : cases) {
    SCOPED_TRACE(name);
    model::User::logout();
    signIn("42");
    events.clear();
    int calls = 0;
    // The completion runs once, with the reply's success, whether or not its member was stored.
    client().userInfoWithTag("MyTVC", "42", [&](APIObjectPtr r) {
      ++calls;
      EXPECT_TRUE(r->isSuccess());
    });
    // Runs after the request went out and before its answer, as a user acting while it is out.
    meanwhile();
    answer({{"status", "y"}, {"info", "成功"}, {"member", member}});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(events.empty()) << "nothing stored, nothing to redraw";
    auto user = model::User::currentUser();
    // The member signed in is the case's own, untouched by the reply: nobody after the logout, 43
    // after the second sign-in, 42 when the reply was about 43.
    EXPECT_EQ(user ? user->iD : std::nullopt, signedIn);
    if (user) {
      EXPECT_EQ(user->head_img, std::nullopt);
      EXPECT_EQ(user->name, std::nullopt);
    }
    // The store holds only the member signed in: one row, or none after the logout. The reply's
    // member was not added beside them.
    EXPECT_EQ(model::Store::shared().query<model::User>().size(), user ? 1u : 0u);
  }
}

// A member read out while a change of the member is answered (made, or with no answer, when it may have
// been made) may hold the member as they were: it is read again, once, and only that read is stored and
// answered. A change refused, or none, leaves the read be.
TEST_F(MemberOpsTest, AMemberReadThatLeftBeforeAnAnsweredChangeIsReadAgain) {
  signIn("42");
  // What the repeated read returns: the member after the change, told apart from kMember by its
  // name.
  const json newer = {{"id", 42}, {"name", "张三新"}};
  // Each case gives how the change is answered and how many member reads go out. A made or
  // unanswered change moves the value the read took when sent; a refusal does not.
  const std::vector<std::tuple<const char*, std::function<void()>, size_t>> cases = {
      {"made", [this] { answer({{"status", "y"}, {"info", "修改成功"}}); }, 2},
      {"no answer", [this] { failTransport(); }, 2},
      {"refused", [this] { answer({{"status", "n"}, {"info", "昵称不可用"}}); }, 1},
  };
  for (const auto& [name, changeAnswer, reads] : cases) {
    SCOPED_TRACE(name);
    // Forgets earlier requests, so the member reads below are counted for this case alone.
    transport->clear();
    int calls = 0;
    client().userInfoWithTag("MyTVC", "42", [&](APIObjectPtr) { ++calls; });
    // The read's id, kept so the read can be answered after the change has been.
    auto read = transport->last().id;
    // A change with no completion; its reply completion skips the call when it is null.
    client().userInfoChangeWithTag("UserInfoTVC", "张三新", "男", "1990-01-02", nullptr);
    changeAnswer();
    // The first read now returns kMember. When the change was made or unanswered, the read is sent
    // again instead of being stored.
    ASSERT_TRUE(transport->answerJSON(read, {{"status", "y"}, {"member", kMember}}));
    runLoop();
    size_t memberReads = 0;
    for (const auto& r : transport->requests()) memberReads += r.url().ends_with("member/member_data");
    ASSERT_EQ(memberReads, reads);
    if (reads == 2) {
      EXPECT_EQ(calls, 0) << "the read before the change is not answered";
      EXPECT_EQ(model::User::currentUser()->name, std::nullopt) << "nor stored";
      answer({{"status", "y"}, {"member", newer}});
    }
    // One completion in every case, because the repeated read carries the first read's completion.
    EXPECT_EQ(calls, 1);
    // The stored name comes from whichever read was stored: the changed name after a repeat,
    // kMember's name after a refusal.
    EXPECT_EQ(model::User::currentUser()->name, reads == 2 ? "张三新" : "张三");
    // Clears the name so the next case's check that no name is stored before its repeat holds.
    model::User::currentUser()->name.reset();
  }
}

// A login stores and posts only on status "y" with a non-empty member object; every other reply
// still reaches its completion exactly once.
TEST_F(MemberOpsTest, ALoginThatSignsNobodyInStoresAndPostsNothing) {
  watchMemberNotifications();
  // An empty object, a missing member, a member given as text, and a refusal that carries a full
  // member: each misses one part of the condition.
  const std::vector<std::pair<const char*, json>> replies = {
      {"empty member", {{"status", "y"}, {"member", json::object()}}},
      {"no member", {{"status", "y"}}},
      {"member as text", {{"status", "y"}, {"member", "42"}}},
      {"refused", {{"status", "n"}, {"info", "密码错误"}, {"member", kMember}}},
  };
  for (const auto& [name, reply] : replies) {
    SCOPED_TRACE(name);
    int calls = 0;
    client().loginWithTag("LoginVC", "13800000000", "pw", [&](APIObjectPtr) { ++calls; });
    answer(reply);
    EXPECT_EQ(calls, 1);
  }
  // A transport failure with no completion; the error path skips the call when it is null.
  client().loginWithTag("LoginVC", "13800000000", "pw", nullptr);
  failTransport();
  // None of the five answers signed anyone in or posted a member notification.
  EXPECT_EQ(model::User::currentUser(), nullptr);
  EXPECT_TRUE(events.empty());
}

// The id a login reply gives is the one every later request names, after a restart too, whatever the
// size and notation of the number the server wrote.
TEST_F(MemberOpsTest, AMemberIdIsStoredAndSentBackWithTheDigitsTheServerSent) {
  // Each id as the server writes it, and the digits it must be stored and sent back as: past 64
  // bits, past a double's exact integers, in exponent notation, or quoted. For example, 4.2e1 is
  // kept as "42".
  const std::pair<const char*, std::string> cases[] = {
      {"18446744073709551616", "18446744073709551616"},  // 2^64
      {"18446744073709551615", "18446744073709551615"},
      {"9007199254740993", "9007199254740993"},  // 2^53 + 1
      {"-9223372036854775809", "-9223372036854775809"},
      {"340282366920938463463374607431768211457", "340282366920938463463374607431768211457"},
      {"1.8446744073709551617e19", "18446744073709551617"},
      {"12345678901234567891E+3", "12345678901234567891000"},
      {"1e70", "1" + std::string(70, '0')},
      {"4.2e1", "42"},
      {"\"18446744073709551616\"", "18446744073709551616"},
  };
  for (const auto& [literal, digits] : cases) {
    SCOPED_TRACE(literal);
    model::User::logout();
    client().loginWithTag("LoginVC", "13800000000", "pw", nullptr);
    // The reply is built as text, so the id reaches the parser exactly as written, not as a number
    // the test's JSON already converted.
    std::string reply = std::string(R"({"status": "y", "member": {"id": )") + literal + R"(, "name": "张三"}})";
    ASSERT_TRUE(transport->answer(transport->last().id, {200, "application/json", reply}));
    runLoop();
    ASSERT_TRUE(model::User::currentUser());
    // The stored id is the digits, whatever notation the reply used.
    EXPECT_EQ(model::User::currentUser()->iD, digits);
    model::Store::resetShared();  // as at the next launch: from the stored row
    ASSERT_TRUE(model::User::currentUser());
    client().userInfoWithTag("MyTVC", model::User::currentUser()->iD, nullptr);
    EXPECT_TRUE(transport->last().url().ends_with("member/member_data"));
    // The id read back from the stored row goes out with the same digits, under "id" for the
    // member read and under "member_id" for the address list.
    EXPECT_EQ(transport->last().field("id"), digits);
    client().addressListWithTag("AddressTVC", model::User::currentUser()->iD, nullptr);
    EXPECT_EQ(transport->last().field("member_id"), digits);
  }
}

// The code is read from the reply's code object as text, whether the server wrote a string or a
// number, and it is given only on success.
TEST_F(MemberOpsTest, TheSMSCodeIsReadAsTextOrNumber) {
  const std::vector<std::tuple<const char*, json, std::optional<std::string>>> cases = {
      {"text", {{"status", "y"}, {"code", {{"code", "123456"}}}}, "123456"},
      {"number", {{"status", "y"}, {"code", {{"code", 4321}}}}, "4321"},
      {"empty code object", {{"status", "y"}, {"code", json::object()}}, std::nullopt},
      {"refused", {{"status", "n"}, {"code", {{"code", "123456"}}}}, std::nullopt},
  };
  for (const auto& [name, reply, expected] : cases) {
    SCOPED_TRACE(name);
    // The outer optional tells whether the completion ran; the inner one is the code it got.
    std::optional<std::optional<std::string>> code;
    APIObjectPtr object;
    client().codeSMSWithTag("T", "13800000000", [&](std::optional<std::string> c, APIObjectPtr r) {
      code = c;
      object = r;
    });
    answer(reply);
    ASSERT_TRUE(code);
    // A refusal gives no code even though its reply holds one, and an empty code object gives none
    // either.
    EXPECT_EQ(*code, expected);
    EXPECT_EQ(object->status, reply["status"]);
  }
}

// The password change overwrites the reply object's products with the reply's member, whatever the
// status; without a member, products stays null.
TEST_F(MemberOpsTest, ThePasswordChangeHandsOnTheMemberAsProducts) {
  APIObjectPtr reply;
  client().userChangePwdWithTag("T", "138", "pw", "1234", [&](APIObjectPtr r) { reply = r; });
  answer({{"status", "y"}, {"products", "ignored"}, {"member", kMember}});
  EXPECT_EQ(reply->products, kMember);
  client().userChangePwdWithTag("T", "138", "pw", "1234", [&](APIObjectPtr r) { reply = r; });
  answer({{"status", "n"}, {"products", "ignored"}});
  EXPECT_TRUE(reply->products.is_null());
}

// Both profile changes post the member-changed notification before their completion on "y", and
// nothing on "n".
TEST_F(MemberOpsTest, ProfileChangesAskForAMemberReloadOnSuccessOnly) {
  signIn("42");
  watchMemberNotifications();
  auto record = [this](APIObjectPtr r) { events.push_back("completion " + r->status.value_or("")); };
  for (const char* status : {"y", "n"}) {
    client().userInfoChangeWithTag("T", "张三", "男", "1990-01-02", record);
    answer({{"status", status}});
    client().userLogoUpdateWithTag("T", base::Bitmap(4, 4, {1, 2, 3, 255}), record);
    answer({{"status", status}});
  }
  // The "y" round posts once per change, each time before its completion; the "n" round posts
  // nothing.
  EXPECT_EQ(events, (std::vector<std::string>{kMyUserInfoNeedChangedNotification, "completion y",
                                              kMyUserInfoNeedChangedNotification, "completion y", "completion n",
                                              "completion n"}));
}

TEST_F(MemberOpsTest, TheAvatarTravelsAsLineBrokenBase64BesideTheSignature) {
  signIn("42");
  // A varied 64x48 picture, so the JPEG runs to more than two base64 lines.
  base::Bitmap photo(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) photo.setPixel(x, y, {uint8_t(x * 4), uint8_t(y * 5), uint8_t(x ^ y), 255});
  client().userLogoUpdateWithTag("T", photo, nullptr);
  const std::string text = *transport->last().field("photo");
  const std::string sign = *transport->last().field("sign");

  auto jpeg = base::crypto::base64Decode(text);
  ASSERT_TRUE(jpeg);
  // Decoding gives back exactly a JPEG of the photo at quality 0.7.
  EXPECT_EQ(*jpeg, base::encodeJPEG(photo, 0.7));
  ASSERT_GT(text.size(), 64u * 2);
  // Walks the lines: each line followed by CRLF is exactly 64 characters; the last one, with no
  // break after it, has at most 64.
  for (std::size_t at = 0; at < text.size();) {
    auto end = text.find("\r\n", at);
    std::size_t line = (end == std::string::npos ? text.size() : end) - at;
    if (end == std::string::npos) {
      EXPECT_LE(line, 64u);
      break;
    }
    EXPECT_EQ(line, 64u);
    at = end + 2;
  }
  EXPECT_FALSE(text.ends_with("\n"));
  // The signature covers only the app id and the member id.
  EXPECT_EQ(sign, signatureFor({{"appid", "fajnj"}, {"member_id", "42"}}, kKey));

  client().userLogoUpdateWithTag("T", base::Bitmap(2, 2), nullptr);
  // A different picture leaves the signature unchanged, because the picture stays out of it.
  EXPECT_EQ(transport->last().field("sign"), sign);
}

// A change of the addresses that was made, or got no answer, tells the screens showing the default
// address before its completion runs; the server's "n" changed nothing and tells nobody.
TEST_F(MemberOpsTest, AnAddressChangeAnsweredIsPostedBeforeItsCompletion) {
  signIn("42");
  auto token = base::NotificationCenter::defaultCenter().addObserver(
      kAddressChangeAnsweredNotification, [this](const base::Notification&) { events.push_back("posted"); });
  // Records "no answer" for a transport failure, and otherwise the status.
  auto record = [this](APIObjectPtr r) {
    events.push_back(r->isFailureWithoutAnswer() ? "no answer" : "completion " + r->status.value_or(""));
  };
  model::Address address;
  address.iD = "5";
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"add", [&] { client().addressAddWithTag("T", address, record); }},
      {"edit", [&] { client().addressEditWithTag("T", address, true, record); }},
      {"delete", [&] { client().addressDelWithTag("T", "5", record); }},
  };
  // Each change is sent three times: answered "y", answered "n", then not answered at all. It
  // posts before the completion for "y" and for no answer, and posts nothing for "n".
  for (const auto& [name, send] : changes) {
    SCOPED_TRACE(name);
    events.clear();
    send();
    answer({{"status", "y"}});
    send();
    answer({{"status", "n"}});
    send();
    failTransport();
    EXPECT_EQ(events, (std::vector<std::string>{"posted", "completion y", "completion n", "posted", "no answer"}));
  }
}

// Only a non-empty object under "address" in a successful reply gives a default address; every
// other case gives none, yet the completion still runs with the reply.
TEST_F(MemberOpsTest, TheDefaultAddressIsOneNonEmptyAddressObject) {
  signIn("42");
  const std::vector<std::tuple<const char*, json, bool>> cases = {
      {"found", {{"status", "y"}, {"address", {{"id", "5"}, {"name", "李四"}, {"default", "1"}}}}, true},
      {"empty object", {{"status", "y"}, {"address", json::object()}}, false},
      {"list", {{"status", "y"}, {"address", json::array({{{"id", "5"}}})}}, false},
      {"refused", {{"status", "n"}, {"address", {{"id", "5"}}}}, false},
  };
  for (const auto& [name, reply, found] : cases) {
    SCOPED_TRACE(name);
    std::shared_ptr<model::Address> address;
    APIObjectPtr object;
    client().addressDefultWithTag("T", [&](std::shared_ptr<model::Address> a, APIObjectPtr r) {
      address = a;
      object = r;
    });
    answer(reply);
    ASSERT_TRUE(object);
    EXPECT_EQ(address != nullptr, found);
    if (address) {
      EXPECT_EQ(address->iD, "5");
      // The "1" under "default" is read as is_default being true.
      EXPECT_TRUE(address->is_default);
    }
  }

  // Setting the default reads the address from "products", not from "address".
  std::shared_ptr<model::Address> address;
  client().addressSetDefultWithTag("T", model::Address(), [&](auto a, APIObjectPtr) { address = a; });
  answer({{"status", "y"}, {"products", {{"id", "6"}, {"address", "河畔路2号"}}}});
  ASSERT_TRUE(address);
  EXPECT_EQ(address->address, "河畔路2号");
}

}  // namespace
}  // namespace api::testing
