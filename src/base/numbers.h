// Numbers as people and prompts read them.
#pragma once

#include <cstdint>
#include <string>

namespace numbers {

/// The fewest digits that read back as the same number, never with an exponent: "3", "2.5", "0.001".
std::string plain(double value);

/// Rounded to a whole number, halves away from zero, and grouped in threes: "-1,234,568".
std::string grouped(double value);

/// Without its fraction; the nearest limit when it does not fit, and 0 when it is no number.
std::int64_t truncated(double value);

}  // namespace numbers
