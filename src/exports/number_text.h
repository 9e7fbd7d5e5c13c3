// Quantities and money as the documents print them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace exports {

/// "3" or "2.5", never with an exponent.
std::string format_quantity(double quantity);

/// Whole won, halves away from zero, grouped in threes: "-1,234,568". Stops at the ends of a 64-bit integer.
std::string format_thousands(double amount);

/// A sum in whole won, "1,234원" for the code "ko" and "KRW 1,234" for any other.
std::string format_money(std::string_view lang, std::string_view currency, std::int64_t amount);

}  // namespace exports
