// How a line of plain text shows: its characters in the order in which a reader's eye meets them, left to
// right, as Unicode's bidirectional algorithm lays them out, without the marks that steer it.
#pragma once

#include <string>
#include <string_view>

namespace test {

/// The line as it shows in a paragraph that runs from left to right, as a Korean mail does.
std::string shown_left_to_right(std::string_view line);

/// The text as it shows alone, in a paragraph that takes the direction of its first letter.
std::string shown_alone(std::string_view text);

}  // namespace test
