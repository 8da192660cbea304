#include "fuelcard/top_up_records.h"

#include <algorithm>
#include <utility>

namespace fuelcard {

namespace {

// A page of 20 records means more may follow.
constexpr size_t kPageSize = 20;

using Records = api::ListOf<model::OilCardDetail>;

std::vector<PaidRecord> recordsOf(const model::Models<model::OilCardDetail>& list) {
  std::vector<PaidRecord> records;
  for (const auto& detail : list)
    if (detail) records.push_back({detail->addtime, detail->money, detail->pay_method});
  return records;
}

// How many records stand above the mark: the fewest after which the records go on as the mark does.
// Records keep their order and new ones come on top, so a record paid in the same second as an older one
// of the same amount is still told from it by what follows. nullopt when the mark is not under them.
std::optional<size_t> recordsAbove(const std::vector<PaidRecord>& now, const std::vector<PaidRecord>& mark,
                                   bool wholeList) {
  if (mark.empty()) {
    // Every record is new, if the page holds them all.
    if (!wholeList) return std::nullopt;
    return now.size();
  }
  for (size_t above = 0; above < now.size(); ++above) {
    bool follows = true;
    for (size_t i = 0; follows && i < mark.size() && above + i < now.size(); ++i) follows = now[above + i] == mark[i];
    // A whole list ends where the mark ends.
    if (follows && wholeList && now.size() - above < mark.size()) follows = false;
    if (follows) return above;
  }
  return std::nullopt;
}

}  // namespace

void readRecordsBefore(const api::Tag& tag, const std::string& jykId,
                       std::function<void(std::optional<RecordsBefore>)> done) {
  api::APIClient::sharedClient().oilCardRechargeWithTag(tag, jykId, 0,
                                                        [done = std::move(done)](Records list, api::APIObjectPtr) {
                                                          if (!list) return done(std::nullopt);
                                                          done(RecordsBefore{recordsOf(*list)});
                                                        });
}

void findPaidTopUp(const api::Tag& tag, const std::string& jykId, const std::optional<RecordsBefore>& before,
                   base::Cents cents, std::function<void(TopUpPaid)> done) {
  std::optional<std::vector<PaidRecord>> mark;
  if (before) mark = before->firstPage;
  api::APIClient::sharedClient().oilCardRechargeWithTag(
      tag, jykId, 0, [mark, cents, done = std::move(done)](Records list, api::APIObjectPtr) {
        if (!list) return done(TopUpPaid::Unread);
        auto now = recordsOf(*list);
        if (!mark) {
          bool ofItsAmount = std::any_of(now.begin(), now.end(), [&](const auto& record) { return record.money == cents; });
          return done(ofItsAmount ? TopUpPaid::Unread : TopUpPaid::Unpaid);
        }
        auto above = recordsAbove(now, *mark, list->size() < kPageSize);
        if (!above) return done(TopUpPaid::Unread);
        size_t matches = 0;
        for (size_t i = 0; i < *above; ++i) matches += now[i].money == cents;
        done(matches == 0 ? TopUpPaid::Unpaid : matches == 1 ? TopUpPaid::Paid : TopUpPaid::Unread);
      });
}

}  // namespace fuelcard
