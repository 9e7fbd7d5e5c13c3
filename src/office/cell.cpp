/*
 * Gives a cell's value its text, and brings the errors of both file formats to one set of names.
 * The two lookups search the same table, and `std::visit` picks the overload of `CellText` that
 * fits the value.
 */
#include "office/cell.h"

#include <cmath>

#include <fmt/core.h>

#include "base/numbers.h"

namespace office {
namespace {

// A `CellError` keeps a view of `name`, which as a literal lasts as long as the program.
constexpr struct {
  std::uint8_t code;
  std::string_view literal;
  std::string_view name;
} ERRORS[] = {
    {0x00, "#NULL!", "Null"},   {0x07, "#DIV/0!", "Div0"},
    {0x0F, "#VALUE!", "Value"}, {0x17, "#REF!", "Ref"},
    {0x1D, "#NAME?", "Name"},   {0x24, "#NUM!", "Num"},
    {0x2A, "#N/A", "NA"},       {0x2B, "#GETTING_DATA", "GettingData"},
};

struct CellText {
  std::string operator()(std::string_view text) const { return std::string(text); }
  std::string operator()(bool value) const { return value ? "true" : "false"; }
  std::string operator()(CellError error) const { return fmt::format("ERR({})", error.name); }

  std::string operator()(double number) const {
    // Infinity equals its own truncation, so it needs a test of its own. 3.0 passes both and
    // becomes "3", while 2.5 is left to `plain`.
    if (!std::isfinite(number) || number != std::trunc(number)) return numbers::plain(number);
    return std::to_string(numbers::truncated(number));
  }
};

}  // namespace

std::optional<CellError> CellError::from_literal(std::string_view literal) {
  for (const auto& error : ERRORS) {
    if (error.literal == literal) return CellError{error.name};
  }
  return std::nullopt;
}

std::optional<CellError> CellError::from_code(std::uint8_t code) {
  for (const auto& error : ERRORS) {
    if (error.code == code) return CellError{error.name};
  }
  return std::nullopt;
}

}  // namespace office

std::string graph::sheet_cell_text(const office::Cell& cell) {
  return std::visit(office::CellText(), cell);
}
