// The schema fixes the order of the properties inside each element, and Word refuses a file that breaks it.
#include "office/docx_writer.h"

#include <algorithm>
#include <numeric>

#include "base/escape.h"
#include "base/text.h"
#include "office/texts.h"
#include "office/zip_writer.h"

namespace office::docx {
namespace {

/// Each run closes the direction marks it opens, so that a title's open override cannot turn the words of
/// the runs after it, and keeps the dates and sizes in an Arabic text in their order and on one line.
std::string run_text(std::string_view raw) {
  return escape::html(text::in_document(text::replace_all(escape::drop_non_xml(raw), "\n", "")));
}

std::string_view justification(Alignment alignment) {
  switch (alignment) {
    case Alignment::Left:
      return R"(<w:jc w:val="left"/>)";
    case Alignment::Center:
      return R"(<w:jc w:val="center"/>)";
    case Alignment::Right:
      return R"(<w:jc w:val="right"/>)";
    case Alignment::Inherited:
      break;
  }
  return "";
}

/// A row that may not be split is cut off at the foot of the page when it is higher than one.
bool fits_on_a_page(const Row& row) {
  constexpr size_t MAX_CELL_CHARS = 120;
  return std::ranges::all_of(row, [](const Cell& cell) {
    size_t length = 0;
    for (const Run& run : cell.paragraph.runs) length += text::char_count(run.text);
    return length <= MAX_CELL_CHARS;
  });
}

class BodyWriter {
 public:
  explicit BodyWriter(const Font& font)
      : fonts_(fmt::format(R"(<w:rFonts w:ascii="{0}" w:hAnsi="{0}" w:eastAsia="{1}"/>)",
                           escape::html(font.latin), escape::html(font.east_asian))) {}

  void operator()(const Paragraph& paragraph) {
    xml_ += "<w:p><w:pPr>";
    if (paragraph.keep_with_next) xml_ += "<w:keepNext/>";
    xml_.append(justification(paragraph.alignment)).append("</w:pPr>");
    for (const Run& run : paragraph.runs) write_run(run);
    xml_ += "</w:p>";
  }

  void operator()(const Table& table) {
    const std::vector<int>& widths = table.column_widths;
    xml_ += "<w:tbl>";
    xml_ += fmt::format(texts::docx_table_properties_xml, std::reduce(widths.begin(), widths.end()));
    xml_ += "<w:tblGrid>";
    for (const int width : widths) xml_ += fmt::format(R"(<w:gridCol w:w="{}"/>)", width);
    xml_ += "</w:tblGrid>";
    for (const Row& row : table.rows) {
      xml_ += "<w:tr><w:trPr>";
      if (fits_on_a_page(row)) xml_ += "<w:cantSplit/>";
      if (table.has_header && &row == &table.rows.front()) xml_ += "<w:tblHeader/>";
      xml_ += "</w:trPr>";
      for (size_t column = 0; column < row.size(); ++column) write_cell(row[column], widths.at(column));
      xml_ += "</w:tr>";
    }
    xml_ += "</w:tbl>";
  }

  const std::string& xml() const { return xml_; }

 private:
  void write_run(const Run& run) {
    xml_.append("<w:r><w:rPr>").append(fonts_);
    if (run.bold) xml_ += "<w:b/><w:bCs/>";
    if (run.italic) xml_ += "<w:i/><w:iCs/>";
    if (!run.color.empty()) xml_ += fmt::format(R"(<w:color w:val="{}"/>)", run.color);
    xml_ += fmt::format(R"(<w:sz w:val="{0}"/><w:szCs w:val="{0}"/></w:rPr>)", run.half_points);
    xml_ += fmt::format(R"(<w:t xml:space="preserve">{}</w:t></w:r>)", run_text(run.text));
  }

  void write_cell(const Cell& cell, int width) {
    xml_ += fmt::format(R"(<w:tc><w:tcPr><w:tcW w:w="{}" w:type="dxa"/>)", width);
    if (!cell.fill.empty())
      xml_ += fmt::format(R"(<w:shd w:val="clear" w:color="auto" w:fill="{}"/>)", cell.fill);
    xml_ += R"(<w:vAlign w:val="center"/></w:tcPr>)";
    (*this)(cell.paragraph);
    xml_ += "</w:tc>";
  }

  std::string fonts_;
  std::string xml_;
};

}  // namespace

Result<std::string> pack(const Document& document) {
  BodyWriter body(document.font);
  for (const Block& block : document.body) std::visit(body, block);
  const std::string main_part = fmt::format(texts::docx_document_xml, body.xml());
  return write_zip({
      {"[Content_Types].xml", texts::docx_content_types_xml},
      {"_rels/.rels", texts::docx_package_rels_xml},
      {"word/document.xml", main_part},
      {"word/_rels/document.xml.rels", texts::docx_document_rels_xml},
      {"word/styles.xml", texts::docx_styles_xml},
      {"word/settings.xml", texts::docx_settings_xml},
  });
}

}  // namespace office::docx
