/*
 * Covers the parse with its error texts and depth limit, the compact writer, and the member
 * getters that give nothing for a wrong type.
 */
#include "base/json.h"

#include "support/testing.h"

namespace test {
namespace {

using namespace std::string_literals;

std::string nested(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonParse, NamesTheFaultAndItsPlaceWithoutQuotingTheInput) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"<html>", "expected value at line 1 column 1"},
      {"{}\n x", "trailing characters at line 2 column 2"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"{}\0 rest"s, "control character at line 1 column 3"},
      {"\"sk-secret\xFF\"", "invalid UTF-8 at line 1 column 11"},
      {"1e999", "number out of range"},
      {nested(128), "recursion limit exceeded at line 1 column 128"},
  };
  // Columns count from one: in the secret's case the quotation mark is column 1, the nine
  // characters after it are 2 to 10, and the bad byte is 11.
  for (const auto& [text, error] : cases) EXPECT_EQ(error_of(json::parse(text)), error);
}

TEST(JsonParse, CountsOnlyRealNesting) {
  // The first string is one escaped backslash and closes; the second opens with an escaped
  // quotation mark, so all 500 brackets are text and the real depth is one.
  EXPECT_TRUE(json::parse(R"(["\\", "\")" + std::string(500, '[') + "\"]"));

  const Json deepest = json::parse(nested(127)).value();
  EXPECT_TRUE(json::check_depth(deepest));
  // The value is already at the limit of 127, so one more level is too many.
  EXPECT_FALSE(json::check_depth(deepest, 1));
}

TEST(JsonWrite, SortsKeysKeepsFractionsAndRepairsText) {
  EXPECT_EQ(json::compact(Json{{"b", 3.0}, {"a", "견적\xFF"}}), "{\"a\":\"견적\uFFFD\",\"b\":3.0}");
}

TEST(JsonMembers, TakeAWrongTypeForAbsent) {
  const Json record =
      Json::parse(R"({"whole": 2.0, "huge": 9223372036854775808, "text": "1", "mixed": ["a", 1]})");
  EXPECT_EQ(json::integer(record, "whole"), std::nullopt);
  // This number is 2^63, one more than a signed 64-bit integer holds.
  EXPECT_EQ(json::integer(record, "huge"), std::nullopt);
  EXPECT_EQ(json::number(record, "text"), std::nullopt);
  EXPECT_THAT(json::texts(record, "mixed"), ElementsAre("a"));
  EXPECT_EQ(json::text_or(record["mixed"], "text", "none"), "none");
}

}  // namespace
}  // namespace test
