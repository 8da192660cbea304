#include "base/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
}  // namespace base
