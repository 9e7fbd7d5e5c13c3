/*
 * Checks mask_internal_note on three kinds of note. A keyword with a figure becomes "[내부]" while
 * the text around it stays, a note that holds a calculation comes back empty, and other notes come
 * back unchanged. The tests share no state, so a case can move between the lists when the rule for
 * it changes.
 */
#include "quotation/note_masking.h"

#include "support/testing.h"

namespace test {
namespace {

using exports::mask_internal_note;

TEST(NoteMasking, ReplacesAKeywordWithItsFigure) {
  // Each note is nothing but a keyword and its figure, so the whole of it must turn into one mark.
  // A particle, bracket, arrow, currency or range left over from the figure would show up beside
  // the mark.
  for (const char* note : {"원가 12,000원",
                           "마진 15%",
                           "원가=1000",
                           "수익 20",
                           "Cost: 1200",
                           "MARGIN 20 %",
                           "markup 30%",
                           "profit rate: 12%",
                           "마진율 37%",
                           "마진률: 37",
                           "수익률 37%",
                           "이익율 37%",
                           "이익률　３７%",
                           "원가는 약 1만 2천원",
                           "원가 1만 500원",
                           "원가: ₩12,000",
                           "마진은 30%",
                           "원가(6,777원)",
                           "원가：6,464원",
                           "매입가 6,666원",
                           "이익 7,878원",
                           "cost price 4,321",
                           "COGS 8,989",
                           "margin of 31%",
                           "매입단가 [약 3,000원]",
                           "원가율 30%",
                           "입고가는 대략 5천원",
                           "Unit cost is ₩1,200",
                           "ＭＡＲＧＩＮ　２０％",
                           "마진도 10퍼센트",
                           "수익율 12.5%",
                           "costs: 500",
                           "원가액 12,000원",
                           "매입액: 3,400원",
                           "매입원가 5,500원",
                           "매입 단가 3,000원",
                           "매입 원가는 2,900원",
                           "이익금 7,000원",
                           "마진액 1,200원",
                           "원가 - 5,000원",
                           "원가 – 5,000원",
                           "마진 ~ 15%",
                           "원가～5천원",
                           "원가 → 4,800원",
                           "원가 -> 4,800원",
                           "마진율 => 20%",
                           "cost ⇒ 4,800",
                           "원가 KRW 5,000",
                           "원가: 원화 5,000원",
                           "cost krw5000",
                           "원가 5,000~6,000원",
                           "매입 단가 - KRW 3,000"}) {
    EXPECT_EQ(mask_internal_note(note), "[내부]") << note;
  }
  // The mask ends with the figure, so the selling price after the slash survives.
  EXPECT_EQ(mask_internal_note("원가: 1,000,000원 / 판매가 1,300,000원"), "[내부] / 판매가 1,300,000원");
  EXPECT_EQ(mask_internal_note("XL, 원가 5원, 원가 6원"), "XL, [내부], [내부]");
  // These brackets open before the keyword and stay, whereas those in "원가(6,777원)" enclose only
  // the figure and go with it.
  EXPECT_EQ(mask_internal_note("흰색（원가 ６,７７７원）배송"), "흰색（[내부]）배송");
  // The full stop ends the sentence here, so it must not be taken as part of the number.
  EXPECT_EQ(mask_internal_note("원가 12,000. 판매가 9,000원"), "[내부]. 판매가 9,000원");
}

TEST(NoteMasking, EmptiesACalculation) {
  // One calculation empties the whole note, harmless words included. The sign decides: "마진율 = 20%"
  // is emptied, while "마진율 => 20%" above is only masked.
  for (const char* note : {"원가 ×1.3", "단가 1.5배", "3 x 4 = 12", "마진율 = 20%", "이익률 ≈ 20%",
                           "수익률=20", "box of 10, 원가 500", "A4 x 2.5mm", "원가율=30%", "cost ≈ 500",
                           "매입가 ≈ 6,000원", "단가 ＊ １.２"}) {
    EXPECT_EQ(mask_internal_note(note), "") << note;
  }
}

TEST(NoteMasking, LeavesOtherNotesHoweverLong) {
  // Half a million blanks after a keyword and as many digits before an "x" come close to both
  // patterns. Matching that retries from every position would take far too long here.
  const std::string long_runs =
      "원가" + std::string(500'000, ' ') + "별도 " + std::string(500'000, '1') + " x";
  for (const std::string& note :
       {std::string(), std::string("원가 포함 견적"), std::string("210x297"), long_runs,
        std::string("판매가 15,000원"), std::string("배송비 3,000원 별도"),
        std::string("고객 이익을 위해 10% 할인"), std::string("마진 없이 드리는 특가 9,900원"),
        std::string("Costco 5개, ㈜대한 납품"), std::string("KRW 15,000 / 배송 2-3일"),
        std::string("원가 절감형 박스 - 500개 단위"), std::string("이익금 환원 이벤트 ~ 3월 31일까지")}) {
    // Comparing inside EXPECT_TRUE keeps a failure from printing a note of a million characters.
    EXPECT_TRUE(mask_internal_note(note) == note) << note.substr(0, 30);
  }
}

}  // namespace
}  // namespace test
