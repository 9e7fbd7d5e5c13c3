// Writes a word-processing document of paragraphs and tables as a .docx package, on A4 pages.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"

namespace office::docx {

enum class Alignment { Inherited, Left, Center, Right };

struct Font {
  std::string_view latin;
  std::string_view east_asian;
};

/// Text in one format. Colours are six hexadecimal digits, or empty for none.
struct Run {
  /// Line feeds and the characters that XML cannot hold are dropped.
  std::string text;
  int half_points = 20;
  bool bold = false;
  bool italic = false;
  std::string_view color = {};
};

struct Paragraph {
  std::vector<Run> runs = {};
  Alignment alignment = Alignment::Inherited;
  /// Keeps a heading on the page of what follows it.
  bool keep_with_next = false;
};

struct Cell {
  Paragraph paragraph;
  std::string_view fill = {};
};

/// One cell for each column.
using Row = std::vector<Cell>;

/// A ruled table. Only a row with a very long text is split between pages.
struct Table {
  /// In twentieths of a point; there are 10,200 between the margins.
  std::vector<int> column_widths;
  std::vector<Row> rows;
  /// Repeats the first row on every page.
  bool has_header = false;
};

using Block = std::variant<Paragraph, Table>;

struct Document {
  /// Of every run.
  Font font;
  std::vector<Block> body = {};
};

/// The bytes of the package.
Result<std::string> pack(const Document& document);

}  // namespace office::docx
