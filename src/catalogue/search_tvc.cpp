/*
 * Runs the search screen, which stacks three views and shows one at a time by hiding the others
 * and bringing it to the front: a cloud of fixed hot words, a two-row table of goods and shop
 * counts for a term, and the paged result list of the refresh base class. Typing a term or tapping
 * a word calls searchName, which fetches the counts. Choosing a count row sets whether goods or
 * shops are listed, empties the list and starts a header refresh that loads pages through
 * reloadTableViewDataSource. Result rows are drawn and opened by element type: goods go to the
 * goods detail, shops to a food menu or a seller detail. searchName_ is the latest term searched,
 * countedName_ the one whose counts are on screen.
 */
#include "catalogue/search_tvc.h"

#include <cstdio>

#include "api/api_client.h"
#include "base/log.h"
#include "base/money.h"
#include "base/run_loop.h"
#include "catalogue/picture_row.h"
#include "kit/screens.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace catalogue {

using namespace UIView_AutoSize;

namespace {

// Tags used to find the subviews of a reused goods cell; kPicture is handed to newPictureRow for
// its image view.
enum Tag { kPicture = 11, kName = 12, kPrice = 13 };

// Renders an approximate count, e.g. 37 becomes "约37件".
std::string about(int32_t count) {
  char text[64];
  std::snprintf(text, sizeof text, "约%i件", count);
  return text;
}

// No text and an empty text both count as empty.
bool empty(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

// ---------------------------------------------------------------- the shop row

void SearchShopCell::didInit() {
  // The card is inset from the content view; the thumbnail is a square as tall as the card less 8
  // points above and below.
  ui::TableViewCell::didInit();
  ui::View& content = *contentView();
  auto card = newUIViewWithBgColor(content, ui::Color::whiteColor());
  card->setBorderWidth(0.5f);
  card->setBorderColor(ui::Color::lightGray());
  card->setCornerRadius(4);
  card->makeConstraints({ui::pinEdges(card.get(), &content, {5, 10, 5, 10})});

  thumbView = newUIImageViewWithImg(*card, ui::Image::named("bj.png"));
  thumbView->makeConstraints({thumbView->topAnchor() == card->topAnchor() + 8,
                              thumbView->leftAnchor() == card->leftAnchor() + 8,
                              thumbView->bottomAnchor() == card->bottomAnchor() - 8,
                              thumbView->widthAnchor() == thumbView->heightAnchor()});
  nameLable = newUILableWithText(*card, std::nullopt, std::nullopt, ui::Font::systemFont(15));
  // A markup label so the phone line can show an icon before the number.
  telLable = ui::make<ui::MarkupLabel>();
  card->addSubview(telLable);
  priceOldLable = newUILableWithText(*card, std::nullopt, ui::Color::gray(), ui::Font::systemFont(13));
  priceNewLable = newUILableWithText(*card, std::nullopt, kit::kThemeColor, ui::Font::systemFont(14),
                                     ui::TextAlignment::Right);
  // Name, phone and old price stack right of the thumbnail at equal heights; the new price shares
  // the old price's row at equal width, right-aligned.
  nameLable->makeConstraints({nameLable->topAnchor() == thumbView->topAnchor(),
                              nameLable->leftAnchor() == thumbView->rightAnchor() + 10,
                              nameLable->rightAnchor() == card->rightAnchor() - 8});
  telLable->makeConstraints({telLable->leftAnchor() == nameLable->leftAnchor(),
                             telLable->rightAnchor() == nameLable->rightAnchor(),
                             telLable->topAnchor() == nameLable->bottomAnchor(),
                             telLable->heightAnchor() == nameLable->heightAnchor()});
  priceOldLable->makeConstraints({priceOldLable->leftAnchor() == nameLable->leftAnchor(),
                                  priceOldLable->topAnchor() == telLable->bottomAnchor(),
                                  priceOldLable->bottomAnchor() == thumbView->bottomAnchor(),
                                  priceOldLable->heightAnchor() == nameLable->heightAnchor()});
  priceNewLable->makeConstraints({priceNewLable->leftAnchor() == priceOldLable->rightAnchor(),
                                  priceNewLable->rightAnchor() == nameLable->rightAnchor(),
                                  priceNewLable->topAnchor() == priceOldLable->topAnchor(),
                                  priceNewLable->bottomAnchor() == priceOldLable->bottomAnchor(),
                                  priceNewLable->widthAnchor() == priceOldLable->widthAnchor()});
}

// ---------------------------------------------------------------- the screen

const std::vector<std::string>& SearchTVC::hotWords() {
  // Built once, in this order, which is the order the cloud shows and reports as index.
  static const std::vector<std::string> words = {"家电", "果冻", "家用", "香水", "女装", "眼镜", "饮料",
                                                 "沐浴露", "男装", "米粉", "香皂", "串串", "顺水鱼馆", "九宫老火锅"};
  return words;
}

void SearchTVC::loadView() {
  kit::QURefreshPageCustomTVC::loadView();
  ui::View& root = *view();
  searchBar_ = ui::make<ui::SearchBar>();
  searchBar_->setBackgroundColor(ui::Color::clear());
  searchBar_->setPlaceholder("请输入商品名称");
  searchBar_->setTranslucent(true);
  // Delegates are passed weakly, so the views do not keep the screen alive.
  searchBar_->setDelegate(ui::weakAs<ui::SearchBarDelegate>(this));
  navigationItem().setTitleView(searchBar_);

  tagCloudView_ = ui::make<ui::TagCloudView>();
  tagCloudView_->setMaxFontSize(15);
  root.addSubview(tagCloudView_);
  // The hot-word cloud covers the top half of the screen.
  tagCloudView_->makeConstraints({tagCloudView_->topAnchor() == root.topAnchor(),
                                  tagCloudView_->leftAnchor() == root.leftAnchor(),
                                  tagCloudView_->rightAnchor() == root.rightAnchor(),
                                  tagCloudView_->heightAnchor() == root.heightAnchor() * 0.5});

  countTableView_ = ui::make<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
  countTableView_->setDelegate(ui::weakAs<ui::TableViewDelegate>(this));
  countTableView_->setDataSource(ui::weakAs<ui::TableViewDataSource>(this));
  root.addSubview(countTableView_);
  countTableView_->setAutoresizingMask(ui::FlexibleHeight);
  countTableView_->setTableFooterView(ui::make<ui::View>());
  // The count table fills the whole screen, stacked over the result list.
  countTableView_->makeConstraints({ui::pinEdges(countTableView_.get(), &root)});
}

void SearchTVC::viewDidLoad() {
  kit::QURefreshPageCustomTVC::viewDidLoad();
  setTitle("搜索");
  // The screen opens on the hot words: both tables hidden, the cloud in front.
  countTableView_->setHidden(true);
  tableView()->setHidden(true);
  view()->bringSubviewToFront(tagCloudView_.get());
  tagCloudView_->setTags(hotWords());
  std::weak_ptr<SearchTVC> weak = std::static_pointer_cast<SearchTVC>(ui::shared(this));
  // A tapped word is searched as if typed; the handler holds the screen weakly.
  tagCloudView_->setTapHandler([weak](const std::string& title, size_t index) {
    auto self = weak.lock();
    if (!self) return;
    base::logLine("title:" + title + ",index:" + std::to_string(index));
    self->searchName(title);
  });
}

void SearchTVC::viewDidAppear(bool animated) {
  kit::QURefreshPageCustomTVC::viewDidAppear(animated);
  // The cloud is laid out again each time the screen appears.
  tagCloudView_->reloadTags();
}

void SearchTVC::showHotWords() {
  tableView()->setHidden(true);
  countTableView_->setHidden(true);
  view()->bringSubviewToFront(tagCloudView_.get());
}

// Starting to edit returns to the hot words and shows the scope bar and cancel button.
bool SearchTVC::searchBarShouldBeginEditing(ui::SearchBar& bar) {
  showHotWords();
  bar.setShowsScopeBar(true);
  bar.sizeToFit();
  bar.setShowsCancelButton(true, true);
  return true;
}

void SearchTVC::searchBarTextDidBeginEditing(ui::SearchBar& bar) { bar.setShowsCancelButton(true, true); }

// Ending the edit shows the navigation bar again and moves the bounds origin back to (0, 0),
// keeping the size.
bool SearchTVC::searchBarShouldEndEditing(ui::SearchBar& bar) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
  ui::Rect b = view()->bounds();
  view()->setBounds({{0, 0}, b.size});
  bar.setShowsScopeBar(false);
  bar.sizeToFit();
  bar.setShowsCancelButton(false, true);
  return true;
}

// Cancel clears the text and starts no search.
void SearchTVC::searchBarCancelButtonClicked(ui::SearchBar& bar) {
  bar.setText("");
  bar.setShowsCancelButton(false, true);
  bar.resignFirstResponder();
}

void SearchTVC::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  bar.setShowsCancelButton(false, true);
  bar.resignFirstResponder();
  searchName(bar.text());
}

// The term is recorded before the empty check, so a reply still pending for an earlier term is
// dropped even when this one is empty.
void SearchTVC::searchName(const std::string& term) {
  searchBar_->resignFirstResponder();
  searchName_ = term;
  if (term.empty()) {
    ui::ProgressHUD::showErrorWithStatus("没有搜索内容");
    return;
  }
  ui::ProgressHUD::showWithStatus("加载中...");
  api::APIClient::sharedClient().searchCountWithTag(
      ui::shared(this), term,
      [self = std::static_pointer_cast<SearchTVC>(ui::shared(this)), term](int32_t products, int32_t shops,
                                                                           api::APIObjectPtr reply) {
        // The counts of a term no longer searched for are not shown.
        if (self->searchName_ != term) return;
        if (!reply || !reply->isSuccess()) {
          ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
          return;
        }
        // Only a successful reply for the current term changes the counted term and numbers, so
        // row titles and counts always match.
        self->countedName_ = term;
        self->product_num_ = products;
        self->shop_num_ = shops;
        self->view()->bringSubviewToFront(self->countTableView_.get());
        self->countTableView_->setHidden(false);
        self->tableView()->setHidden(true);
        self->countTableView_->reloadData();
        ui::ProgressHUD::dismiss();
      });
}

// While the result list is hidden no request is sent; the load is just finished 0.1 s later with
// its token, so the base class does not stay busy.
void SearchTVC::reloadTableViewDataSource() {
  kit::QURefreshPageCustomTVC::reloadTableViewDataSource();
  auto load = currentLoad();
  if (tableView()->isHidden()) {
    base::RunLoop::main().after(0.1, [self = ui::shared(this), load] { self->doneLoadingTableViewData(load); });
    return;
  }
  // The kind is fixed at request time, so a late reply fills the list with the kind it asked for
  // even if the user chose the other row since.
  bool products = isSearchProduct_;
  api::APIClient::sharedClient().searchListWithTag(
      ui::shared(this), searchName_, startId(), products,
      [self = ui::shared(this), load, products](std::optional<api::SearchList> list, api::APIObjectPtr reply) {
        if (products) {
          // With no list the reply is still passed on, with an empty model list, so the base class
          // finishes the load either way.
          self->reloadWithTableArr(list ? list->goods : model::Models<model::GoodsThumb>{}, reply, load);
        } else {
          self->reloadWithTableArr(list ? list->sellers : model::Models<model::Seller>{}, reply, load);
        }
      });
}

// The count table always has two rows: goods, then shops.
int SearchTVC::tableViewNumberOfRowsInSection(ui::TableView& table, int section) {
  if (&table == countTableView_.get()) return 2;
  return kit::QURefreshPageCustomTVC::tableViewNumberOfRowsInSection(table, section);
}

// Result rows are 90 points; the count table and an empty list keep the base heights.
double SearchTVC::tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  if (&table == countTableView_.get() || tableArr().empty())
    return kit::QUTVC::tableViewHeightForRowAtIndexPath(table, indexPath);
  return 90;
}

ui::TableViewCellPtr SearchTVC::tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  if (&table == countTableView_.get()) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCountCellIdentifier);
    if (!cell) {
      cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kCountCellIdentifier);
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    }
    // Row 0 is goods, row 1 shops, matching what a tap on the row selects.
    bool goods = indexPath.row == 0;
    cell->textLabel()->setText(countedName_ + (goods ? "(商品)" : "(店铺)"));
    cell->detailTextLabel()->setText(about(goods ? product_num_ : shop_num_));
    return cell;
  }
  size_t row = size_t(indexPath.row);
  // at<T> yields the row only when it holds that type; a goods cell's subviews are built once and
  // found again by tag, and every use sets all three values.
  if (auto goods = tableArr().at<model::GoodsThumb>(row)) {
    auto cell = table.dequeueReusableCellWithIdentifier(kGoodsCellIdentifier);
    if (!cell) {
      auto fresh = newPictureRow(kGoodsCellIdentifier, kPicture);
      cell = fresh.cell;
      ui::View& content = *cell->contentView();
      auto picture = fresh.picture;
      auto name = newUILableWithText(content, "");
      name->setTag(kName);
      name->setNumberOfLines(2);
      auto price = newUILableWithText(content, "", kit::kThemeColor, ui::Font::systemFont(14));
      price->setTag(kPrice);
      name->makeConstraints({name->topAnchor() == picture->topAnchor(),
                             name->leftAnchor() == picture->rightAnchor() + 13,
                             name->rightAnchor() == content.rightAnchor() - 13});
      price->makeConstraints({price->topAnchor() == name->bottomAnchor(),
                              price->bottomAnchor() == picture->bottomAnchor(),
                              price->leftAnchor() == name->leftAnchor(), price->rightAnchor() == name->rightAnchor(),
                              price->heightAnchor() == name->heightAnchor()});
    }
    ui::View& content = *cell->contentView();
    if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(content.viewWithTag(kPicture)))
      picture->setImageWithURL(APIObject_Additions::goodsImageurl(goods->g_img), ui::Image::named("bj.png"));
    if (auto name = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kName)))
      name->setText(empty(goods->g_name) ? std::optional<std::string>("暂无名称") : goods->g_name);
    if (auto price = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kPrice)))
      price->setText(base::yuanText(goods->g_price));
    return cell;
  }
  if (auto seller = tableArr().at<model::Seller>(row)) {
    auto cell = std::dynamic_pointer_cast<SearchShopCell>(table.dequeueReusableCellWithIdentifier(kShopCellIdentifier));
    if (!cell) cell = ui::make<SearchShopCell>(ui::TableViewCellStyle::Default, kShopCellIdentifier);
    cell->nameLable->setText(seller->name);
    // Address wins over discount, which wins over the price pair; the new price is blanked in the
    // first two cases so a reused cell keeps no old price.
    if (!empty(seller->address)) {
      cell->priceOldLable->setText(seller->address);
      cell->priceNewLable->setText("");
    } else if (!empty(seller->discount)) {
      cell->priceOldLable->setText(seller->discount);
      cell->priceNewLable->setText("");
    } else {
      cell->priceOldLable->setAttributedText(NSAttributedString_Custom::hengxianWithStr(base::yuanText(seller->oldprice, "元")));
      cell->priceNewLable->setText(base::yuanText(seller->newprice, "元"));
    }
    cell->thumbView->setImageWithURL(APIObject_Additions::shopImageurl(seller->bimgs_url), ui::Image::named("bj.png"));
    // The "thumb" style shows the phone icon, the "body" style the 13-point dark-gray number.
    cell->telLable->setStyleBook({{"thumb", {std::nullopt, std::nullopt, false, ui::Image::named("tel.png"), {}}},
                                  {"body", {ui::Font::systemFont(13), ui::Color::darkGray(), false, nullptr, {}}}});
    // The number is the server's text: escaped, it can add no tag.
    cell->telLable->setText("<thumb> </thumb> " + ui::escapeMarkup(empty(seller->mobile) ? "暂无" : *seller->mobile));
    return cell;
  }
  // Rows holding neither goods nor a seller fall back to the base class's cell.
  return kit::QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(table, indexPath);
}

void SearchTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  if (&table == countTableView_.get()) {
    // The tapped count row picks the kind; the list is emptied so results of the other kind never
    // show while the header refresh loads the first page.
    isSearchProduct_ = indexPath.row == 0;
    tableArr().clear();
    tableView()->setHidden(false);
    countTableView_->setHidden(true);
    view()->bringSubviewToFront(tableView().get());
    beginHeaderRereshing();
    return;
  }
  size_t row = size_t(indexPath.row);
  const auto& registry = kit::ScreenRegistry::shared();
  ui::ViewControllerPtr next;
  if (auto goods = tableArr().at<model::GoodsThumb>(row)) {
    next = registry.goodsDetail(goods, std::string("700"));
  } else if (auto seller = tableArr().at<model::Seller>(row)) {
    // A seller with bespeakid "972" is copied into a Shop and opens a food menu; any other seller
    // opens its detail, with "961" standing in for an empty bespeakid.
    if (seller->bespeakid == "972") {
      auto shop = std::make_shared<model::Shop>();
      shop->shop_id = seller->iD;
      shop->address = seller->address;
      shop->picture = seller->bimgs_url;
      shop->telphone = seller->mobile;
      shop->name = seller->name;
      next = registry.foodMenu(shop);
    } else {
      next = registry.sellerDetail(seller, empty(seller->bespeakid) ? std::optional<std::string>("961") : seller->bespeakid);
    }
  }
  // Nothing is pushed for a row of neither type, when the registry gives no screen, or outside a
  // navigation controller.
  if (next && navigationController()) navigationController()->pushViewController(next, true);
}

}  // namespace catalogue
