/*
 * Shows the second-level classes of one catalogue area as a grid of picture tiles and opens a
 * class's goods list when a tile is tapped. On load, the classes kept in the store under the
 * area's type id are drawn at once. After 0.1 s the refresh header is started, and it calls
 * refresh. refresh asks the server and rebuilds the grid from its answer through loadSub.
 * classArr_ is the single list shared by loading, refreshing, drawing and tapping; a tile's tag
 * minus kFirstTileTag is its index in that list.
 */
#include "catalogue/class_second_vc.h"

#include "api/api_client.h"
#include "base/run_loop.h"
#include "catalogue/class_goods_tvc.h"
#include "kit/search_bar_title.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/store.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/refresh.h"

namespace catalogue {

void ClassSecondVC::loadView() {
  kit::QUScrollVC::loadView();
  view()->setBackgroundColor(ui::Color::rgb(0.839f, 0.824f, 0.839f));
  UIViewController_SearchBarTitleView::addNavigationItemRightWithSearch(*this);
  // A grid shorter than the screen can still be pulled down.
  scrollView()->setAlwaysBounceVertical(true);
  scrollView()->setRefreshHeader(ui::RefreshHeader::withTarget(this, &ClassSecondVC::refresh));
}

void ClassSecondVC::viewDidLoad() {
  kit::QUScrollVC::viewDidLoad();
  // The stored classes of the area; the type id is a bound value of the query.
  auto stored = model::Store::shared().query<model::ClassSecond>({{"pid", typeId_.value_or("")}});
  classArr_ = stored;
  // An empty stored result still sets classArr_ to an empty list but skips drawing; the server
  // answer arrives through the delayed refresh.
  if (!stored.empty()) loadSub();
  // The block holds a shared reference, so the controller stays alive until it runs.
  base::RunLoop::main().after(0.1, [self = ui::shared(this)] { self->beginReloadData(); });
}

void ClassSecondVC::beginReloadData() {
  if (auto header = scrollView()->refreshHeader()) header->beginRefreshing();
}

void ClassSecondVC::refresh() {
  api::APIClient::sharedClient().getProductTypeWithTag(
      ui::shared(this), typeId_,
      [self = ui::shared(this)](api::ListOf<model::ClassSecond> list, api::APIObjectPtr reply) {
        // A transport failure keeps the tiles shown; any answer of the server replaces them.
        bool transportFailed = !reply || reply->infoText() == api::kNetworkFailureText;
        if (!transportFailed) {
          // A server answer that is not a success sets classArr_ to nullopt, so loadSub leaves the
          // grid empty; a success replaces the list.
          self->classArr_ = reply->isSuccess() ? list : std::nullopt;
          self->loadSub();
        }
        // The header stops spinning on every outcome, transport failure included.
        if (auto header = self->scrollView()->refreshHeader()) header->endRefreshing();
      });
}

void ClassSecondVC::loadSub() {
  ui::View& content = *contentView();
  UIView_Additions::removeAllSubviews(content);
  content.removeConstraints();
  // Old tiles and constraints go first; matching the scroll view's width lets the three columns
  // follow it.
  content.makeConstraints({ui::pinEdges(&content, scrollView().get()),
                           content.widthAnchor() == scrollView()->widthAnchor()});
  if (!classArr_) return;
  std::shared_ptr<CustomBtnView> previous;
  for (size_t i = 0; i < classArr_->size(); ++i) {
    const auto& item = (*classArr_)[i];
    auto tile = ui::make<CustomBtnView>();
    tile->textLable->setTextColor(ui::Color::whiteColor());
    tile->textLable->setFont(ui::Font::boldSystemFont(14));
    // The tag encodes the index, e.g. the third tile gets 110 + 2 = 112.
    tile->setTag(kFirstTileTag + int(i));
    tile->setDelegate(ui::weakAs<kit::QUItemBtnViewDelegate>(this));
    content.addSubview(tile);
    tile->textLable->setText(item->g_t_name);
    tile->imgView->setImageWithURL(APIObject_Additions::pttypeImageurl(item->type_img), ui::Image::named("bj.png"));
    layoutGridTile(*tile, previous.get(), int(i), content, 1.0);
    previous = tile;
  }
  // The 20-point margin under the last tile sets the scrollable height; it is skipped when no tile
  // was made.
  if (previous) content.makeConstraints({content.bottomAnchor() == previous->bottomAnchor() + 20});
}

void ClassSecondVC::selectItemBtnView(kit::QUItemBtnView& view) {
  if (!classArr_) return;
  size_t index = size_t(view.tag() - kFirstTileTag);
  // The tag is checked before the index is used, e.g. tag 112 gives index 2, while tag 109 or an
  // index past the list is ignored.
  if (view.tag() < kFirstTileTag || index >= classArr_->size()) return;
  auto item = (*classArr_)[index];
  auto list = ui::make<ClassGoodsTVC>();
  list->setTypeId(item->_id);
  list->setSecondClassItem(item);
  if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

}  // namespace catalogue
