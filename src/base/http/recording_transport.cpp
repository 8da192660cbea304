/*
 * Each started request is recorded in requests_, and its completion is kept in completions_ under
 * the same id until it is answered. answer removes the completion, classifies the Answer by the
 * recorded request's expect, and posts the call to the main run loop.
 */
#include "base/http/recording_transport.h"

#include <algorithm>

#include "base/run_loop.h"

namespace base::http {

std::optional<std::string> RecordingTransport::Recorded::field(const std::string& name) const {
  for (const auto& [n, v] : form)
    if (n == name) return v;
  return std::nullopt;
}

std::vector<std::string> RecordingTransport::Recorded::fieldNames() const {
  std::vector<std::string> names;
  for (const auto& [n, v] : form) names.push_back(n);
  return names;
}

TaskId RecordingTransport::start(Request request, Completion done) {
  Recorded recorded;
  recorded.id = nextId_++;
  // Encoding and decoding the fields shows what a server would read off the wire, so a null field
  // reads as "".
  recorded.form = formDecode(formEncode(request.fields));
  recorded.request = std::move(request);
  requests_.push_back(std::move(recorded));
  // The completion is stored before the responder runs, so an answer from the responder finds it.
  completions_.emplace_back(requests_.back().id, std::move(done));
  TaskId id = requests_.back().id;
  if (responder_) {
    if (auto a = responder_(requests_.back())) answer(id, *a);
  }
  return id;
}

// A request that was already answered has no completion left, so a cancel of it changes nothing.
void RecordingTransport::cancel(TaskId id) { answer(id, Answer::transportError(std::string(kCancelled))); }

std::vector<TaskId> RecordingTransport::pending() const {
  std::vector<TaskId> ids;
  for (const auto& [id, done] : completions_) ids.push_back(id);
  return ids;
}

RecordingTransport::Recorded* RecordingTransport::find(TaskId id) {
  auto it = std::find_if(requests_.begin(), requests_.end(), [&](const Recorded& r) { return r.id == id; });
  return it == requests_.end() ? nullptr : &*it;
}

bool RecordingTransport::answer(TaskId id, const Answer& a) {
  auto it = std::find_if(completions_.begin(), completions_.end(), [&](const auto& c) { return c.first == id; });
  if (it == completions_.end()) return false;
  // The completion is removed before the reply is posted, so a second answer for the same id
  // returns false and each request completes at most once.
  Completion done = std::move(it->second);
  completions_.erase(it);
  Expect expect = Expect::json;
  // After clear() the record may be gone; the reply is then judged as JSON.
  if (Recorded* r = find(id)) {
    r->answered = true;
    expect = r->request.expect;
  }
  Reply reply = a.error ? failure(*a.error) : classify(expect, a.status, a.contentType, a.body);
  // Posting rather than calling keeps the completion from running inside start().
  RunLoop::main().post([done = std::move(done), reply = std::move(reply)]() mutable { done(std::move(reply)); });
  return true;
}

bool RecordingTransport::answerNext(const Answer& a) {
  return !completions_.empty() && answer(completions_.front().first, a);
}

}  // namespace base::http
