// Reading a price or a quantity out of what a person or a model wrote.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace quotation {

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

/// The number that the text begins with, with its Korean units: 10 of "10개", 3 of "3EA".
std::optional<double> read_leading_number(std::string_view text);

/// Whether the text is a number and nothing else, such as "1500", "-2.5" or "1,500": one that needs no
/// reading.
bool is_plain_number(std::string_view text);

}  // namespace quotation
