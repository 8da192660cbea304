/*
 * Implements the API client's common machinery: the APIObject reply wrapper, reply-member lookup,
 * the paging and signing field helpers, a redacted reply log, and the process-wide client with its
 * transport. loadWithTagCallB starts from quDic() or the caller's fields, signs them last and
 * posts them. Its completion logs the redacted reply when debug logging is on, then passes (error,
 * reply) on. loadWithTag and postWithGroup turn that pair into an APIObject: a transport error
 * becomes a local failure object, and any reply goes through fromReply. The shared client picks up
 * a test transport, guarded by a mutex, when it is first made.
 */
#include "api/api_client.h"

#include <mutex>
#include <set>

#include "api/signing.h"
#include "base/http/curl_transport.h"
#include "base/log.h"
#include "base/settings.h"
#include "model/foundation.h"
#include "model/user.h"

namespace api {

// ---- APIObject

std::optional<std::string> APIObject::infoText() const {
  // Only a text "info" counts; a number, object or missing member gives nullopt.
  if (info.is_string()) return info.get<std::string>();
  return std::nullopt;
}

bool APIObject::isFailureWithoutAnswer() const {
  if (isSuccess() || isRefusal()) return false;
  // Anything that is neither a success nor a refusal counts, except the local answer with the
  // login-first text, which is given without sending anything.
  return !(isLocal && info == kLoginFirstText);
}

std::shared_ptr<APIObject> APIObject::infoWithError(const base::http::Error&) {
  // The error's detail is dropped, so every transport error reads as the same network-failure
  // text.
  return infoWithErrorMessage(kNetworkFailureText);
}

std::shared_ptr<APIObject> APIObject::infoWithErrorMessage(std::string message) {
  auto object = std::make_shared<APIObject>();
  object->status = "n";
  object->info = std::move(message);
  // isLocal marks an answer made on this side, with no server reply behind it.
  object->isLocal = true;
  return object;
}

std::shared_ptr<APIObject> APIObject::fromReply(const nlohmann::json& reply) {
  auto object = std::make_shared<APIObject>();
  // A reply that is not a JSON object gets only the network-failure text; its status is left as
  // default-constructed.
  if (!reply.is_object()) {
    object->info = kNetworkFailureText;
    return object;
  }
  // Members the reply lacks come through replyMember as JSON null.
  object->status = base::formText(replyMember(reply, "status"));
  object->info = replyMember(reply, "info");
  object->products = replyMember(reply, "products");
  return object;
}

// ---- shapes

const nlohmann::json& replyMember(const nlohmann::json& reply, std::string_view key) {
  // A static null lets the function return a reference that stays valid for any missing key or
  // non-object reply.
  static const nlohmann::json null;
  if (!reply.is_object()) return null;
  auto it = reply.find(key);
  return it == reply.end() ? null : *it;
}

namespace {
// A plain counter, not atomic; it is correct only while every completion runs on the main thread.
uint64_t memberChanges = 0;  // main thread only, as every completion
}  // namespace

void memberChangeAnswered() { ++memberChanges; }
uint64_t memberChangesAnswered() { return memberChanges; }

std::optional<std::string> signedInMemberId() {
  // A signed-in member without an id gives the empty text; nullopt means only that nobody is
  // signed in.
  if (auto user = model::User::currentUser()) return user->iD.value_or("");
  return std::nullopt;
}

ReplyBlock replyCompletion(ReplyCall call) {
  return [call = std::move(call)](const std::optional<base::http::Error>& error, const nlohmann::json& reply) {
    if (error) {
      // A null call is skipped, so callers may pass none.
      if (call) call(APIObject::infoWithError(*error));
    } else {
      APIClient::myEncodeWithObj(reply, call);
    }
  };
}

// ---- request fields

namespace NSMutableDictionary_APIClient_MyAdditions {

base::Fields quDic() { return base::Fields{{"appid", "fajnj"}}; }

base::Fields quDicWithPage(std::int32_t page, std::int32_t pageRow) {
  base::Fields dic = quDic();
  addCustomTableParamWithPage(dic, page, pageRow);
  return dic;
}

void addCustomTableParamWithPage(base::Fields& dic, std::int32_t page, std::int32_t row) {
  // A 32-bit product, as the server's paging expects; it wraps rather than overflows.
  auto offset = static_cast<std::int32_t>(static_cast<std::int64_t>(page) * row);
  dic["offset"] = std::to_string(offset);
  dic["limit"] = std::to_string(row);
}

// With no configured key, signingKey() gives the empty text and the signature is made with it.
void addSignKey(base::Fields& dic) { addSign(dic, APIClient::signingKey()); }

}  // namespace NSMutableDictionary_APIClient_MyAdditions

// ---- the reply log

namespace {

const std::set<std::string, std::less<>>& secretKeys() {
  // std::less<> allows lookup without building a std::string from the key.
  static const std::set<std::string, std::less<>> keys{"code",      "sign",    "prepayid", "noncestr",
                                                       "package",   "partnerid", "password"};
  return keys;
}

void redact(nlohmann::json& value) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      // A secret key's whole value is replaced, including a nested object or array under it; for
      // example, {"data":{"sign":"x"}} logs as {"data":{"sign":"<redacted>"}}.
      if (secretKeys().count(it.key()))
        it.value() = "<redacted>";
      else
        redact(it.value());
    }
  } else if (value.is_array()) {
    for (auto& element : value) redact(element);
  }
}

}  // namespace

std::string redactedReplyText(const nlohmann::json& reply) {
  // A transport failure hands the log a null reply, which prints as "(null)".
  if (reply.is_null()) return "(null)";
  nlohmann::json copy = reply;
  redact(copy);
  // Compact output. The replace handler writes invalid UTF-8 as replacement characters instead of
  // throwing while the log line is built.
  return copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---- the client

namespace {

std::mutex g_sharedMutex;
std::shared_ptr<base::http::Transport> g_testTransport;

}  // namespace

APIClient& APIClient::sharedClient() {
  // Made once and never destroyed: completions may still be posted while the process exits.
  static APIClient* const client = [] {
    if (base::Settings::shared().debugLog()) base::setDebugLogging(true);
    // loadDefault writes the configured URL into the user defaults first, so the value read back
    // below is normally the configured one; the settings URL is used only if nothing comes back.
    loadDefault();
    std::shared_ptr<base::http::Transport> transport;
    {
      std::lock_guard lock(g_sharedMutex);
      // The test transport is read under the mutex, so a transport installed before first use is
      // the one the client starts with.
      transport = g_testTransport;
    }
    if (!transport) transport = std::make_shared<base::http::CurlTransport>();
    std::string url = NSUserDefaults_Additons::apiBaseURL().value_or(base::Settings::shared().apiBaseURL());
    return new APIClient(std::move(url), std::move(transport));
  }();
  return *client;
}

void APIClient::loadDefault() { NSUserDefaults_Additons::setApiBaseURL(base::Settings::shared().apiBaseURL()); }

void APIClient::setTransportForTesting(std::shared_ptr<base::http::Transport> transport) {
  {
    std::lock_guard lock(g_sharedMutex);
    // Stored before sharedClient() is called, so a client made by that call starts with this
    // transport, and an existing client is switched by setTransport.
    g_testTransport = transport;
  }
  APIClient& client = sharedClient();
  client.setTransport(transport ? std::move(transport) : std::make_shared<base::http::CurlTransport>());
}

std::string APIClient::signingKey() {
  // An empty key is treated like a missing one.
  if (auto key = base::Settings::shared().signingKey(); key && !key->empty()) return *key;
  static std::once_flag told;
  // call_once writes the hint once per process, however many requests are signed.
  std::call_once(told, [] {
    base::logLine(
        "No request-signing key is configured, so the servers will refuse every request. Start Quillmax "
        "with scripts/run, which takes the key from the sandbox it starts, or set QUILLMAX_SIGNING_KEY "
        "(or \"signingKey\" in " +
        (base::homeDir() / "settings.json").string() + ").");
  });
  return {};
}

void APIClient::loadWithTagCallB(const Tag& tag, const std::string& path, std::optional<base::Fields> parameters,
                                 ReplyBlock callB, Sending sending) {
  // Given parameters replace quDic() entirely rather than adding to it.
  base::Fields fields = parameters ? std::move(*parameters) : NSMutableDictionary_APIClient_MyAdditions::quDic();
  // The signature is added after every other field, because it covers the fields as they stand.
  NSMutableDictionary_APIClient_MyAdditions::addSignKey(fields);
  urlType(RequestType::POST, tag, path, fields,
          [callB = std::move(callB)](const std::optional<base::http::Error>& error, const nlohmann::json& reply) {
            // The reply is logged only with debug logging on, and always in redacted form.
            if (base::debugLogging()) base::logLine("\n\n -------responseObject:-----------" + redactedReplyText(reply));
            if (callB) callB(error, reply);
          },
          sending);
}

void APIClient::loadWithTag(const Tag& tag, const std::string& path, std::optional<base::Fields> parameters,
                            ReplyCall call, Sending sending) {
  loadWithTagCallB(tag, path, std::move(parameters), replyCompletion(std::move(call)), sending);
}

void APIClient::myEncodeWithObj(const nlohmann::json& reply, const ReplyCall& call) {
  // A null call is ignored.
  if (call) call(APIObject::fromReply(reply));
}

void APIClient::postWithGroup(const std::string& group, const std::string& path, const base::Fields& parameters,
                              const BodyBlock& body, std::function<void(const nlohmann::json&, APIObjectPtr)> call) {
  // The caller's fields are posted as given, without the sign step of loadWithTagCallB; on error
  // the call gets a null reply with the failure object.
  postWithGroupConstructingBodyWithBlockBack(
      group, path, parameters, body,
      [call = std::move(call)](const std::optional<base::http::Error>& error, const nlohmann::json& reply) {
        if (!call) return;
        if (error)
          call(nullptr, APIObject::infoWithError(*error));
        else
          call(reply, APIObject::fromReply(reply));
      });
}

}  // namespace api
