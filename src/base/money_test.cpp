#include "base/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace base {
namespace {

// A price becomes its cents once, exactly, however the wire writes it; what is no amount stays none.
TEST(Amount, APriceIsReadAsItsCentsOrAsNone) {
  struct Case {
    nlohmann::json value;
    Amount cents;
  };
  const Case cases[] = {
      {"141.90", 14190},          {141.9, 14190},           {"141.9", 14190},          {141.90000000000001, 14190},
      {"338.90", 33890},          {338.9, 33890},           {0.1, 10},                 {"0", 0},
      {0, 0},                     {"-0", 0},                {-0.0, 0},                 {"999999999.99", kMaxCents},
      {999999999, 99999999900},   {"abc", std::nullopt},    {"", std::nullopt},        {"-1", std::nullopt},
      {-0.01, std::nullopt},      {"12.345", std::nullopt}, {12.345, std::nullopt},    {"1e3", std::nullopt},
      {1e300, std::nullopt},      {"1000000000", std::nullopt}, {"12元", std::nullopt}, {" 12", std::nullopt},
      {"Infinity", std::nullopt}, {nullptr, std::nullopt},  {true, std::nullopt},
      {nlohmann::json::object(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(amountCentsOf(c.value), c.cents);
  }
  EXPECT_EQ(amountCents(std::nan("")), std::nullopt);
  EXPECT_EQ(amountCents(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(amountCents(12.5), 1250);
}

TEST(Amount, APaymentAmountIsAboveZeroWhereAPriceMayBeZero) {
  EXPECT_EQ(plainAmountCents("0"), std::nullopt);
  EXPECT_EQ(plainAmountCents("-0"), std::nullopt);
  EXPECT_EQ(plainAmountCents("12.5"), 1250);
  EXPECT_EQ(plainAmountCentsOf(nlohmann::json(12.29)), 1229);
  EXPECT_EQ(plainAmountCentsOf(nlohmann::json(1e64)), std::nullopt);
}

TEST(Amount, TextsAreWrittenFromCents) {
  EXPECT_EQ(centsText(15047160), "150471.60");
  EXPECT_EQ(centsText(5), "0.05");
  EXPECT_EQ(yuanText(Amount(5590), "元"), "￥55.90元");
  EXPECT_EQ(yuanText(Amount(), "元"), "");
  // Points a piece, as "%.0f" rounds them.
  EXPECT_EQ(wholeText(1200), "12");
  EXPECT_EQ(wholeText(1250), "12");
  EXPECT_EQ(wholeText(1350), "14");
  EXPECT_EQ(wholeText(1251), "13");
}

TEST(Amount, AServersTextShowsAsWrittenOnlyWhenItIsAnAmount) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {"128", "128"},        {"128.00", "128.00"},    {"12.5", "12.5"},         {"0", "0"},
      {"-0", "0"},           {"-0.00", "0.00"},       {std::nullopt, std::nullopt}, {"", std::nullopt},
      {"NaN", std::nullopt}, {"-inf", std::nullopt},  {"-1", std::nullopt},     {"+12", std::nullopt},
      {"1e3", std::nullopt}, {"12.345", std::nullopt}, {"12.", std::nullopt},   {"1234567890", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("(missing)"));
    EXPECT_EQ(amountText(c.text), c.shown);
    EXPECT_EQ(yuanText(c.text, "元"), c.shown ? "￥" + *c.shown + "元" : "");
  }
}

// A total is a sum of cents: 444 pieces at 338.90 are 150471.60 to the cent (single precision gave
// 150471.59). One line without an amount, a negative count, or a sum past the bounds leaves none.
TEST(AmountSum, IsASumOfCentsOrNone) {
  struct Line {
    Amount value;
    int count;
  };
  struct Case {
    std::vector<Line> lines;
    Amount total;
  };
  const Case cases[] = {
      {{}, 0},
      {{{33890, 444}}, 15047160},
      {{{10, 3}, {1999, 1}}, 2029},
      {{{1250, 0}}, 0},
      {{{5590, 1}, {std::nullopt, 1}}, std::nullopt},
      {{{1250, -1}}, std::nullopt},
      {{{60'000'000'000, 2}}, std::nullopt},                    // each line an amount, the line past the bounds
      {{{60'000'000'000, 1}, {60'000'000'000, 1}}, std::nullopt},  // each line an amount, the sum past the bounds
      {{{kMaxCents, 999}}, std::nullopt},
      {{{kMaxCents - 1, 1}, {1, 1}}, kMaxCents},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.size());
    auto total = amountSum(c.lines, [](const Line& l) { return l.value; }, [](const Line& l) { return l.count; });
    EXPECT_EQ(total, c.total);
  }
}

}  // namespace
}  // namespace base
