#include "account/my_address_tvc.h"

#include <algorithm>
#include <utility>

#include "account/address_line.h"
#include "account/my_address_edit_vc.h"
#include "api/api_client.h"
#include "kit/view_factories.h"
#include "model/user.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"
#include "ui/progress_hud.h"

namespace account {

namespace {

constexpr ui::Color kBackgroundColor = ui::Color::rgb(0.839f, 0.824f, 0.839f);

// One of the card's three buttons: grey title, black while pressed, the picture right of it.
template <class Action>
std::shared_ptr<ui::Button> cardButton(ui::View& card, MyAddressTVC* target, Action action, const char* title,
                                       const char* image) {
  auto button = UIView_AutoSize::newUIButtonWithTarget(card, target, action, std::string(title), ui::Color::gray(),
                                                       ui::Font::systemFont(15), ui::EdgeInsets{0, 5, 0, 0},
                                                       ui::Image::named(image), ui::EdgeInsets{0, 0, 0, 20});
  button->setTitleColor(ui::Color::black(), ui::ControlStateHighlighted);
  return button;
}

}  // namespace

std::optional<std::set<std::string>> addressIdsOfWholeBook(const std::optional<model::Models<model::Address>>& list,
                                                           const api::APIObjectPtr& reply) {
  if (!reply || !reply->isSuccess() || !list) return std::nullopt;
  std::set<std::string> ids;
  for (const auto& address : *list) {
    if (address->iD.value_or("").empty()) return std::nullopt;
    ids.insert(*address->iD);
  }
  return ids;
}

void MyAddressTVC::didInit() {
  kit::QURefreshTVC::didInit();
  std::weak_ptr<MyAddressTVC> weakSelf = ui::shared(this);
  addressObserver_ = base::NotificationCenter::defaultCenter().addObserver(
      kMyAddressChangedNotification, [weakSelf](const base::Notification&) {
        if (auto self = weakSelf.lock()) self->handleAddressChange();
      });
}

void MyAddressTVC::loadView() {
  kit::QURefreshTVC::loadView();
  if (failedRow_) return;
  ui::View& root = *view();
  // Above the cards, which stay as the book held them before the read that failed.
  failedRow_ = kit::addFailedLoadRow(root, this, &MyAddressTVC::askAgain);
  failedRow_->makeConstraints({failedRow_->topAnchor() == root.topAnchor(),
                               failedRow_->leftAnchor() == root.leftAnchor(),
                               failedRow_->rightAnchor() == root.rightAnchor()});
  tableView()->remakeConstraints({tableView()->topAnchor() == failedRow_->bottomAnchor(),
                                  tableView()->leftAnchor() == root.leftAnchor(),
                                  tableView()->rightAnchor() == root.rightAnchor(),
                                  tableView()->bottomAnchor() == root.bottomAnchor()});
}

void MyAddressTVC::viewDidLoad() {
  kit::QURefreshTVC::viewDidLoad();
  setTitle(std::string("收货地址"));
  auto item = ui::make<ui::BarButtonItem>(std::string("新建地址"), ui::BarButtonItemStyle::Plain);
  item->setTarget(this, &MyAddressTVC::itemRightMethod);
  navigationItem().setRightBarButtonItem(item);
  setTableSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView()->setBackgroundColor(kBackgroundColor);
}

void MyAddressTVC::handleAddressChange() {
  // Before the view exists there is nothing to refresh: the list loads when it first appears. A book
  // taken off its stack reads nothing more.
  if (!isViewLoaded() || !navigationController()) return;
  beginHeaderRereshing();
}

void MyAddressTVC::reloadTableViewDataSource() {
  kit::QURefreshTVC::reloadTableViewDataSource();
  auto load = currentLoad();
  auto user = model::User::currentUser();
  std::weak_ptr<MyAddressTVC> weakSelf = ui::shared(this);
  api::APIClient::sharedClient().addressListWithTag(
      ui::shared(this), user ? user->iD : std::nullopt,
      [weakSelf, load](api::ListOf<model::Address> list, api::APIObjectPtr reply) {
        auto self = weakSelf.lock();
        if (!self) return;
        const bool current = self->isCurrent(load);
        self->reloadWithTableArr(list, reply, load);
        self->setStartId(-1);
        if (current) self->readAnswered(addressIdsOfWholeBook(list, reply), reply);
      });
}

void MyAddressTVC::readAnswered(std::optional<std::set<std::string>> ids, const api::APIObjectPtr& reply) {
  if (failedRow_) {
    if (reply && !reply->isSuccess() && !tableArr().empty()) {
      failedRow_->showFailure(*reply);
    } else {
      failedRow_->fold();
    }
  }
  if (ids && lostAdd_) {
    // An address the book did not hold before the add may be the one it made, however the server
    // wrote what was typed. Without the ids before it, only an empty book tells.
    const auto& before = lostAdd_->idsBefore;
    if (before ? std::ranges::includes(*before, *ids) : ids->empty()) {
      lostAdd_->verdict = LostAdd::Verdict::NotMade;
    } else if (before) {
      lostAdd_->verdict = LostAdd::Verdict::MayBeMade;
    }
    if (lostAdd_->verdict != LostAdd::Verdict::Unknown) lostAdd_.reset();
  }
  if (ids) readIds_ = std::move(ids);
  for (auto& answered : std::exchange(lostAddReads_, {})) answered();
}

std::shared_ptr<LostAdd> MyAddressTVC::addLost(std::optional<std::set<std::string>> idsBefore) {
  if (!lostAdd_) {
    lostAdd_ = std::make_shared<LostAdd>(LostAdd{std::move(idsBefore)});
  } else if (lostAdd_->idsBefore && idsBefore) {
    // Two adds lost before a read told: only what the book held before both is no add's.
    std::erase_if(*lostAdd_->idsBefore, [&](const std::string& id) { return !idsBefore->contains(id); });
  } else {
    lostAdd_->idsBefore.reset();
  }
  // Whatever the book read before may not hold the add: it is read again, and a whole read decides.
  readNow();
  return lostAdd_;
}

void MyAddressTVC::readForLostAdd(std::function<void()> answered) {
  lostAddReads_.push_back(std::move(answered));
  // Off its stack the book reads nothing more, and nothing can be told.
  if (!readNow()) {
    for (auto& each : std::exchange(lostAddReads_, {})) each();
  }
}

bool MyAddressTVC::readNow() {
  if (!isViewLoaded() || !navigationController()) return false;
  // Under the editor the header would wait until the book is shown again: the load starts now. Loads
  // that left before it are no longer the latest, so none of them is shown or decides.
  loadHeaderRefreshing();
  return true;
}

void MyAddressTVC::itemRightMethod() {
  auto editor = ui::make<MyAddressEditVC>();
  editor->setIsAddState(true);
  editor->setBook(ui::shared(this));
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(editor, true);
}

std::shared_ptr<model::Address> MyAddressTVC::addressOfButton(ui::Button* sender) {
  if (!sender || !tableView()) return nullptr;
  ui::Rect inTable = sender->convertRectToView(sender->bounds(), tableView().get());
  auto indexPath = tableView()->indexPathForRowAtPoint(inTable.origin);
  if (!indexPath) return nullptr;
  return tableArr().at<model::Address>(size_t(indexPath->row));
}

void MyAddressTVC::editeMethod(ui::Button* sender) {
  auto address = addressOfButton(sender);
  if (!address) return;
  auto editor = ui::make<MyAddressEditVC>();
  editor->setIsAddState(false);
  editor->setAddress(address);
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(editor, true);
}

void MyAddressTVC::defualtMethod(ui::Button* sender) {
  if (changing_) return;
  auto address = addressOfButton(sender);
  if (!address) return;
  changing_ = true;
  ui::ProgressHUD::showWithStatus("设置中...");
  // The flag goes out with the request; the shared address takes it only once the server agrees.
  model::Address request = *address;
  request.is_default = true;
  api::APIClient::sharedClient().addressEditWithTag(
      ui::shared(this), request, true, [self = ui::shared(this), id = address->iD](api::APIObjectPtr reply) {
        self->changeReplied(reply, kDefaultMayBeSetText, [&id](model::Models<model::Address>& list) {
          for (auto& each : list) each->is_default = each->iD == id;
        });
      });
}

void MyAddressTVC::deleteMethod(ui::Button* sender) {
  // A second delete of the same address while the first is out would be refused as gone.
  if (changing_) return;
  auto address = addressOfButton(sender);
  if (!address) return;
  changing_ = true;
  ui::ProgressHUD::showWithStatus("删除中...");
  api::APIClient::sharedClient().addressDelWithTag(
      ui::shared(this), address->iD, [self = ui::shared(this), id = address->iD](api::APIObjectPtr reply) {
        self->changeReplied(reply, kAddressMayBeDeletedText, [&id](model::Models<model::Address>& list) {
          std::erase_if(list, [&id](const auto& each) { return each->iD == id; });
        });
      });
}

void MyAddressTVC::changeReplied(const api::APIObjectPtr& reply, const char* mayText,
                                 const std::function<void(model::Models<model::Address>&)>& apply) {
  changing_ = false;
  const bool onScreen = isOnScreen();
  if (reply->isSuccess()) {
    // The list shown may have come after the request went: the change is found by the id it was sent for.
    auto list = tableArr().all<model::Address>();
    apply(list);
    tableArr().assign(list);
    if (tableView()) tableView()->reloadData();
    // A list on its way was read before this change: it is read again rather than shown.
    changeAnswered();
    if (onScreen) ui::ProgressHUD::showSuccessWithStatus(reply->infoText());
    return;
  }
  if (reply->isFailureWithoutAnswer()) {
    // The server may have made the change: what it holds is read again, and a second try starts there.
    changeAnswered(true);
    if (onScreen) ui::ProgressHUD::showErrorWithStatus(std::string(mayText));
    return;
  }
  if (onScreen) ui::ProgressHUD::showErrorWithStatus(reply->infoText());
}

double MyAddressTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  if (tableArr().empty()) return kit::QURefreshTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  return 100;
}

ui::TableViewCellPtr MyAddressTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  auto address = tableArr().at<model::Address>(size_t(indexPath.row));
  if (!address) return kit::QURefreshTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);

  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
    cell->setBackgroundColor(ui::Color::clear());
    cell->contentView()->setBackgroundColor(ui::Color::clear());
    ui::View& content = *cell->contentView();

    auto card = UIView_AutoSize::newUIViewWithBgColor(content, ui::Color::whiteColor());
    card->setTag(kCardTag);
    card->makeConstraints({ui::pinEdges(card.get(), &content, {0, 0, 10, 0})});

    auto name = UIView_AutoSize::newUILableWithText(*card, std::nullopt, ui::Color::black(), ui::Font::systemFont(15));
    name->setTag(kNameTag);
    name->makeConstraints({name->topAnchor() == card->topAnchor() + 5, name->leftAnchor() == card->leftAnchor() + 10,
                           name->rightAnchor() == card->centerXAnchor(), name->heightAnchor() == 20});
    auto mobile = UIView_AutoSize::newUILableWithText(*card, std::nullopt, ui::Color::black(), ui::Font::systemFont(15),
                                                      ui::TextAlignment::Right);
    mobile->setTag(kMobileTag);
    mobile->makeConstraints({mobile->topAnchor() == name->topAnchor(), mobile->heightAnchor() == name->heightAnchor(),
                             mobile->leftAnchor() == card->centerXAnchor(),
                             mobile->rightAnchor() == card->rightAnchor() - 10});
    auto where = UIView_AutoSize::newUILableWithText(*card, std::nullopt, ui::Color::gray(), ui::Font::systemFont(14));
    where->setTag(kAddressTag);
    where->makeConstraints({where->topAnchor() == name->bottomAnchor(), where->leftAnchor() == name->leftAnchor(),
                            where->rightAnchor() == mobile->rightAnchor(), where->heightAnchor() == 20});
    auto line = UIView_AutoSize::newDefaultLineView(*card);
    line->makeConstraints({line->topAnchor() == where->bottomAnchor() + 5, line->leftAnchor() == where->leftAnchor(),
                           line->rightAnchor() == where->rightAnchor(), line->heightAnchor() == 1});

    auto edit = cardButton(*card, this, &MyAddressTVC::editeMethod, "编辑", "btn_edit.png");
    edit->makeConstraints({edit->topAnchor() == line->bottomAnchor(), edit->leftAnchor() == line->leftAnchor(),
                           ui::pinSize(edit.get(), {70, 30})});
    auto makeDefault = cardButton(*card, this, &MyAddressTVC::defualtMethod, "默认", "btn_selectNo.png");
    makeDefault->setTag(kDefaultTag);
    makeDefault->makeConstraints({makeDefault->topAnchor() == edit->topAnchor(),
                                  makeDefault->centerXAnchor() == card->centerXAnchor(),
                                  ui::pinSize(makeDefault.get(), {70, 30})});
    auto remove = cardButton(*card, this, &MyAddressTVC::deleteMethod, "删除", "btn_del.png");
    remove->makeConstraints({remove->topAnchor() == edit->topAnchor(), remove->rightAnchor() == line->rightAnchor(),
                             ui::pinSize(remove.get(), {70, 30})});
  }
  ui::View& content = *cell->contentView();
  if (auto label = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kNameTag))) label->setText(address->name);
  if (auto label = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kMobileTag))) label->setText(address->mobile);
  // One line under the name, as much of the address as it has room for: a line break would end what
  // it shows there, and one at the end would lay out a second, empty line over the name.
  if (auto label = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kAddressTag)))
    label->setText(address->address ? std::optional(addressOnOneLine(*address->address)) : std::nullopt);
  if (auto button = std::dynamic_pointer_cast<ui::Button>(content.viewWithTag(kDefaultTag)))
    button->setImage(ui::Image::named(address->is_default ? "cellSelectYes.png" : "cellSelectNo.png"),
                     ui::ControlStateNormal);
  return cell;
}

}  // namespace account
