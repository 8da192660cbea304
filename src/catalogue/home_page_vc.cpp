/*
 * Runs the home tab. loadView builds the table with a pull-to-refresh header and the carousel as
 * its table header. viewWillAppear starts a refresh while the flash-sale list is empty, and
 * loadHeaderRefreshing sends nine requests at once. Each reply replaces its own list, records
 * through partAnswered whether it got no answer, and reloads the table; the first list reply also
 * stops the spinner. The data source maps sections 0 to 6 onto arr1 to arr7 through the three
 * per-section tables below. Tile, header-bar and carousel taps all open their screens through
 * push.
 */
#include "catalogue/home_page_vc.h"

#include "api/api_client.h"
#include "base/money.h"
#include "base/run_loop.h"
#include "catalogue/goods_item_view.h"
#include "catalogue/goods_miao_sha_table_view_cell.h"
#include "kit/screens.h"
#include "kit/search_bar_title.h"
#include "kit/view_factories.h"
#include "kit/web_screens.h"
#include "model/code_tables.h"
#include "ui/device.h"
#include "ui/gesture.h"
#include "ui/navigation_controller.h"
#include "ui/refresh.h"

namespace catalogue {

namespace {

using kit::Text;

// Header views are tagged 200 + section, and goDetailSingleTap subtracts this base to get the
// section back.
constexpr int kHeaderTagBase = 200;
// What a section lists under, what its header names and opens, and the type a tile passes on.
constexpr const char* kRequestType[HomePageVC::kSections] = {"824", "835", "972", "961", "826", "969", "829"};
// The type a tile passes on, and the type a header names. It differs from the requested type in
// sections 1 and 6, so section 1 asks with "835" but opens and titles with "630".
constexpr const char* kTileType[HomePageVC::kSections] = {"824", "630", "972", "961", "826", "969", "700"};
// Must agree with which arr holds goods and which holds merchants: sections 0, 1, 4 and 6 hold
// goods. Section 0's cells are filled by the flash-sale row itself, not by this table.
constexpr bool kGoodsSection[HomePageVC::kSections] = {true, true, false, false, true, false, true};

constexpr ui::Color kHeaderColor = ui::Color::rgb(0.961f, 0.941f, 0.961f);
constexpr ui::Color kHeaderTitleColor = ui::Color::rgb(0.882f, 0.118f, 0.149f);

// Row heights use the screen's width, not the table's.
double screenWidth() { return ui::Screen::mainScreen().bounds().width(); }

// Sections 0 to 5 map onto ad_1 to ad_6. Any other section has no picture, which matches the
// footers being given only to sections below 6.
std::optional<std::string> adPicture(const model::AdInfo2& ad, int section) {
  switch (section) {
    case 0: return ad.ad_1;
    case 1: return ad.ad_2;
    case 2: return ad.ad_3;
    case 3: return ad.ad_4;
    case 4: return ad.ad_5;
    case 5: return ad.ad_6;
    default: return std::nullopt;
  }
}

// The old price goes in as attributed text made by hengxianWithStr, which the tests check shows
// struck through. The new price is plain text.
void fillGoods(GoodsItemView& tile, const model::GoodsThumb& goods) {
  tile.nameLable->setText(goods.g_name);
  tile.priceOldLable->setAttributedText(NSAttributedString_Custom::hengxianWithStr(base::yuanText(goods.g_yprice)));
  tile.priceNewLable->setText(base::yuanText(goods.g_price));
  tile.thumbView->setImageWithURL(APIObject_Additions::goodsImageurl(goods.g_img));
}

// The same layout as a goods tile, but with the merchant's prices and a shop image address.
void fillSeller(GoodsItemView& tile, const model::Seller& seller) {
  tile.nameLable->setText(seller.name);
  tile.priceOldLable->setAttributedText(NSAttributedString_Custom::hengxianWithStr(base::yuanText(seller.oldprice)));
  tile.priceNewLable->setText(base::yuanText(seller.newprice));
  tile.thumbView->setImageWithURL(APIObject_Additions::shopImageurl(seller.bimgs_url));
}

// The two cinemas have their own type ids wherever their merchants are listed.
Text sellerType(const model::Seller& seller, const char* sectionType) {
  // The name is checked before the section's own type, so either cinema gets its own type in any
  // merchant section. For example, the first merchant of section 2, if it is named "保利影院", opens
  // with "956" rather than "972".
  if (seller.name == "保利影院") return "956";
  if (seller.name == "越界影院") return "957";
  return sectionType;
}

}  // namespace

// ---------------------------------------------------------------- building and refreshing

void HomePageVC::loadView() {
  // The base builds the table first; everything below configures it.
  kit::QUTVC::loadView();
  UIViewController_SearchBarTitleView::addNavigationItemCustomAll(*this);
  ui::TableView& table = *tableView();

  // The refresh block holds the screen weakly, so the table's header does not keep the screen
  // alive.
  std::weak_ptr<HomePageVC> weak = ui::weak(this);
  table.setRefreshHeader(ui::RefreshHeader::withBlock([weak] {
    if (auto self = weak.lock()) self->loadHeaderRefreshing();
  }));

  double width = table.bounds().width();
  // Half as high as it is wide: 187.5 points on a 375-point table.
  carousel_ = ui::make<ui::ImageCarousel>(ui::Rect{0, 0, width, width * 0.5});
  carousel_->setDelegate(ui::weakAs<ui::ImageCarouselDelegate>(this));
  carousel_->setScrollInterval(5);
  carousel_->setShowsPageControl(true);
  table.setTableHeaderView(carousel_);
  // viewWillAppear copies this style into the base's recorded separator style.
  table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void HomePageVC::viewDidLoad() {
  kit::QUTVC::viewDidLoad();
  setTitle("首页");
}

void HomePageVC::viewWillAppear(bool animated) {
  kit::QUTVC::viewWillAppear(animated);
  // Keeps the base's stored separator style in step with the one the table really has.
  if (tableSeparatorStyle() != tableView()->separatorStyle()) setTableSeparatorStyle(tableView()->separatorStyle());
  // Only an empty flash sale triggers a load, so a filled home stays as it is on return. An empty
  // one, whether it failed or had no goods, reloads on every appearance.
  if (arr1.empty()) {
    base::RunLoop& loop = base::RunLoop::main();
    // Cancelling first leaves only one pending start when the screen appears again within 0.1 s.
    // The block holds the screen strongly until it runs.
    loop.cancel(this, "beginHeaderRereshing");
    loop.after(0.1, [self = ui::shared(this)] { self->beginHeaderRereshing(); }, this, "beginHeaderRereshing");
  }
}

void HomePageVC::beginHeaderRereshing() {
  // Asks for the view first, so loadView has built the table and its refresh header before they
  // are used.
  view();
  // Cleared again by doneHeaderRereshing, at the first list reply.
  setTableIsReloading(true);
  const auto& header = tableView()->refreshHeader();
  // A refresh under way would swallow a second start: send the requests again.
  if (header->state() == ui::RefreshState::Refreshing) {
    loadHeaderRefreshing();
  } else {
    // The header's block, set in loadView, calls loadHeaderRefreshing.
    header->beginRefreshing();
  }
}

void HomePageVC::loadHeaderRefreshing() {
  // All nine requests share one tag, and every reply block holds the screen strongly until it
  // runs.
  api::APIClient& client = api::APIClient::sharedClient();
  auto self = ui::shared(this);
  api::Tag tag(self);

  // A missing list empties the carousel. This reply counts as a part for the failure message, but
  // it does not end the refresh.
  client.home1AdWithTag(tag, [self](api::ListOf<model::AdInfo> list, api::APIObjectPtr reply) {
    self->adArr = list ? std::move(*list) : model::Models<model::AdInfo>{};
    if (self->carousel_) self->carousel_->reloadData();
    self->partAnswered(kCarouselPart, reply);
    if (self->tableView()) self->tableView()->reloadData();
  });
  // The advertisements reply never reaches partAnswered, so its failure never counts towards the
  // failure message. A null reply clears adItem, which shrinks every footer to 1 point.
  client.home2AdWithTag(tag, [self](std::shared_ptr<model::AdInfo2> ad, api::APIObjectPtr) {
    self->adItem = std::move(ad);
    if (self->tableView()) self->tableView()->reloadData();
  });

  // The member pointer picks which list a reply replaces. A failed reply empties that list rather
  // than keeping the old items. Each list asks for items from offset 0 with a limit of 4, with no
  // sort.
  auto goods = [&](size_t section, model::Models<model::GoodsThumb> HomePageVC::*list) {
    client.getProductListWithTag(tag, kRequestType[section], 0, 4, std::nullopt,
                                 [self, section, list](api::ListOf<model::GoodsThumb> items, api::APIObjectPtr reply) {
                                   (*self).*list = items ? std::move(*items) : model::Models<model::GoodsThumb>{};
                                   self->partAnswered(section, reply);
                                   self->doneHeaderRereshing();
                                 });
  };
  auto sellers = [&](size_t section, model::Models<model::Seller> HomePageVC::*list) {
    client.sellerWithTag(tag, kRequestType[section], 0, 4,
                         [self, section, list](api::ListOf<model::Seller> items, api::APIObjectPtr reply) {
                           (*self).*list = items ? std::move(*items) : model::Models<model::Seller>{};
                           self->partAnswered(section, reply);
                           self->doneHeaderRereshing();
                         });
  };
  // Calls go out in this order after the carousel and the advertisements. The section numbers
  // index kRequestType, so they must match the arr each lambda fills.
  goods(0, &HomePageVC::arr1);
  goods(1, &HomePageVC::arr2);
  sellers(2, &HomePageVC::arr3);
  sellers(3, &HomePageVC::arr4);
  goods(4, &HomePageVC::arr5);
  sellers(5, &HomePageVC::arr6);
  goods(6, &HomePageVC::arr7);
}

void HomePageVC::partAnswered(size_t part, const api::APIObjectPtr& reply) {
  // Only a reply that reports a failure without an answer counts as unanswered; a null reply
  // counts as answered. Each reply overwrites its part's bit, so one later answer lifts the
  // failure message.
  const bool unanswered = reply && reply->isFailureWithoutAnswer();
  unanswered_.set(part, unanswered);
  // Said as every other list says a failure: the reply's own text, the network failure's as a rule.
  if (unanswered) setErrMsg(reply->infoText().value_or(api::kNetworkFailureText));
}

void HomePageVC::doneHeaderRereshing() {
  // Runs at each of the seven list replies. The first one stops the spinner and clears the
  // reloading flag, and later ones reload the table again.
  setTableIsReloading(false);
  if (!tableView()) return;
  tableView()->reloadData();
  tableView()->refreshHeader()->endRefreshing();
}

// ---------------------------------------------------------------- carousel

int HomePageVC::numberOfItemsInCarousel(ui::ImageCarousel&) { return int(adArr.size()); }

void HomePageVC::carouselLoadImage(ui::ImageCarousel&, ui::ImageView& imageView, int index) {
  // An index out of range, or a null entry, loads nothing. bj.png shows until the picture arrives.
  if (index < 0 || size_t(index) >= adArr.size() || !adArr[size_t(index)]) return;
  imageView.setImageWithURL(APIObject_Additions::appImageurl(adArr[size_t(index)]->imgs), ui::Image::named("bj.png"));
}

void HomePageVC::carouselDidSelectItem(ui::ImageCarousel&, int index) {
  if (index < 0 || size_t(index) >= adArr.size() || !adArr[size_t(index)]) return;
  const model::AdInfo& entry = *adArr[size_t(index)];
  const kit::ScreenRegistry& screens = kit::ScreenRegistry::shared();
  // The entry's kind picks the screen. "商家" opens a merchant by iD and find, "商家ID号" opens a menu
  // by theid, and "商品" opens goods by find with type "700". Any other kind, an empty one included,
  // opens a web page of the entry's note.
  if (entry.types == "商家") {
    push(screens.sellerDetailWithId(entry.iD, entry.find));
  } else if (entry.types == "商家ID号") {
    push(screens.foodMenuWithShopId(entry.theid));
  } else if (entry.types == "商品") {
    push(screens.goodsDetailWithId(entry.find, "700"));
  } else {
    auto web = ui::make<kit::WebVC>();
    web->setNoteStr(entry.note);
    push(web);
  }
}

// A null screen, or a screen with no navigation controller, pushes nothing. Every opened screen
// hides the bottom bar.
void HomePageVC::push(ui::ViewControllerPtr screen) {
  ui::NavigationController* nav = navigationController();
  if (!screen || !nav) return;
  screen->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(std::move(screen), true);
}

// ---------------------------------------------------------------- taps

void HomePageVC::selectItemBtnView(kit::QUItemBtnView& view) {
  // The tile's own frame, converted into the table, finds the section through the row under its
  // top-left corner. The tile's indexRow gives the item within that section's list.
  ui::TableView* table = tableView().get();
  if (!table) return;
  ui::Rect rect = view.convertRectToView(view.bounds(), table);
  auto indexPath = table->indexPathForRowAtPoint(rect.origin);
  if (!indexPath || indexPath->section < 0 || indexPath->section >= kSections) return;
  const int section = indexPath->section;
  // Rejects a tile past the list. For example, in a section of three items, the hidden right tile
  // of row 1 has indexRow 3, and 3 >= 3, so it opens nothing.
  if (view.indexRow() < 0 || size_t(view.indexRow()) >= countOfSection(section)) return;
  const size_t index = size_t(view.indexRow());
  const char* type = kTileType[section];
  const kit::ScreenRegistry& screens = kit::ScreenRegistry::shared();

  std::shared_ptr<model::GoodsThumb> goods;
  std::shared_ptr<model::Seller> seller;
  // Exactly one of goods or seller gets set, depending on the section; a null list entry opens
  // nothing.
  switch (section) {
    case 0: goods = arr1[index]; break;
    case 1: goods = arr2[index]; break;
    case 2: seller = arr3[index]; break;
    case 3: seller = arr4[index]; break;
    case 4: goods = arr5[index]; break;
    case 5: seller = arr6[index]; break;
    case 6: goods = arr7[index]; break;
  }
  if (goods) {
    push(screens.goodsDetail(goods, type));
  } else if (seller) {
    push(screens.sellerDetail(seller, sellerType(*seller, type)));
  }
}

void HomePageVC::goDetailSingleTap(int tag) {
  const kit::ScreenRegistry& screens = kit::ScreenRegistry::shared();
  // Section 0 has no header view, so only the offsets 1 to 6 arrive here.
  switch (tag - kHeaderTagBase) {
    case 1: push(screens.classSecond("630", AFDataDefine_Additions::strWithBespeakidType("630"))); break;
    case 2: push(screens.foodList()); break;
    case 3: push(screens.sellerList("961")); break;
    case 4: push(screens.tutecan()); break;
    case 5: push(screens.sellerList("969")); break;
    case 6: push(screens.classGoods("700")); break;
    default: break;
  }
}

// ---------------------------------------------------------------- table

size_t HomePageVC::countOfSection(int section) const {
  switch (section) {
    case 0: return arr1.size();
    case 1: return arr2.size();
    case 2: return arr3.size();
    case 3: return arr4.size();
    case 4: return arr5.size();
    case 5: return arr6.size();
    case 6: return arr7.size();
    default: return 0;
  }
}

int HomePageVC::numberOfSectionsInTableView(ui::TableView&) { return kSections; }

int HomePageVC::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
  // Nothing but the failure to show: its message row, where the flash sale stands.
  if (section == 0 && showsFailure()) return kit::QUTVC::tableViewNumberOfRowsInSection(tableView, section);
  // Two tiles per row, rounding up: 4 items give 2 rows, 3 give 2, and 0 give none, so a failed
  // section keeps only its header bar.
  return rowsForTwoTiles(countOfSection(section));
}

// Section 0 gets a 10-point gap with no view; every other section gets a 40-point bar.
double HomePageVC::tableViewHeightForHeaderInSection(ui::TableView&, int section) { return section == 0 ? 10 : 40; }

std::shared_ptr<ui::View> HomePageVC::tableViewViewForHeaderInSection(ui::TableView& tableView, int section) {
  if (section < 1 || section >= kSections) return nullptr;
  using namespace UIView_AutoSize;
  double width = tableView.bounds().width();
  auto header = ui::make<ui::View>(ui::Rect{0, 0, width, 40});
  header->setBackgroundColor(kHeaderColor);
  header->setTag(kHeaderTagBase + section);
  auto tap = ui::make<ui::TapGestureRecognizer>();
  std::weak_ptr<HomePageVC> weak = ui::weak(this);
  const int tag = kHeaderTagBase + section;
  // The tap holds the screen weakly and carries the same tag as the header.
  tap->addAction([weak, tag](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->goDetailSingleTap(tag);
  });
  header->addGestureRecognizer(tap);

  // The title is the name that strWithBespeakidType gives for the section's tile type.
  auto title = newUILableWithText(*header, AFDataDefine_Additions::strWithBespeakidType(kTileType[section]),
                                  kHeaderTitleColor);
  title->setFrame({10, 0, 100, 40});
  auto more = newUILableWithText(*header, "更多商品 >", ui::Color::gray(), ui::Font::systemFont(14),
                                 ui::TextAlignment::Right);
  more->setFrame({width - 100 - 10, 0, 100, 40});
  return header;
}

double HomePageVC::tableViewHeightForFooterInSection(ui::TableView& tableView, int section) {
  // 20 percent of the table's width for sections 0 to 5 once the advertisements arrived, which is
  // 75 on a 375-point table. Otherwise the footer is 1 point high.
  if (!adItem || section >= 6) return 1;
  return tableView.bounds().width() * 0.2;
}

std::shared_ptr<ui::View> HomePageVC::tableViewViewForFooterInSection(ui::TableView& tableView, int section) {
  if (!adItem || section < 0 || section >= 6) return nullptr;
  double width = tableView.bounds().width();
  auto footer = ui::make<ui::View>(ui::Rect{0, 0, width, width * 0.2});
  auto picture = UIView_AutoSize::newUIImageView(*footer);
  picture->setFrame(footer->bounds());
  // The picture fills the footer and follows it when its size changes.
  picture->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  picture->setImageWithURL(APIObject_Additions::appImageurl(adPicture(*adItem, section)), ui::Image::named("bj.png"));
  return footer;
}

double HomePageVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  if (indexPath.section == 0 && showsFailure())
    return kit::QUTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  // On a 375-point screen, the tile is 180 + 5 = 185. The flash-sale rows add 80 for their two
  // extra lines, giving 265; the other rows add 40, giving 225.
  double tile = (screenWidth() - 15) / 2 + 5;
  return indexPath.section == 0 ? tile + 80 : tile + 40;
}

ui::TableViewCellPtr HomePageVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  const int section = indexPath.section;
  // Row r holds the items 2r and 2r + 1.
  const size_t first = size_t(indexPath.row) * 2;
  auto delegate = ui::weakAs<kit::QUItemBtnViewDelegate>(this);

  // While the home shows the failure, section 0 is the base's message row.
  if (section == 0 && showsFailure()) return kit::QUTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  if (section == 0) {
    // Copies the flash-sale goods into a fresh list each time a row is asked for.
    kit::TableArr list;
    list.assign(arr1);
    return GoodsMiaoShaTableViewCell::dequeueFilled(tableView, indexPath, list, delegate);
  }

  static const std::string kIdentifier = "GoodsTableViewCell";
  auto cell = std::dynamic_pointer_cast<GoodsTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
  if (!cell) cell = ui::make<GoodsTableViewCell>(ui::TableViewCellStyle::Default, kIdentifier);
  // The delegate is set again on every reuse, for both tiles.
  cell->view1->setDelegate(delegate);
  cell->view2->setDelegate(delegate);

  // kGoodsSection picks goods or merchants, and the section picks the list. An index past the
  // list, or a null entry, leaves the tile as it was.
  auto fill = [&](GoodsItemView& tile, size_t index) {
    if (kGoodsSection[section]) {
      const auto& list = section == 1 ? arr2 : section == 4 ? arr5 : arr7;
      if (index < list.size() && list[index]) fillGoods(tile, *list[index]);
    } else {
      const auto& list = section == 2 ? arr3 : section == 3 ? arr4 : arr6;
      if (index < list.size() && list[index]) fillSeller(tile, *list[index]);
    }
  };
  // Gets the pair's first index and the section's count, as the flash-sale row does; the tests
  // show the right tile hidden past the end.
  fillTilePair(*cell->view1, *cell->view2, first, countOfSection(section), fill);
  return cell;
}

void HomePageVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // Rows only deselect; taps are handled by the tiles and headers.
  tableView.deselectRowAtIndexPath(indexPath, true);
}

}  // namespace catalogue
