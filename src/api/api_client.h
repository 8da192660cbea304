#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "api/api_object.h"
#include "api/quclient.h"
#include "api/shapes.h"
#include "base/fields.h"

namespace api {

// The one client of the platform's API: QUClient on the main server's base URL, adding the fixed
// "appid", the paging fields, the signature "sign", the debug log of each reply, the reply wrapper
// APIObject and the completion shapes (shapes.h) of its operations. Main thread only.
class APIClient : public QUClient {
 public:
  // The client of the process, made on first use: loadDefault(), then a client on the base URL read
  // back from the user defaults, with the real transport (or the one installed for tests).
  static APIClient& sharedClient();
  // Writes the configured main-server base URL into the user default "keyapiBaseURL".
  static void loadDefault();
  // Makes the shared client send through `transport` (a RecordingTransport); nullptr restores the
  // real transport. Call before or after the shared client exists.
  static void setTransportForTesting(std::shared_ptr<base::http::Transport> transport);
  // The request-signing key of the settings. Without one, says once on the console how to supply it
  // and gives the empty text: the servers then refuse the requests.
  static std::string signingKey();

  using QUClient::QUClient;

  // The generic signed POST: nullopt parameters mean quDic(); "sign" is added, the request is filed under
  // the tag's class name, and when it ends the reply is logged (debug setting) and callB gets
  // (nullopt, reply) or (error, null).
  void loadWithTagCallB(const Tag& tag, const std::string& path, std::optional<base::Fields> parameters,
                        ReplyBlock callB);
  // The same with the reply completion: call gets the APIObject of the reply, or the failure reply.
  void loadWithTag(const Tag& tag, const std::string& path, std::optional<base::Fields> parameters,
                   ReplyCall call);
  // Calls `call` at once with the APIObject made from the reply.
  static void myEncodeWithObj(const nlohmann::json& reply, const ReplyCall& call);
  // Multipart POST of fields the caller has signed, with the file parts of `body`; call gets (reply,
  // its APIObject) or (null, failure reply). Not logged.
  void postWithGroup(const std::string& group, const std::string& path, const base::Fields& parameters,
                     const BodyBlock& body, std::function<void(const nlohmann::json& reply, APIObjectPtr)> call);
};

// The text the reply log writes for a reply: the values of one-time codes, passwords and payment
// signatures replaced, at any depth.
std::string redactedReplyText(const nlohmann::json& reply);

// The request-field helpers.
namespace NSMutableDictionary_APIClient_MyAdditions {
// New fields holding "appid" = "fajnj".
base::Fields quDic();
// quDic() with the paging fields of the page (counted from 0) at pageRow items a page.
base::Fields quDicWithPage(std::int32_t page, std::int32_t pageRow);
// Sets "offset" to page × row and "limit" to row, as decimal texts.
void addCustomTableParamWithPage(base::Fields& dic, std::int32_t page, std::int32_t row);
// Sets "sign" to the signature of the fields as they stand, with the configured key.
void addSignKey(base::Fields& dic);
}  // namespace NSMutableDictionary_APIClient_MyAdditions

}  // namespace api
