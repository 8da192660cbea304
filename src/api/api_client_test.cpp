/*
 * Tests the API client: how requests are built and signed, how in-flight requests are grouped by
 * screen, the shapes in which replies reach completions, reply logging, and behaviour over real
 * loopback HTTP. The fixture gives each test a fresh temporary home with a signing key and base
 * URL from the environment. It installs a recording transport in the shared client and a
 * manual-clock main loop, so a test sends a request, answers it through the transport, then runs
 * the loop to deliver the completion. The loopback fixture swaps in a real-clock loop and its own
 * client on a curl transport, talking to a local server, with a second server that no request
 * should reach.
 */
#include "api/api_client.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "api/signing.h"
#include "base/http/curl_transport.h"
#include "base/http/recording_transport.h"
#include "base/http/test_server.h"
#include "base/log.h"
#include "base/run_loop.h"
#include "base/settings.h"
#include "base/user_defaults.h"
#include "model/foundation.h"
#include "model/mapping.h"
#include "model/models.h"
#include "model/store.h"
#include "model/user.h"

namespace catalogue {
// Declared in its own namespace with a virtual destructor, so the group-key test can check that
// the dynamic class name, without its namespace, names the group even through a base pointer.
struct SearchTVC {
  virtual ~SearchTVC() = default;
};
}  // namespace catalogue

namespace api {
namespace {

using namespace NSMutableDictionary_APIClient_MyAdditions;
using base::http::Answer;
using nlohmann::json;

const char* kKey = "0123456789ABCDEF0123456789ABCDEF";
const char* kBase = "http://api.test/app/";

// Not polymorphic, but it has className(); the group-key test expects Tag to take the group name
// from that member.
struct Screen {
  std::string className() const { return "OrderTVC"; }
};
struct DetailScreen : catalogue::SearchTVC {};

// A clean device with a signing key, a manual-clock main loop and a recording transport in the shared
// client.
class APITest : public ::testing::Test {
 protected:
  // The environment is set before Settings::reload so the reload reads it, and defaults and store
  // are reset after it so they start from the new home. mkdtemp rewrites the XXXXXX in place,
  // which is why the pattern's own buffer is passed.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-api-XXXXXX").string();
    home_ = ::mkdtemp(pattern.data());
    ::setenv("QUILLMAX_HOME", home_.c_str(), 1);
    ::setenv("QUILLMAX_SIGNING_KEY", kKey, 1);
    ::setenv("QUILLMAX_API_BASE_URL", kBase, 1);
    base::Settings::reload();
    base::UserDefaults::resetStandard();
    model::Store::resetShared();
    // With a manual clock, runDue only runs work that is due, so nothing is delivered until the
    // test calls runLoop; tests can inspect state between sending and completing.
    base::RunLoop::setMain(std::make_shared<base::RunLoop>(std::make_shared<base::ManualClock>()));
    // Installed before any test touches client(), so every request of the shared client lands in
    // this fixture's recording transport.
    APIClient::setTransportForTesting(transport);
  }
  // Reverses SetUp: the store and defaults are reset while the home still exists, the environment
  // is cleared and settings reloaded so no later test inherits them, and only then is the
  // directory removed.
  void TearDown() override {
    model::Store::resetShared();
    base::UserDefaults::resetStandard();
    base::RunLoop::setMain(nullptr);
    for (const char* name : {"QUILLMAX_HOME", "QUILLMAX_SIGNING_KEY", "QUILLMAX_API_BASE_URL"}) ::unsetenv(name);
    base::Settings::reload();
    std::filesystem::remove_all(home_);
  }

  static APIClient& client() { return APIClient::sharedClient(); }
  static void runLoop() { base::RunLoop::main().runDue(); }
  // Builds a user holding only an id and registers it; memberCheck later returns that id.
  static void signIn(const std::string& id) {
    auto user = std::make_shared<model::User>();
    user->iD = id;
    model::User::updateUserInfo(user);
  }
  // Sends one signed POST through `block` and answers it.
  void exchange(ReplyBlock block, const Answer& answer) {
    client().loadWithTagCallB("T", "p", std::nullopt, std::move(block));
    // An ASSERT in this void helper only leaves exchange, not the calling test, so a missing
    // request shows as a failure followed by further checks.
    ASSERT_TRUE(transport->answerNext(answer));
    runLoop();
  }

  // A new transport per fixture instance, shared with the client through setTransportForTesting.
  std::shared_ptr<base::http::RecordingTransport> transport = std::make_shared<base::http::RecordingTransport>();
  std::filesystem::path home_;
};

TEST_F(APITest, SharedClientRunsOnTheConfiguredBaseURL) {
  // QUClient::sharedClient and APIClient::sharedClient must return the same object.
  EXPECT_EQ(&QUClient::sharedClient(), &client());
  EXPECT_EQ(client().baseURL(), kBase);
  NSUserDefaults_Additons::setApiBaseURL("http://old.example/app/");
  // The test expects loadDefault to overwrite a stored base URL with the configured one.
  APIClient::loadDefault();
  EXPECT_EQ(NSUserDefaults_Additons::apiBaseURL(), kBase);
}

TEST_F(APITest, FieldsStartWithAppidAndCarryPaging) {
  EXPECT_EQ(quDic(), json({{"appid", "fajnj"}}));
  // Paging fields are strings, with the offset equal to page times limit: page 3 with limit 20
  // gives "60".
  EXPECT_EQ(quDicWithPage(0, 20), json({{"appid", "fajnj"}, {"offset", "0"}, {"limit", "20"}}));
  EXPECT_EQ(quDicWithPage(3, 20)["offset"], "60");
  base::Fields dic = quDic();
  // The signature covers the fields as they were before "sign" was added, so here it is the
  // signature of the appid field alone.
  addSignKey(dic);
  EXPECT_EQ(dic["sign"], signatureFor(json({{"appid", "fajnj"}}), kKey));
}

TEST_F(APITest, NilParametersSendExactlyAppidAndSign) {
  std::vector<APIObjectPtr> replies;
  client().loadWithTag("T", "login_app/login", std::nullopt, [&](APIObjectPtr r) { replies.push_back(r); });
  // The request is handed to the transport synchronously, so last() is readable at once; the
  // completion runs only after an answer and a run of the loop.
  const auto& sent = transport->last();
  EXPECT_EQ(sent.method(), base::http::Method::POST);
  EXPECT_EQ(sent.url(), std::string(kBase) + "login_app/login");
  // With no parameters the body holds exactly these two fields, in this order.
  EXPECT_EQ(sent.fieldNames(), (std::vector<std::string>{"appid", "sign"}));
  EXPECT_EQ(sent.field("sign"), signatureFor(json({{"appid", "fajnj"}}), kKey));

  // A path ending in "?" is sent as written; a full URL wins over the base URL.
  client().loadWithTag("T", "cart/cart_list?", quDicWithPage(1, 20), nullptr);
  EXPECT_EQ(transport->last().url(), std::string(kBase) + "cart/cart_list?");
  EXPECT_EQ(transport->last().field("sign"), signatureFor(quDicWithPage(1, 20), kKey));
  client().loadWithTag("T", "http://food.test/api/qvtm_app_api/getScates", std::nullopt, nullptr);
  EXPECT_EQ(transport->last().url(), "http://food.test/api/qvtm_app_api/getScates");

  // Answers only the first pending request, the login; the other two stay unanswered, so exactly
  // one reply arrives.
  transport->answerJSON(transport->pending()[0], {{"status", "y"}, {"info", "登录成功"}, {"other", 1}});
  runLoop();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]->status, "y");
  EXPECT_EQ(replies[0]->infoText(), "登录成功");
  // A member absent from the reply reads as JSON null.
  EXPECT_TRUE(replies[0]->products.is_null());
}

TEST_F(APITest, ClassNamesNameTheGroups) {
  EXPECT_EQ(Tag(std::make_shared<catalogue::SearchTVC>()).groupKey(), "SearchTVC");
  std::shared_ptr<catalogue::SearchTVC> base = std::make_shared<DetailScreen>();
  EXPECT_EQ(Tag(base).groupKey(), "DetailScreen");
  EXPECT_EQ(Tag(std::make_shared<Screen>()).groupKey(), "OrderTVC");
  EXPECT_EQ(Tag("QUVC").groupKey(), "QUVC");
}

TEST_F(APITest, RequestGroupsFileRunningRequestsAndDroppingOneStillCompletes) {
  auto screen = std::make_shared<catalogue::SearchTVC>();
  int completed = 0;
  auto count = [&](APIObjectPtr) { ++completed; };
  client().loadWithTag(screen, "a", std::nullopt, count);
  client().loadWithTag(screen, "b", std::nullopt, count);
  // An empty tag and a default Tag both file their request under "defaultKey", as the next
  // assertions check.
  client().loadWithTag("", "c", std::nullopt, count);
  client().loadWithTag(Tag(), "d", std::nullopt, count);
  auto ids = transport->pending();
  ASSERT_EQ(client().conDic().at("SearchTVC").size(), 2u);
  ASSERT_EQ(client().conDic().at("defaultKey").size(), 2u);

  client().removeConnections("SearchTVC");
  // Removing a group that does not exist is accepted and changes nothing.
  client().removeConnections("NoSuchScreen");
  EXPECT_FALSE(client().conDic().count("SearchTVC"));
  // Requests of the removed group are still answered and still complete, so all four completions
  // run.
  for (auto id : ids) transport->answerJSON(id, {{"status", "y"}});
  runLoop();
  EXPECT_EQ(completed, 4);
  EXPECT_FALSE(client().conDic().count("SearchTVC"));  // finishing does not bring the group back
  // Finished requests leave their group, but the group key itself stays with an empty list.
  EXPECT_TRUE(client().conDic().at("defaultKey").empty());
}

TEST_F(APITest, ARequestKeepsItsScreenAliveUntilTheCompletionRan) {
  auto screen = std::make_shared<catalogue::SearchTVC>();
  std::weak_ptr<catalogue::SearchTVC> weak = screen;
  bool alive = false;
  client().loadWithTag(screen, "p", std::nullopt, [&](APIObjectPtr) { alive = !weak.expired(); });
  screen.reset();
  // The pending request holds a strong reference to its screen, so dropping the test's own
  // reference does not destroy it.
  EXPECT_FALSE(weak.expired());
  transport->answerNext(Answer::transportError());
  runLoop();
  EXPECT_TRUE(alive);
  // The reference is released once the completion has run.
  EXPECT_TRUE(weak.expired());
}

TEST_F(APITest, RepliesThatAreNotObjectsAndReplyMembers) {
  APIObjectPtr reply;
  // A reply that is JSON but not an object has no status and reads as the network failure.
  exchange(replyCompletion([&](APIObjectPtr r) { reply = r; }), Answer::json(json::array({1, 2})));
  EXPECT_EQ(reply->status, std::nullopt);
  EXPECT_EQ(reply->infoText(), kNetworkFailureText);

  exchange(replyCompletion([&](APIObjectPtr r) { reply = r; }), Answer::json({{"info", "x"}, {"products", {1}}}));
  EXPECT_EQ(reply->status, std::nullopt);  // no status: not a success
  EXPECT_FALSE(reply->isSuccess());
  EXPECT_EQ(reply->products, json::array({1}));

  // A null status reads as no status, and an info that is an object gives no info text while info
  // keeps the object.
  exchange(replyCompletion([&](APIObjectPtr r) { reply = r; }), Answer::json({{"status", nullptr}, {"info", {{"a", 1}}}}));
  EXPECT_EQ(reply->status, std::nullopt);
  EXPECT_EQ(reply->infoText(), std::nullopt);
  EXPECT_EQ(reply->info, json({{"a", 1}}));
}

TEST_F(APITest, TheMemberCheckSendsNothingAndAnswersAtOnce) {
  std::vector<std::tuple<bool, int, std::optional<std::string>>> calls;  // (list present, number, info)
  Completion<ListOf<model::Cart>, int> call = [&](ListOf<model::Cart> list, int n, APIObjectPtr r) {
    calls.emplace_back(list.has_value(), n, r->status.value_or("") + ":" + r->infoText().value_or(""));
  };
  // Without a signed-in user the completion runs at once with no list, zero and a local "n" reply
  // carrying the login-first text, and memberCheck returns no id.
  EXPECT_EQ(memberCheck(call), std::nullopt);
  // Synchronously, before any run of the loop, and nothing sent.
  EXPECT_EQ(calls, (decltype(calls){{false, 0, std::string("n:") + kLoginFirstText}}));
  EXPECT_EQ(transport->count(), 0u);

  signIn("42");
  // Signed in, it returns the user's id and leaves the completion uncalled, which the unchanged
  // call count shows.
  EXPECT_EQ(memberCheck(call), "42");
  EXPECT_EQ(calls.size(), 1u);
}

// A failure without an answer is one whose outcome the server never told: no reply, a reply it does not
// speak. Its own "y" and "n", and the member check that sends nothing, are answers.
TEST_F(APITest, AFailureWithoutAnswerIsNeitherTheServersYNorItsN) {
  struct Case {
    APIObjectPtr reply;
    bool withoutAnswer;
  } cases[] = {
      {APIObject::infoWithError(base::http::Error{}), true},
      {APIObject::fromReply(json::array({1})), true},
      {APIObject::fromReply({{"info", "x"}}), true},
      {APIObject::fromReply({{"status", 1}, {"info", "服务器繁忙"}}), true},
      {APIObject::fromReply({{"status", "y"}}), false},
      {APIObject::fromReply({{"status", "n"}, {"info", "暂无默认收货地址"}}), false},
      {APIObject::infoWithErrorMessage(kLoginFirstText), false},
  };
  // The failing reply's info is dumped beside any mismatch so the failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(c.reply->isFailureWithoutAnswer(), c.withoutAnswer) << c.reply->info.dump();
}

// ---- completion shapes

using Carts = ListOf<model::Cart>;
// One cart with id "7" and num 2, under a "y" status.
const json kCarts = {{"status", "y"}, {"info", "ok"}, {"cart", {{{"id", "7"}, {"num", 2}}}}};

auto readCarts = [](const json& r) { return model::listFromJSON<model::Cart>(replyMember(r, "cart")); };

// valuesAndReply passes whatever the reader returns for "y" and "n" replies; on a transport
// failure the values are empty and the reply carries the network failure text.
TEST_F(APITest, ValuesAndReplyPassWhatTheReplyHoldsWhateverTheStatus) {
  Carts list;
  APIObjectPtr reply;
  std::string text;
  Completion<Carts, std::string> call = [&](Carts l, std::string t, APIObjectPtr r) {
    list = std::move(l);
    text = std::move(t);
    reply = std::move(r);
  };
  auto read = [](const json& r) {
    return std::tuple(model::listFromJSON<model::Cart>(replyMember(r, "cart")), replyMember(r, "info").dump());
  };
  exchange(valuesAndReply(call, read), Answer::json(kCarts));
  ASSERT_TRUE(list);
  EXPECT_EQ((*list)[0]->iD, "7");
  // Dumping a JSON string keeps its quotes, hence the quoted "ok".
  EXPECT_EQ(text, "\"ok\"");
  EXPECT_EQ(reply->status, "y");

  exchange(valuesAndReply(call, read), Answer::json({{"status", "n"}, {"cart", json::array()}}));
  EXPECT_TRUE(list && list->empty());
  EXPECT_EQ(reply->status, "n");

  exchange(valuesAndReply(call, read), Answer::transportError());
  EXPECT_FALSE(list);
  // The text value is a default-constructed string when the transport failed.
  EXPECT_EQ(text, "");
  EXPECT_EQ(reply->infoText(), kNetworkFailureText);
}

TEST_F(APITest, SuccessValuesOnlyForStatusY) {
  std::vector<std::pair<bool, std::optional<std::string>>> seen;  // (values present, status)
  Completion<Carts> call = [&](Carts l, APIObjectPtr r) { seen.emplace_back(l.has_value(), r->status); };
  exchange(successValues(call, readCarts), Answer::json(kCarts));
  exchange(successValues(call, readCarts), Answer::json({{"status", "n"}, {"cart", kCarts["cart"]}}));
  // A 500 status is a failure even though its body says "y", so it arrives as "n" without values.
  exchange(successValues(call, readCarts), {500, "application/json", kCarts.dump()});
  EXPECT_EQ(seen, (decltype(seen){{true, "y"}, {false, "n"}, {false, "n"}}));
}

TEST_F(APITest, NonEmptyListGivesTheListAloneOrTheReplyAlone) {
  std::vector<std::pair<size_t, std::optional<std::string>>> seen;  // (list size or 0, status or "-" without reply)
  Completion<Carts> call = [&](Carts l, APIObjectPtr r) {
    seen.emplace_back(l ? l->size() : 0, r ? r->status : std::optional<std::string>("-"));
  };
  exchange(nonEmptyList(call, readCarts), Answer::json({{"status", "n"}, {"cart", kCarts["cart"]}}));
  exchange(nonEmptyList(call, readCarts), Answer::json({{"status", "y"}, {"cart", json::array()}}));
  exchange(nonEmptyList(call, readCarts), Answer::json({{"status", "y"}, {"cart", nullptr}}));
  exchange(nonEmptyList(call, readCarts), {200, "text/plain", kCarts.dump()});
  // Traced: a non-empty list comes alone without a reply whatever the status; an empty or null
  // list gives the reply alone; a text/plain answer fails as "n".
  EXPECT_EQ(seen, (decltype(seen){{1, "-"}, {0, "y"}, {0, "y"}, {0, "n"}}));

  // One model stands in for a list: built or not.
  std::shared_ptr<model::Address> address;
  Completion<std::shared_ptr<model::Address>> one = [&](auto a, APIObjectPtr r) {
    address = a;
    seen.emplace_back(a ? 1 : 0, r ? r->status : std::optional<std::string>("-"));
  };
  auto readShop = [](const json& r) { return model::objectFromJSON<model::Address>(replyMember(r, "shop")); };
  // A single built model counts as non-empty, so the reply is left out even though the answer has
  // no status.
  exchange(nonEmptyList(one, readShop), Answer::json({{"shop", {{"id", "3"}}}}));
  exchange(nonEmptyList(one, readShop), Answer::json({{"status", "y"}}));
  EXPECT_EQ(seen.back(), (std::pair<size_t, std::optional<std::string>>{0, "y"}));
  EXPECT_EQ(seen[seen.size() - 2], (std::pair<size_t, std::optional<std::string>>{1, "-"}));
}

TEST_F(APITest, PaymentPostsTheMemberNotificationBeforeTheCompletionOnSuccess) {
  std::vector<std::string> events;
  auto token = base::NotificationCenter::defaultCenter().addObserver(
      kMyUserInfoNeedChangedNotification, [&](const base::Notification&) { events.push_back("notified"); });
  using W = std::shared_ptr<model::OrderWeixinPayResp>;
  using A = std::shared_ptr<model::OrderAlipayResp>;
  Completion<W, A> call = [&](W w, A a, APIObjectPtr r) {
    events.push_back(std::string(w ? "w" : "-") + (a ? "a" : "-") + ":" + r->status.value_or(""));
  };
  auto read = [](const json& r) {
    return std::tuple(model::objectFromJSON<model::OrderWeixinPayResp>(replyMember(r, "weixin")),
                      model::objectFromJSON<model::OrderAlipayResp>(replyMember(r, "alipay")));
  };
  exchange(payment(call, read), Answer::json({{"status", "y"}, {"weixin", {{"prepayid", "p"}}}}));
  exchange(payment(call, read), Answer::json({{"status", "n"}, {"alipay", {{"subject", "s"}}}}));
  exchange(payment(call, read), Answer::transportError());
  // The member notification is posted only for a "y" reply and before its completion; neither a
  // "n" reply nor a transport failure posts it.
  EXPECT_EQ(events, (std::vector<std::string>{"notified", "w-:y", "-a:n", "--:n"}));
}

// A list (empty or not) comes without an APIObject; a refusal in the status envelope, a reply that is no
// list and a transport failure come as failures, never as an empty list.
TEST_F(APITest, BareJSONMapsTheWholeReplyWithoutAnAPIObject) {
  std::vector<std::string> seen;
  Completion<ListOf<model::Scate>> call = [&](ListOf<model::Scate> l, APIObjectPtr r) {
    seen.push_back((l ? std::to_string(l->size()) : "nil") +
                   (r ? ":" + r->infoText().value_or("-") + (r->isFailureWithoutAnswer() ? "?" : "") : ""));
  };
  auto read = [](const json& r) { return model::listFromJSON<model::Scate>(r); };
  // A top-level array is mapped whole, and an empty array still arrives as an empty list without a
  // reply.
  exchange(bareJSON(call, read), Answer::json({{{"scate_id", "1"}, {"name", "快餐"}}, {{"scate_id", "2"}}}));
  exchange(bareJSON(call, read), Answer::json(json::array()));
  exchange(bareJSON(call, read), Answer::json({{"status", "n"}}));
  exchange(bareJSON(call, read), Answer::json({{"status", "n"}, {"info", "暂停服务"}}));
  exchange(bareJSON(call, read), Answer::json({{"status", 1}, {"info", "服务器繁忙"}}));
  exchange(bareJSON(call, read), Answer::json(json::object()));
  exchange(bareJSON(call, read), Answer::transportError());
  const std::string network = std::string(kNetworkFailureText) + "?";
  // Traced: "n" without info has no info text; a non-string status and an empty object are
  // failures without an answer, marked "?"; the transport failure also carries the network text.
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "0", "nil:-", "nil:暂停服务", "nil:服务器繁忙?", "nil:" + network,
                                            "nil:" + network}));
}

TEST_F(APITest, MultipartUploadCarriesTheFilePartAndAnswersWithReplyAndObject) {
  base::Fields fields = quDic();
  addSignKey(fields);
  std::vector<std::pair<json, APIObjectPtr>> seen;
  auto call = [&](const json& reply, APIObjectPtr r) { seen.emplace_back(reply, r); };
  auto body = [](base::http::MultipartForm& form) { form.appendPartWithFileData("JPEG", "userfile", "aaa.jpg", "image/jpg"); };
  // postWithGroup files the upload under the named group like any other request.
  client().postWithGroup("OilCardApplyVC", "imgupload", fields, body, call);
  EXPECT_EQ(client().conDic().at("OilCardApplyVC").size(), 1u);
  const auto& sent = transport->last();
  EXPECT_EQ(sent.url(), std::string(kBase) + "imgupload");
  // The file goes out as a separate multipart part, not among the form fields.
  EXPECT_EQ(sent.fieldNames(), (std::vector<std::string>{"appid", "sign"}));
  ASSERT_EQ(sent.files().size(), 1u);
  EXPECT_EQ(sent.files()[0].name, "userfile");
  EXPECT_EQ(sent.files()[0].fileName, "aaa.jpg");
  EXPECT_EQ(sent.files()[0].contentType, "image/jpg");
  EXPECT_EQ(sent.files()[0].data, "JPEG");
  transport->answerNext(Answer::json({{"status", "y"}, {"data", {{"file_url", "u.jpg"}}}}));
  client().postWithGroup("OilCardApplyVC", "imgupload", fields, body, call);
  transport->answerNext(Answer::transportError());
  // Both uploads, the answered one and the failed one, are delivered by this single run of the
  // loop.
  runLoop();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first["data"]["file_url"], "u.jpg");
  EXPECT_EQ(seen[0].second->status, "y");
  // On a transport failure the raw reply passed to the completion is JSON null.
  EXPECT_TRUE(seen[1].first.is_null());
  EXPECT_EQ(seen[1].second->infoText(), kNetworkFailureText);
}

TEST_F(APITest, TheReplyLogRedactsSecretsAtAnyDepth) {
  json reply = {{"status", "y"},
                {"code", {{"code", "123456"}}},
                {"weixin", {{"sign", "S1"}, {"prepayid", "P"}, {"noncestr", "N"}, {"package", "Sign=WXPay"}, {"partnerid", "9"}}},
                {"list", {{{"password", "pw"}, {"name", "张三"}}}}};
  std::string text = redactedReplyText(reply);
  // Secret values must vanish at any depth, including inside an array element; short values are
  // searched with their quotes so they cannot match other text.
  for (const char* secret : {"123456", "S1", "\"P\"", "\"N\"", "WXPay", "\"9\"", "pw"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  EXPECT_NE(text.find("张三"), std::string::npos);
  // A null reply is written as "(null)".
  EXPECT_EQ(redactedReplyText(nullptr), "(null)");

  // The line is written only with the debug setting on.
  for (bool debug : {false, true}) {
    base::setDebugLogging(debug);
    ::testing::internal::CaptureStderr();
    exchange(replyCompletion(nullptr), Answer::json(reply));
    std::string log = ::testing::internal::GetCapturedStderr();
    // The reply line is expected at the very start of stderr with debug on and absent with it off;
    // secrets are absent either way.
    EXPECT_EQ(log.find("\n\n -------responseObject:-----------{"), debug ? 0 : std::string::npos) << log;
    EXPECT_EQ(log.find("123456"), std::string::npos);
  }
  // Debug logging is process-wide, so it is switched off again for later tests.
  base::setDebugLogging(false);
}

TEST_F(APITest, WithoutASigningKeyRequestsStillGoOut) {
  ::unsetenv("QUILLMAX_SIGNING_KEY");
  base::Settings::reload();
  EXPECT_EQ(APIClient::signingKey(), "");
  client().loadWithTag("T", "p", std::nullopt, nullptr);
  // With no key configured the request still carries a sign field, computed by the same function
  // over the same fields.
  EXPECT_EQ(transport->last().field("sign"), signatureFor(quDic(), ""));
}

// ---- real HTTP on loopback

class APIOverHTTPTest : public APITest {
 protected:
  void SetUp() override {
    APITest::SetUp();
    // Replaces the manual clock with a real one, because the curl transport answers over real time
    // and runUntil must wait for it.
    base::RunLoop::setMain(std::make_shared<base::RunLoop>(std::make_shared<base::RealClock>()));
    auto reply = [](int status, const char* type, const char* body) {
      return [=](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, type);
      };
    };
    server.server().Post("/app/500", reply(500, "application/json", R"({"status":"y"})"));
    server.server().Post("/app/plain", reply(200, "text/plain", R"({"status":"y"})"));
    server.server().Post("/app/notjson", reply(200, "application/json", "status=y"));
    server.server().Post("/app/html", reply(200, "text/html; charset=utf-8", R"({"status":"y","info":"成功"})"));
    server.server().Post("/app/login_app/login", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(elsewhere.url("app/login_app/login"), redirectStatus);
    });
    // A reply nested deeper than any the protocol has, in the shape `deepReply` names.
    server.server().Post("/app/advertising/home_ad", [this](const httplib::Request&, httplib::Response& res) {
      // An array nested kDeep levels, written as kDeep opening brackets followed by kDeep closing
      // ones.
      std::string nested = std::string(kDeep, '[') + std::string(kDeep, ']');
      if (deepMember.empty())
        res.set_content(nested, "application/json");
      else
        res.set_content(R"({"status":"y",")" + deepMember + R"(":)" + nested + "}", "application/json");
    });
    // Started only after every route is registered.
    server.start();
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      reachedElsewhere.push_back(req.method + " " + req.path + " " + req.body);
      res.set_content(R"({"status":"y","info":"成功"})", "application/json");
    };
    // Records every GET and POST that reaches the second server, whatever the path.
    elsewhere.server().Get(".*", record);
    elsewhere.server().Post(".*", record);
    elsewhere.start();
    // A client of its own on a curl transport, with its base at this server's "app/" path,
    // separate from the shared client.
    httpClient = std::make_unique<APIClient>(server.url("app/"), std::make_shared<base::http::CurlTransport>());
  }
  void TearDown() override {
    // The client goes first so no request is left pointing at a stopped server.
    httpClient.reset();
    server.stop();
    elsewhere.stop();
    APITest::TearDown();
  }

  APIObjectPtr post(const std::string& path) {
    APIObjectPtr reply;
    httpClient->loadWithTag("T", path, std::nullopt, [&](APIObjectPtr r) { reply = r; });
    // Runs the loop until the completion has run or the limit of 10 passes; the reply stays null
    // on timeout.
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return reply != nullptr; }, 10)) << path;
    return reply;
  }

  base::http::testing::LoopbackServer server;
  // Another host, which the settings do not name.
  base::http::testing::LoopbackServer elsewhere;
  std::vector<std::string> reachedElsewhere;  // its thread writes, the test reads after the reply
  // Read by the login handler on each request, so a test can change it between requests.
  int redirectStatus = 307;
  static constexpr size_t kDeep = 100000;
  std::string deepMember;  // where the deep reply's nesting stands: "" for the whole body
  std::unique_ptr<APIClient> httpClient;
};

TEST_F(APIOverHTTPTest, TransportFailuresBecomeTheFailureReply) {
  // A 500 status, a text/plain type and an unparsable body each become an "n" reply with the
  // network failure text.
  for (const char* path : {"500", "plain", "notjson"}) {
    APIObjectPtr reply = post(path);
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->status, "n") << path;
    EXPECT_EQ(reply->infoText(), kNetworkFailureText) << path;
  }
  // A text/html type with a charset parameter and a JSON body is accepted as a normal reply.
  APIObjectPtr html = post("html");
  ASSERT_TRUE(html);
  EXPECT_EQ(html->status, "y");
  EXPECT_EQ(html->infoText(), "成功");
}

// No redirect is followed: the login form (password included) never reaches a host the settings do
// not name, and the member reads that the network failed.
TEST_F(APIOverHTTPTest, ARedirectIsANetworkFailureAndReachesNoOtherHost) {
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    redirectStatus = status;
    APIObjectPtr reply;
    httpClient->loginWithTag("LoginVC", "13800000000", "secret", [&](APIObjectPtr r) { reply = r; });
    // Each redirect status is answered with the network failure and the redirect is not followed.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return reply != nullptr; }, 10));
    EXPECT_EQ(reply->status, "n");
    EXPECT_EQ(reply->infoText(), kNetworkFailureText);
  }
  // Stopped before reading, so the server thread no longer writes to the recorded list.
  elsewhere.stop();
  EXPECT_EQ(reachedElsewhere, std::vector<std::string>{});
}

// A reply nested 100,000 levels, as a whole body or as the member a screen reads, is a malformed reply:
// the operation answers with the network failure, and nothing after the reader walks the nesting.
TEST_F(APIOverHTTPTest, AReplyNestedFarDeeperThanTheProtocolIsANetworkFailure) {
  // An empty member makes the whole body the nested array; the others place it under that member
  // of a "y" reply.
  for (const char* member : {"", "info", "products", "weixin"}) {
    SCOPED_TRACE(member);
    deepMember = member;
    APIObjectPtr reply;
    std::shared_ptr<model::AdInfo2> ad;
    httpClient->home2AdWithTag("HomePageVC", [&](std::shared_ptr<model::AdInfo2> a, APIObjectPtr r) {
      ad = std::move(a);
      reply = r;
    });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return reply != nullptr; }, 10));
    EXPECT_FALSE(ad);
    EXPECT_EQ(reply->status, "n");
    // The failure reply is built locally, not taken from the server, and no model is handed over.
    EXPECT_TRUE(reply->isLocal);
    EXPECT_EQ(reply->infoText(), kNetworkFailureText);
  }
}

}  // namespace
}  // namespace api
