#include "base/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace base {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(AmountText, ANumberShowsAsAnAmountOnlyWhenItIsAPlainFiniteOne) {
  struct Case {
    double value;
    int places;
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {55.9, 2, "55.90"},       {0, 2, "0.00"},         {-0.0, 2, "0.00"},   {-0.0, 1, "0.0"},
      {8.5, 1, "8.5"},          {0.004, 2, "0.00"},     {999999999.99, 2, "999999999.99"},
      {kInf, 2, std::nullopt},  {-kInf, 2, std::nullopt}, {std::nan(""), 2, std::nullopt},
      {-0.01, 2, std::nullopt}, {-5, 1, std::nullopt},  {1e9, 2, std::nullopt}, {1e300, 2, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(amountText(c.value, c.places), c.shown);
    if (c.places == 2) {
      EXPECT_EQ(yuanText(c.value, "元"), c.shown ? "￥" + *c.shown + "元" : "");
    }
  }
}

TEST(AmountText, AServersTextShowsAsWrittenOnlyWhenItIsAPlainDecimal) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {"128", "128"},           {"128.00", "128.00"},       {"12.5", "12.5"},        {"0", "0"},
      {"-0", "0"},              {"-0.00", "0.00"},          {std::nullopt, std::nullopt},
      {"", std::nullopt},       {"NaN", std::nullopt},      {"Infinity", std::nullopt}, {"-inf", std::nullopt},
      {"inf", std::nullopt},    {"-1", std::nullopt},       {"-", std::nullopt},     {"+12", std::nullopt},
      {" 12", std::nullopt},    {"1e3", std::nullopt},      {"0x10", std::nullopt},  {"12.345", std::nullopt},
      {"12.", std::nullopt},    {"12元", std::nullopt},     {"1234567890", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("(missing)"));
    EXPECT_EQ(amountText(c.text), c.shown);
    EXPECT_EQ(yuanText(c.text, "元"), c.shown ? "￥" + *c.shown + "元" : "");
  }
}

TEST(AmountText, APaymentAmountIsAboveZeroWhereAShownAmountMayBeZero) {
  EXPECT_EQ(plainAmountCents("0"), std::nullopt);
  EXPECT_EQ(plainAmountCents("-0"), std::nullopt);
  EXPECT_EQ(plainAmountCents("12.5"), 1250);
  EXPECT_EQ(plainAmountCentsOf(nlohmann::json(12.29)), 1229);
  EXPECT_EQ(plainAmountCentsOf(nlohmann::json(1e64)), std::nullopt);
}

// A total is an amount or none: one line without an amount, a negative count, or a sum past the
// bounds leaves no total, where float arithmetic would give an infinity or a figure of many digits.
TEST(AmountSum, IsAnAmountOrNone) {
  struct Line {
    double value;
    int count;
  };
  struct Case {
    std::vector<Line> lines;
    std::optional<float> total;
  };
  const Case cases[] = {
      {{}, 0.0f},
      {{{0.1, 3}, {19.99, 1}}, 0.1f * 3.0f + 19.99f},
      {{{12.5, 0}}, 0.0f},
      {{{-0.0, 1}}, 0.0f},
      {{{55.9, 1}, {1e300, 1}}, std::nullopt},
      {{{kInf, 1}}, std::nullopt},
      {{{std::nan(""), 1}}, std::nullopt},
      {{{-1, 1}}, std::nullopt},
      {{{12.5, -1}}, std::nullopt},
      {{{1e9, 1}}, std::nullopt},
      {{{6e8, 2}}, std::nullopt},                   // each line an amount, the line past the bounds
      {{{6e8, 1}, {6e8, 1}}, std::nullopt},         // each line an amount, the sum past the bounds
      {{{999999999.99, 999}}, std::nullopt},        // twelve whole digits
      {{{5e8, 1}, {4e8, 1}}, 9e8f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.size() ? c.lines.back().value : 0);
    auto total = amountSum(c.lines, [](const Line& l) { return l.value; }, [](const Line& l) { return l.count; });
    EXPECT_EQ(total, c.total);
  }
}

}  // namespace
}  // namespace base
