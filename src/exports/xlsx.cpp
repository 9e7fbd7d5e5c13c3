/*
 * Lays a quotation out on one sheet from top to bottom and returns the package bytes. The title,
 * header fields and summary have fixed rows above the table. From there each writer takes the row
 * where it starts and, except for the last, returns the row for the next section, so the table,
 * the conditions and the reply must be written in that order. A failed title, subtitle or save
 * fails the export, while other merges that fail leave their range empty and the export goes on.
 */
#include "exports/xlsx.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/json.h"
#include "base/text.h"
#include "exports/content.h"
#include "exports/korean_form.h"
#include "exports/workbook.h"
#include "quotation/record.h"
#include "quotation/totals.h"

namespace exports {
namespace {

using Row = std::uint32_t;

// Rows 1 to 7 are taken by fixed content, so the table starts here. Line numbers are counted from
// this row too.
constexpr Row HEAD_ROW = 9;
// The box starts one row below its heading: with the heading in row 20 it covers rows 21 to 25.
constexpr Row REPLY_ROWS = 5;

namespace style {

using enum CellStyle::Align;
using form::FONT;
namespace color = form::color;

constexpr std::string_view WON = "#,##0";

constexpr CellStyle TITLE = {.font = FONT, .points = 22, .bold = true, .align = Center, .middle = true};
constexpr CellStyle SUBTITLE = {
    .font = FONT, .points = 12, .bold = true, .color = color::PROSE, .align = Center};
constexpr CellStyle LABEL = {.font = FONT, .bold = true, .color = color::LABEL, .align = Right};
constexpr CellStyle SUMMARY = {.font = FONT, .italic = true, .color = color::SUMMARY};
constexpr CellStyle HEADER = {.font = FONT,
                              .bold = true,
                              .color = color::HEADER_TEXT,
                              .fill = color::HEADER_FILL,
                              .border = true,
                              .align = Center,
                              .middle = true};
constexpr CellStyle CELL = {.font = FONT, .border = true};
constexpr CellStyle MONEY = {.font = FONT, .border = true, .number_format = WON};
constexpr CellStyle TOTAL_LABEL = {
    .font = FONT, .bold = true, .fill = color::SHADE, .border = true, .align = Right};
constexpr CellStyle TOTAL_MONEY = {
    .font = FONT, .bold = true, .fill = color::SHADE, .border = true, .align = Right, .number_format = WON};
constexpr CellStyle SECTION = {.bold = true};
constexpr CellStyle REPLY = {.font = FONT, .points = 10, .border = true, .top = true, .wrap = true};

/// The most decimals that a number format of a workbook shows.
constexpr int MAX_FORMAT_DECIMALS = 30;

/// A unit price shows every decimal it has, as the page and the other documents print it, so that the row
/// multiplies out to its whole-won amount.
CellStyle unit_price(double price) {
  // CellStyle holds only a view of its number format, and the workbook keeps styles as map keys.
  // The strings are therefore built once and live as long as the program. Two decimals give
  // "#,##0.00".
  static const auto FORMATS = [] {
    std::array<std::string, MAX_FORMAT_DECIMALS + 1> formats;
    for (int decimals = 0; decimals <= MAX_FORMAT_DECIMALS; ++decimals)
      formats[decimals] = decimals == 0 ? std::string(WON) : "#,##0." + std::string(decimals, '0');
    return formats;
  }();
  // The cap keeps the index inside the table; a price with more decimals is shown with 30.
  const int decimals = std::min(quotation::price_decimals(price), MAX_FORMAT_DECIMALS);
  return {.font = FONT, .border = true, .number_format = FORMATS.at(decimals)};
}

}  // namespace style

Result<> write_titles(Workbook& sheet, const Json& quotation) {
  TRY(sheet.merge({1, 'A', 'H'}, form::TITLE, style::TITLE));
  sheet.set_height(1, 38);
  // The title closes what it opens before the version, so that it cannot turn the version around.
  const std::string subtitle =
      fmt::format("{}   ·  v{}", text::with_directions_closed(json::text_or(quotation, "title")),
                  quotation::version_of(quotation));
  return sheet.merge({3, 'A', 'H'}, subtitle, style::SUBTITLE);
}

// The values are written without a style and so take the workbook's defaults; only the labels are
// styled.
void write_header_fields(Workbook& sheet, const std::array<form::Field, 3>& fields) {
  const auto& [customer, date, author] = fields;
  // Column A is a little narrower than its label.
  CellStyle narrow_label = style::LABEL;
  narrow_label.shrink = true;

  sheet.write({5, 'A'}, customer.label, narrow_label);
  sheet.write({5, 'B', 'C'}, customer.value);
  sheet.write({5, 'D'}, date.label, style::LABEL);
  sheet.write({5, 'E', 'F'}, date.value);
  sheet.write({5, 'G'}, author.label, style::LABEL);
  sheet.write({5, 'H'}, author.value);
}

// A missing number still gets an empty cell in the plain style, so that the table's border has no
// gap.
void write_number_or_blank(Workbook& sheet, CellRange cell, std::optional<double> number,
                           const CellStyle& style) {
  if (number) {
    sheet.write(cell, *number, style);
  } else {
    sheet.write(cell, "", style::CELL);
  }
}

void write_line(Workbook& sheet, Row row, const Line& line) {
  // The first line is in row 10 and gets number 1.
  sheet.write({row, 'A'}, row - HEAD_ROW, style::CELL);
  sheet.write({row, 'B'}, line.name, style::CELL);
  sheet.write({row, 'C'}, line.spec, style::CELL);
  // A quantity of zero or less is left blank instead of being printed.
  write_number_or_blank(sheet, {row, 'D'}, line.qty > 0 ? std::optional(line.qty) : std::nullopt,
                        style::CELL);
  sheet.write({row, 'E'}, line.unit, style::CELL);
  // The 0 only serves to choose a format when there is no price; the cell is then blank and that
  // format goes unused.
  write_number_or_blank(sheet, {row, 'F'}, line.unit_price, style::unit_price(line.unit_price.value_or(0)));
  write_number_or_blank(sheet, {row, 'G'}, line.amount, style::MONEY);
  sheet.write({row, 'H'}, line.note, style::CELL);
}

/// Returns the row at which the next section begins.
Row write_table(Workbook& sheet, const Json& quotation) {
  for (char column = 'A'; const std::string_view head : form::COLUMN_HEADS)
    sheet.write({HEAD_ROW, column++}, head, style::HEADER);
  sheet.set_height(HEAD_ROW, 22);
  sheet.repeat_on_pages(HEAD_ROW);

  Row row = HEAD_ROW + 1;
  for (const Line& line : read_lines(quotation)) write_line(sheet, row++, line);

  std::ignore = sheet.merge({row, 'A', 'F'}, form::TOTAL, style::TOTAL_LABEL);
  // The sum is written as a plain number, not as a formula over the column, so editing a line in
  // the workbook does not change it.
  sheet.write({row, 'G'}, static_cast<double>(quotation::compute_totals(quotation).supply),
              style::TOTAL_MONEY);
  sheet.write({row, 'H'}, "", style::TOTAL_MONEY);
  // Leaves one empty row below the total. Three lines fill rows 10 to 12, the total is in row 13,
  // and the next section begins at row 15.
  return row + 2;
}

/// Returns the row at which the next section begins.
Row write_conditions(Workbook& sheet, Row row, const std::vector<form::Field>& conditions) {
  // With no conditions the row goes back unchanged, so the reply moves up into their place without
  // a gap.
  if (conditions.empty()) return row;
  sheet.write({row++, 'A', 'H'}, form::CONDITIONS_HEADING, style::SECTION);
  for (const auto& [label, value] : conditions) {
    sheet.write({row, 'B'}, label, style::LABEL);
    sheet.write({row++, 'C', 'H'}, value);
  }
  // The row is already past the last condition; one more leaves an empty row before the reply.
  return row + 1;
}

void write_reply(Workbook& sheet, Row row, std::string_view reply) {
  if (reply.empty()) return;
  sheet.write({row, 'A', 'H'}, form::REPLY_HEADING, style::SECTION);
  // A reply too long for one cell leaves the box empty under its heading, and the export still
  // succeeds.
  std::ignore = sheet.merge({row + 1, 'A', 'H', row + REPLY_ROWS}, reply, style::REPLY);
}

}  // namespace

Result<std::string> build_quotation_xlsx(const Json& quotation, const Json* customer,
                                         std::string_view issuer) {
  // Eight widths for columns A to H, the same span that the merged titles and the reply box cover.
  Workbook sheet = TRY(Workbook::create("견적서", {5, 24, 18, 9, 7, 14, 16, 18}));
  sheet.describe(json::text_or(quotation, "title"), issuer);
  TRY(write_titles(sheet, quotation));
  write_header_fields(sheet, form::header_fields(quotation, customer, issuer));
  if (const std::string summary = form::summary_line(quotation); !summary.empty())
    std::ignore = sheet.merge({7, 'A', 'H'}, summary, style::SUMMARY);

  Row row = write_table(sheet, quotation);
  row = write_conditions(sheet, row, form::conditions(quotation));
  write_reply(sheet, row, json::text_or(quotation, "replyDraft"));

  // Saving uses the workbook up, so everything must be written before this.
  Result<std::string> package = std::move(sheet).save();
  if (!package) return fail("xlsx 생성 실패: {}", package.error());
  return package;
}

}  // namespace exports
