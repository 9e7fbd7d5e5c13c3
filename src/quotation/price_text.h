// Reading a price or a quantity out of what a person or a model wrote.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quotation {

enum class FigureKind { Price, Quantity };

/// What a price or a quantity text reads as: a value, or none and the reason to ask the owner.
struct ReadFigure {
  std::optional<double> value;
  /// Why a text that is not blank gave no value, in the owner's words: "두 가지 이상으로 읽힙니다".
  std::string doubt;
};

/// The one reader of a price or a quantity that a model or a person wrote, wherever such a text comes in.
/// A text that reads one way only is read so: "１０개" and "열 개" are 10, "두 개" 2, "½" 0.5, "1.200,50"
/// 1200.5 and "1.2k" 1200. A text that could mean two things ("1,5", "3~5개", "100 200"), that mixes a
/// letter into its digits ("₩1,2OO", "l,200원"), that names another currency or that holds no number gives
/// no value and says why: a guessed figure would be signed and sent. A price is `read_price` of the text, a
/// quantity the number that begins it and
/// stands alone in it ("10개", "3EA", not "약 10개").
ReadFigure read_figure(std::string_view text, FigureKind kind);

/// The one number in the text, with its Korean units: "₩1,200.50", "2만 9천원", "1.5억", "3조원", "오천원".
/// A "." between groups of three digits groups thousands, as in "12.000원".
///
/// None when there is no number or more than one, as in "1,500원 (VAT 10% 별도)": an empty price gets
/// noticed, and a wrong one gets signed.
std::optional<double> read_number(std::string_view text);

/// A price in won in what a person wrote: the one number, else the one amount that carries a money unit (원
/// or ₩), as in "1부면 충분, 단가 8만원". None when two amounts carry one, when the amount ends a range
/// like "2~3만원", or when the text names another currency ("$12", "12 USD", "30달러"): that is no price
/// in won, whatever its number.
std::optional<double> read_price(std::string_view text);

/// The values of the numbers that the text writes with Korean units or number words: 30000 of "3만원",
/// 29000 of "2만 9천", 5000 of "오천원". Figures alone are left out.
std::vector<double> korean_numbers(std::string_view text);

/// Whether the text is a number and nothing else, such as "1500", "-2.5" or "1,500": one that needs no
/// reading.
bool is_plain_number(std::string_view text);

}  // namespace quotation
