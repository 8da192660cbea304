// The program itself: start-up, the settings it writes for the client, stopping, keeping its data.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include <gtest/gtest.h>

#include "sandbox.h"
#include "store.h"
#include "test_support.h"

namespace sandbox::testing {
namespace {

nlohmann::json readJson(const std::filesystem::path& file) {
  return nlohmann::json::parse(std::ifstream(file), nullptr, false);
}

std::string readFile(const std::string& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Program, WritesClientSettingsForTheBoundPortReadableByTheOwnerOnly) {
  SandboxProcess sb;
  auto settings = readJson(sb.dataDir() / "client-settings.json");
  std::string root = "http://127.0.0.1:" + std::to_string(sb.port()) + "/";
  EXPECT_EQ(settings["apiBaseURL"], root + "app/");
  EXPECT_EQ(settings["foodBaseURL"], root);
  EXPECT_EQ(settings["imageRoot"], root);
  std::string key = settings["signingKey"];
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos);

  // The payment settings: merchant accounts of the stated forms, the provider, the client's key file.
  EXPECT_EQ(settings["paymentProviderURL"], root + "pay/");
  std::string partner = settings["alipayPartner"], appId = settings["wechatAppId"], push = settings["pushAppKey"];
  EXPECT_TRUE(partner.size() == 16 && partner.rfind("2088", 0) == 0) << partner;
  EXPECT_NE(settings["alipaySeller"].get<std::string>().find('@'), std::string::npos);
  EXPECT_TRUE(appId.size() == 18 && appId.rfind("wx", 0) == 0) << appId;
  EXPECT_EQ(push.size(), 24u);
  std::filesystem::path keyFile = settings["alipayPrivateKeyPath"].get<std::string>();
  EXPECT_EQ(keyFile.parent_path(), std::filesystem::absolute(sb.dataDir() / "keys"));
  EXPECT_NE(readFile(keyFile).find("-----BEGIN PRIVATE KEY-----"), std::string::npos);
  // Nothing that signs the WeChat parameters reaches the client.
  EXPECT_EQ(settings.dump().find(readJson(sb.dataDir() / "keys" / "merchant.json")["wechatKey"].get<std::string>()),
            std::string::npos);

  struct stat st {};
  for (auto file : {sb.dataDir() / "client-settings.json", sb.dataDir() / "keys" / "signing-key", keyFile,
                    sb.dataDir() / "keys" / "merchant.json"}) {
    ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
  EXPECT_NE(sb.output().find("demo member: mobile 13700137000"), std::string::npos);
}

TEST(Program, PrintsEachSMSOnItsConsoleAsItSendsIt) {
  SandboxProcess sb;
  EXPECT_EQ(sb.post("/app/sms_app/sms_code", {{"mobile", "2390000001"}}).statusText(), "n");
  auto sent = sb.post("/app/sms_app/sms_code", {{"mobile", "13900000061"}});
  ASSERT_EQ(sent.statusText(), "y");
  std::string code = sent.json["code"]["code"];

  ASSERT_TRUE(sb.waitForOutput("SMS to 13900000061: ")) << sb.output();
  std::string output = sb.output();
  std::string line = output.substr(output.find("SMS to 13900000061: "));
  line = line.substr(0, line.find('\n'));
  EXPECT_NE(line.find(code), std::string::npos) << line;
  EXPECT_EQ(output.find("2390000001"), std::string::npos) << "a refused number gets no SMS";
  // The request log holds the same message for tests.
  auto log = sb.requestLog();
  EXPECT_EQ("SMS to 13900000061: " + log.back()["note"]["sms"]["text"].get<std::string>(), line);
  EXPECT_EQ(log.back()["note"]["sms"]["code"], code);
  EXPECT_EQ(sb.stop(), 0) << "printing left it running";
}

TEST(Program, StopsCleanlyOnSigtermAndSigint) {
  for (int sig : {SIGTERM, SIGINT}) {
    SandboxProcess sb;
    EXPECT_EQ(sb.post("/app/start_imgs").statusText(), "y");
    EXPECT_EQ(sb.stop(sig), 0) << "signal " << sig;
  }
}

TEST(Program, AStopThatComesBeforeTheServerListensIsNotLost) {
  // Before run(): run() returns at once.
  char tmpl[] = "/tmp/quill-sandbox-stop-XXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  {
    Options options;
    options.dataDir = tmpl;
    options.port = 0;
    App app(options);
    app.bind();
    app.stop();
    auto ran = std::async(std::launch::async, [&] { app.run(); });
    EXPECT_EQ(ran.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }
  std::filesystem::remove_all(tmpl);
  // A signal right after the program says it listens, before any request.
  for (int i = 0; i < 5; ++i) {
    SandboxProcess sb;
    EXPECT_EQ(sb.stop(SIGTERM), 0);
  }
}

TEST(Program, KeepsDataAndKeyAcrossRestartsAndResetsOnRequest) {
  char tmpl[] = "/tmp/quill-sandbox-keep-XXXXXX";
  std::filesystem::path dir = mkdtemp(tmpl);
  std::string key, partner, privateKey;
  {
    SandboxProcess sb({}, dir);
    key = sb.signingKey();
    partner = sb.clientSettings()["alipayPartner"];
    privateKey = readFile(sb.clientSettings()["alipayPrivateKeyPath"]);
    ASSERT_EQ(sb.post("/app/address/add_address",
                      {{"member_id", "1"}, {"name", "李四"}, {"mobile", "13700137002"}, {"address", "青禾区桂香巷1号"},
                       {"default", "0"}})
                  .statusText(),
              "y");
  }
  auto count = [](SandboxProcess& sb) {
    return sb.post("/app/address/address_list", {{"member_id", "1"}}).json["address"].size();
  };
  {
    SandboxProcess sb({}, dir);
    EXPECT_EQ(sb.signingKey(), key);
    EXPECT_EQ(count(sb), 3u);
    EXPECT_EQ(sb.clientSettings()["alipayPartner"], partner);
    EXPECT_EQ(readFile(sb.clientSettings()["alipayPrivateKeyPath"]), privateKey);
  }
  {
    SandboxProcess sb({"--reset"}, dir);
    EXPECT_EQ(sb.signingKey(), key);
    EXPECT_EQ(count(sb), 2u);
  }
  std::filesystem::remove_all(dir);
}

TEST(Program, RefusesBadArgumentsAndRemoteHostsWithoutPermission) {
  auto exitOf = [](std::vector<std::string> args) {
    std::string cmd = QUILLMAX_SANDBOX_BINARY;
    for (auto& a : args) cmd += " '" + a + "'";
    cmd += " >/dev/null 2>&1";
    int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  };
  EXPECT_EQ(exitOf({"--host", "0.0.0.0", "--port", "0", "--data", "/tmp/quill-never-made"}), 2);
  EXPECT_EQ(exitOf({"--port", "0"}), 2);
  EXPECT_EQ(exitOf({"--port", "70000", "--data", "/tmp/quill-never-made"}), 2);
  EXPECT_EQ(exitOf({"--sms-ttl", "-1", "--data", "/tmp/quill-never-made"}), 2);
  EXPECT_FALSE(std::filesystem::exists("/tmp/quill-never-made"));
}

}  // namespace
}  // namespace sandbox::testing
