// quillmax-e2e: runs one automation script on the real program against a real sandbox, as CTest's
// end-to-end tests do.
//
//   quillmax-e2e --client PATH --script FILE --shots DIR [--shot NAME]... [--sent SPEC]...
//                [--sent-once SPEC]... [--not-sent SPEC]... [--orders SPEC]... [--fault JSON]... [--timeout S]
//
// It starts quillmax-sandbox on a free port with a fresh data folder, injects each --fault (the JSON
// of the sandbox's POST /__sandbox/faults), copies the sandbox's client-settings.json into a fresh
// QUILLMAX_HOME, runs `quillmax --automate FILE --shots DIR` offscreen and checks that it exits 0, that
// every named shot (NAME.png) was written, and that the sandbox's request log holds every request named
// by a --sent SPEC, exactly one named by a --sent-once SPEC and none named by a --not-sent SPEC: "PATH"
// or "PATH?name=value&...", meaning a logged request whose path ends with PATH and whose fields include
// those values, and that the sandbox's orders and top-ups (GET /__sandbox/orders) match every --orders
// SPEC: "N" or "N:name=value&...", meaning exactly N of them have those values. The sandbox's console
// is copied, as it comes, to DIR/sandbox-console.txt, which the client's `type-sms` reads (through
// $QUILL_SANDBOX_CONSOLE). A script's `stop-sandbox` asks for the servers to go away mid-road by
// making the file $QUILL_SANDBOX_STOP names (DIR/stop-sandbox): the runner keeps the request log and
// the orders as they stand, stops the sandbox and removes the file, on which the script goes on; the
// checks then read what was kept. A script's `other-device` request, written to the file
// $QUILL_SANDBOX_REQUEST names (DIR/other-device.json), is sent by the runner to the sandbox past the
// client, as the member's other device would send it, and the file removed; a `server-change` goes
// the same way to the sandbox's control routes (a merchant repricing goods). The sandbox always stops: at the end, on a failure, and with this
// process if it is killed.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/http/http.h"
#include "base/wait_scale.h"
#include "sandbox/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string client, script, shots;
  std::vector<std::string> expectedShots, sent, sentOnce, notSent, orders, faults;
  int timeout = 180;
};

int usage(const std::string& problem) {
  std::cerr << "quillmax-e2e: " << problem
            << "\nusage: quillmax-e2e --client PATH --script FILE --shots DIR [--shot NAME]... [--sent SPEC]..."
               " [--sent-once SPEC]... [--not-sent SPEC]... [--orders SPEC]... [--fault JSON]... [--timeout SECONDS]\n";
  return 2;
}

fs::path freshFolder(const std::string& tag) {
  std::string pattern = (fs::temp_directory_path() / ("quill-e2e-" + tag + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

// Runs the client, calling `poll` every 50 ms while it runs; its exit status, or -1 when it had to be
// killed after `timeout` seconds (scaled by base::testWaitScale(), which the client reads too).
int runClient(const Options& o, const fs::path& home, const fs::path& console, const fs::path& stopRequest,
              const fs::path& deviceRequest, const std::function<void()>& poll) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::setenv("QUILLMAX_HOME", home.c_str(), 1);
    ::setenv("QUILL_SANDBOX_CONSOLE", console.c_str(), 1);
    ::setenv("QUILL_SANDBOX_STOP", stopRequest.c_str(), 1);
    ::setenv("QUILL_SANDBOX_REQUEST", deviceRequest.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<std::string> args = {o.client, "--automate", o.script, "--shots", o.shots};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    std::perror("quillmax-e2e: exec");
    ::_exit(127);
  }
  if (pid < 0) return -1;
  const double limit = base::scaledWait(o.timeout);
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(limit));
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::cerr << "quillmax-e2e: the client did not finish within " << limit << " s\n";
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The request of the member's other device a script asked for: {"path", "fields"} posted, signed, to the
// sandbox and, with "pay": true, the order its reply names marked paid. What went wrong goes to
// `problems`.
void sendAsOtherDevice(const sandbox::testing::SandboxClient& sandbox, const fs::path& file,
                       std::vector<std::string>& problems) {
  std::ifstream in(file);
  auto request = nlohmann::json::parse(in, nullptr, false);
  // A change of the servers' own data (a merchant repricing goods): {"control": {"path", "body"}}.
  if (request.is_object() && request.contains("control")) {
    const auto& change = request["control"];
    if (!change.is_object() || !change.value("path", nlohmann::json()).is_string() ||
        !change.value("body", nlohmann::json()).is_object()) {
      problems.push_back("server-change needs {\"path\": TEXT, \"body\": OBJECT}");
      return;
    }
    auto reply = sandbox.postRaw("/__sandbox/" + change["path"].get<std::string>(), change["body"].dump(),
                                 "application/json");
    if (reply.status != 200) problems.push_back("the server change was refused: " + reply.body);
    return;
  }
  if (!request.is_object() || !request.value("path", nlohmann::json()).is_string() ||
      !request.value("fields", nlohmann::json()).is_object()) {
    problems.push_back("other-device needs {\"path\": TEXT, \"fields\": OBJECT}");
    return;
  }
  auto reply = sandbox.post(request["path"].get<std::string>(), request["fields"]);
  if (reply.statusText() != "y") {
    problems.push_back("the other device's " + request["path"].get<std::string>() + " was refused: " + reply.body);
    return;
  }
  if (!request.value("pay", false)) return;
  auto paid = sandbox.postRaw("/__sandbox/pay", nlohmann::json{{"order_id", reply.json.value("order_id", nlohmann::json())}}.dump(),
                              "application/json");
  if (paid.status != 200) problems.push_back("the other device's order was not paid: " + paid.body);
}

// Whether the object holds each name with that value (a text as it is, any other value as JSON).
bool holdsValues(const nlohmann::json& object, const std::vector<std::pair<std::string, std::string>>& wanted) {
  for (const auto& [name, value] : wanted) {
    auto it = object.find(name);
    if (it == object.end() || (it->is_string() ? it->get<std::string>() : it->dump()) != value) return false;
  }
  return true;
}

// How many logged requests match "PATH" or "PATH?name=value&...".
int countMatching(const nlohmann::json& log, const std::string& spec) {
  std::string path = spec.substr(0, spec.find('?'));
  std::vector<std::pair<std::string, std::string>> wanted;
  if (auto q = spec.find('?'); q != std::string::npos) wanted = base::http::formDecode(spec.substr(q + 1));
  int count = 0;
  for (const auto& entry : log) {
    std::string logged = entry.value("path", "");
    while (!logged.empty() && logged.back() == '?') logged.pop_back();
    if (!logged.ends_with(path)) continue;
    if (holdsValues(entry.contains("fields") ? entry["fields"] : nlohmann::json::object(), wanted)) ++count;
  }
  return count;
}

// An --orders check "N" or "N:name=value&...": how many orders hold those values, and N; nullopt when
// the check is not of that form.
std::optional<std::pair<size_t, size_t>> ordersMatching(const nlohmann::json& orders, const std::string& spec) {
  size_t colon = spec.find(':');
  std::string count = spec.substr(0, colon);
  if (count.empty() || count.size() > 6 || count.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  std::vector<std::pair<std::string, std::string>> wanted;
  if (colon != std::string::npos) wanted = base::http::formDecode(spec.substr(colon + 1));
  size_t matching = 0;
  for (const auto& order : orders) matching += holdsValues(order, wanted);
  return std::pair(matching, size_t(std::stoul(count)));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--client") o.client = value();
    else if (arg == "--script") o.script = value();
    else if (arg == "--shots") o.shots = value();
    else if (arg == "--shot") o.expectedShots.push_back(value());
    else if (arg == "--sent") o.sent.push_back(value());
    else if (arg == "--sent-once") o.sentOnce.push_back(value());
    else if (arg == "--not-sent") o.notSent.push_back(value());
    else if (arg == "--orders") o.orders.push_back(value());
    else if (arg == "--fault") o.faults.push_back(value());
    else if (arg == "--timeout") o.timeout = std::atoi(value().c_str());
    else return usage("unknown argument " + arg);
  }
  if (o.client.empty() || o.script.empty() || o.shots.empty() || o.timeout <= 0) return usage("missing arguments");

  try {
    fs::create_directories(o.shots);
    for (const auto& name : o.expectedShots) fs::remove(fs::path(o.shots) / (name + ".png"));
    fs::path home = freshFolder("home");
    sandbox::testing::SandboxProcess sandbox;
    std::cout << "sandbox on port " << sandbox.port() << "\n";
    const fs::path console = fs::path(o.shots) / "sandbox-console.txt";
    fs::remove(console);
    sandbox.copyOutputTo(console);
    for (const auto& fault : o.faults) {
      auto json = nlohmann::json::parse(fault, nullptr, false);
      if (!json.is_object()) return usage("--fault needs a JSON object: " + fault);
      sandbox.setFault(json);
    }
    fs::copy_file(sandbox.dataDir() / "client-settings.json", home / "settings.json");
    fs::permissions(home / "settings.json", fs::perms::owner_read | fs::perms::owner_write);

    // What the checks read: the sandbox's, or what it had when the script stopped it.
    std::optional<nlohmann::json> keptLog, keptOrders;
    auto requestLog = [&] { return keptLog ? *keptLog : sandbox.requestLog(); };
    auto ordersNow = [&] { return keptOrders ? *keptOrders : sandbox.get("/__sandbox/orders").json; };
    const fs::path stopRequest = fs::path(o.shots) / "stop-sandbox";
    fs::remove(stopRequest);
    const fs::path deviceRequest = fs::path(o.shots) / "other-device.json";
    fs::remove(deviceRequest);
    std::vector<std::string> deviceProblems;
    int status = runClient(o, home, console, stopRequest, deviceRequest, [&] {
      if (fs::exists(deviceRequest)) {
        sendAsOtherDevice(sandbox, deviceRequest, deviceProblems);
        fs::remove(deviceRequest);
      }
      if (!fs::exists(stopRequest)) return;
      if (!keptLog) {
        keptLog = requestLog();
        keptOrders = ordersNow();
        sandbox.stop();
        std::cout << "sandbox stopped by the script\n";
      }
      fs::remove(stopRequest);
    });
    std::vector<std::string> problems = deviceProblems;
    if (status != 0) problems.push_back("the client exited with status " + std::to_string(status));
    for (const auto& name : o.expectedShots) {
      if (!fs::exists(fs::path(o.shots) / (name + ".png"))) problems.push_back("no shot " + name + ".png");
    }
    if (!o.sent.empty() || !o.sentOnce.empty() || !o.notSent.empty()) {
      auto log = requestLog();
      if (!log.is_array()) log = nlohmann::json::array();
      for (const auto& spec : o.sent) {
        if (countMatching(log, spec) == 0) problems.push_back("the sandbox received no request " + spec);
      }
      for (const auto& spec : o.sentOnce) {
        if (int n = countMatching(log, spec); n != 1)
          problems.push_back("the sandbox received " + std::to_string(n) + " requests " + spec + ", not one");
      }
      for (const auto& spec : o.notSent) {
        if (int n = countMatching(log, spec); n != 0)
          problems.push_back("the sandbox received " + std::to_string(n) + " requests " + spec + ", not none");
      }
    }
    if (!o.orders.empty()) {
      auto orders = ordersNow();
      for (const auto& spec : o.orders) {
        auto counted = orders.is_array() ? ordersMatching(orders, spec) : std::nullopt;
        if (!counted) {
          problems.push_back("cannot check orders " + spec + (orders.is_array() ? "" : ": no order list"));
        } else if (counted->first != counted->second) {
          problems.push_back("orders " + spec + ": " + std::to_string(counted->first) + " match; the orders are " +
                             orders.dump());
        }
      }
    }
    sandbox.stop();
    std::error_code ec;
    fs::remove_all(home, ec);
    for (const auto& p : problems) std::cerr << "quillmax-e2e: " << p << "\n";
    if (problems.empty()) std::cout << "quillmax-e2e: passed\n";
    return problems.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "quillmax-e2e: " << e.what() << "\n";
    return 1;
  }
}
