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

}  // namespace quotation
