/*
 * Checks form escaping, encoding and decoding, and reply classification. That covers status and
 * content type, big whole numbers in JSON bodies, and the nesting bound. Each case is checked one
 * at a time, with the input attached to any failure message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "base/http/http.h"

namespace base::http {
namespace {

TEST(FormEncoding, EscapesEverythingOutsideTheUnreservedSet) {
  const std::pair<const char*, const char*> cases[] = {
      {"a&b", "a%26b"},       {"a=b", "a%3Db"},           {"1+1", "1%2B1"},
      {"100%", "100%25"},     {"a b", "a%20b"},           {"中文", "%E4%B8%AD%E6%96%87"},
      {"AZaz09-._~", "AZaz09-._~"}, {"/?#[]@!$'()*,;:", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
  };
  // Each case is checked three ways: escaping alone, the case used as both name and value in a
  // form, and a decode of that form that must give the raw pair back.
  for (auto [raw, escaped] : cases) {
    EXPECT_EQ(percentEscape(raw), escaped) << raw;
    Fields fields{{raw, raw}};
    EXPECT_EQ(formEncode(fields), std::string(escaped) + "=" + escaped);
    EXPECT_EQ(formDecode(formEncode(fields)), (std::vector<std::pair<std::string, std::string>>{{raw, raw}}));
  }
}

TEST(FormEncoding, NamesInByteOrderNestedValuesAndScalars) {
  // The expected order puts "B" before "a" and "b" because uppercase bytes sort first. true is
  // sent as "1", and null sends "none" with no "=".
  Fields fields{{"b", "2"}, {"B", 1}, {"a", {{"y", "1"}, {"x", true}}}, {"list", {"p", 3.5}}, {"none", nullptr}};
  EXPECT_EQ(formEncode(fields), "B=1&a%5Bx%5D=1&a%5By%5D=1&b=2&list%5B%5D=p&list%5B%5D=3.5&none");
  EXPECT_EQ(formEncode(Fields::object()), "");
  // The empty pair between "&&" is dropped, "b" gets "", "+" becomes a space, and the unfinished
  // "%2" stays literal.
  EXPECT_EQ(formDecode("a=1&&b&c=x+y%2"), (std::vector<std::pair<std::string, std::string>>{
                                             {"a", "1"}, {"b", ""}, {"c", "x y%2"}}));
}

// The accepted cases show that parameters and letter case in the content type are ignored. The
// rejected ones show a non-2xx status, a near-miss type such as "application/jsonp", an empty
// type, and bodies that are not JSON.
TEST(ReplyClassification, StatusContentTypeAndBody) {
  struct Case {
    int status;
    const char* type;
    const char* body;
    bool ok;
  } cases[] = {
      {200, "application/json", R"({"status":"y"})", true},
      {200, "application/json; charset=utf-8", "[1]", true},
      {201, "Text/HTML;charset=UTF-8", R"({"a":1})", true},
      {200, "text/json", "\"x\"", true},
      {200, "text/javascript", "null", true},
      {500, "application/json", R"({"status":"y"})", false},
      {302, "application/json", "{}", false},
      {200, "text/plain", "{}", false},
      {200, "", "{}", false},
      {200, "application/jsonp", "{}", false},
      {200, "application/json", "<html>", false},
      {200, "application/json", "", false},
  };
  for (const Case& c : cases) {
    Reply reply = classify(Expect::json, c.status, c.type, c.body);
    EXPECT_EQ(reply.ok(), c.ok) << c.status << " " << c.type << " " << c.body;
    if (c.ok) {
      EXPECT_EQ(reply.json, nlohmann::json::parse(c.body));
    }
  }
  // A bytes request takes any content type and keeps the body unparsed; only its status is judged.
  Reply bytes = classify(Expect::bytes, 200, "image/png", "\x89PNG");
  EXPECT_TRUE(bytes.ok());
  EXPECT_EQ(bytes.body, "\x89PNG");
  EXPECT_FALSE(classify(Expect::bytes, 404, "image/png", "").ok());
}

// A whole number a double would round keeps its digits (as text); every other number keeps its kind.
TEST(ReplyClassification, WholeNumbersKeepEveryDigit) {
  using nlohmann::json;
  const std::pair<const char*, json> cases[] = {
      {"18446744073709551616", "18446744073709551616"},  // 2^64
      {"-9223372036854775809", "-9223372036854775809"},  // below the least 64-bit integer
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"1.8446744073709551617e19", "18446744073709551617"},
      {"-12345678901234567890E+0", "-12345678901234567890"},
      {"1234567890123456789.000", "1234567890123456789"},
      {"123456789012345678900e-2", "1234567890123456789"},
      {"1e70", "1" + std::string(70, '0')},
      {"18446744073709551615", json(18446744073709551615u)},  // fits: a number
      {"-9223372036854775808", json(std::numeric_limits<int64_t>::min())},
      {"4.2e1", 42.0},
      {"9007199254740991.0", 9007199254740991.0},  // below 2^53 a double is exact
      {"12345678901234567.5", 12345678901234567.5},  // not whole: a number, rounded as any fraction is
      {"1.5e20", "150000000000000000000"},
      {"-1.2e30", "-1200000000000000000000000000000"},
  };
  for (const auto& [literal, expected] : cases) {
    Reply reply = classify(Expect::json, 200, "application/json", std::string(R"({"id":[)") + literal + "]}");
    ASSERT_TRUE(reply.ok()) << literal;
    EXPECT_EQ(reply.json["id"][0], expected) << literal;
    // The kind is compared too, because a float and an integer of equal value compare equal:
    // "4.2e1" must stay a float.
    EXPECT_EQ(reply.json["id"][0].type(), expected.type()) << literal;
  }
  // 1e400 overflows a double, and the second body lacks its closing brackets.
  EXPECT_FALSE(classify(Expect::json, 200, "application/json", "[1e400]").ok());  // no finite number
  EXPECT_FALSE(classify(Expect::json, 200, "application/json", "[18446744073709551616").ok());
}

// A reply nested deeper than the bound is malformed, as a body that is no JSON is; up to it, it is read.
TEST(ReplyClassification, NestingDeeperThanTheBoundIsNoReply) {
  // `depth` levels of arrays or of objects, the innermost empty.
  auto nested = [](int depth, bool objects) {
    std::string text;
    // depth-1 wrappers around one empty container: depth 3 with arrays gives "[[[]]]".
    for (int i = 1; i < depth; ++i) text += objects ? R"({"a":)" : "[";
    text += objects ? "{}" : "[]";
    for (int i = 1; i < depth; ++i) text += objects ? "}" : "]";
    return text;
  };
  for (bool objects : {false, true}) {
    SCOPED_TRACE(objects ? "objects" : "arrays");
    // The bound is inclusive: exactly kMaxJSONDepth levels parse, and one more fails.
    EXPECT_TRUE(classify(Expect::json, 200, "application/json", nested(kMaxJSONDepth, objects)).ok());
    EXPECT_FALSE(classify(Expect::json, 200, "application/json", nested(kMaxJSONDepth + 1, objects)).ok());
    Reply deep = classify(Expect::json, 200, "application/json", nested(100000, objects));
    EXPECT_FALSE(deep.ok());
    // A very deep body fails without leaving a partial value behind.
    EXPECT_TRUE(deep.json.is_null());
  }
}

}  // namespace
}  // namespace base::http
