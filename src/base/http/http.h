#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/fields.h"

namespace base::http {

enum class Method { GET, POST };

// What a request expects back: a JSON reply of one of the accepted content types, or any bytes.
enum class Expect { json, bytes };

struct FilePart {
  std::string name;         // the form field name
  std::string fileName;
  std::string contentType;
  std::string data;
};

// A multipart form under construction; the body block of a multipart request appends its file parts.
class MultipartForm {
 public:
  void appendPartWithFileData(std::string data, std::string name, std::string fileName, std::string contentType) {
    files_.push_back({std::move(name), std::move(fileName), std::move(contentType), std::move(data)});
  }
  std::vector<FilePart> take() { return std::move(files_); }

 private:
  std::vector<FilePart> files_;
};

struct Request {
  Method method = Method::POST;
  std::string url;                  // absolute
  Fields fields = Fields::object();  // sent as an HTML form (query for a GET, body for a POST)
  std::vector<FilePart> files{};    // any file part makes a POST multipart, the fields becoming parts too
  std::vector<std::pair<std::string, std::string>> headers{};
  Expect expect = Expect::json;
  double timeout = 30;              // seconds for the whole transfer
  // Sent at most once (a request that pays): a connection that dies before the reply is a failure, never
  // a second sending by the transport, so the member decides whether to try again.
  bool sendOnce = false;
};

// Why a request failed: for logs and tests, never shown to members.
struct Error {
  std::string message;
};

struct Reply {
  int status = 0;           // HTTP status; 0 when no reply arrived
  std::string contentType;  // as sent, parameters included
  std::string body;
  nlohmann::json json;      // a JSON request that succeeded: the decoded body
  std::optional<Error> error;
  bool ok() const { return !error; }
};

// The reply content types a JSON request accepts (media type only; parameters such as charset are ignored).
bool acceptedJSONContentType(std::string_view contentType);

// Judges what arrived: HTTP 2xx, and for a JSON request also an accepted content type and a JSON body
// (decoded into `json`); anything else becomes an error.
Reply classify(Expect expect, int status, std::string contentType, std::string body);
// A reply that never arrived (connection refused, time-out, cancelled).
Reply failure(std::string message);

// The name/value pairs a form sends for the fields, names in byte order: nested objects as
// name[key]=value, arrays as name[]=value; a null value sends its name alone (nullopt).
std::vector<std::pair<std::string, std::optional<std::string>>> formPairs(const Fields& fields);
// Percent-escapes every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
std::string percentEscape(std::string_view text);
// The application/x-www-form-urlencoded text of the fields.
std::string formEncode(const Fields& fields);
// Reads such a text back ("+" as a space); a name without "=" gets the empty value.
std::vector<std::pair<std::string, std::string>> formDecode(std::string_view text);

using TaskId = uint64_t;

// Sends requests. Completions run on base::RunLoop::main(), exactly once per request, and never inside
// start(). Implementations: CurlTransport (the real one) and RecordingTransport (tests).
class Transport {
 public:
  using Completion = std::function<void(Reply)>;
  virtual ~Transport() = default;
  virtual TaskId start(Request request, Completion done) = 0;
  // Stops a running request; its completion then runs with the error "cancelled". Unknown or finished
  // ids are ignored.
  virtual void cancel(TaskId id) = 0;
};

inline constexpr std::string_view kCancelled = "cancelled";

}  // namespace base::http
