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
  // "新建地址" from the book, the form filled with 王, 13600136000 and the detailed address.
  std::shared_ptr<MyAddressEditVC> newAddressForm(const std::string& where) {
    EXPECT_TRUE(driver.tapText("新建地址"));
    driver.advance(1);
    auto editor = std::dynamic_pointer_cast<MyAddressEditVC>(ui::shared(nav->topViewController()));
    if (!editor) return nullptr;
    EXPECT_TRUE(driver.typeText(*editor->nameField, "王"));
    EXPECT_TRUE(driver.typeText(*editor->telField, "13600136000"));
    EXPECT_TRUE(driver.typeText(*editor->addressTextView, where));
    return editor;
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

  // A read that failed over cards keeps them and says so above them; a tap there reads again.
  const std::string failed = std::string(kTransportText) + "，点击重试";
  EXPECT_FALSE(driver.isTextVisible(failed));
  for (const auto& failure : {base::http::Answer::transportError(), base::http::Answer::json(refused("服务器繁忙"))}) {
    book->beginHeaderRereshing();
    answer(failure);
    EXPECT_TRUE(driver.isTextVisible("青禾路1号")) << "the cards stay";
  }
  EXPECT_TRUE(driver.isTextVisible("服务器繁忙，点击重试"));
  book->beginHeaderRereshing();
  answer(base::http::Answer::transportError());
  ASSERT_TRUE(driver.tapText(failed));
  ASSERT_EQ(transport->pending().size(), 1u);
  answerJSON(twoAddresses());
  EXPECT_FALSE(driver.isTextVisible(failed));
  EXPECT_TRUE(driver.isTextVisible("青禾路1号"));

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
    while (!transport->pending().empty()) answerJSON(twoAddresses());  // the book read again after no answer
  }

  addresses = book->tableArr().all<model::Address>();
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
    while (!transport->pending().empty()) answerJSON(twoAddresses());  // the book read again after no answer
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

// A change of the book or of the editor whose reply lands once the member has left says nothing over
// the screen they are on, whatever it says; the book is read again all the same when the change may
// have been made.
TEST_F(AddressBookTest, ABookOrEditorTheMemberLeftSaysNothingWhenItsReplyLands) {
  struct Case {
    const char* road;
    base::http::Answer reply;
  } cases[] = {
      {"add", base::http::Answer::json(ok("添加成功"))},  {"add", base::http::Answer::transportError()},
      {"add", base::http::Answer::json(refused("地址已满"))}, {"edit", base::http::Answer::json(ok("修改成功"))},
      {"delete", base::http::Answer::json(ok("删除成功"))},   {"delete", base::http::Answer::transportError()},
      {"default", base::http::Answer::json(ok("已设为默认地址"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    auto book = openBook();
    const std::string road = c.road;
    if (road == "add" || road == "edit") {
      if (road == "edit") {
        ASSERT_TRUE(driver.tap(*cardButton(*book, 0, "编辑")));
        driver.advance(1);
      } else {
        ASSERT_TRUE(newAddressForm("东"));
      }
      ASSERT_TRUE(driver.tapText("保存"));
      ASSERT_TRUE(driver.tapBack());
      driver.advance(1);
    } else {
      ASSERT_TRUE(driver.tap(*cardButton(*book, 0, road == "delete" ? "删除" : "默认")));
    }
    ASSERT_TRUE(driver.tapBack());
    driver.advance(1);
    ASSERT_EQ(nav->topViewController(), caller.get());
    answer(c.reply);
    EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Hidden) << driver.hudStatus().value_or("");
    driver.advance(2);
    EXPECT_EQ(nav->topViewController(), caller.get());
    while (!transport->pending().empty()) answerJSON(twoAddresses());
    transport->clear();
  }
}

// One change of the book at a time: a second delete of the card while the first is out would be
// refused as gone.
TEST_F(AddressBookTest, OneDeleteOrDefaultAtATime) {
  auto book = openBook();
  ASSERT_TRUE(driver.tap(*cardButton(*book, 0, "删除")));
  driver.advance(1);
  ASSERT_TRUE(driver.tap(*cardButton(*book, 0, "删除")));
  ASSERT_TRUE(driver.tap(*cardButton(*book, 1, "默认")));
  ASSERT_TRUE(driver.tap(*cardButton(*book, 1, "删除")));
  EXPECT_EQ(transport->count(), 2u) << "the book and one delete";
  answerJSON(ok("删除成功"));
  ASSERT_EQ(book->tableArr().size(), 1u);
  ASSERT_TRUE(driver.tap(*cardButton(*book, 0, "默认")));
  EXPECT_EQ(transport->count(), 3u) << "the next change goes once the first is answered";
}

// A delete or a make-default whose answer never came may have been made: the member is told so and
// the book is read again, and shows what the server holds.
TEST_F(AddressBookTest, AChangeWithoutAnAnswerSaysItMayHaveBeenMadeAndReadsTheBookAgain) {
  struct Case {
    const char* button;
    const char* said;
  } cases[] = {{"删除", kAddressMayBeDeletedText}, {"默认", kDefaultMayBeSetText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto book = openBook();
    ASSERT_TRUE(driver.tap(*cardButton(*book, 1, c.button)));
    answer(base::http::Answer::transportError());
    EXPECT_EQ(driver.hudStatus(), c.said);
    ASSERT_EQ(transport->pending().size(), 1u) << "the book is read again";
    EXPECT_EQ(transport->last().url(), "http://api.test/app/address/address_list");
    json held = twoAddresses();
    if (std::string(c.button) == "删除") {
      held["address"].erase(1);
    } else {
      held["address"][0]["default"] = 0;
      held["address"][1]["default"] = 1;
    }
    answerJSON(held);
    EXPECT_EQ(book->tableArr().size(), held["address"].size());
    if (std::string(c.button) == "默认") {
      EXPECT_EQ(defaultImage(*book, 1), "cellSelectYes.png");
    }
    transport->clear();
    nav->popViewControllerAnimated(false);
    driver.settle();
  }
}

// A reply acts on the address it was sent for, not on the list it lands on: the book read again while
// the delete was out holds other objects, and a list read before the delete landed is read again.
TEST_F(AddressBookTest, ADeleteRemovesTheAddressItDeletedWhateverTheBookReadMeanwhile) {
  auto book = openBook();
  ASSERT_TRUE(driver.tap(*cardButton(*book, 0, "删除")));
  book->beginHeaderRereshing();
  ASSERT_EQ(transport->pending().size(), 2u);
  // The server answers the list first, read before it deleted.
  ASSERT_TRUE(transport->answer(transport->pending()[1], base::http::Answer::json(twoAddresses())));
  driver.settle();
  answerJSON(ok("删除成功"));
  ASSERT_EQ(book->tableArr().size(), 1u);
  EXPECT_EQ(book->tableArr().at<model::Address>(0)->iD, "12");

  // A list on its way when the delete lands was read before it: it is read again.
  book->beginHeaderRereshing();
  ASSERT_TRUE(driver.tap(*cardButton(*book, 0, "删除")));
  ASSERT_EQ(transport->pending().size(), 2u);
  ASSERT_TRUE(transport->answer(transport->pending()[1], base::http::Answer::json(ok("删除成功"))));
  driver.settle();
  EXPECT_TRUE(book->tableArr().empty());
  json before = twoAddresses();
  before["address"].erase(0);
  answerJSON(before);  // the list read before the delete
  EXPECT_TRUE(book->tableArr().empty()) << "a list read before the delete does not bring the card back";
  ASSERT_EQ(transport->pending().size(), 1u);
  answerJSON({{"status", "y"}, {"info", "ok"}, {"address", json::array()}});
  EXPECT_TRUE(driver.isTextVisible("暂无数据"));
}

// An add whose answer never came may have been made: the editor says so and the book is read again at
// once. That read, whole, decides: an address there that the book did not hold when the add went may be
// the lost add's, whatever its text, and "保存" sends nothing; none new, it goes again.
TEST_F(AddressBookTest, AnAddWithoutAnAnswerGoesAgainOnlyWhenTheBookHoldsNoNewAddress) {
  auto book = openBook();
  for (bool newInTheBook : {false, true}) {
    SCOPED_TRACE(newInTheBook ? "a new address in the book" : "none new");
    auto editor = newAddressForm("东");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(driver.tapText("保存"));
    ASSERT_EQ(transport->last().url(), "http://api.test/app/address/add_address");
    answer(base::http::Answer::transportError());
    EXPECT_EQ(driver.hudStatus(), MyAddressEditVC::kMaySavedText);
    EXPECT_EQ(nav->topViewController(), editor.get()) << "what was typed stays";
    ASSERT_EQ(transport->pending().size(), 1u);
    EXPECT_EQ(transport->last().url(), "http://api.test/app/address/address_list") << "the book is read again";
    json held = twoAddresses();
    // Stored as the server wrote it, not as typed.
    if (newInTheBook)
      held["address"].push_back({{"id", "13"}, {"name", "王"}, {"mobile", "13600136000"}, {"address", "东 "}, {"default", 0}});
    answerJSON(held);

    transport->clear();
    ASSERT_TRUE(driver.tapText("保存"));
    if (newInTheBook) {
      EXPECT_EQ(transport->count(), 0u) << "no second add";
      EXPECT_EQ(driver.hudStatus(), MyAddressEditVC::kMayBeInBookText);
      driver.advance(2);
      ASSERT_TRUE(driver.tapText("保存"));
      EXPECT_EQ(transport->count(), 0u) << "the form told so sends nothing more";
      EXPECT_EQ(nav->topViewController(), editor.get());
      nav->popViewControllerAnimated(false);
      driver.settle();
    } else {
      ASSERT_EQ(transport->count(), 1u);
      EXPECT_EQ(transport->last().url(), "http://api.test/app/address/add_address");
      answerJSON(ok("添加成功"));
      driver.advance(2);
    }
    EXPECT_EQ(nav->topViewController(), book.get());
    while (!transport->pending().empty()) answerJSON(twoAddresses());
    transport->clear();
  }
}

// A lost add stays the book's until a read tells: the server's "n", a "y" without a list or an address
// without an id tell nothing, and "保存" in the editor that sent it, or in a new one, reads the book
// first and sends nothing on them; the editor says it cannot tell.
TEST_F(AddressBookTest, ABookNotReadWholeNeverLetsALostAddGoAgain) {
  auto book = openBook();
  auto sender = newAddressForm("东");
  ASSERT_TRUE(sender);
  ASSERT_TRUE(driver.tapText("保存"));
  answer(base::http::Answer::transportError());
  json noId = twoAddresses();
  noId["address"].push_back({{"name", "王"}, {"mobile", "13600136000"}, {"address", "东"}});
  const json unread[] = {json{{"status", "n"}, {"info", "服务器繁忙，请稍后再试"}}, json{{"status", "y"}, {"info", "ok"}},
                         json{{"status", "y"}, {"info", "ok"}, {"address", "东"}}, noId};
  answerJSON(unread[0]);  // the book read again after the lost add
  for (bool newEditor : {false, true}) {
    SCOPED_TRACE(newEditor ? "a new editor" : "the editor that sent it");
    if (newEditor) {
      nav->popViewControllerAnimated(false);
      driver.settle();
      ASSERT_TRUE(newAddressForm("东"));
    }
    for (const json& each : unread) {
      SCOPED_TRACE(each.dump());
      transport->clear();
      ASSERT_TRUE(driver.tapText("保存"));
      ASSERT_EQ(transport->count(), 1u);
      EXPECT_EQ(transport->last().url(), "http://api.test/app/address/address_list");
      answerJSON(each);
      EXPECT_EQ(transport->count(), 1u) << "no second add";
      EXPECT_EQ(driver.hudStatus(), MyAddressEditVC::kBookUnreadText);
      EXPECT_NE(nav->topViewController(), book.get()) << "what was typed stays";
      driver.advance(2);
    }
  }
}

// Enter ends a line in the detailed address: a line break at its end is no part of the address, and a
// card never shows one. One inside it stands as a space on the card, which shows all its line holds.
TEST_F(AddressBookTest, ALineBreakAtTheEndOfTheAddressIsDroppedAndTheCardShowsOneLine) {
  auto book = push(ui::make<MyAddressTVC>());
  driver.advance(0.1);
  json held = twoAddresses();
  held["address"][0]["address"] = "青禾路1号\n";
  held["address"][1]["address"] = "王葫芦\n二楼\r\n3室";
  answerJSON(held);
  for (auto [row, shown] : {std::pair{0, "青禾路1号"}, std::pair{1, "王葫芦 二楼 3室"}}) {
    auto cell = book->tableView()->cellForRowAtIndexPath({0, row});
    ASSERT_TRUE(cell);
    auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(MyAddressTVC::kAddressTag));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), shown);
    EXPECT_LE(ui::textMeasurer().measure(shown, label->font()).width, label->bounds().width()) << "room for it all";
  }

  auto editor = newAddressForm("\n");
  ASSERT_TRUE(editor);
  ASSERT_TRUE(driver.tapText("保存"));
  EXPECT_EQ(driver.hudStatus(), "请输入详细地址") << "a line break alone is no address";
  ASSERT_TRUE(driver.typeText(*editor->addressTextView, ""));
  ASSERT_TRUE(driver.clearText());
  ASSERT_TRUE(driver.typeText("清河区\n"));
  ASSERT_TRUE(driver.tapText("保存"));
  EXPECT_EQ(transport->last().url(), "http://api.test/app/address/add_address");
  EXPECT_EQ(transport->last().field("address"), "清河区");
}

}  // namespace
}  // namespace account
