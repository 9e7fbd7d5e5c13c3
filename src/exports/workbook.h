// A workbook of one sheet, printed on A4 at the width of the page. Texts are always stored as texts, so
// nothing that a user typed can become a formula.
//
// A spreadsheet cuts off what does not fit its cell, and the reader never learns of it. A text too wide for
// its place is therefore wrapped, and its rows are made high enough; all other cells keep exactly their
// style.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/descriptor.h"
#include "base/result.h"

struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

namespace exports {

/// What is left unset is the workbook's default. Colours are six hexadecimal digits.
struct CellStyle {
  enum class Align { Default, Center, Right };

  std::string_view font = {};
  int points = 11;
  bool bold = false;
  bool italic = false;
  std::string_view color = {};
  std::string_view fill = {};
  bool border = false;
  Align align = Align::Default;
  bool middle = false;
  /// Starts the text at the top of a tall cell, as a letter reads.
  bool top = false;
  bool wrap = false;
  /// Makes the text smaller instead of wrapping it.
  bool shrink = false;
  std::string_view number_format = {};

  auto operator<=>(const CellStyle&) const = default;
};

/// Rows count from 1 and columns are letters, as the user sees them.
struct CellRange {
  std::uint32_t row;
  char column;
  char last_column = column;
  std::uint32_t last_row = row;
};

class Workbook {
 public:
  /// The widths are in characters, from column A on.
  static Result<Workbook> create(const char* sheet_name, std::vector<double> column_widths);

  /// A row only ever grows.
  void set_height(std::uint32_t row, double points);

  /// Prints the row again at the top of every later page.
  void repeat_on_pages(std::uint32_t row);

  /// Writes into the range's first cell; the text may run on over the rest, which the caller leaves empty. A
  /// text longer than a cell can hold is left out.
  void write(CellRange range, std::string_view text, const CellStyle& style = {});
  void write(CellRange cell, double number, const CellStyle& style);

  /// Joins the range into one cell. Fails, leaving it empty, when the text is longer than a cell can hold.
  Result<> merge(CellRange range, std::string_view text, const CellStyle& style);

  /// The document's properties: its title, and the company that sends it as its author.
  void describe(std::string_view title, std::string_view author);

  /// The bytes of the .xlsx package.
  Result<std::string> save() &&;

 private:
  Workbook() = default;

  /// The lines that the text takes when it is wrapped at the range's width.
  int lines_needed(CellRange range, std::string_view text, const CellStyle& style) const;
  lxw_format* format_for(const CellStyle& style);
  Result<> write_fitted(CellRange range, std::string_view text, CellStyle style);

  /// The library writes only to a path, so it is given that of a file in memory.
  Descriptor output_;
  std::unique_ptr<lxw_workbook, void (*)(lxw_workbook*)> book_ = {nullptr, nullptr};
  lxw_worksheet* sheet_ = nullptr;
  std::vector<double> column_widths_;
  std::map<std::uint32_t, double> heights_;
  std::map<CellStyle, lxw_format*> formats_;
};

}  // namespace exports
