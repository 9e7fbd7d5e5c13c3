// What the two workbook formats have in common: sheets of cells, and the text that is made of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "office/cell.h"
#include "office/string_table.h"

namespace office {

/// The cells of one sheet that hold a value.
class Sheet {
 public:
  /// Cells may come in any order; of two in one place the later counts. Fails when the text grows too large.
  Result<> add(std::uint32_t row, std::uint32_t column, const Cell& cell);

  /// The rows of the smallest rectangle around all cells, without the blank ones.
  Result<std::string> to_text();

 private:
  struct Place {
    std::uint32_t row;
    std::uint32_t column;
    /// Its position in `texts_`.
    std::uint32_t text;
  };

  std::vector<Place> places_;
  StringTable texts_;
  size_t bytes_ = 0;
};

/// An opened workbook, whose sheets are read only when they are wanted.
class Workbook {
 public:
  /// Far more than any real workbook has.
  static constexpr size_t MAX_SHEETS = 65'536;

  virtual ~Workbook() = default;

  virtual size_t sheet_count() const = 0;
  virtual std::string_view sheet_name(size_t position) const = 0;
  virtual Result<> read_sheet(size_t position, Sheet& sheet) = 0;
};

// The bytes must outlive the workbook.
Result<std::unique_ptr<Workbook>> open_xlsx(std::string_view bytes);
Result<std::unique_ptr<Workbook>> open_xls(std::string_view bytes);

/// A sheet that cannot be read gets a line that says so, and the others follow.
Result<std::string> workbook_text(Workbook& workbook);

}  // namespace office
