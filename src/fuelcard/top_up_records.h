#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "base/money.h"

namespace fuelcard {

// Whether a top-up handed to a payment service was paid, as the card's records tell. The records list
// paid top-ups only, newest first, and name no top-up: a top-up is told by what the records held before
// its payment went out. Those are the mark; the records above it are those paid since.

// One record as the look compares it.
struct PaidRecord {
  std::optional<std::string> addtime;
  base::Amount money;
  int payMethod = 0;
  bool operator==(const PaidRecord&) const = default;
};

// The records before a payment: the card's first page of them, newest first (empty for a card that had
// none).
struct RecordsBefore {
  std::vector<PaidRecord> firstPage;
};

// Reads the card's first page of records; nullopt when it could not be read.
void readRecordsBefore(const api::Tag& tag, const std::string& jykId,
                       std::function<void(std::optional<RecordsBefore>)> done);

enum class TopUpPaid {
  Paid,    // one record since the mark is of the top-up's amount
  Unpaid,  // the records since the mark hold none of its amount
  Unread,  // the records could not be read, the mark was not found under them, or two records since
           // could each be the top-up
};

// Looks among the card's records paid since `before` for the top-up of `cents`. Its pay method is not
// compared: the server keeps the method last asked for, which may not be the one that paid. Without the
// records from before (they could not be read), a first page that holds no record of its amount still
// says it was not paid, since a payment of it would stand newest; one that does cannot tell.
void findPaidTopUp(const api::Tag& tag, const std::string& jykId, const std::optional<RecordsBefore>& before,
                   base::Cents cents, std::function<void(TopUpPaid)> done);

}  // namespace fuelcard
