#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/http/http.h"

namespace base::http {

// What a test answers a request with: an HTTP reply, or a failure before any reply arrived.
struct Answer {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::optional<std::string> error{};

  static Answer json(const nlohmann::json& body) { return {200, "application/json", body.dump(), std::nullopt}; }
  static Answer transportError(std::string message = "connection refused") { return {0, "", "", std::move(message)}; }
};

// A transport for tests, main thread only: it records every request and sends nothing. A test answers
// each request by id (now or later), or installs a responder that answers as requests arrive.
// Completions are posted to the main run loop like the real transport's, so a test runs the loop after
// answering.
class RecordingTransport final : public Transport {
 public:
  struct Recorded {
    TaskId id = 0;
    Request request;
    std::vector<std::pair<std::string, std::string>> form;  // the fields as a server reads them off the wire
    bool answered = false;

    std::optional<std::string> field(const std::string& name) const;
    std::vector<std::string> fieldNames() const;
    Method method() const { return request.method; }
    const std::string& url() const { return request.url; }
    const std::vector<FilePart>& files() const { return request.files; }
  };
  using Responder = std::function<std::optional<Answer>(const Recorded&)>;

  TaskId start(Request request, Completion done) override;
  void cancel(TaskId id) override;

  const std::vector<Recorded>& requests() const { return requests_; }
  const Recorded& last() const { return requests_.back(); }
  std::size_t count() const { return requests_.size(); }
  // Ids of the requests not answered yet, oldest first.
  std::vector<TaskId> pending() const;

  // Answers a pending request; false when there is none with that id.
  bool answer(TaskId id, const Answer& answer);
  bool answerJSON(TaskId id, const nlohmann::json& body) { return answer(id, Answer::json(body)); }
  bool fail(TaskId id, std::string message = "connection refused") {
    return answer(id, Answer::transportError(std::move(message)));
  }
  // Answers the oldest pending request.
  bool answerNext(const Answer& a);

  // Called for each new request; an answer is delivered at once (through the run loop), nullopt leaves
  // the request pending.
  void setResponder(Responder responder) { responder_ = std::move(responder); }
  void clear() { requests_.clear(); }

 private:
  Recorded* find(TaskId id);
  std::vector<Recorded> requests_;
  std::vector<std::pair<TaskId, Completion>> completions_;
  Responder responder_;
  TaskId nextId_ = 1;
};

}  // namespace base::http
