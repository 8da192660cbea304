#pragma once

#include <bitset>
#include <memory>
#include <optional>
#include <string>

#include "api/api_object.h"
#include "kit/base_screens.h"
#include "kit/item_btn_view.h"
#include "model/models.h"
#include "ui/image_carousel.h"

namespace catalogue {

// The home tab: the advertisement carousel over seven sections of four items, two to a row (the
// flash sale, then goods and merchants of six categories under header bars that open their lists),
// each of the first six followed by a wide advertisement picture. A refresh sends nine requests at
// once and each reply fills its own part as it arrives. When the carousel and every section got no
// answer, the first section says the failure in the message row of the list base (errMsg) until a
// part answers; a part that fails while others fill stays empty. Made with QUTVC::initWithStyle
// (grouped).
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
  // The carousel and every section got no answer to their last requests: the home says so.
  bool showsFailure() const { return unanswered_.all(); }
  // The carousel's place among the parts whose failure the home says; the sections take 0 to 6.
  static constexpr size_t kCarouselPart = kSections;

  size_t countOfSection(int section) const;
  void push(ui::ViewControllerPtr screen);
  // A part's reply arrived: whether it got an answer, and if not, what the failure says.
  void partAnswered(size_t part, const api::APIObjectPtr& reply);

  std::shared_ptr<ui::ImageCarousel> carousel_;
  std::bitset<kSections + 1> unanswered_;
};

}  // namespace catalogue
