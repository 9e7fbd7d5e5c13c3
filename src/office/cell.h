// The value of a spreadsheet cell, and its text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace office {

/// One of the spreadsheet errors, such as #DIV/0!.
struct CellError {
  std::string_view name;

  /// As XLSX files write it: "#N/A".
  static std::optional<CellError> from_literal(std::string_view literal);
  /// As XLS files do.
  static std::optional<CellError> from_code(std::uint8_t code);
};

/// Both formats hold integers as numbers like any other, and dates as serial numbers or as ISO 8601 text.
using Cell = std::variant<std::string_view, double, bool, CellError>;

}  // namespace office

namespace graph {

/// "3", "2.5", "true", "ERR(NA)", or the text as it is.
std::string sheet_cell_text(const office::Cell& cell);

}  // namespace graph
