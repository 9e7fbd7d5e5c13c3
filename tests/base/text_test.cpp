/*
 * Checks the text helpers on Hangul, wide spaces and broken UTF-8, along with escaping, number
 * formatting, regular expressions and timestamps. Most tests compare literal results; the UTF-8
 * check is instead compared with the decoder over thousands of generated byte sequences, so that
 * the two cannot drift apart.
 */
#include "base/text.h"

#include "base/escape.h"
#include "base/numbers.h"
#include "base/regex.h"
#include "base/timestamp.h"
#include "support/testing.h"

namespace test {
namespace {

TEST(Text, WorksOnCharactersAndUnicodeSpace) {
  EXPECT_EQ(text::first_chars("견적😀서", 3), "견적😀");
  EXPECT_EQ(text::trim("\u3000\u00A0 견적 서\n\u2003"), "견적 서");
  EXPECT_THAT(text::words(" 명함\u3000500매 \n"), ElementsAre("명함", "500매"));
  EXPECT_EQ(text::to_lower("ÄI 견적"), "äi 견적");
  // The cut sequence E2 82 becomes one replacement character, not one for each byte.
  EXPECT_EQ(text::lossy("a\xE2\x82 \xFF"), "a\uFFFD \uFFFD");
}

TEST(Text, TakesAsUtf8WhatDecodesWithoutAFault) {
  // Every sequence of one to three bytes from a set that covers each boundary of the well-formed ranges,
  // and each of them after plain ASCII, so that the check also starts in the middle of a long text.
  const std::vector<std::uint8_t> edges = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                           0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                           0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  const auto decodes = [](std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
      // The decoder returns U+FFFD both for a fault and for that character itself. By now `at`
      // lies past what was read, so the bytes before it tell which of the two it was.
      if (text::next_char(bytes, at) == 0xFFFD && !bytes.substr(0, at).ends_with("\uFFFD")) return false;
    }
    return true;
  };
  std::vector<std::string> sequences = {""};
  for (int length = 0; length < 3; ++length) {
    // The count is taken before anything is added, or the loop would chase its own growth. The
    // list grows from 1 to 26, 676 and 17,576 entries; shorter sequences are extended again in
    // each round, which only repeats some cases.
    for (size_t count = sequences.size(), index = 0; index < count; ++index) {
      for (const std::uint8_t byte : edges) sequences.push_back(sequences[index] + static_cast<char>(byte));
    }
  }
  // Four bytes are beyond the loop's reach, so these add a valid character, the first value past
  // U+10FFFF and an overlong form.
  sequences.push_back("\xF0\x9F\x98\x80");
  sequences.push_back("\xF4\x90\x80\x80");
  sequences.push_back("\xF0\x8F\xBF\xBF");
  for (const std::string& sequence : sequences) {
    for (const std::string& bytes : {sequence, "12345678" + sequence + "abc", "가나" + sequence}) {
      ASSERT_EQ(text::is_utf8(bytes), decodes(bytes)) << testing::PrintToString(bytes);
    }
  }
}

TEST(Text, ReadsVariantFormsAsPlainOnesAndFindsTheirBytes) {
  const std::string original = "가：１０㈜ab가";
  const text::CompatibilityForm form(original);
  ASSERT_EQ(form.text(), "가:10(주)ab가");

  const auto original_of = [&](std::string_view piece) {
    const size_t at = form.text().find(piece);
    const auto [begin, end] = form.original_range(at, at + piece.size());
    return original.substr(begin, end - begin);
  };
  EXPECT_EQ(original_of("10"), "１０");
  EXPECT_EQ(original_of("0"), "０");
  // One original character became the five bytes of "(주)", so any piece of them leads back to the
  // whole of it.
  EXPECT_EQ(original_of("주"), "㈜");
  EXPECT_EQ(original_of(":10(주)a"), "：１０㈜a");
  EXPECT_EQ(original_of("b가"), "b가");
  EXPECT_EQ(original_of(form.text()), original);

  // The second literal is split because "\x82b" would be read as one longer hex escape.
  for (const std::string& unchanged : {std::string("plain 견적"), std::string("a\xFF\xE2\x82"
                                                                              "b")}) {
    const text::CompatibilityForm same(unchanged);
    EXPECT_EQ(same.original_range(0, same.text().size()), std::make_pair(size_t{0}, unchanged.size()));
  }
}

TEST(Escape, LeavesNothingThatMarkupOrAnAddressWouldRead) {
  EXPECT_EQ(escape::html(R"(<a b="c" d='&'>)"), "&lt;a b=&quot;c&quot; d=&#39;&amp;&#39;&gt;");
  EXPECT_EQ(escape::drop_non_xml("a\x01\t\uFFFF가"), "a\t가");
  EXPECT_EQ(escape::url_component("../가 ?&"), "..%2F%EA%B0%80%20%3F%26");
}

TEST(Numbers, AreWrittenWithoutExponentOrNegativeZero) {
  EXPECT_EQ(numbers::plain(2.5), "2.5");
  EXPECT_EQ(numbers::plain(1e21), "1000000000000000000000");
  // The half is rounded away from zero; rounding to even would give 123,456.
  EXPECT_EQ(numbers::grouped(-123456.5), "-123,457");
  EXPECT_EQ(numbers::grouped(999.5), "1,000");
  EXPECT_EQ(numbers::grouped(-0.4), "0");
}

TEST(Regex, KnowsHangulAsLettersAndStepsOverEmptyMatches) {
  EXPECT_FALSE(Regex(R"(\b원가\b)").found_in("공원가로수"));
  // The empty pattern matches before, between and after the two letters, never inside their bytes,
  // and "$0" is inserted as plain text.
  EXPECT_EQ(Regex("x*").replace_all("가나", "$0"), "$0가$0나$0");
  // The first entry is the whole match, and groups that took no part come back empty.
  EXPECT_THAT(Regex("(a)?(b)(c)?").find("\xFF b").value().groups, ElementsAre("b", "", "b", ""));
}

TEST(Timestamp, UsesTheShortestExactFraction) {
  using std::chrono::nanoseconds;
  const timestamp::Time whole{std::chrono::seconds(1741064767)};
  EXPECT_EQ(timestamp::utc(whole), "2025-03-04T05:06:07+00:00");
  EXPECT_EQ(timestamp::utc(whole + nanoseconds(20'000'000)), "2025-03-04T05:06:07.020+00:00");
  // Fractions have three, six or nine digits: 123.4 ms is not a whole number of milliseconds, so
  // it takes six.
  EXPECT_EQ(timestamp::utc(whole + nanoseconds(123'400'000)), "2025-03-04T05:06:07.123400+00:00");
  EXPECT_EQ(timestamp::utc(whole + nanoseconds(700)), "2025-03-04T05:06:07.000000700+00:00");
}

}  // namespace
}  // namespace test
