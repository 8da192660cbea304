// The account roads end to end against the sandbox, over real HTTP.

#include <gtest/gtest.h>

#include <algorithm>

#include "account/login_vc.h"
#include "account/my_address_edit_vc.h"
#include "account/my_address_tvc.h"
#include "account/my_tvc.h"
#include "account/register1_vc.h"
#include "account/register2_vc.h"
#include "account/field_cells.h"
#include "account/user_info_tvc.h"
#include "api/api_object.h"
#include "base/bitmap.h"
#include "base/fields.h"
#include "kit/testing/screen_fixture.h"
#include "model/user.h"
#include "sandbox/test_support.h"
#include "services/image_source.h"

namespace account {
namespace {

using nlohmann::json;

class SandboxRoadsTest : public kit::testing::ScreenTest {
 protected:
  // Shown as the application shows its stacks: under an opaque bar.
  void showScreen(ui::ViewControllerPtr screen) {
    show(std::move(screen))->navigationBar()->setTranslucent(false);
    driver().settle();
  }
  void wait() { ASSERT_TRUE(waitForRequests()); }
  // The requests out answered, then the screens' delayed steps (a pop, a load as a screen comes back)
  // run and what they sent is answered too.
  void waitAndSettle() {
    wait();
    driver().advance(1);
    driver().advance(1);
    wait();
  }
  template <class T>
  std::shared_ptr<T> top() {
    return std::dynamic_pointer_cast<T>(ui::shared(navigation()->topViewController()));
  }
  // The code the sandbox "sent" by SMS to the number, from its request log.
  std::string smsSentTo(const std::string& mobile) {
    auto log = sandbox().requestLog();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
      if ((*it)["path"] == "/app/sms_app/sms_code" && (*it)["fields"]["mobile"] == mobile)
        return (*it)["note"]["sms"]["code"].get<std::string>();
    }
    return {};
  }
  json serverAddresses() {
    return sandbox().post("/app/address/address_list", {{"member_id", "1"}}).json["address"];
  }
  // From the login screen on top: "快速注册", the number and the code the sandbox sent to it, "下一步".
  std::shared_ptr<Register2VC> passwordStep(const std::string& mobile) {
    EXPECT_TRUE(driver().tapText("快速注册"));
    driver().advance(1);
    auto step = top<Register1VC>();
    if (!step) return nullptr;
    EXPECT_TRUE(driver().typeText(*step->telField, mobile));
    EXPECT_TRUE(driver().tap(*step->codeBtn));
    EXPECT_TRUE(waitForRequests());
    EXPECT_EQ(driver().hudState(), ui::ProgressHUD::State::Success);
    const std::string code = smsSentTo(mobile);
    EXPECT_FALSE(code.empty());
    EXPECT_TRUE(driver().typeText(*step->codeField, code));
    EXPECT_TRUE(driver().tapText("下一步"));
    driver().advance(1);
    return top<Register2VC>();
  }
  // The account tab shown (in `tab`) and its login screen opened over it.
  std::shared_ptr<LoginVC> loginOverAccountTab() {
    sandbox();
    tab = kit::QUTVC::initWithStyle<MyTVC>(ui::TableViewStyle::Grouped);
    showScreen(tab);
    EXPECT_TRUE(driver().tap(*tab->loginBtn));
    driver().advance(1);
    return top<LoginVC>();
  }

  std::shared_ptr<MyTVC> tab;
};

TEST_F(SandboxRoadsTest, TheDemoMemberLogsInAndTheAccountTabShowsPointsAndRank) {
  auto login = loginOverAccountTab();
  ASSERT_TRUE(login);
  ASSERT_TRUE(driver().typeText(*login->telField, kDemoMobile));
  ASSERT_TRUE(driver().typeText(*login->pwdField, kDemoPassword));
  ASSERT_TRUE(driver().tapText("登录"));
  wait();
  EXPECT_EQ(driver().hudState(), ui::ProgressHUD::State::Success);
  ASSERT_TRUE(model::User::currentUser());
  wait();  // the tab's refresh after the member changed
  driver().advance(0.9);
  driver().advance(1);
  EXPECT_EQ(navigation()->topViewController(), tab.get());
  EXPECT_EQ(tab->integralLable->text(), model::User::currentUser()->integral);
  EXPECT_EQ(tab->ranksLable->text(), model::User::currentUser()->ranks);
  EXPECT_FALSE(tab->integralLable->text().value_or("").empty());
  EXPECT_TRUE(driver().isTextVisible("退出登录"));
  EXPECT_EQ(sent("member/member_data").size(), 1u);
}

TEST_F(SandboxRoadsTest, RefusedAndFailedLoginsShowTheReplyAndStoreNothing) {
  auto login = loginOverAccountTab();
  ASSERT_TRUE(driver().typeText(*login->telField, kDemoMobile));
  ASSERT_TRUE(driver().typeText(*login->pwdField, "wrong-password"));
  ASSERT_TRUE(driver().tapText("登录"));
  wait();
  EXPECT_EQ(driver().hudState(), ui::ProgressHUD::State::Error);
  std::string refusal = driver().hudStatus().value_or("");
  EXPECT_FALSE(refusal.empty());
  EXPECT_EQ(refusal, sandbox().requestLog().back().value("info", refusal));

  sandbox().setFault({{"path", "/app/login_app/login"}, {"kind", "status_n"}, {"info", "系统维护中"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("登录"));
  wait();
  EXPECT_EQ(driver().hudStatus(), "系统维护中");
  sandbox().setFault({{"path", "/app/login_app/login"}, {"kind", "http500"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("登录"));
  wait();
  EXPECT_EQ(driver().hudStatus(), "网络请示失败，请检查网络");
  EXPECT_FALSE(model::User::currentUser());
  driver().advance(2);
  EXPECT_EQ(navigation()->topViewController(), login.get());
}

TEST_F(SandboxRoadsTest, ANewMemberRegistersWithAFreshCode) {
  sandbox();
  auto login = ui::make<LoginVC>();
  showScreen(login);
  const std::string mobile = "13912345678";
  auto password = passwordStep(mobile);
  ASSERT_TRUE(password);
  ASSERT_TRUE(driver().typeText(*password->pwdField, "fresh123"));
  ASSERT_TRUE(driver().tapText("完成"));
  wait();
  EXPECT_EQ(driver().hudState(), ui::ProgressHUD::State::Success) << driver().hudStatus().value_or("");
  ASSERT_TRUE(model::User::currentUser());
  EXPECT_EQ(model::User::currentUser()->mobile, mobile);
  driver().advance(0.6);
  driver().advance(1);
  EXPECT_EQ(navigation()->topViewController(), login.get());
  EXPECT_EQ(sent("register/reg").size(), 1u);
  EXPECT_EQ(sent("register/reg")[0].fields["staff_code"], "");
}

// A registration the server answers after the member went back and signed in with their own account:
// nothing is said over the account tab, no screen moves, and the member signed in stays signed in. The
// new account exists all the same.
TEST_F(SandboxRoadsTest, ARegistrationAnsweredAfterTheMemberLeftAndSignedInSaysNothing) {
  auto login = loginOverAccountTab();
  ASSERT_TRUE(login);
  const std::string mobile = "13912340000";
  auto password = passwordStep(mobile);
  ASSERT_TRUE(password);
  ASSERT_TRUE(driver().typeText(*password->pwdField, "fresh123"));
  // Held until the member has signed in: the answer must come after that, however slow the machine.
  sandbox().setFault({{"path", "/app/register/reg"}, {"kind", "late"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("完成"));
  ASSERT_EQ(sent("register/reg").size(), 1u);

  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_EQ(top<LoginVC>(), login);
  ASSERT_TRUE(driver().typeText(*login->telField, kDemoMobile));
  ASSERT_TRUE(driver().typeText(*login->pwdField, kDemoPassword));
  ASSERT_TRUE(driver().tapText("登录"));
  ASSERT_TRUE(waitFor([] { return model::User::currentUser() && model::User::currentUser()->iD == "1"; }));
  ASSERT_TRUE(sandbox().releaseHeld());
  wait();
  EXPECT_NE(driver().hudStatus(), "注册成功");
  driver().advance(1);
  driver().advance(1);
  EXPECT_EQ(navigation()->topViewController(), tab.get());
  ASSERT_TRUE(model::User::currentUser());
  EXPECT_EQ(model::User::currentUser()->mobile, kDemoMobile) << "the member who signed in stays signed in";
  EXPECT_EQ(sent("register/reg").size(), 1u);
  EXPECT_EQ(sandbox().post("/app/login_app/login", {{"mobile", mobile}, {"password", "fresh123"}}).statusText(), "y");
}

TEST_F(SandboxRoadsTest, TheAddressBookAddsEditsMakesDefaultAndDeletes) {
  signInDemo();
  auto book = ui::make<MyAddressTVC>();
  showScreen(book);
  driver().advance(0.1);
  wait();
  const size_t seeded = book->tableArr().size();
  ASSERT_GE(seeded, 1u);

  ASSERT_TRUE(driver().tapText("新建地址"));
  driver().advance(1);
  auto editor = top<MyAddressEditVC>();
  ASSERT_TRUE(editor);
  ASSERT_TRUE(driver().typeText(*editor->nameField, "测试收货人"));
  ASSERT_TRUE(driver().typeText(*editor->telField, "13600136000"));
  ASSERT_TRUE(driver().typeText(*editor->addressTextView, "青禾区新街1号"));
  ASSERT_TRUE(driver().tapText("保存"));
  wait();
  EXPECT_EQ(driver().hudState(), ui::ProgressHUD::State::Success);
  driver().advance(0.6);
  driver().advance(1);
  EXPECT_EQ(navigation()->topViewController(), book.get());
  wait();  // the book reloads as it comes back
  ASSERT_EQ(book->tableArr().size(), seeded + 1);
  EXPECT_EQ(serverAddresses().size(), seeded + 1);

  auto rowNamed = [&](const std::string& name) {
    auto list = book->tableArr().all<model::Address>();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->name == name) return int(i);
    return -1;
  };
  int row = rowNamed("测试收货人");
  ASSERT_GE(row, 0);
  auto added = book->tableArr().at<model::Address>(size_t(row));
  const std::string addedId = added->iD.value_or("");
  // Make the new address the default: exactly one card is checked after the reply.
  auto cell = book->tableView()->cellForRowAtIndexPath({0, row});
  ASSERT_TRUE(cell);
  auto defaultButton = std::dynamic_pointer_cast<ui::Button>(cell->contentView()->viewWithTag(MyAddressTVC::kDefaultTag));
  ASSERT_TRUE(driver().tap(*defaultButton));
  wait();
  int defaults = 0;
  for (auto& a : book->tableArr().all<model::Address>()) defaults += a->is_default;
  EXPECT_EQ(defaults, 1);
  EXPECT_TRUE(added->is_default);
  auto fromServer = sandbox().post("/app/address/default_address", {{"member_id", "1"}}).json;
  EXPECT_EQ(fromServer.dump().find(addedId) != std::string::npos, true);

  // A refused save changes nothing on the server or in the book.
  sandbox().setFault({{"path", "/app/address/upd_address"}, {"kind", "status_n"}, {"info", "地址保存失败"}, {"count", 1}});
  ui::Button* edit = nullptr;
  for (auto& v : cell->contentView()->viewWithTag(MyAddressTVC::kCardTag)->subviews())
    if (auto* b = dynamic_cast<ui::Button*>(v.get()); b && b->titleForState(ui::ControlStateNormal) == "编辑") edit = b;
  ASSERT_TRUE(edit && driver().tap(*edit));
  driver().advance(1);
  editor = top<MyAddressEditVC>();
  ASSERT_TRUE(editor);
  ASSERT_TRUE(driver().typeText(*editor->nameField, "改"));
  ASSERT_TRUE(driver().tapText("保存"));
  wait();
  EXPECT_EQ(driver().hudStatus(), "地址保存失败");
  EXPECT_EQ(added->name, "测试收货人");
  ASSERT_TRUE(driver().tapText("保存"));
  wait();
  EXPECT_EQ(added->name, "测试收货人改");
  EXPECT_TRUE(added->is_default) << "a change keeps the default";
  driver().advance(2);
  wait();

  // Delete it again.
  row = rowNamed("测试收货人改");
  ASSERT_GE(row, 0);
  EXPECT_TRUE(book->tableArr().at<model::Address>(size_t(row))->is_default) << "the server kept the default";
  cell = book->tableView()->cellForRowAtIndexPath({0, row});
  ui::Button* remove = nullptr;
  for (auto& v : cell->contentView()->viewWithTag(MyAddressTVC::kCardTag)->subviews())
    if (auto* b = dynamic_cast<ui::Button*>(v.get()); b && b->titleForState(ui::ControlStateNormal) == "删除") remove = b;
  ASSERT_TRUE(remove && driver().tap(*remove));
  wait();
  EXPECT_EQ(book->tableArr().size(), seeded);
  EXPECT_EQ(serverAddresses().size(), seeded);
}

TEST_F(SandboxRoadsTest, TheProfileIsUpdatedAndTheNewAvatarIsServed) {
  signInDemo();
  auto images = std::make_shared<services::FakeImageSource>();
  images->availableSources = {services::ImagePickerSourceType::PhotoLibrary};
  services::ImageSource::setShared(images);
  auto profile = kit::QUTVC::initWithStyle<UserInfoTVC>(ui::TableViewStyle::Grouped);
  showScreen(profile);
  ASSERT_TRUE(driver().typeText(*profile->nikeField, "新"));
  ASSERT_TRUE(driver().tapText("更新"));
  wait();
  EXPECT_EQ(driver().hudState(), ui::ProgressHUD::State::Success);
  const std::string name = model::User::currentUser()->name.value_or("");
  EXPECT_EQ(name.substr(name.size() - 3), "新");
  auto member = sandbox().post("/app/member/member_data", {{"id", "1"}}).json["member"];
  EXPECT_EQ(member["name"], name);

  const std::string oldHead = member.value("head_img", "");
  ASSERT_TRUE(driver().tapRow(*profile->tableView(), {0, 0}));
  ASSERT_TRUE(driver().tapPopupButton("从相册中选取"));
  auto photo = std::make_shared<base::Bitmap>(600, 400, base::Rgba{30, 160, 200, 255});
  ASSERT_TRUE(images->finishPick(ui::Image::withBitmap(photo)));
  driver().advance(1);
  ASSERT_TRUE(driver().tapText("确定"));
  driver().advance(1);
  wait();
  EXPECT_EQ(driver().hudState(), ui::ProgressHUD::State::Success) << driver().hudStatus().value_or("");
  member = sandbox().post("/app/member/member_data", {{"id", "1"}}).json["member"];
  const std::string newHead = member.value("head_img", "");
  EXPECT_NE(newHead, oldHead);
  auto served = sandbox().get("/member_header/" + newHead);
  EXPECT_EQ(served.status, 200);
  EXPECT_FALSE(served.body.empty());
  services::ImageSource::setShared(nullptr);
}

// The account tab's member read, held at the sandbox past a nickname saved on the profile ("修改成功"),
// left before the change and holds the old name: it is read again instead of stored, so the stored
// member, the profile opened again and its "更新" keep the new name.
TEST_F(SandboxRoadsTest, AMemberReadThatLeftBeforeAProfileChangeNeverPutsTheOldNameBack) {
  sandbox();
  showScreen(kit::QUTVC::initWithStyle<MyTVC>(ui::TableViewStyle::Grouped));
  sandbox().setFault({{"path", "/app/member/member_data"}, {"kind", "late"}, {"delayMs", 60000}, {"count", 1}});
  signInDemo();
  ASSERT_TRUE(waitForSent("member/member_data", 1));
  auto profile = kit::QUTVC::initWithStyle<UserInfoTVC>(ui::TableViewStyle::Grouped);
  push(profile);
  ASSERT_TRUE(driver().typeText(*profile->nikeField, "新"));
  const std::string name = profile->nikeField->text();
  ASSERT_TRUE(driver().tapText("更新"));
  ASSERT_TRUE(waitForHud("修改成功"));
  ASSERT_TRUE(sandbox().releaseHeld("/app/member/member_data"));
  waitAndSettle();
  ASSERT_TRUE(model::User::currentUser());
  EXPECT_EQ(model::User::currentUser()->name, name);

  auto reopened = kit::QUTVC::initWithStyle<UserInfoTVC>(ui::TableViewStyle::Grouped);
  push(reopened);
  EXPECT_EQ(reopened->nikeField->text(), name);
  ASSERT_TRUE(driver().tapText("更新"));
  wait();
  EXPECT_EQ(sent("member/add_member").back().fields["name"], name);
  EXPECT_EQ(sandbox().post("/app/member/member_data", {{"id", "1"}}).json["member"].value("name", ""), name);
}

// An upload the server refused leaves the member the avatar they had; one whose answer never came may
// have been taken, so the row shows the avatar of the member's record as the server gives it again.
TEST_F(SandboxRoadsTest, AfterAFailedAvatarUploadTheRowShowsTheAvatarTheMemberHas) {
  signInDemo();
  auto images = std::make_shared<services::FakeImageSource>();
  images->availableSources = {services::ImagePickerSourceType::PhotoLibrary};
  services::ImageSource::setShared(images);
  showScreen(kit::QUTVC::initWithStyle<MyTVC>(ui::TableViewStyle::Grouped));
  wait();
  auto profile = kit::QUTVC::initWithStyle<UserInfoTVC>(ui::TableViewStyle::Grouped);
  push(profile);
  auto avatar = [&] {
    auto cell = std::dynamic_pointer_cast<QUFieldImgTableViewCell>(profile->tableView()->cellForRowAtIndexPath({0, 0}));
    EXPECT_TRUE(cell);
    return cell ? cell->rightImgView : nullptr;
  };
  auto headOnServer = [&] {
    return sandbox().post("/app/member/member_data", {{"id", "1"}}).json["member"].value("head_img", "");
  };
  auto shows = [&](const std::string& head) {
    auto view = avatar();
    return view && view->image() != profile->portraitImage && view->imageURL().value_or("").ends_with("/" + head);
  };
  ASSERT_FALSE(headOnServer().empty());
  EXPECT_TRUE(shows(headOnServer()));

  struct Case {
    const char* fault;
    bool taken;  // whether the server took the picture
  } cases[] = {{"status_n", false}, {"cut", true}};
  size_t uploads = 0;
  for (const Case& c : cases) {
    const std::string before = headOnServer();
    // Held until the check below is made: a quick answer would otherwise come before it.
    sandbox().setFault({{"path", "/app/member/upload_img"}, {"kind", c.fault}, {"delayMs", 60000}, {"count", 1}});
    ASSERT_TRUE(driver().tapRow(*profile->tableView(), {0, 0}));
    ASSERT_TRUE(driver().tapPopupButton("从相册中选取"));
    ASSERT_TRUE(images->finishPick(ui::Image::withBitmap(std::make_shared<base::Bitmap>(600, 400, base::Rgba{30, 160, 200, 255}))));
    driver().advance(1);
    ASSERT_TRUE(driver().tapText("确定"));
    driver().advance(1);
    ASSERT_TRUE(waitForSent("member/upload_img", ++uploads)) << c.fault;
    EXPECT_EQ(avatar()->image(), profile->portraitImage) << c.fault << ": the new picture shows while it is sent";
    ASSERT_TRUE(sandbox().releaseHeld()) << c.fault;
    wait();
    EXPECT_EQ(driver().hudState(), ui::ProgressHUD::State::Error) << c.fault;
    const std::string after = headOnServer();
    EXPECT_EQ(after != before, c.taken) << c.fault;
    EXPECT_TRUE(shows(after)) << c.fault << ": the row shows " << avatar()->imageURL().value_or("a picture of its own");
  }
  services::ImageSource::setShared(nullptr);
}

// ---------------------------------------------------------------- answers that never came

class AnswerlessRoadsTest : public SandboxRoadsTest {
 protected:
  // The address book over the account tab, loaded.
  std::shared_ptr<MyAddressTVC> openBook() {
    signInDemo();
    showScreen(kit::QUTVC::initWithStyle<MyTVC>(ui::TableViewStyle::Grouped));
    wait();
    auto book = ui::make<MyAddressTVC>();
    push(book);
    driver().advance(0.1);
    wait();
    return book;
  }
  ui::Button* cardButton(MyAddressTVC& book, int row, const std::string& title) {
    auto cell = book.tableView()->cellForRowAtIndexPath({0, row});
    if (!cell) return nullptr;
    for (auto& v : cell->contentView()->viewWithTag(MyAddressTVC::kCardTag)->subviews())
      if (auto* b = dynamic_cast<ui::Button*>(v.get()); b && b->titleForState(ui::ControlStateNormal) == title) return b;
    return nullptr;
  }
  std::vector<std::string> shownAddresses(MyAddressTVC& book) {
    std::vector<std::string> out;
    for (auto& a : book.tableArr().all<model::Address>()) out.push_back(a->address.value_or(""));
    return out;
  }
  std::vector<std::string> heldAddresses() {
    std::vector<std::string> out;
    for (auto& a : serverAddresses()) out.push_back(a.value("address", ""));
    return out;
  }
  std::string shownDefault(MyAddressTVC& book) {
    for (auto& a : book.tableArr().all<model::Address>())
      if (a->is_default) return a->address.value_or("");
    return "";
  }
  // "新建地址" from the book on top, the form filled with 林小满, 13600136000 and the address.
  std::shared_ptr<MyAddressEditVC> newAddressForm(const std::string& where) {
    EXPECT_TRUE(driver().tapText("新建地址"));
    driver().advance(1);
    auto editor = top<MyAddressEditVC>();
    if (!editor) return nullptr;
    EXPECT_TRUE(driver().typeText(*editor->nameField, "林小满"));
    EXPECT_TRUE(driver().typeText(*editor->telField, "13600136000"));
    EXPECT_TRUE(driver().typeText(*editor->addressTextView, where));
    return editor;
  }
  std::string heldDefault() {
    return sandbox().post("/app/address/default_address", {{"member_id", "1"}}).json["address"].value("address", "");
  }
};

// A delete, a make-default or an edit the server made while its answer broke off: the member is told
// it may have been made, and the book shows what the server holds, with nothing sent twice.
TEST_F(AnswerlessRoadsTest, AnAddressChangeWhoseAnswerBrokeOffShowsWhatTheServerHolds) {
  auto book = openBook();
  ASSERT_EQ(shownAddresses(*book).size(), 2u);

  const std::string madeDefault = shownAddresses(*book)[1];
  sandbox().setFault({{"path", "/app/address/upd_address"}, {"kind", "cut"}, {"count", 1}});
  ASSERT_TRUE(driver().tap(*cardButton(*book, 1, "默认")));
  wait();
  EXPECT_EQ(driver().hudStatus(), kDefaultMayBeSetText);
  wait();  // the book read again
  EXPECT_EQ(heldDefault(), madeDefault);
  EXPECT_EQ(shownDefault(*book), madeDefault);

  sandbox().setFault({{"path", "/app/address/upd_address"}, {"kind", "cut"}, {"count", 1}});
  ASSERT_TRUE(driver().tap(*cardButton(*book, 0, "编辑")));
  driver().advance(1);
  auto editor = top<MyAddressEditVC>();
  ASSERT_TRUE(editor);
  ASSERT_TRUE(driver().typeText(*editor->addressTextView, "东侧"));
  ASSERT_TRUE(driver().tapText("保存"));
  wait();
  EXPECT_EQ(driver().hudStatus(), MyAddressEditVC::kMaySavedText);
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  wait();
  EXPECT_EQ(shownAddresses(*book), heldAddresses());

  const auto deletes = sent("address/del_address").size();
  sandbox().setFault({{"path", "/app/address/del_address"}, {"kind", "cut"}, {"count", 1}});
  ASSERT_TRUE(driver().tap(*cardButton(*book, 0, "删除")));
  wait();
  EXPECT_EQ(driver().hudStatus(), kAddressMayBeDeletedText);
  wait();
  EXPECT_EQ(heldAddresses().size(), 1u);
  EXPECT_EQ(shownAddresses(*book), heldAddresses()) << "the deleted card is gone: nothing invites a second delete";
  EXPECT_EQ(sent("address/del_address").size(), deletes + 1);
}

// A new address whose answer was lost, "保存" again: only the book read whole decides, as it is read again
// after the loss or before the next add. An address there that was not there as the add went may be the
// lost add's, however the server wrote it (escaped, say): nothing is sent. The server's "n" tells
// nothing, nor does a whole book when nothing of it was known before the add (its first read failed
// and the editor opened on the failure): nothing is sent either. None new, the add goes again. The
// server ends holding the address once.
TEST_F(AnswerlessRoadsTest, ANewAddressWhoseAnswerWasLostIsAddedOnce) {
  struct Case {
    const char* name;
    const char* openFault;  // of the book's first read
    const char* addFault;
    bool madeEscaped;       // the server holds it, escaped, though nothing reached it as the client sent
    const char* bookFault;  // of the book's reads after the loss
    const char* said;
    size_t adds;
  } cases[] = {
      {"made, the book busy", nullptr, "cut", false, "status_n", MyAddressEditVC::kBookUnreadText, 1},
      {"made, stored escaped", nullptr, "http_no_body", true, nullptr, MyAddressEditVC::kMayBeInBookText, 1},
      {"made as typed", nullptr, "cut", false, nullptr, MyAddressEditVC::kMayBeInBookText, 1},
      {"not made", nullptr, "http_no_body", false, nullptr, "添加成功", 2},
      {"made, the editor opened before the book was read whole", "http_no_body", "cut", false, nullptr,
       MyAddressEditVC::kBookUnreadText, 1},
  };
  int floor = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case its own address, so that none finds another's.
    const std::string typed = "\"东门\"&" + std::to_string(++floor) + "楼";
    if (c.openFault) sandbox().setFault({{"path", "/app/address/address_list"}, {"kind", c.openFault}, {"count", 1}});
    auto book = openBook();
    const size_t before = heldAddresses().size();
    const size_t adds = sent("address/add_address").size();
    ASSERT_TRUE(newAddressForm(typed));
    if (c.madeEscaped) {
      auto made = sandbox().post("/app/address/add_address", {{"member_id", "1"}, {"name", "林小满"}, {"mobile", "13600136000"},
                                                               {"address", "&quot;东门&quot;&amp;" + std::to_string(floor) + "楼"},
                                                               {"default", "0"}});
      ASSERT_EQ(made.statusText(), "y") << made.body;
    }
    sandbox().setFault({{"path", "/app/address/add_address"}, {"kind", c.addFault}, {"count", 1}});
    if (c.bookFault) sandbox().setFault({{"path", "/app/address/address_list"}, {"kind", c.bookFault}, {"count", 2}});
    ASSERT_TRUE(driver().tapText("保存"));
    wait();  // the add, then the book read again
    EXPECT_EQ(driver().hudStatus(), MyAddressEditVC::kMaySavedText);
    ASSERT_TRUE(driver().tapText("保存"));
    wait();
    EXPECT_EQ(driver().hudStatus(), c.said);
    EXPECT_EQ(sent("address/add_address").size(), adds + c.adds);
    waitAndSettle();
    EXPECT_EQ(heldAddresses().size(), before + 1);
    sandbox().clearFaults();
  }
}

// An add whose reply broke off after the server made it, and the book's own read again failing (HTTP
// 502): back in the book, the failure is said over the cards it held before. A new editor's "保存" of
// the same address sends nothing until the book is read whole: a failed read tells nothing, and a book
// holding an address it did not hold as the add went may hold this one. Only a whole book without one
// (the member's other phone deleted it) lets the add go. The server holds the address once.
TEST_F(AnswerlessRoadsTest, ALostAddIsTheBooksToRememberWhicheverEditorSendsItAgain) {
  const std::string failedRead = std::string(api::kNetworkFailureText) + "，点击重试";
  for (bool deletedElsewhere : {false, true}) {
    SCOPED_TRACE(deletedElsewhere ? "deleted on the other phone" : "kept");
    const std::string typed = deletedElsewhere ? "青禾区河畔路8号" : "青禾区河畔路7号";
    auto book = openBook();
    const auto before = heldAddresses();
    const size_t adds = sent("address/add_address").size();
    ASSERT_TRUE(newAddressForm(typed));
    sandbox().setFault({{"path", "/app/address/add_address"}, {"kind", "cut"}, {"count", 1}});
    sandbox().setFault({{"path", "/app/address/address_list"}, {"kind", "http_no_body"}, {"count", 1}});
    ASSERT_TRUE(driver().tapText("保存"));
    wait();  // the add, then the book read again
    EXPECT_EQ(driver().hudStatus(), MyAddressEditVC::kMaySavedText);
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    wait();
    ASSERT_EQ(navigation()->topViewController(), book.get());
    EXPECT_TRUE(driver().isTextVisible(failedRead)) << "the failed read is said";
    EXPECT_EQ(shownAddresses(*book), before) << "over the cards the book held before";
    sandbox().clearFaults();
    ASSERT_EQ(heldAddresses().size(), before.size() + 1) << "the server made it";

    ASSERT_TRUE(newAddressForm(typed));
    sandbox().setFault({{"path", "/app/address/address_list"}, {"kind", "http_no_body"}, {"count", 1}});
    ASSERT_TRUE(driver().tapText("保存"));
    wait();
    EXPECT_EQ(driver().hudStatus(), MyAddressEditVC::kBookUnreadText);
    EXPECT_EQ(sent("address/add_address").size(), adds + 1) << "nothing sent on a failed read";
    sandbox().clearFaults();

    if (deletedElsewhere) {
      for (const auto& address : serverAddresses()) {
        if (address.value("address", "") != typed) continue;
        auto deleted = sandbox().post("/app/address/del_address",
                                      {{"member_id", "1"}, {"id", base::formText(address["id"]).value_or("")}});
        ASSERT_EQ(deleted.statusText(), "y") << deleted.body;
      }
    }
    ASSERT_TRUE(driver().tapText("保存"));
    wait();
    EXPECT_EQ(driver().hudStatus(), deletedElsewhere ? "添加成功" : MyAddressEditVC::kMayBeInBookText);
    EXPECT_EQ(sent("address/add_address").size(), adds + (deletedElsewhere ? 2 : 1));
    waitAndSettle();
    EXPECT_EQ(std::ranges::count(heldAddresses(), typed), 1);
    EXPECT_EQ(heldAddresses().size(), before.size() + 1);
    sandbox().clearFaults();
  }
}

// An add that got no answer and made nothing, the book's read again failing, "保存" again with the book's
// read held at the sandbox, and the member goes back and adds the same address from a new editor: its
// read of the book, whole and without a new address, lets its add go; the editor they left sends
// nothing when the read it waited for lands, and the server holds the address once.
TEST_F(AnswerlessRoadsTest, AnEditorTheMemberLeftSendsNothing) {
  auto book = openBook();
  const size_t before = heldAddresses().size();
  ASSERT_TRUE(newAddressForm("青禾区河畔路6号"));
  sandbox().setFault({{"path", "/app/address/add_address"}, {"kind", "http_no_body"}, {"count", 1}});
  sandbox().setFault({{"path", "/app/address/address_list"}, {"kind", "http_no_body"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("保存"));
  wait();
  EXPECT_EQ(driver().hudStatus(), MyAddressEditVC::kMaySavedText);
  const size_t reads = sent("address/address_list").size();
  sandbox().setFault({{"path", "/app/address/address_list"}, {"kind", "late"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("保存"));
  ASSERT_TRUE(waitForSent("address/address_list", reads + 1));
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_EQ(navigation()->topViewController(), book.get());

  ASSERT_TRUE(newAddressForm("青禾区河畔路6号"));
  ASSERT_TRUE(driver().tapText("保存"));
  ASSERT_TRUE(waitForHud("添加成功"));
  ASSERT_TRUE(sandbox().releaseHeld("/app/address/address_list"));
  waitAndSettle();
  EXPECT_EQ(sent("address/add_address").size(), 2u) << "the lost add and the new editor's";
  EXPECT_EQ(heldAddresses().size(), before + 1);
  EXPECT_EQ(navigation()->topViewController(), book.get());
  EXPECT_EQ(shownAddresses(*book), heldAddresses());
}

// A delete and a reading of the book crossing each other: the deleted address does not come back,
// whether the list was read before the delete was made (the delete held up at the server) or was
// answered after it (the list held up).
TEST_F(AnswerlessRoadsTest, AnAddressDeletedWhileTheBookReloadsStaysDeleted) {
  struct Case {
    const char* path;
    const char* kind;
  } cases[] = {{"/app/address/del_address", "delay"}, {"/app/address/address_list", "late"}};
  auto book = openBook();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto before = heldAddresses();
    ASSERT_GE(before.size(), 1u);
    // Whichever order the two reach the server in, the book ends showing what it holds.
    sandbox().setFault({{"path", c.path}, {"kind", c.kind}, {"delayMs", 3000}, {"count", 1}});
    if (std::string(c.kind) == "late") book->beginHeaderRereshing();
    ASSERT_TRUE(driver().tap(*cardButton(*book, 0, "删除")));
    if (std::string(c.kind) == "delay") book->beginHeaderRereshing();
    wait();
    driver().advance(1);
    wait();
    EXPECT_EQ(heldAddresses().size(), before.size() - 1);
    EXPECT_EQ(shownAddresses(*book), heldAddresses());
  }
}

// A profile update the server made while the answer broke off: the member is told it may have been
// made, and the profile opened again shows what the server holds.
TEST_F(AnswerlessRoadsTest, AProfileUpdateWhoseAnswerBrokeOffShowsTheServersOnReopen) {
  signInDemo();
  showScreen(kit::QUTVC::initWithStyle<MyTVC>(ui::TableViewStyle::Grouped));
  wait();
  auto profile = kit::QUTVC::initWithStyle<UserInfoTVC>(ui::TableViewStyle::Grouped);
  push(profile);
  ASSERT_EQ(profile->sexField->text(), "男");
  ASSERT_TRUE(driver().tap(*profile->sexField));
  ASSERT_TRUE(driver().pickRow(*profile->sexField->pickerView(), 1));
  ASSERT_TRUE(driver().tapText("完成"));
  sandbox().setFault({{"path", "/app/member/add_member"}, {"kind", "cut"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("更新"));
  wait();
  EXPECT_EQ(driver().hudStatus(), UserInfoTVC::kMayBeUpdatedText);
  wait();  // the member read again
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  auto reopened = kit::QUTVC::initWithStyle<UserInfoTVC>(ui::TableViewStyle::Grouped);
  push(reopened);
  EXPECT_EQ(sandbox().post("/app/member/member_data", {{"id", "1"}}).json["member"].value("gender", ""), "女");
  EXPECT_EQ(reopened->sexField->text(), "女");
}

// A password change the server made while the answer broke off: the member is told it may have been
// changed and to sign in with the new one, which works.
TEST_F(AnswerlessRoadsTest, APasswordChangeWhoseAnswerBrokeOffSaysItMayHaveBeenChanged) {
  signInDemo();
  auto step = ui::make<Register1VC>();
  step->setVcType(Register1VC::kChangePassword);
  showScreen(step);
  ASSERT_TRUE(driver().tap(*step->codeBtn));
  wait();
  ASSERT_TRUE(driver().typeText(*step->codeField, smsSentTo(kDemoMobile)));
  ASSERT_TRUE(driver().tapText("下一步"));
  driver().advance(1);
  auto password = top<Register2VC>();
  ASSERT_TRUE(password);
  ASSERT_TRUE(driver().typeText(*password->pwdField, "qinghe2024"));
  sandbox().setFault({{"path", "/app/member/updpwd"}, {"kind", "cut"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("完成"));
  wait();
  EXPECT_EQ(driver().hudStatus(), Register2VC::kPasswordMayBeChangedText);
  EXPECT_EQ(sent("member/updpwd").size(), 1u);
  EXPECT_EQ(sandbox().post("/app/login_app/login", {{"mobile", kDemoMobile}, {"password", "qinghe2024"}}).statusText(),
            "y");
}

}  // namespace
}  // namespace account
