#include "model/models.h"

#include "model/code_tables.h"
#include "model/foundation.h"

namespace model {

std::string GoodsThumb::strWithTimeShow() const {
  using AFDataDefine_Additions::timeValue;
  // Server times are wall-clock texts; "now" is the device's wall clock read the same way. A time that
  // does not parse counts as 1970.
  const auto begin = timeValue(begintime.value_or(""));
  const auto end = timeValue(endtime.value_or("")).value_or(0);
  const auto now = AFDataDefine_Additions::currentCustomDate();

  if (begin && *begin > now) {
    const std::string hhmm = begintime->substr(11, 5);  // parsed, so it is "yyyy-MM-dd HH:mm:ss"
    const long days = UtilitiesExtensions::daysAfterDate(*begin, now);
    switch (days) {
      case 0: return hhmm + "开抢";
      case 1: return "明天" + hhmm + "开抢";
      case 2: return "后天" + hhmm + "开抢";
      default: return std::to_string(days) + "天后开抢";
    }
  }
  if (end >= now) return g_num >= 1 ? "马上抢" : "已抢光";
  return "已结束";
}

bool GoodsThumb::isSameDay(base::Date date1, base::Date date2) {
  return UtilitiesExtensions::isEqualToDateIgnoringTime(date1, date2);
}

}  // namespace model
