#include "office/workbook.h"

#include <algorithm>
#include <tuple>

#include "base/text.h"
#include "office/limits.h"

namespace office {
namespace {

constexpr std::string_view SEPARATOR = " | ";
constexpr size_t ENOUGH_TEXT_BYTES = 20'000;

Result<std::string> sheet_text(Workbook& workbook, size_t position) {
  Sheet sheet;
  TRY(workbook.read_sheet(position, sheet));
  return sheet.to_text();
}

}  // namespace

Result<> Sheet::add(std::uint32_t row, std::uint32_t column, const Cell& cell) {
  const std::string text = graph::sheet_cell_text(cell);
  bytes_ += text.size() + SEPARATOR.size();
  if (bytes_ > MAX_CONTENT_BYTES) return fail_too_large();
  places_.push_back({row, column, static_cast<std::uint32_t>(texts_.size())});
  texts_.add(text);
  return {};
}

Result<std::string> Sheet::to_text() {
  if (places_.empty()) return {};
  std::ranges::sort(places_, {},
                    [](const Place& place) { return std::tuple(place.row, place.column, place.text); });
  const auto [leftmost, rightmost] = std::ranges::minmax(places_, {}, &Place::column);
  const bool single_column = leftmost.column == rightmost.column;

  std::string out;
  auto next = places_.begin();
  for (std::uint64_t row = next->row; next != places_.end(); ++row) {
    // An empty row still shows its separators, unless there are none.
    if (single_column) row = next->row;
    const size_t line_start = out.size();
    for (std::uint64_t column = leftmost.column; column <= rightmost.column; ++column) {
      std::string_view cell;
      for (; next != places_.end() && next->row == row && next->column == column; ++next) {
        cell = texts_.find(next->text).value_or("");
      }
      if (column > leftmost.column) out += SEPARATOR;
      if (out.size() + cell.size() >= MAX_CONTENT_BYTES) return fail_too_large();
      out += cell;
    }
    if (text::is_blank(std::string_view(out).substr(line_start))) {
      out.resize(line_start);
    } else {
      out += '\n';
    }
  }
  return out;
}

Result<std::string> workbook_text(Workbook& workbook) {
  std::string out;
  for (size_t position = 0; position < workbook.sheet_count(); ++position) {
    const Result<std::string> rows = sheet_text(workbook, position);
    if (!rows && rows.error() == TOO_LARGE) return rows;

    out.append("## 시트: ").append(workbook.sheet_name(position));
    if (!rows) {
      out += fmt::format(" (읽기 실패: {})\n\n", rows.error());
      continue;
    }
    out.append("\n").append(*rows);
    const bool enough = out.size() >= ENOUGH_TEXT_BYTES;
    out += '\n';
    if (enough) return std::move(out) + "...(생략)...";
  }
  return out;
}

}  // namespace office
