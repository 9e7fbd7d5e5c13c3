/*
 * Builds the quotation as a .docx package in memory. build_quotation_docx gathers paragraphs and
 * tables into one list of blocks, whose order is the order on the page, and hands that list to
 * pack, which turns it into bytes. The table builders share the cell helpers, and the labels,
 * headings and colours come from the form namespace. Line texts arrive through read_lines with
 * their notes already masked, so the item rows must not read notes from the quotation directly.
 */
#include "exports/docx.h"

#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"
#include "exports/content.h"
#include "exports/korean_form.h"
#include "exports/number_text.h"
#include "office/docx_writer.h"
#include "quotation/record.h"
#include "quotation/totals.h"

namespace exports {
namespace {

using namespace office::docx;
using enum Alignment;
namespace color = form::color;

Cell docx_cell(std::string_view text, bool bold, std::string_view fill, Alignment alignment,
               std::string_view text_color = {}) {
  const Run run = {.text = std::string(text), .bold = bold, .color = text_color};
  return {{{run}, alignment}, fill};
}

Cell plain_cell(std::string_view text, Alignment alignment) {
  return docx_cell(text, false, {}, alignment);
}

Paragraph paragraph(Run run, Alignment alignment = Inherited) {
  return {{std::move(run)}, alignment};
}

Paragraph heading(std::string_view text) {
  return {.runs = {{.text = std::string(text), .half_points = 22, .bold = true}}, .keep_with_next = true};
}

// All fields go side by side into a single row, two cells each, so the six widths fit three pairs
// of label and value.
Table header_table(const Json& quotation, const Json* customer, std::string_view issuer) {
  Row row;
  for (const form::Field& field : form::header_fields(quotation, customer, issuer)) {
    row.push_back(docx_cell(field.label, true, color::SHADE, Left));
    row.push_back(plain_cell(field.value, Left));
  }
  return {.column_widths = {900, 3400, 900, 1500, 900, 2600}, .rows = {row}};
}

Row head_row() {
  Row row;
  for (const std::string_view head : form::COLUMN_HEADS)
    row.push_back(docx_cell(head, true, color::HEADER_FILL, Center, color::HEADER_TEXT));
  return row;
}

// The cells follow the order of the column heads and of the widths in items_table. A line without
// a price has a blank unit price, while its amount is printed from 0.
Row line_row(size_t number, const Line& line) {
  return {
      plain_cell(std::to_string(number), Center),
      plain_cell(line.name, Left),
      plain_cell(line.spec, Left),
      plain_cell(format_quantity(line.qty), Right),
      plain_cell(line.unit, Center),
      plain_cell(line.unit_price ? quotation::unit_price_text(*line.unit_price) : "", Right),
      plain_cell(format_thousands(line.amount.value_or(0)), Right),
      plain_cell(line.note, Left),
  };
}

Row total_row(std::int64_t supply) {
  // Starts with a shaded blank for each column, so the shading spans the row. Indexes 5 and 6 are
  // the unit price and amount columns of line_row and must move with them.
  Row row(form::COLUMN_HEADS.size(), docx_cell("", false, color::SHADE, Right));
  row[5] = docx_cell(form::TOTAL, true, color::SHADE, Right);
  row[6] = docx_cell(numbers::grouped_integer(supply), true, color::SHADE, Right);
  return row;
}

Table items_table(const Json& quotation) {
  // A figure that wraps reads as two numbers: the quantity has room for six digits and the amounts for
  // hundreds of billions, in a 10 pt face.
  Table table = {.column_widths = {520, 1800, 1400, 900, 600, 1620, 1900, 1460},
                 .rows = {head_row()},
                 .has_header = true};
  // The head row is already in the table, so the row count before each push is the line's number,
  // starting at 1.
  for (const Line& line : read_lines(quotation)) table.rows.push_back(line_row(table.rows.size(), line));
  // The total never starts a page alone: the last two lines go with it.
  for (size_t row = std::max<size_t>(table.rows.size(), 3) - 2; row < table.rows.size(); ++row)
    for (Cell& cell : table.rows[row]) cell.paragraph.keep_with_next = true;
  // Added after the loop, so the total row is not itself tied to what follows the table.
  table.rows.push_back(total_row(quotation::compute_totals(quotation).supply));
  return table;
}

void add_conditions(std::vector<Block>& body, const Json& quotation) {
  const std::vector<form::Field> conditions = form::conditions(quotation);
  if (!conditions.empty()) body.emplace_back(heading(form::CONDITIONS_HEADING));
  for (const auto& [label, value] : conditions) {
    const Run label_run = {.text = fmt::format("  {}  ", label), .bold = true, .color = color::LABEL};
    body.emplace_back(Paragraph{.runs = {label_run, {.text = std::string(value)}}});
  }
}

// Each line of the reply becomes its own paragraph and blank lines are dropped: "A\n\nB" gives
// two. An empty reply adds no heading either.
void add_reply(std::vector<Block>& body, std::string_view reply) {
  if (reply.empty()) return;
  body.insert(body.end(), {Paragraph(), heading(form::REPLY_HEADING)});
  for (const std::string_view piece : text::split(reply, "\n")) {
    if (!piece.empty()) body.emplace_back(paragraph({.text = std::string(piece), .color = color::PROSE}));
  }
}

}  // namespace

Result<std::string> build_quotation_docx(const Json& quotation, const Json* customer,
                                         std::string_view issuer) {
  // The title is a run of its own, which closes what it opens, so that it cannot turn the version around.
  const Run title = {
      .text = std::string(json::text_or(quotation, "title")), .half_points = 24, .color = color::PROSE};
  // Copying the title's run gives the version the same size and colour.
  Run version = title;
  version.text = fmt::format("  ·  v{}", quotation::version_of(quotation));
  // The last empty paragraph keeps the header table apart from the items table when there is no
  // summary between them.
  std::vector<Block> body = {
      paragraph({.text = std::string(form::TITLE), .half_points = 48, .bold = true}, Center),
      Paragraph{.runs = {title, version}, .alignment = Center},
      Paragraph(),
      header_table(quotation, customer, issuer),
      Paragraph(),
  };
  if (const std::string summary = form::summary_line(quotation); !summary.empty())
    body.emplace_back(paragraph({.text = summary, .italic = true, .color = color::SUMMARY}));
  body.emplace_back(items_table(quotation));
  body.emplace_back(Paragraph());
  add_conditions(body, quotation);
  add_reply(body, json::text_or(quotation, "replyDraft"));

  Result<std::string> package = pack({.font = {"Malgun Gothic", form::FONT}, .body = std::move(body)});
  if (!package) return fail("docx 생성 실패: {}", package.error());
  return package;
}

}  // namespace exports
