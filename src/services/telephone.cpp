/*
 * Desktop URL opener: a web page is logged and recorded at once, while a call first shows a
 * confirmation alert and is recorded only when "呼叫" is tapped.
 */
#include "services/telephone.h"

#include "base/log.h"
#include "ui/alert.h"

namespace services {

bool DesktopURLOpener::openWebPage(const std::string& url) {
  base::logLine("open web page: " + url);
  return RecordingURLOpener::openWebPage(url);
}

bool DesktopURLOpener::call(const std::string& number) {
  auto confirm = ui::make<ui::AlertView>("呼叫 " + number, std::nullopt);
  confirm->addButton("取消", ui::AlertView::ButtonType::Cancel);
  // The button holds only a weak pointer, so the alert does not keep the opener alive; if the
  // opener is gone by the time of the tap, nothing happens.
  std::weak_ptr<DesktopURLOpener> weak = weak_from_this();
  confirm->addButton("呼叫", ui::AlertView::ButtonType::Default, [weak, number](ui::AlertView&) {
    if (auto self = weak.lock()) {
      base::logLine("call " + number);
      self->RecordingURLOpener::call(number);
    }
  });
  confirm->show();
  // True means the alert was shown, not that a call was made.
  return true;
}

}  // namespace services
