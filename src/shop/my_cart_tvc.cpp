#include "shop/my_cart_tvc.h"

#include <algorithm>

#include "api/api_client.h"
#include "base/log.h"
#include "base/money.h"
#include "base/run_loop.h"
#include "kit/screens.h"
#include "kit/stepper_field.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/store.h"
#include "model/user.h"
#include "shop/format.h"
#include "shop/order_submit_vc.h"
#include "ui/gesture.h"
#include "ui/image_view.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"
#include "ui/progress_hud.h"
#include "ui/table_view_cell.h"

namespace shop {

using namespace UIView_AutoSize;

namespace {

constexpr ui::Color kFooterColor = ui::Color::rgb(0.345f, 0.353f, 0.345f);
constexpr int kPanelTag = 10, kImageTag = 11, kTextTag = 12, kStepperTag = 13, kTickTag = 15;
constexpr const char* kCellIdentifier = "MyCartTableViewCell1";

ui::TableViewCellPtr newCartCell(MyCartTVC* screen) {
  auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(ui::Color::clear());
  ui::View& content = *cell->contentView();
  auto panel = newUIViewWithBgColor(content, ui::Color::whiteColor());
  panel->setTag(kPanelTag);
  panel->makeConstraints({ui::pinEdges(panel.get(), &content, {0, 0, 10, 0})});
  auto picture = newUIImageView(*panel);
  picture->setTag(kImageTag);
  picture->makeConstraints({picture->topAnchor() == panel->topAnchor() + 10,
                            picture->leftAnchor() == panel->leftAnchor() + 10,
                            picture->bottomAnchor() == panel->bottomAnchor() - 10,
                            picture->widthAnchor() == picture->heightAnchor()});
  auto tick = newUIButtonWithTarget(*panel, screen, &MyCartTVC::cellSelectMethod, ui::Image::named("cellSelectNo.png"));
  tick->setTag(kTickTag);
  tick->makeConstraints({tick->rightAnchor() == panel->rightAnchor() - 10, tick->centerYAnchor() == panel->centerYAnchor(),
                         tick->widthAnchor() == 20, tick->heightAnchor() == 20});
  auto stepper = ui::make<kit::StepperField>();
  stepper->setTag(kStepperTag);
  stepper->setMinValue(1);
  panel->addSubview(stepper);
  stepper->makeConstraints({stepper->rightAnchor() == tick->leftAnchor() - 10,
                            stepper->centerYAnchor() == panel->centerYAnchor(), stepper->widthAnchor() == 70,
                            stepper->heightAnchor() == 26});
  auto text = newUILableWithText(*panel, std::nullopt, ui::Color::white(0.2f), ui::Font::systemFont(14));
  text->setTag(kTextTag);
  text->setNumberOfLines(0);
  text->makeConstraints({text->topAnchor() == picture->topAnchor(), text->bottomAnchor() == picture->bottomAnchor(),
                         text->leftAnchor() == picture->rightAnchor() + 10,
                         text->rightAnchor() == stepper->leftAnchor() - 10});
  return cell;
}

}  // namespace

std::shared_ptr<ui::View> MyCartTVC::newFooter(ui::View& root, ui::View* over, const char* title,
                                               void (MyCartTVC::*action)()) {
  auto footer = newUIViewWithBgColor(root, kFooterColor);
  if (over) {
    footer->makeConstraints({ui::pinEdges(footer.get(), over)});
  } else {
    footer->makeConstraints({footer->leftAnchor() == root.leftAnchor(), footer->rightAnchor() == root.rightAnchor(),
                             footer->bottomAnchor() == root.bottomAnchor(),
                             footer->heightAnchor() == footer->widthAnchor() * 0.12});
  }
  // The tick box left of its title, both centred in the button.
  auto all = newUIButtonWithTarget(*footer, this, &MyCartTVC::cellSelectAllMethod, std::string("全选"),
                                   ui::Color::whiteColor(), ui::Font::systemFont(17));
  all->setImage(ui::Image::named("cellSelectNo.png"), ui::ControlStateNormal);
  all->makeConstraints({all->leftAnchor() == footer->leftAnchor(), all->topAnchor() == footer->topAnchor(),
                        all->bottomAnchor() == footer->bottomAnchor(), all->widthAnchor() == 80});
  auto button = UIView_Custom::addBButonWithTitle(*footer, std::string(title), this, action);
  button->setCornerRadius(0);
  button->makeConstraints({button->rightAnchor() == footer->rightAnchor(), button->topAnchor() == footer->topAnchor(),
                           button->bottomAnchor() == footer->bottomAnchor(), button->widthAnchor() == 80});
  if (!over) {
    totalPriceLable_ = newUILableWithText(*footer, std::string("合计:￥0.00"), ui::Color::whiteColor());
    totalPriceLable_->makeConstraints({totalPriceLable_->leftAnchor() == all->rightAnchor(),
                                       totalPriceLable_->rightAnchor() == button->leftAnchor(),
                                       totalPriceLable_->topAnchor() == footer->topAnchor(),
                                       totalPriceLable_->bottomAnchor() == footer->bottomAnchor()});
  }
  return footer;
}

void MyCartTVC::loadView() {
  kit::QURefreshTVC::loadView();
  ui::View& root = *view();
  tableView()->setBackgroundColor(ui::Color::rgb(0.839f, 0.824f, 0.839f));
  aView_ = newFooter(root, nullptr, "去结算", &MyCartTVC::submitMethod);
  bView_ = newFooter(root, aView_.get(), "删除", &MyCartTVC::deleteMethod);
  tableView()->remakeConstraints({tableView()->topAnchor() == root.topAnchor(),
                                  tableView()->leftAnchor() == root.leftAnchor(),
                                  tableView()->rightAnchor() == root.rightAnchor(),
                                  tableView()->bottomAnchor() == aView_->topAnchor()});
  // A click beside the count being typed (on the list or the bottom bar; a control keeps its own taps)
  // ends the typing, and the count that stands shows again.
  auto beside = ui::make<ui::TapGestureRecognizer>();
  beside->setCancelsTouchesInView(false);
  beside->addTarget(this, &MyCartTVC::endCountEditing);
  root.addGestureRecognizer(beside);
}

void MyCartTVC::endCountEditing() {
  if (isViewLoaded()) view()->endEditing(true);
}

void MyCartTVC::viewDidLoad() {
  kit::QURefreshTVC::viewDidLoad();
  setTitle(std::string("购物车"));
  setIsEditState(false);
  if (isPointsCart()) {
    setTitle(std::string("积分购物车"));
    totalPriceLable_->setText(std::string("合计:0分"));
  } else if (isFoodCart()) {
    setTitle(std::string("确认订单"));
    totalPriceLable_->setText(std::string("合计:￥0.00元"));
  } else {
    totalPriceLable_->setText(std::string("合计:￥0.00元"));
  }
  std::weak_ptr<MyCartTVC> weakSelf = std::static_pointer_cast<MyCartTVC>(ui::shared(this));
  cartChanged_ = base::NotificationCenter::defaultCenter().addObserver(
      kCartChangedNotification, [weakSelf](const base::Notification&) {
        if (auto self = weakSelf.lock()) self->beginHeaderRereshing();
      });
}

void MyCartTVC::viewWillAppear(bool animated) {
  kit::QURefreshTVC::viewWillAppear(animated);
  // Every return refreshes the cart; the base does it by itself only for an empty list.
  if (!tableArr().empty()) {
    base::RunLoop& loop = base::RunLoop::main();
    loop.cancel(this, "beginHeaderRereshing");
    loop.after(0.1, [self = ui::shared(this)] { self->beginHeaderRereshing(); }, this, "beginHeaderRereshing");
  }
}

void MyCartTVC::reloadTableViewDataSource() {
  kit::QURefreshTVC::reloadTableViewDataSource();
  auto load = currentLoad();
  auto self = ui::shared(this);
  if (isFoodCart()) {
    // Only the signed-in member's rows: the device may hold other members' carts.
    model::Models<model::FoodGoods> rows;
    if (auto member = model::User::currentUser())
      rows = model::Store::shared().query<model::FoodGoods>({{"memberId", member->iD.value_or("")}});
    // However the cart came to be empty (ordered, deleted, never filled), its row says so.
    if (rows.empty()) setErrMsg(std::string(kEmptyCartText));
    tableArr().assign(rows);
    base::RunLoop::main().after(0.2, [self, load] {
      self->doneLoadingTableViewData(load);
      self->updateTotalPrice();
    });
    return;
  }
  api::APIClient::sharedClient().cartListWithTag(
      api::Tag(self), isPointsCart(), [self, load](api::ListOf<model::Cart> list, api::APIObjectPtr reply) {
        // A list read before a change of the cart was answered is never shown: the base reads it again.
        bool current = self->isCurrent(load);
        self->reloadWithTableArr(list, reply, load);
        // A refusal is the server's word on the cart ("购物车为空" once its lines were ordered): the rows
        // go and its text shows. A failure made on the device (no network, no member) says nothing
        // about the cart, so the rows stay.
        if (current && reply && reply->isRefusal()) {
          self->tableArr().clear();
          self->setErrMsg(reply->infoText().value_or(kNoDataText));
          if (self->tableView()) self->tableView()->reloadData();
        }
        // The server's word on the cart, asked after the change that got no answer: its counts stand.
        bool whole = reply ? reply->isSuccess() || reply->isRefusal() : list.has_value();
        if (current && whole && self->unsureUntilLoad_ && load.generation > *self->unsureUntilLoad_)
          self->unsureUntilLoad_.reset();
        self->setStartId(-1);
        self->updateTotalPrice();
      });
}

void MyCartTVC::setIsEditState(bool editing) {
  isEditState_ = editing;
  auto item = ui::make<ui::BarButtonItem>(std::string(editing ? "完成" : "编辑"), ui::BarButtonItemStyle::Plain);
  item->setTarget(this, &MyCartTVC::editMethod);
  navigationItem().setRightBarButtonItem(item);
  if (editing) {
    updateTotalPrice();
    aView_->setHidden(true);
    bView_->setHidden(false);
  } else {
    aView_->setHidden(false);
    bView_->setHidden(true);
  }
}

void MyCartTVC::editMethod() { setIsEditState(!isEditState_); }

std::string MyCartTVC::keyOfRow(size_t row) const {
  if (isFoodCart()) {
    auto food = tableArr().at<model::FoodGoods>(row);
    return food ? std::to_string(food->rowid) : std::string();
  }
  auto cart = tableArr().at<model::Cart>(row);
  return cart ? cart->iD.value_or("") : std::string();
}

bool MyCartTVC::isTicked(const std::string& key) const {
  return std::find(selectIdArr_.begin(), selectIdArr_.end(), key) != selectIdArr_.end();
}

std::vector<size_t> MyCartTVC::tickedRows() const {
  std::vector<size_t> rows;
  for (size_t i = 0; i < tableArr().size(); ++i)
    if (isTicked(keyOfRow(i))) rows.push_back(i);
  return rows;
}

void MyCartTVC::cellSelectMethod(ui::Button* sender) {
  if (!sender) return;
  ui::Rect frame = sender->convertRectToView(sender->bounds(), tableView().get());
  auto indexPath = tableView()->indexPathForRowAtPoint({frame.midX(), frame.midY()});
  if (!indexPath || size_t(indexPath->row) >= tableArr().size()) return;
  std::string key = keyOfRow(size_t(indexPath->row));
  if (isTicked(key)) {
    selectIdArr_.erase(std::remove(selectIdArr_.begin(), selectIdArr_.end(), key), selectIdArr_.end());
    sender->setImage(ui::Image::named("cellSelectNo.png"), ui::ControlStateNormal);
  } else {
    selectIdArr_.push_back(key);
    sender->setImage(ui::Image::named("cellSelectYes.png"), ui::ControlStateNormal);
  }
  updateTotalPrice();
}

void MyCartTVC::cellSelectAllMethod(ui::Button* sender) {
  isSelectAll_ = !isSelectAll_;
  if (sender) sender->setImage(ui::Image::named(isSelectAll_ ? "cellSelectYes.png" : "cellSelectNo.png"),
                               ui::ControlStateNormal);
  if (isSelectAll_) {
    for (size_t i = 0; i < tableArr().size(); ++i) {
      std::string key = keyOfRow(i);
      // A food row's key is its own row: ticking it twice would say nothing more.
      if (isFoodCart() && isTicked(key)) continue;
      selectIdArr_.push_back(key);
    }
  } else {
    selectIdArr_.clear();
  }
  tableView()->reloadData();
  updateTotalPrice();
}

void MyCartTVC::updateTotalPrice() {
  struct Line {
    base::Amount value;
    int count;
  };
  std::vector<Line> ticked;
  for (size_t i = 0; i < tableArr().size(); ++i) {
    if (!isTicked(keyOfRow(i))) continue;
    if (auto food = tableArr().at<model::FoodGoods>(i)) {
      ticked.push_back({base::amountCents(food->price), food->num});
    } else if (auto cart = tableArr().at<model::Cart>(i)) {
      ticked.push_back({isPointsCart() ? cart->integral : cart->price, cart->num});
    }
  }
  // Nothing ticked in the points cart reads as it did before any tick.
  if (ticked.empty() && isPointsCart()) {
    totalPriceLable_->setText(std::string("合计:0分"));
    return;
  }
  // A line priced at no amount, or a sum past the bounds, leaves no total: it then shows no amount, as
  // such a line does.
  auto sum = base::amountSum(ticked, [](const Line& l) { return l.value; }, [](const Line& l) { return l.count; });
  totalPriceLable_->setText("合计:" + base::yuanText(sum, isPointsCart() ? "分" : "元"));
}

std::shared_ptr<model::Cart> MyCartTVC::lineWithId(const std::string& id) const {
  for (size_t i = 0; i < tableArr().size(); ++i)
    if (auto cart = tableArr().at<model::Cart>(i); cart && cart->iD.value_or("") == id) return cart;
  return nullptr;
}

void MyCartTVC::quantityChanged(size_t row, int count, kit::StepperField* stepper) {
  base::debugLine(strFormat("[0, %zu] : %i", row, count));
  if (auto food = tableArr().at<model::FoodGoods>(row)) {
    // A count that cannot be ordered would leave the total and the order without an amount.
    if (count > model::FoodGoods::kMaxPortions) {
      if (stepper) stepper->setCurrentValue(food->num);
      ui::ProgressHUD::showErrorWithStatus(std::string(kFoodCountBoundText));
      return;
    }
    if (count == food->num) return;
    food->num = count;
    model::Store::shared().update(*food);
    updateTotalPrice();
    return;
  }
  auto cart = tableArr().at<model::Cart>(row);
  if (!cart) return;
  std::string id = cart->iD.value_or("");
  // A change of this line is out: this count goes once it is answered.
  if (auto out = countChanges_.find(id); out != countChanges_.end()) {
    out->second.wanted = count;
    return;
  }
  if (count == cart->num) return;
  sendCount(id, count);
}

void MyCartTVC::sendCount(const std::string& id, int count) {
  countChanges_[id] = {count, count};
  ui::ProgressHUD::showWithStatus("更新中...");
  auto self = ui::shared(this);
  api::APIClient::sharedClient().up_cart_productWithTag(
      api::Tag(self), id, count, [self, id](api::APIObjectPtr reply) { self->countAnswered(id, reply); });
}

void MyCartTVC::countAnswered(const std::string& id, const api::APIObjectPtr& reply) {
  auto change = countChanges_.find(id);
  if (change == countChanges_.end()) return;
  CountChange asked = change->second;
  countChanges_.erase(change);
  // A screen the member has left says nothing and sends nothing more; it reads the cart when it is back.
  bool shown = isOnScreen();
  auto line = lineWithId(id);
  if (reply && reply->isSuccess()) {
    if (line) line->num = asked.sent;
    changeAnswered();
    if (line && asked.wanted != asked.sent && shown) {
      sendCount(id, asked.wanted);
    } else if (shown) {
      ui::ProgressHUD::showSuccessWithStatus(reply->infoText());
    }
  } else if (reply && !reply->isFailureWithoutAnswer()) {
    // Refused: the server kept the count it had, and the stepper shows it again.
    if (shown) ui::ProgressHUD::showErrorWithStatus(reply->infoText());
    if (tableView()) tableView()->reloadData();
  } else {
    // The change may have been made: what the server holds is read, and the stepper shows it then.
    unsureUntilLoad_ = currentLoad().generation;
    if (shown) ui::ProgressHUD::showErrorWithStatus(std::string(kCountMayHaveChangedText));
    changeAnswered(shown);
    if (tableView()) tableView()->reloadData();
  }
  // Answered, the stepper already shows the count: the rows are not laid anew under a count being typed.
  updateTotalPrice();
}

void MyCartTVC::readServerCart() {
  base::RunLoop& loop = base::RunLoop::main();
  loop.cancel(this, "beginHeaderRereshing");
  beginHeaderRereshing();
}

void MyCartTVC::deleteMethod() {
  // Deleting is under way: the ticks still name what it deletes.
  if (deleting_) return;
  if (isFoodCart()) {
    auto rows = tickedRows();
    if (rows.empty()) {
      ui::ProgressHUD::showErrorWithStatus(std::string("请先选择您要删除的美食"));
      return;
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      if (auto food = tableArr().at<model::FoodGoods>(*it)) model::Store::shared().remove(*food);
      tableArr().erase(*it);
    }
    selectIdArr_.clear();
    setErrMsg(std::string(kEmptyCartText));
    tableView()->reloadData();
    updateTotalPrice();
    return;
  }
  // The listed lines ticked, each once: a tick left from a line no longer listed deletes nothing.
  std::vector<std::string> ids;
  for (size_t row : tickedRows()) ids.push_back(keyOfRow(row));
  if (ids.empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请先选择您要删除的商品"));
    return;
  }
  deleting_ = true;
  ui::ProgressHUD::showWithStatus("删除中...");
  auto self = ui::shared(this);
  api::APIClient::sharedClient().del_cart_productWithTag(api::Tag(self), ids, [self, ids](api::APIObjectPtr reply) {
    self->deleting_ = false;
    bool shown = self->isOnScreen();
    if (reply && reply->isSuccess()) {
      // The lines this request deleted leave, whatever is ticked now; the other ticks stay.
      auto sent = [&ids](const std::string& key) { return std::find(ids.begin(), ids.end(), key) != ids.end(); };
      for (size_t row = self->tableArr().size(); row-- > 0;)
        if (sent(self->keyOfRow(row))) self->tableArr().erase(row);
      std::erase_if(self->selectIdArr_, sent);
      self->setErrMsg(std::string(kEmptyCartText));
      if (self->tableView()) self->tableView()->reloadData();
      self->updateTotalPrice();
      self->changeAnswered();
      if (shown) ui::ProgressHUD::showSuccessWithStatus(reply->infoText());
      return;
    }
    if (reply && !reply->isFailureWithoutAnswer()) {
      // The server's word ("购物车中没有这些商品"): the cart is shown as it holds it.
      if (shown) {
        ui::ProgressHUD::showErrorWithStatus(reply->infoText());
        self->readServerCart();
      }
      return;
    }
    // Deleted or not, the server knows: its cart is read instead of inviting a second deletion.
    self->unsureUntilLoad_ = self->currentLoad().generation;
    if (shown) ui::ProgressHUD::showErrorWithStatus(std::string(kDeleteMayHaveHappenedText));
    self->changeAnswered(shown);
  });
}

void MyCartTVC::submitMethod() {
  // A count being typed ends here, showing the count that is settled.
  view()->endEditing(true);
  auto* nav = navigationController();
  if (isFoodCart()) {
    auto rows = tickedRows();
    if (rows.empty()) {
      ui::ProgressHUD::showErrorWithStatus(std::string("请选选择美食"));
      return;
    }
    model::Models<model::FoodGoods> foodArr;
    for (size_t row : rows) foodArr.push_back(tableArr().at<model::FoodGoods>(row));
    auto next = kit::ScreenRegistry::shared().diningWay(std::move(foodArr), shopId_, shopName_);
    if (nav) nav->pushViewController(std::move(next), true);
    return;
  }
  if (selectIdArr_.empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请选选择商品"));
    return;
  }
  if (settlesOneGoods(bespeakidType_) && tickedRows().size() > 1) {
    ui::ProgressHUD::showErrorWithStatus(std::string(kOneGoodsOnlyText));
    return;
  }
  // The confirmation shows and orders the counts listed: only once they are the server's.
  if (countsUnsettled()) {
    bool reading = !countChanges_.empty() || deleting_ || tableIsReloading();
    ui::ProgressHUD::showErrorWithStatus(std::string(reading ? kCountsChangingText : kCountsUnknownText));
    return;
  }
  model::Models<model::Cart> carts;
  for (size_t row : tickedRows()) carts.push_back(tableArr().at<model::Cart>(row));
  auto submit = ui::make<OrderSubmitVC>();
  submit->setCartArr(std::move(carts));
  submit->setBespeakidType(bespeakidType_);
  if (nav) nav->pushViewController(submit, true);
}

int MyCartTVC::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
  return kit::QURefreshTVC::tableViewNumberOfRowsInSection(tableView, section);
}

double MyCartTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  if (tableArr().empty()) return kit::QURefreshTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  return 110;
}

ui::TableViewCellPtr MyCartTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  size_t row = size_t(indexPath.row);
  if (row >= tableArr().size()) return kit::QURefreshTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = newCartCell(this);
  ui::View& content = *cell->contentView();
  auto picture = std::dynamic_pointer_cast<ui::ImageView>(content.viewWithTag(kImageTag));
  auto text = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kTextTag));
  auto stepper = std::dynamic_pointer_cast<kit::StepperField>(content.viewWithTag(kStepperTag));
  auto tick = std::dynamic_pointer_cast<ui::Button>(content.viewWithTag(kTickTag));
  auto placeholder = ui::Image::named("bj.png");
  int num = 0;
  if (auto food = tableArr().at<model::FoodGoods>(row)) {
    picture->setImageWithURL(APIObject_Additions::imageurl(food->picture), placeholder);
    text->setText(food->name.value_or("") + "\n" + base::yuanText(base::amountCents(food->price), "元/份") + "\n" +
                  food->shopName.value_or(""));
    num = food->num;
  } else if (auto cart = tableArr().at<model::Cart>(row)) {
    picture->setImageWithURL(APIObject_Additions::goodsImageurl(cart->img), placeholder);
    std::string points = cart->integral ? "积分" + base::wholeText(*cart->integral) : std::string();
    text->setText(cart->name.value_or("") + "\n" + (isPointsCart() ? points : base::yuanText(cart->price)));
    num = cart->num;
    // A count the member set while a change of the line is out stays shown until it is sent.
    if (auto out = countChanges_.find(cart->iD.value_or("")); out != countChanges_.end()) num = out->second.wanted;
  }
  stepper->setCurrentValue(num);
  tick->setImage(ui::Image::named(isTicked(keyOfRow(row)) ? "cellSelectYes.png" : "cellSelectNo.png"),
                 ui::ControlStateNormal);
  std::weak_ptr<MyCartTVC> weakSelf = std::static_pointer_cast<MyCartTVC>(ui::shared(this));
  stepper->setCallBack([weakSelf, row, weakStepper = std::weak_ptr<kit::StepperField>(stepper)](int32_t value) {
    auto self = weakSelf.lock();
    if (!self) return;
    self->quantityChanged(row, value, weakStepper.lock().get());
  });
  return cell;
}

void MyCartTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
}

}  // namespace shop
