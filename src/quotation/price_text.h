// Reading a price or a quantity out of what a person or a model wrote.
#pragma once

#include <optional>
#include <string_view>

namespace quotation {

/// The one number in the text, with its Korean units: "₩1,200.50", "2만 9천원", "1.5억", "오천원".
///
/// None when there is no number or more than one, as in "1,500원 (VAT 10% 별도)": an empty price gets
/// noticed, and a wrong one gets signed.
std::optional<double> read_number(std::string_view text);

/// A price in what a person wrote: the one number, else the one amount that carries a money unit (원 or ₩),
/// as in "1부면 충분, 단가 8만원". None when two amounts carry one, or the amount ends a range like
/// "2~3만원".
std::optional<double> read_price(std::string_view text);

}  // namespace quotation
