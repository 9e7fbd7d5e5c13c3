/*
 * Holds the quick member reader to the full JSON parse. The reader may refuse a text that the
 * parse would accept, but whatever it does read must come out the same, and expect_agreement
 * checks that one direction. The test feeds it texts that must be read, texts that must be
 * refused, and then a record damaged one byte at a time, where either outcome is fine as long as
 * the two agree.
 */
#include "base/json_members.h"

#include <cmath>
#include <ranges>

#include "base/json.h"
#include "support/testing.h"

namespace test {
namespace {

using namespace std::string_literals;

/// Where the members are read, the parse must read the same object, member by member.
void expect_agreement(const std::string& text) {
  SCOPED_TRACE(text);
  std::vector<json::MemberText> members;
  // A refusal proves nothing either way, so a caller that needs the text to be read must check
  // that separately.
  if (!json::read_members(text, members)) return;
  const Result<Json> parsed = json::parse(text);
  ASSERT_TRUE(parsed) << "read although the parse refuses it: " << parsed.error();
  ASSERT_TRUE(parsed->is_object());
  Json rebuilt = Json::object();
  std::string decoded;
  for (const auto& [key, value] : members) {
    const Result<Json> member = json::parse(value);
    ASSERT_TRUE(member) << value;
    // Assigning through the key lets a repeated one overwrite the earlier value, as the parse
    // does: "first" and then "last" leaves "last".
    rebuilt[std::string(key)] = *member;
  }
  EXPECT_EQ(rebuilt, *parsed);
  for (size_t at = 0; at < members.size(); ++at) {
    const auto& [key, value] = members[at];
    // The last of a key's members is the one that counts.
    if (std::ranges::count(members | std::views::drop(at + 1), key, &json::MemberText::key) > 0) continue;
    const std::optional<std::string_view> text = json::string_of(value, decoded);
    EXPECT_EQ(text ? std::optional(std::string(*text)) : std::nullopt,
              json::text(*parsed, key).transform([](auto view) { return std::string(view); }));
    const std::optional<double> number = json::number_of(value);
    EXPECT_EQ(number, json::number(*parsed, key));
    if (number) {
      // Minus zero and zero compare equal, so the sign of a member such as -0 needs a check of its
      // own.
      EXPECT_EQ(std::signbit(*number), std::signbit(*json::number(*parsed, key)));
    }
  }
  EXPECT_EQ(json::parse(json::without_space(text)).value(), *parsed);
}

// The object adds a level to the arrays: nested(120) is 121 levels deep and nested(126) is 127.
std::string nested(size_t depth) {
  return R"({"a": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST(JsonMemberReading, ReadsWhatTheParseReadsAndNothingItRefuses) {
  const std::string read[] = {
      R"({})",
      " \t\r\n{ \"id\" : \"n-1\" , \"label\":\"강판 \\\"A\\\" \\\\ \\/ \\b\\f\\n\\r\\t\" }\n",
      R"({"a": "\u00e9\u0000\uD83D\uDE00\u20AC", "b": "é😀€"})",
      R"({"id": "first", "id": "last", "x": [1, {"y": [true, false, null]}, "z"]})",
      R"({"n": -0, "m": 0.5, "e": 1E+2, "f": -1.25e-3, "big": 18446744073709551615, "bigger": 184467440737095516150})",
      R"({"neg": -9223372036854775808, "past": -9223372036854775809, "exp": 0e0, "frac": 10.0})",
      "{\"del\": \"\x7F\", \"top\": \"\xF4\x8F\xBF\xBF\", \"edge\": \"\xED\x9F\xBF\xEE\x80\x80\"}",
      nested(120),
  };
  for (const std::string& text : read) {
    std::vector<json::MemberText> members;
    // Without this, a text that the reader wrongly refused would pass, since expect_agreement
    // returns quietly then.
    EXPECT_TRUE(json::read_members(text, members)) << text;
    expect_agreement(text);
  }

  // What the parse refuses, and what this reader leaves to the parse.
  const std::string refused[] = {
      "",
      "[]",
      "\"text\"",
      "{",
      "{\"a\"}",
      "{\"a\":}",
      "{\"a\":1,}",
      "{\"a\":1 \"b\":2}",
      "{\"a\":1}x",
      "{\"a\":01}",
      "{\"a\":1.}",
      "{\"a\":.5}",
      "{\"a\":+1}",
      "{\"a\":-}",
      "{\"a\":1e}",
      "{\"a\":1e999}",
      "{\"a\":-1e999}",
      "{\"a\":1e-400}",
      "{\"a\":tru}",
      "{\"a\":nul}",
      "{\"a\":NaN}",
      "{\"a\":\"x}",
      "{\"a\":\"\\x\"}",
      "{\"a\":\"\\u12\"}",
      "{\"a\":\"\\uD800\"}",
      "{\"a\":\"\\uDC00\"}",
      "{\"a\":\"\\uD800\\u0041\"}",
      "{\"a\":\"\x01\"}",
      "{\"a\":\"line\nbreak\"}",
      "{\"a\":\"\x80\"}",
      "{\"a\":\"\xC0\x80\"}",
      "{\"a\":\"\xE0\x80\x80\"}",
      "{\"a\":\"\xED\xA0\x80\"}",
      "{\"a\":\"\xF4\x90\x80\x80\"}",
      "{\"a\":\"\xF5\x80\x80\x80\"}",
      "{\"a\":\"\xE2\x82\"}",
      "\xEF\xBB\xBF{}",
      "{}\0"s,
      "{\"a\":\"\0\"}"s,
      "{\"i\\u0064\":1}",
      "{\"a\":[1,]}",
      "{\"a\":{\"b\"}}",
      "{1:2}",
      nested(126),
  };
  // Some of these are valid JSON that the reader still has to turn down, such as the key written
  // with an escape, or nested(126), whose 127 levels are as deep as a parse goes.
  for (const std::string& text : refused) {
    std::vector<json::MemberText> members;
    EXPECT_FALSE(json::read_members(text, members)) << text;
  }

  // Every byte of a record changed into each of the bytes that matter to a reader, or left out.
  const std::string record =
      R"({"id": "n-1", "label": "강판 \"A\" \u00e9", "n": [-1.5e3, 0, true, null], "m": {"k": 12}})";
  const std::string bytes = "\"\\{}[]:,-+.0eE \n\x01\x7F\x80\xC3\xED\xF4tu/";
  // Positions count bytes, not characters, so the three-byte Hangul letters are torn apart too. In
  // the last number, 12, changing the 1 to a minus gives -2, which both must read alike, while
  // changing it to 0 gives 02, which the reader must refuse.
  for (size_t at = 0; at < record.size(); ++at) {
    std::string without = record;
    without.erase(at, 1);
    expect_agreement(without);
    for (const char byte : bytes) {
      std::string changed = record;
      changed[at] = byte;
      expect_agreement(changed);
    }
  }
}

}  // namespace
}  // namespace test
