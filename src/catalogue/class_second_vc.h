#pragma once

#include <memory>
#include <optional>
#include <string>

#include "catalogue/custom_btn_view.h"
#include "kit/base_screens.h"
#include "kit/item_btn_view.h"
#include "model/models.h"

namespace catalogue {

// The second-level classes of one catalogue area as a grid of square picture tiles. The classes kept
// on the device show at once; a refresh 0.1 s after loading (and every pull) asks the server. A tile
// opens the two-pane list of its class.
class ClassSecondVC : public kit::QUScrollVC, public kit::QUItemBtnViewDelegate {
 public:
  void loadView() override;
  void viewDidLoad() override;
  void selectItemBtnView(kit::QUItemBtnView& view) override;

  const std::optional<std::string>& typeId() const { return typeId_; }
  void setTypeId(std::optional<std::string> typeId) { typeId_ = std::move(typeId); }
  // Nullopt: no classes (the grid is empty).
  const std::optional<model::Models<model::ClassSecond>>& classArr() const { return classArr_; }

  // Starts the pull-to-refresh header (which runs the refresh).
  void beginReloadData();
  // Rebuilds every tile from classArr.
  void loadSub();

 private:
  void refresh();

  std::optional<std::string> typeId_;
  std::optional<model::Models<model::ClassSecond>> classArr_;
};

}  // namespace catalogue
