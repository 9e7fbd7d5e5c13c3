// The figures that a customer reads, through the driver, as each format prints them: the lines of every
// document add up to its supply, and quotations that cannot be charged are neither saved nor exported. The
// page's own totals run through the same table (tests/renderer/lib.test.js).
#include "base/escape.h"
#include "base/numbers.h"
#include "base/regex.h"
#include "base/text.h"
#include "exports/sample.h"
#include "support/chat_peer.h"
#include "support/driver.h"

namespace test {
namespace {

using namespace std::string_literals;

Json figure_cases() {
  return read_json(source_path("tests/quotation/fixtures/figures.json"));
}

std::string quotation_id(size_t index) {
  return fmt::format("q{}", index);
}

/// Each case as a stored quotation of one customer, at the case's VAT rate when it has one.
void store_cases(const Json& cases) {
  Json quotations = Json::array();
  for (size_t index = 0; index < cases.size(); ++index) {
    Json& quotation = quotations.emplace_back(Json{{"id", quotation_id(index)},
                                                   {"customerId", "c1"},
                                                   {"title", fmt::format("수치 {}", index)},
                                                   {"version", 1},
                                                   {"items", cases[index]["items"]}});
    if (cases[index].contains("vatRate")) quotation["vatRate"] = cases[index]["vatRate"];
  }
  write_file(collection_file("customers"), json::compact(Json::array({sample_customer()})));
  write_file(collection_file("quotations"), json::compact(quotations));
  write_config(Json::object());
}

/// What a document prints: its line amounts, then its supply, VAT and total, as they read, and its unit
/// prices.
struct Printed {
  std::vector<std::string> lines;
  std::vector<std::string> sums;
  std::vector<std::string> unit_prices;
};

std::vector<std::string> groups(const Regex& pattern, std::string_view text, size_t group = 1) {
  std::vector<std::string> found;
  for (const Regex::Match& match : pattern.find_all(text)) found.emplace_back(match.groups[group]);
  return found;
}

Printed printed_page(std::string_view page) {
  static const Regex ROW(
      R"((?s)<tr>\s*<td class="num">\d+</td>(?:\s*<td[^>]*>.*?</td>){3}\s*<td class="num">([^<]*)</td>)"
      R"(\s*<td class="num">([^<]*)</td>)");
  static const Regex SUM(R"(<td class="num">([^<]*)</td></tr>)");
  const size_t totals = page.find(R"(<div class="totals">)");
  return {.lines = groups(ROW, page.substr(0, totals), 2),
          .sums = groups(SUM, page.substr(totals, page.find("</div>", totals) - totals)),
          .unit_prices = groups(ROW, page.substr(0, totals))};
}

/// The texts of the cells of each table row in a DOCX body.
std::vector<std::vector<std::string>> docx_rows(std::string_view document) {
  static const Regex ROW(R"((?s)<w:tr[ >].*?</w:tr>)");
  static const Regex CELL(R"((?s)<w:tc>.*?</w:tc>)");
  static const Regex TEXT(R"(<w:t(?: [^>]*)?>([^<]*)</w:t>)");
  std::vector<std::vector<std::string>> rows;
  for (const Regex::Match& row : ROW.find_all(document)) {
    auto& cells = rows.emplace_back();
    for (const Regex::Match& cell : CELL.find_all(row.groups[0]))
      cells.push_back(text::join(groups(TEXT, cell.groups[0]), ""));
  }
  return rows;
}

Printed printed_docx(std::string_view package) {
  Printed printed;
  for (const auto& cells : docx_rows(part_of(package, "word/document.xml"))) {
    if (cells.size() == 8 && numbers::parse<int>(cells[0])) {
      printed.lines.push_back(cells[6]);
      printed.unit_prices.push_back(cells[5]);
    }
    const auto label =
        std::ranges::find_if(cells, [](const std::string& cell) { return cell.starts_with("합 계"); });
    if (label != cells.end() && label + 1 != cells.end()) printed.sums.push_back(*(label + 1));
  }
  return printed;
}

/// The number format of each cell style of the workbook, by the style's index.
std::vector<std::string> number_formats(std::string_view package) {
  static const Regex CUSTOM(R"re(<numFmt numFmtId="(\d+)" formatCode="([^"]*)")re");
  static const Regex STYLE(R"re(<xf numFmtId="(\d+)")re");
  const std::string styles = part_of(package, "xl/styles.xml");
  std::map<std::string, std::string> codes = {{"0", "General"}, {"3", "#,##0"}};
  for (const Regex::Match& match : CUSTOM.find_all(styles))
    codes[std::string(match.groups[1])] = match.groups[2];
  const std::string_view cell_styles = std::string_view(styles).substr(styles.find("<cellXfs"));
  std::vector<std::string> formats;
  for (const std::string& id : groups(STYLE, cell_styles)) formats.push_back(codes[id]);
  return formats;
}

/// A number as a cell of that format shows it.
std::string shown(std::string_view value, std::string_view format) {
  const size_t point = format.find('.');
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(format.size() - point - 1);
  return numbers::grouped_fixed(*numbers::parse<double>(value), decimals);
}

/// The number values of column G, the amounts, from the line rows down to the total; and the unit prices of
/// column F as their cells show them.
Printed printed_xlsx(std::string_view package) {
  static const Regex CELL(R"re(<c r="G(\d+)"(?![^>]* t=")[^>]*>(?:<f>[^<]*</f>)?<v>([^<]*)</v>)re");
  static const Regex PRICE(R"re(<c r="F\d+" s="(\d+)"(?![^>]* t=")[^>]*><v>([^<]*)</v>)re");
  const std::string sheet = part_of(package, "xl/worksheets/sheet1.xml");
  const std::vector<std::string> formats = number_formats(package);
  Printed printed;
  for (const std::string& value : groups(CELL, sheet, 2)) printed.lines.push_back(value);
  for (const Regex::Match& price : PRICE.find_all(sheet))
    printed.unit_prices.push_back(
        shown(price.groups[2], formats.at(*numbers::parse<size_t>(price.groups[1]))));
  if (!printed.lines.empty()) {
    printed.sums.push_back(printed.lines.back());
    printed.lines.pop_back();
  }
  return printed;
}

Printed printed_mail(const Json& answer) {
  static const Regex LINE(R"((?m)^\d+\. .*: (-?[\d,]+)원\r$)");
  static const Regex SUM(R"((?m)^(?:공급가액|부가세 \([\d.]+%\)|합계): (-?[\d,]+)원\r?$)");
  static const Regex PRICE(R"(× 단가 (-?[\d,.]+)원)");
  const std::string_view link = json::text_or(answer, "mailto");
  const std::string body = percent_decoded(link.substr(link.find("&body=") + 6));
  return {.lines = groups(LINE, body), .sums = groups(SUM, body), .unit_prices = groups(PRICE, body)};
}

std::vector<std::string> grouped_all(const Json& figures) {
  std::vector<std::string> texts;
  for (const Json& figure : figures) texts.push_back(numbers::grouped(figure.get<double>()));
  return texts;
}

std::vector<std::string> plain_all(const Json& figures) {
  std::vector<std::string> texts;
  for (const Json& figure : figures) texts.push_back(numbers::plain(figure.get<double>()));
  return texts;
}

std::string file_of(Driver& app, const std::string& command, const Json& args) {
  return read_file(json::text_or(app.ok(command, args), "path"));
}

/// The unit prices that each printed row shows, by default the table's own as whole won.
std::vector<std::string> unit_prices_of(const Json& expected) {
  if (expected.contains("unitPrices")) return expected["unitPrices"].get<std::vector<std::string>>();
  std::vector<std::string> prices;
  for (const Json& line : expected["items"])
    prices.push_back(numbers::grouped(line["unitPrice"].get<double>()));
  return prices;
}

/// The case's quotation revised by a model that hands back the same lines and nothing else: the revision
/// keeps what the answer does not set, its VAT rate among them.
Json revised(Driver& app, ChatPeer& llm, const Json& expected, const Json& id) {
  llm.will_answer(chat_json({{"title", "개정"}, {"items", expected["items"]}}));
  const Json revision =
      app.ok("quotation_revise", {{"opts", {{"baseQuotationId", id["id"]}, {"revisionText", "그대로"}}}});
  return {{"id", revision["quotation"]["id"]}};
}

TEST(Figures, EveryFormatPrintsLinesThatAddUpToItsTotals) {
  const Json cases = figure_cases();
  store_cases(cases);
  ChatPeer llm;
  llm.configure("openai");
  Driver app;
  for (size_t index = 0; index < cases.size(); ++index) {
    const Json& expected = cases[index];
    SCOPED_TRACE(json::text_or(expected, "case"));
    const Json stored = {{"id", quotation_id(index)}};
    const Json id = json::is_true(expected, "revised") ? revised(app, llm, expected, stored) : stored;
    const Json draft = {{"draft", {{"title", "초안"}, {"items", expected["items"]}}}, {"customerId", "c1"}};

    if (const auto refused = json::text(expected, "refused")) {
      EXPECT_EQ(app.error("quotation_save", {{"opts", draft}}), *refused);
      EXPECT_EQ(app.error("quotation_update", {{"id", "q0"}, {"patch", {{"items", expected["items"]}}}}),
                *refused);
      for (const std::string kind : {"xlsx", "docx", "pdf_preview", "pdf_signed"})
        EXPECT_EQ(app.error("quotation_export_" + kind, id), *refused) << kind;
      EXPECT_EQ(app.error("quotation_export_pdf_lang", {{"id", id["id"]}, {"lang", "en"}, {"signed", true}}),
                *refused);
      EXPECT_EQ(app.error("quotation_export_pdf_multilang", {{"id", id["id"]}, {"signed", true}}), *refused);
      EXPECT_EQ(app.error("quotation_compose_mail", id), *refused);
      continue;
    }

    const std::vector<std::string> lines = grouped_all(expected["lines"]);
    const std::vector<std::string> won = {numbers::grouped(expected["supply"].get<double>()) + "원",
                                          numbers::grouped(expected["vat"].get<double>()) + "원",
                                          numbers::grouped(expected["total"].get<double>()) + "원"};
    const std::vector<std::string> unit_prices = unit_prices_of(expected);
    const std::string page_text = file_of(app, "quotation_export_pdf_signed", id);
    const Printed page = printed_page(page_text);
    EXPECT_EQ(page.lines, lines);
    EXPECT_EQ(page.sums, won);
    EXPECT_EQ(page.unit_prices, unit_prices);
    EXPECT_THAT(page_text, HasSubstr(fmt::format(R"(<td class="lbl">{}</td>)",
                                                 json::text_or(expected, "vatLabel", "부가세 (10%)"))));

    const Printed docx = printed_docx(file_of(app, "quotation_export_docx", id));
    EXPECT_EQ(docx.lines, lines);
    EXPECT_THAT(docx.sums, ElementsAre(numbers::grouped(expected["supply"].get<double>())));
    EXPECT_EQ(docx.unit_prices, unit_prices);

    const Printed xlsx = printed_xlsx(file_of(app, "quotation_export_xlsx", id));
    EXPECT_EQ(xlsx.lines, plain_all(expected["lines"]));
    EXPECT_THAT(xlsx.sums, ElementsAre(numbers::plain(expected["supply"].get<double>())));
    EXPECT_EQ(xlsx.unit_prices, unit_prices);

    const Printed mail = printed_mail(app.ok("quotation_compose_mail", id));
    EXPECT_EQ(mail.lines, lines);
    EXPECT_EQ(mail.sums, grouped_all(Json::array({expected["supply"], expected["vat"], expected["total"]})));
    EXPECT_EQ(mail.unit_prices, unit_prices);

    EXPECT_EQ(app.ok("quotation_save", {{"opts", draft}})["quotation"]["items"], expected["items"]);
  }
}

}  // namespace
}  // namespace test
