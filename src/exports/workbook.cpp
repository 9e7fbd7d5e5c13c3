#include "exports/workbook.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <mutex>
#include <numeric>

#include <sys/mman.h>
#include <xlsxwriter.h>

#include "base/escape.h"
#include "base/files.h"
#include "base/regex.h"
#include "base/text.h"

namespace exports {
namespace {

constexpr std::uint8_t PAPER_A4 = 9;
constexpr double DEFAULT_POINTS = 11;
constexpr double LINE_SPACING = 1.5;
constexpr double MAX_ROW_POINTS = 409;

lxw_col_t index_of(char column) {
  return column - 'A';
}

lxw_color_t rgb(std::string_view digits) {
  return std::stoi(std::string(digits), nullptr, 16);
}

std::string path_of(const Descriptor& file) {
  return fmt::format("/proc/self/fd/{}", file.get());
}

Result<> checked(lxw_error error) {
  if (error != LXW_NO_ERROR) return fail(lxw_strerror(error));
  return {};
}

/// Readers take "_x0041_" for the code of a character unless its first underscore is itself written so. Each
/// cell closes the direction marks it opens and keeps its figures in order, as a document's runs do
/// (`text::in_document`).
std::string cell_text(std::string_view raw) {
  static const Regex CODE_START("_(?=x[0-9A-Fa-f]{4}_)");
  return CODE_START.replace_all(text::in_document(escape::drop_non_xml(raw)), "_x005F_");
}

/// An estimate in digits, the unit of column widths. Hangul and the other East Asian scripts take two.
double width_of(std::string_view word) {
  double width = 0;
  for (size_t at = 0; at < word.size();) {
    const char32_t c = text::next_char(word, at);
    width += c >= 0x1100 ? 2 : c >= 'A' && c <= 'Z' ? 1.3 : 1;
  }
  return width;
}

/// The parts of a word between which a spreadsheet may break a line: after each slash and hyphen, as in
/// addresses, codes and compound names.
std::vector<std::string_view> breakable_parts(std::string_view word) {
  std::vector<std::string_view> parts;
  for (size_t end; !word.empty(); word.remove_prefix(end)) {
    end = std::min(word.find_first_of("/-"), word.size() - 1) + 1;
    parts.push_back(word.substr(0, end));
  }
  return parts;
}

int wrapped_lines(std::string_view paragraph, double line_width) {
  constexpr double BLANK = 0.6;
  int lines = 1;
  double used = 0;
  for (const std::string_view word : text::words(paragraph)) {
    for (const std::string_view part : breakable_parts(word)) {
      const double width = width_of(part);
      if (used > 0 && used + width > line_width) {
        ++lines;
        used = 0;
      }
      for (used += width; used > line_width; used -= line_width) ++lines;
    }
    used += BLANK;
  }
  return lines;
}

void apply(const CellStyle& style, lxw_format* format) {
  if (!style.font.empty()) format_set_font_name(format, std::string(style.font).c_str());
  format_set_font_size(format, style.points);
  if (style.bold) format_set_bold(format);
  if (style.italic) format_set_italic(format);
  if (!style.color.empty()) format_set_font_color(format, rgb(style.color));
  if (!style.fill.empty()) format_set_bg_color(format, rgb(style.fill));
  if (style.border) format_set_border(format, LXW_BORDER_THIN);
  if (style.align == CellStyle::Align::Center) format_set_align(format, LXW_ALIGN_CENTER);
  if (style.align == CellStyle::Align::Right) format_set_align(format, LXW_ALIGN_RIGHT);
  if (style.middle) format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
  if (style.top) format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
  if (style.wrap) format_set_text_wrap(format);
  if (style.shrink) format_set_shrink(format);
  if (!style.number_format.empty()) format_set_num_format(format, std::string(style.number_format).c_str());
}

/// The library prints numbers in the thread's locale, where a decimal comma would damage the file, and it
/// keeps static state while it packs.
lxw_error close_and_free(lxw_workbook* book) {
  static const locale_t PLAIN = ::newlocale(LC_ALL_MASK, "C", nullptr);
  static std::mutex packing;
  const std::lock_guard lock(packing);
  const locale_t previous = ::uselocale(PLAIN);
  const lxw_error error = workbook_close(book);
  ::uselocale(previous);
  return error;
}

}  // namespace

Result<Workbook> Workbook::create(const char* sheet_name, std::vector<double> column_widths) {
  Workbook workbook;
  workbook.output_ = Descriptor(::memfd_create("workbook", MFD_CLOEXEC));
  if (!workbook.output_) return fail(files::os_error());
  workbook.book_ = {workbook_new(path_of(workbook.output_).c_str()), lxw_workbook_free};
  if (workbook.book_) workbook.sheet_ = workbook_add_worksheet(workbook.book_.get(), sheet_name);
  if (!workbook.sheet_) return fail(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));

  for (lxw_col_t column = 0; const double width : column_widths) {
    worksheet_set_column(workbook.sheet_, column, column, width, nullptr);
    ++column;
  }
  workbook.column_widths_ = std::move(column_widths);
  worksheet_set_paper(workbook.sheet_, PAPER_A4);
  worksheet_fit_to_pages(workbook.sheet_, 1, 0);
  return workbook;
}

void Workbook::set_height(std::uint32_t row, double points) {
  double& height = heights_[row];
  height = std::clamp(points, height, MAX_ROW_POINTS);
  worksheet_set_row(sheet_, row - 1, height, nullptr);
}

void Workbook::repeat_on_pages(std::uint32_t row) {
  worksheet_repeat_rows(sheet_, row - 1, row - 1);
}

void Workbook::write(CellRange range, std::string_view text, const CellStyle& style) {
  const bool joins = range.last_column != range.column && lines_needed(range, text, style) > 1;
  std::ignore = joins ? merge(range, text, style) : write_fitted(range, text, style);
}

void Workbook::write(CellRange cell, double number, const CellStyle& style) {
  // The format has no way to write an overflow.
  if (!std::isfinite(number)) return write(cell, "", style);
  worksheet_write_number(sheet_, cell.row - 1, index_of(cell.column), number, format_for(style));
}

Result<> Workbook::merge(CellRange range, std::string_view text, const CellStyle& style) {
  TRY(checked(worksheet_merge_range(sheet_, range.row - 1, index_of(range.column), range.last_row - 1,
                                    index_of(range.last_column), "", format_for(style))));
  return write_fitted(range, text, style);
}

void Workbook::describe(std::string_view title, std::string_view author) {
  // The library copies the texts; the XML of the properties has no room for what a cell drops either.
  std::string title_text = escape::drop_non_xml(title);
  std::string author_text = escape::drop_non_xml(author);
  lxw_doc_properties properties{};
  properties.title = title_text.data();
  properties.author = author_text.data();
  properties.company = author_text.data();
  workbook_set_properties(book_.get(), &properties);
}

Result<std::string> Workbook::save() && {
  TRY(checked(close_and_free(book_.release())));
  return files::read(path_of(output_));
}

int Workbook::lines_needed(CellRange range, std::string_view text, const CellStyle& style) const {
  const auto widths = column_widths_.begin();
  const double width = std::reduce(widths + index_of(range.column), widths + index_of(range.last_column) + 1);
  int lines = 0;
  for (const std::string_view paragraph : text::split(text, "\n"))
    lines += wrapped_lines(paragraph, width * DEFAULT_POINTS / style.points);
  return lines;
}

lxw_format* Workbook::format_for(const CellStyle& style) {
  if (style == CellStyle()) return nullptr;
  lxw_format*& format = formats_[style];
  if (!format && (format = workbook_add_format(book_.get()))) apply(style, format);
  return format;
}

Result<> Workbook::write_fitted(CellRange range, std::string_view text, CellStyle style) {
  const int lines = style.shrink ? 1 : lines_needed(range, text, style);
  style.wrap |= lines > 1;
  TRY(checked(worksheet_write_string(sheet_, range.row - 1, index_of(range.column), cell_text(text).c_str(),
                                     format_for(style))));

  // Not every spreadsheet finds the height of wrapped text by itself, and none does for joined cells.
  const double height = lines * style.points * LINE_SPACING / (range.last_row - range.row + 1);
  if (lines > 1 && height > LXW_DEF_ROW_HEIGHT) {
    for (std::uint32_t row = range.row; row <= range.last_row; ++row) set_height(row, height);
  }
  return {};
}

}  // namespace exports
