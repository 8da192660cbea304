#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "ui/button.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"

namespace catalogue {

// Turns a typed text (ISO Latin-1 only) into a QR code at correction level "H", shows it with sharp
// module edges and saves it to the photo album.
class GSBuilderViewController : public ui::ViewController {
 public:
  void viewDidLoad() override;
  void buildUI();

  void gen();
  void endEdit() { gen(); }
  void clean();
  void save();
  void goBack();

  // None for nothing, an object that is not a text, or an empty text; else the code at 2 x the
  // screen's scale pixels a module.
  static ui::ImagePtr qrCodeImageWithString(const std::any& string);

  std::optional<std::string> string;  // set by the creator; not read

  const std::shared_ptr<ui::TextField>& tf() const { return tf_; }
  const std::shared_ptr<ui::ImageView>& iv() const { return iv_; }

 private:
  void savedWithError(const std::optional<std::string>& error);

  std::shared_ptr<ui::TextField> tf_;
  std::shared_ptr<ui::Button> btn_build_;
  std::shared_ptr<ui::ImageView> iv_;
  std::shared_ptr<ui::Button> btn_save_;
  std::shared_ptr<ui::Button> btn_clean_;
};

}  // namespace catalogue
