#include "account/my_address_tvc.h"

#include "account/my_address_edit_vc.h"
#include "account/test_support.h"

namespace account {
namespace {

using nlohmann::json;

json twoAddresses() {
  return {{"status", "y"},
          {"info", "ok"},
          {"address",
           {{{"id", "11"}, {"name", "小林"}, {"mobile", "13700137000"}, {"address", "青禾路1号"}, {"default", 1}},
            {{"id", "12"}, {"name", "老周"}, {"mobile", "13800138000"}, {"address", "江畔街8号"}, {"default", 0}}}}};
}

class AddressBookTest : public testing::AccountScreenTest {
 protected:
  void SetUp() override {
    AccountScreenTest::SetUp();
    signIn();
  }

  // The book, shown and loaded with the two addresses.
  std::shared_ptr<MyAddressTVC> openBook() {
    auto book = push(ui::make<MyAddressTVC>());
    driver.advance(0.1);
    EXPECT_EQ(transport->count(), 1u);
    EXPECT_EQ(transport->last().field("member_id"), "7");
    answerJSON(twoAddresses());
    return book;
  }
  // The card button with this title in the row.
  ui::Button* cardButton(MyAddressTVC& book, int row, const std::string& title) {
    auto cell = book.tableView()->cellForRowAtIndexPath({0, row});
    if (!cell) return nullptr;
    auto card = cell->contentView()->viewWithTag(MyAddressTVC::kCardTag);
    for (const auto& view : card->subviews()) {
      auto* button = dynamic_cast<ui::Button*>(view.get());
      if (button && button->titleForState(ui::ControlStateNormal) == title) return button;
    }
    return nullptr;
  }
  std::vector<bool> defaults(MyAddressTVC& book) {
    std::vector<bool> out;
    for (auto& a : book.tableArr().all<model::Address>()) out.push_back(a->is_default);
    return out;
  }
  std::string defaultImage(MyAddressTVC& book, int row) {
    auto* button = cardButton(book, row, "默认");
    return button && button->imageForState(ui::ControlStateNormal) ? button->imageForState(ui::ControlStateNormal)->name()
                                                                    : "";
  }
};

TEST_F(AddressBookTest, ShowsTheMembersCardsWithTheDefaultChecked) {
  auto book = openBook();
  EXPECT_EQ(driver.topTitle(), "收货地址");
  EXPECT_EQ(book->tableArr().size(), 2u);
  for (const char* text : {"小林", "13700137000", "青禾路1号", "老周", "江畔街8号", "新建地址"})
    EXPECT_TRUE(driver.isTextVisible(text)) << text;
  EXPECT_EQ(defaultImage(*book, 0), "cellSelectYes.png");
  EXPECT_EQ(defaultImage(*book, 1), "cellSelectNo.png");
  EXPECT_EQ(book->tableView()->rectForRowAtIndexPath({0, 0}).height(), 100);

  ASSERT_TRUE(driver.tapRow(*book->tableView(), {0, 1}));
  EXPECT_EQ(nav->topViewController(), book.get()) << "a card tap hands nothing back and opens nothing";
}

// With the servers unreachable the book does not pass for empty: it says the network failed, and a
// pull-down asks again. An empty answer still says there is nothing.
TEST_F(AddressBookTest, ABookThatGotNoAnswerSaysTheNetworkFailed) {
  auto book = push(ui::make<MyAddressTVC>());
  driver.advance(0.1);
  ASSERT_EQ(transport->count(), 1u);
  answer(base::http::Answer::transportError());
  EXPECT_TRUE(driver.isTextVisible("网络错误"));
  EXPECT_FALSE(driver.isTextVisible("暂无数据"));

  driver.pullToRefresh(*book->tableView());
  ASSERT_EQ(transport->count(), 2u);
  answerJSON(twoAddresses());
  EXPECT_TRUE(driver.isTextVisible("青禾路1号"));

  book->beginHeaderRereshing();
  answer(base::http::Answer::transportError());
  EXPECT_TRUE(driver.isTextVisible("青禾路1号")) << "the cards stay";

  book->beginHeaderRereshing();
  answerJSON({{"status", "y"}, {"info", "ok"}, {"address", json::array()}});
  EXPECT_TRUE(driver.isTextVisible("暂无数据"));
  EXPECT_FALSE(driver.isTextVisible("青禾路1号"));
}

TEST_F(AddressBookTest, MakesOneDefaultOnlyAfterTheServerAgrees) {
  auto book = openBook();
  auto addresses = book->tableArr().all<model::Address>();

  for (const auto& failure : {base::http::Answer::json(refused("设置失败")), base::http::Answer::transportError()}) {
    ASSERT_TRUE(driver.tap(*cardButton(*book, 1, "默认")));
    EXPECT_EQ(driver.hudStatus(), "设置中...");
    EXPECT_EQ(transport->last().url(), "http://api.test/app/address/upd_address");
    EXPECT_EQ(transport->last().field("id"), "12");
    EXPECT_EQ(transport->last().field("default"), "1");
    answer(failure);
    EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Error);
    EXPECT_EQ(defaults(*book), (std::vector<bool>{true, false})) << "nothing changes on a failure";
  }

  addresses[1]->is_default = false;
  addresses[0]->is_default = true;
  ASSERT_TRUE(driver.tap(*cardButton(*book, 1, "默认")));
  answerJSON(ok("设置成功"));
  EXPECT_EQ(driver.hudStatus(), "设置成功");
  EXPECT_EQ(defaults(*book), (std::vector<bool>{false, true}));
  EXPECT_EQ(book->tableArr().at<model::Address>(1), addresses[1]) << "the same objects stay in the list";
  EXPECT_EQ(defaultImage(*book, 0), "cellSelectNo.png");
  EXPECT_EQ(defaultImage(*book, 1), "cellSelectYes.png");
}

TEST_F(AddressBookTest, DeletesWithoutConfirmationOnlyAfterTheServerAgrees) {
  auto book = openBook();
  ASSERT_TRUE(driver.tap(*cardButton(*book, 0, "删除")));
  EXPECT_EQ(driver.hudStatus(), "删除中...");
  EXPECT_TRUE(driver.popups().empty());
  EXPECT_EQ(transport->last().url(), "http://api.test/app/address/del_address");
  EXPECT_EQ(transport->last().field("id"), "11");
  answerJSON(refused("删除失败"));
  EXPECT_EQ(driver.hudStatus(), "删除失败");
  EXPECT_EQ(book->tableArr().size(), 2u);

  ASSERT_TRUE(driver.tap(*cardButton(*book, 0, "删除")));
  answerJSON(ok("删除成功"));
  ASSERT_EQ(book->tableArr().size(), 1u);
  EXPECT_EQ(book->tableArr().at<model::Address>(0)->iD, "12");
  EXPECT_FALSE(driver.isTextVisible("青禾路1号"));
}

TEST_F(AddressBookTest, NewAddressChecksTheFormInOrderThenReloadsTheBookOnce) {
  auto book = openBook();
  ASSERT_TRUE(driver.tapText("新建地址"));
  driver.advance(1);
  auto editor = std::dynamic_pointer_cast<MyAddressEditVC>(ui::shared(nav->topViewController()));
  ASSERT_TRUE(editor);
  EXPECT_EQ(driver.topTitle(), "新建地址");

  ASSERT_TRUE(driver.tapText("保存"));
  EXPECT_EQ(driver.hudStatus(), "请输入姓名");
  ASSERT_TRUE(driver.typeText(*editor->nameField, "王"));
  ASSERT_TRUE(driver.tapText("保存"));
  EXPECT_EQ(driver.hudStatus(), "请输入电话号码");
  ASSERT_TRUE(driver.typeText(*editor->telField, "12345"));
  ASSERT_TRUE(driver.tapText("保存"));
  EXPECT_EQ(driver.hudStatus(), "请输入详细地址");
  EXPECT_EQ(transport->count(), 1u) << "nothing sent for an incomplete form";

  ASSERT_TRUE(driver.typeText(*editor->addressTextView, "东"));
  ASSERT_TRUE(driver.tapText("保存"));
  ASSERT_TRUE(driver.tapText("保存"));
  ASSERT_EQ(transport->count(), 2u) << "a second tap while saving sends nothing";
  EXPECT_EQ(transport->last().url(), "http://api.test/app/address/add_address");
  EXPECT_EQ(transport->last().field("name"), "王");
  EXPECT_EQ(transport->last().field("mobile"), "12345");
  EXPECT_EQ(transport->last().field("address"), "东");

  int posted = 0;
  auto token = base::NotificationCenter::defaultCenter().addObserver(kMyAddressChangedNotification,
                                                                      [&](const base::Notification&) { ++posted; });
  answerJSON(ok("添加成功"));
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(driver.hudStatus(), "添加成功");
  driver.advance(0.4);
  EXPECT_EQ(nav->topViewController(), editor.get());
  driver.advance(0.2);
  driver.advance(1);
  EXPECT_EQ(nav->topViewController(), book.get());
  ASSERT_EQ(transport->count(), 3u) << "the book reloads once, as it comes back into view";
  EXPECT_EQ(transport->last().url(), "http://api.test/app/address/address_list");
  driver.advance(1);
  EXPECT_EQ(transport->count(), 3u);
  std::weak_ptr<MyAddressEditVC> gone = editor;
  editor.reset();
  EXPECT_TRUE(gone.expired());
}

TEST_F(AddressBookTest, EditingChangesTheShownAddressOnlyOnSuccessAndKeepsItsDefault) {
  auto book = openBook();
  auto first = book->tableArr().at<model::Address>(0);
  ASSERT_TRUE(driver.tap(*cardButton(*book, 0, "编辑")));
  driver.advance(1);
  auto editor = std::dynamic_pointer_cast<MyAddressEditVC>(ui::shared(nav->topViewController()));
  ASSERT_TRUE(editor);
  EXPECT_EQ(driver.topTitle(), "修改地址");
  EXPECT_EQ(editor->nameField->text(), "小林");
  EXPECT_EQ(editor->addressTextView->text(), "青禾路1号");

  ASSERT_TRUE(driver.typeText(*editor->nameField, "2"));
  for (const auto& failure : {base::http::Answer::json(refused("修改失败")), base::http::Answer::transportError()}) {
    ASSERT_TRUE(driver.tapText("保存"));
    EXPECT_EQ(transport->last().url(), "http://api.test/app/address/upd_address");
    EXPECT_EQ(transport->last().field("name"), "小林2");
    EXPECT_EQ(transport->last().field("default"), "1") << "the current default flag goes out";
    answer(failure);
    EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Error);
    EXPECT_EQ(first->name, "小林") << "the book's address is untouched";
    EXPECT_EQ(nav->topViewController(), editor.get());
  }
  ASSERT_TRUE(driver.tapText("保存"));
  answerJSON(ok("修改成功"));
  EXPECT_EQ(first->name, "小林2");
  EXPECT_TRUE(first->is_default);
}

TEST_F(AddressBookTest, ADoubleClickOnDeleteDeletesOnlyTheCardAimedAt) {
  auto book = openBook();
  // The first click's reply removes the card at once; the second click lands on the card that moved up.
  ASSERT_TRUE(driver.doubleTap(*cardButton(*book, 0, "删除"), [&] {
    answerJSON(ok("删除成功"));
    driver.advance(driver.kDoubleClickGap);
  }));
  driver.advance(1);
  EXPECT_EQ(transport->count(), 2u) << "one address/del_address";
  ASSERT_EQ(book->tableArr().size(), 1u);
  EXPECT_EQ(book->tableArr().at<model::Address>(0)->iD, "12");
}

TEST_F(AddressBookTest, TheEditorSavesOnceFromItsFirstTapUntilItLeaves) {
  auto book = openBook();
  auto saves = [&] {
    return std::count_if(transport->requests().begin(), transport->requests().end(), [](const auto& r) {
      return r.url().ends_with("/add_address") || r.url().ends_with("/upd_address");
    });
  };
  for (bool adding : {true, false}) {
    SCOPED_TRACE(adding ? "add" : "update");
    ASSERT_TRUE(adding ? driver.tapText("新建地址") : driver.tap(*cardButton(*book, 1, "编辑")));
    driver.advance(1);
    auto editor = std::dynamic_pointer_cast<MyAddressEditVC>(ui::shared(nav->topViewController()));
    ASSERT_TRUE(editor);
    if (adding) {
      ASSERT_TRUE(driver.typeText(*editor->nameField, "王"));
      ASSERT_TRUE(driver.typeText(*editor->telField, "13600136000"));
      ASSERT_TRUE(driver.typeText(*editor->addressTextView, "东"));
    }
    const auto before = saves();
    ASSERT_TRUE(driver.tapText("保存"));
    driver.advance(0.5);  // a slow server
    answerJSON(ok("保存成功"));
    driver.advance(0.1);  // well past a double click, before the editor leaves
    ASSERT_EQ(nav->topViewController(), editor.get());
    ASSERT_TRUE(driver.tapText("保存"));
    EXPECT_EQ(saves(), before + 1) << "the saved form sends nothing more";
    driver.advance(1.5);
    EXPECT_EQ(nav->topViewController(), book.get());
    while (!transport->pending().empty()) answerJSON(twoAddresses());  // the book's reload
  }
}

TEST_F(AddressBookTest, ANotificationBeforeTheViewExistsOrAfterTheBookIsGoneDoesNothing) {
  auto book = ui::make<MyAddressTVC>();
  base::NotificationCenter::defaultCenter().post(kMyAddressChangedNotification);
  EXPECT_FALSE(book->isViewLoaded());
  EXPECT_EQ(transport->count(), 0u);
  std::weak_ptr<MyAddressTVC> gone = book;
  book.reset();
  EXPECT_TRUE(gone.expired());
  base::NotificationCenter::defaultCenter().post(kMyAddressChangedNotification);
  EXPECT_EQ(transport->count(), 0u);
}

}  // namespace
}  // namespace account
