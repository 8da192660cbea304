#include "app/stand_ins.h"

#include "kit/search_bar_title.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"

namespace app {

StandInScreen::StandInScreen(std::string title) { setTitle(std::move(title)); }

void StandInScreen::viewDidLoad() {
  kit::QUVC::viewDidLoad();
  auto note = UIView_AutoSize::newUILableWithText(*view(), std::string(kComingText), ui::Color::gray(),
                                                  ui::Font::systemFont(15), ui::TextAlignment::Center);
  note->makeConstraints({ui::pinCenter(note.get(), view().get())});
}

SellerListStandIn::SellerListStandIn(Text type)
    : StandInScreen(AFDataDefine_Additions::strWithBespeakidType(type.value_or(""))), bespeakidType(std::move(type)) {}

FoodMenuStandIn::FoodMenuStandIn(std::shared_ptr<model::Shop> item)
    : StandInScreen(item && item->name ? *item->name : "美食"), baseItem(std::move(item)) {}

void TabRootStandIn::viewDidLoad() {
  StandInScreen::viewDidLoad();
  UIViewController_SearchBarTitleView::addNavigationItemCustomAll(*this);
}

void AdStartViewStandIn::loadAdImage() { setHidden(true); }

}  // namespace app
