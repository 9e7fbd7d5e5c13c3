/*
 * Checks how amounts and quantities written by people become numbers. read_number takes a text
 * with one number, read_price picks the one amount of money out of a sentence, and read_figure
 * reads a quantity from the start of its text. Doubtful texts must give no value instead of a
 * guess, and is_plain_number tells whether a text needed any interpretation.
 */
#include "quotation/price_text.h"

#include "support/testing.h"

namespace test {
namespace {

using quotation::read_number;
using quotation::read_price;

TEST(PriceText, ReadsOneNumberWithItsUnits) {
  // Units multiply what precedes them and the parts add up: "1억 2천만" is 100,000,000 + 2,000 ×
  // 10,000 = 120,000,000. A point before three digits groups thousands, so "₩1.200" is 1200, but
  // "0.125" stays a fraction.
  const std::pair<const char*, double> cases[] = {
      {"15,000원", 15000},      {"₩1,200.50", 1200.5},
      {"-₩500", -500},          {".5", 0.5},
      {"약 1,500원.", 1500},    {"0", 0},
      {"2만원", 20000},         {"2만 9천원", 29000},
      {"1.1만", 11000},         {"3 만원", 30000},
      {"1만 5000원", 15000},    {"2만500개", 20500},
      {"1억 2천만", 1.2e8},     {"1천2백3십4", 1234},
      {"1,500천원", 1.5e6},     {"3,500만원", 3.5e7},
      {"만원", 10000},          {"만 5천원", 15000},
      {"삼만 오천원", 35000},   {"구십오원", 95},
      {"2만이요", 20000},       {"5000원 미만", 5000},
      {"500원만 받아요", 500},  {"백색 5천 천연", 5000},
      {"₩1.200", 1200},         {"12.000원", 12000},
      {"1.234.567원", 1234567}, {"0.125", 0.125},
      {"9999조원", 9.999e15},   {"1경원", 1e16},
      {"1조 2천억원", 1.2e12},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(read_number(text), value) << text;
}

TEST(PriceText, RefusesToGuess) {
  // Four hundred nines exceed the largest double, so the answer must be no value, not infinity.
  const std::string overflowing(400, '9');
  // In "2만 3만" the second part is not smaller than the unit before it, so the two cannot be one
  // number.
  for (const char* text : {"", "문의", "-", "만약 미정이면", "1.2.3", "500-", "--5", "1,500원 (VAT 10% 별도)",
                           "100 200", "2~3만원", "1,000-2,000", "2만 3만", "5천 6천", "2만 30000원",
                           "3만 10% 할인", "2만원 9천원", overflowing.c_str()}) {
    EXPECT_EQ(read_number(text), std::nullopt) << text;
  }
}

TEST(PriceText, APriceIsTheOneAmountWithAMoneyUnit) {
  const std::pair<const char*, double> cases[] = {
      {"1부면 충분, 단가 8만원", 80000},
      {"1,500원 (VAT 10% 별도)", 1500},
      {"2개 기준 ₩12,000", 12000},
      {"3일 작업에 천원", 1000},
      {"5,000", 5000},
      {"2만 9천원", 29000},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(read_price(text), value) << text;

  // A bare number passes only when it is the whole text: "5,000" is read above, but "1부에 2만" is
  // refused for want of a money unit. Two amounts or a foreign currency are refused too.
  for (const char* text :
       {"", "다음 주에 알려드릴게요", "1부에 2만", "1,500원 또는 2,000원", "2~3만원", "1,000-2,000원",
        "3만원에서 10% 할인한 2만 7천원", "$12", "12 USD", "30달러", "€5", "100엔"}) {
    EXPECT_EQ(read_price(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST(PriceText, AQuantityIsTheNumberThatBeginsIt) {
  // The number must come first, so "약 10개" gives nothing here although read_number accepts "약
  // 1,500원.".
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"10", 10},          {"10개", 10},
      {"3EA", 3},          {" 1,000 박스", 1000},
      {"2만개", 20000},    {"약 10개", std::nullopt},
      {"EA", std::nullopt}};
  for (const auto& [text, value] : cases)
    EXPECT_EQ(quotation::read_figure(text, quotation::FigureKind::Quantity).value, value) << text;

  for (const char* plain : {"10", "-2.5", "1,500", " 7 "})
    EXPECT_TRUE(quotation::is_plain_number(plain)) << plain;
  for (const char* read : {"10개", "1.200", "₩1,200", "1,50", "2만"})
    EXPECT_FALSE(quotation::is_plain_number(read)) << read;
}

}  // namespace
}  // namespace test
