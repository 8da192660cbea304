#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "kit/item_btn_view.h"
#include "model/models.h"
#include "ui/image_carousel.h"

namespace catalogue {

// The home tab: the advertisement carousel over seven sections of four items, two to a row (the
// flash sale, then goods and merchants of six categories under header bars that open their lists),
// each of the first six followed by a wide advertisement picture. A refresh sends nine requests at
// once and each reply fills its own part as it arrives. Made with QUTVC::initWithStyle (grouped).
class HomePageVC : public kit::QUTVC, public ui::ImageCarouselDelegate, public kit::QUItemBtnViewDelegate {
 public:
  static constexpr int kSections = 7;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void beginHeaderRereshing();
  void loadHeaderRefreshing();
  void doneHeaderRereshing();

  // The carousel.
  int numberOfItemsInCarousel(ui::ImageCarousel& carousel) override;
  void carouselLoadImage(ui::ImageCarousel& carousel, ui::ImageView& imageView, int index) override;
  void carouselDidSelectItem(ui::ImageCarousel& carousel, int index) override;

  // A tile of a section.
  void selectItemBtnView(kit::QUItemBtnView& view) override;
  // A header bar, told by its tag (200 + section).
  void goDetailSingleTap(int tag);

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  // Sections 0, 1, 4, 6 hold goods; 2, 3, 5 merchants.
  model::Models<model::GoodsThumb> arr1, arr2, arr5, arr7;
  model::Models<model::Seller> arr3, arr4, arr6;
  std::shared_ptr<model::AdInfo2> adItem;
  model::Models<model::AdInfo> adArr;

  const std::shared_ptr<ui::ImageCarousel>& carousel() const { return carousel_; }

 private:
  size_t countOfSection(int section) const;
  void push(ui::ViewControllerPtr screen);

  std::shared_ptr<ui::ImageCarousel> carousel_;
};

}  // namespace catalogue
