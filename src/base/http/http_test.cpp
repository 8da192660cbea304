#include <gtest/gtest.h>

#include "base/http/http.h"

namespace base::http {
namespace {

TEST(FormEncoding, EscapesEverythingOutsideTheUnreservedSet) {
  const std::pair<const char*, const char*> cases[] = {
      {"a&b", "a%26b"},       {"a=b", "a%3Db"},           {"1+1", "1%2B1"},
      {"100%", "100%25"},     {"a b", "a%20b"},           {"中文", "%E4%B8%AD%E6%96%87"},
      {"AZaz09-._~", "AZaz09-._~"}, {"/?#[]@!$'()*,;:", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
  };
  for (auto [raw, escaped] : cases) {
    EXPECT_EQ(percentEscape(raw), escaped) << raw;
    Fields fields{{raw, raw}};
    EXPECT_EQ(formEncode(fields), std::string(escaped) + "=" + escaped);
    EXPECT_EQ(formDecode(formEncode(fields)), (std::vector<std::pair<std::string, std::string>>{{raw, raw}}));
  }
}

TEST(FormEncoding, NamesInByteOrderNestedValuesAndScalars) {
  Fields fields{{"b", "2"}, {"B", 1}, {"a", {{"y", "1"}, {"x", true}}}, {"list", {"p", 3.5}}, {"none", nullptr}};
  EXPECT_EQ(formEncode(fields), "B=1&a%5Bx%5D=1&a%5By%5D=1&b=2&list%5B%5D=p&list%5B%5D=3.5&none");
  EXPECT_EQ(formEncode(Fields::object()), "");
  EXPECT_EQ(formDecode("a=1&&b&c=x+y%2"), (std::vector<std::pair<std::string, std::string>>{
                                             {"a", "1"}, {"b", ""}, {"c", "x y%2"}}));
}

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
  Reply bytes = classify(Expect::bytes, 200, "image/png", "\x89PNG");
  EXPECT_TRUE(bytes.ok());
  EXPECT_EQ(bytes.body, "\x89PNG");
  EXPECT_FALSE(classify(Expect::bytes, 404, "image/png", "").ok());
}

}  // namespace
}  // namespace base::http
