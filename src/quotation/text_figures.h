// The figures that a text writes, each with the unit and the letters written beside it, so that those of a
// translation can be held against those of its source.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quotation {

/// The first number of `translated`, as it is written there, that is none of the numbers of `source`; none
/// when each number of `translated` stands for one of them, each of those taken once. The translation may
/// leave a number out, or write it in words, but may not change one.
///
/// A number is its value with the scale words after it ("3만" and "30 thousand" are 30000, "3 million" is
/// not), the unit beside it (원, ₩, KRW and won are one unit; kg, mm, % and the like; a number without one
/// may stand for one with any), and the Latin letters glued before it ("M8" is no "M10", nor is "8" one).
/// The source is Korean and its marks read as Korean writes them ("1.5" is one and a half, "1,500" fifteen
/// hundred, "1,2차" the numbers 1 and 2); a translation's may read as any language writes them ("1,5 kg",
/// "12 000", "31.01.2025").
std::optional<std::string> figure_not_in(std::string_view source, std::string_view translated);

}  // namespace quotation
