// The DOCX document and the XLSX workbook, with LibreOffice as the outside witness of what they hold.
#include "support/office_files.h"

#include <cstdlib>

#include <sys/stat.h>

#include "base/regex.h"
#include "base/text.h"
#include "exports/docx.h"
#include "exports/sample.h"
#include "exports/xlsx.h"
#include "support/libreoffice.h"
#include "support/testing.h"

namespace test {
namespace {

using namespace std::string_literals;

// The customer is passed by address, so it is kept in a local that outlives the call.
std::string docx_of(const Json& quotation) {
  const Json customer = sample_customer();
  return exports::build_quotation_docx(quotation, &customer, "발행사").value();
}

std::string xlsx_of(const Json& quotation) {
  const Json customer = sample_customer();
  return exports::build_quotation_xlsx(quotation, &customer, "발행사").value();
}

// Gives the raw XML of the sheet, for what a converted file cannot show, such as formula elements
// and row heights.
std::string sheet_of(const Json& quotation) {
  return part_of(xlsx_of(quotation), "xl/worksheets/sheet1.xml");
}

// The s suffix keeps the title's text past its NUL. The control characters and U+FFFF have no
// place in XML 1.0 and must vanish, leaving "ab<&>". The name and spec look like formulas,
// "_x0041_" is how OOXML escapes "A" and must stay literal, and 1e200 × 1e200 overflows a double
// to infinity. The second item is no object at all.
Json hostile_quotation() {
  return {
      {"title", "a\0b\x01\uFFFF<&>"s},
      {"items",
       {{{"name", "=1+1"}, {"spec", "@A1\x0B"}, {"unit", "_x0041_"}, {"qty", 1e200}, {"unitPrice", 1e200}},
        7}},
      {"replyDraft", "]]>\x1B{}"}};
}

// Else a run that hangs would hold the others' turns until the suite's own limit ended every one of them.
TEST(OfficeFiles, ARunOfLibreOfficeThatDoesNotEndFailsWithWhatItPrinted) {
  // Stands in for LibreOffice once its folder comes first in PATH. It prints before it waits, so
  // there is output to report, and exec puts sleep in the shell's own process, so ending that
  // process ends the wait too.
  write_file("bin/soffice", "#!/bin/sh\necho 'soffice: 시작했으나 끝나지 않음'\nexec sleep 600\n");
  ::chmod((home() / "bin/soffice").c_str(), 0755);
  ::setenv("PATH", ((home() / "bin").native() + ":" + std::getenv("PATH")).c_str(), 1);
  write_file("sample.docx", docx_saying("견적"));

  // The limit of one second is far below the 600 the script sleeps, and the error has to carry
  // both the limit and the printed text.
  const Result<> converted = libreoffice_convert("pdf", {"sample.docx"}, std::chrono::seconds(1));
  EXPECT_THAT(error_of(converted), AllOf(HasSubstr("soffice was still running after 1 s, and was ended"),
                                         HasSubstr("soffice: 시작했으나 끝나지 않음")));
}

TEST(OfficeFiles, LibreOfficeReadsTheDocument) {
  write_file("sample.docx", docx_of(sample_quotation()));
  write_file("hostile.docx", docx_of(hostile_quotation()));
  convert("txt:Text (encoded):UTF8", {"sample.docx", "hostile.docx"});

  // Each cell and each paragraph comes as a line.
  EXPECT_THAT(text::replace_all(read_file("sample.txt"), "\n", "|"),
              EndsWith("견 적 서|포장 견적  ·  v3||고객사|한빛정밀|작성일|2025-03-04|작성자|발행사||"
                       "요청 요약: 상자와 완충재|"
                       "No|품목|규격|수량|단위|단가|합계|비고|"
                       "1|상자|500×400|1200|개|1,850|2,220,000|로고인쇄|"
                       "2|완충재||2.5|롤|48,000|120,000|[내부] / 당일 출고|"
                       "3|동판||1|식|90,000|90,000||"
                       "4|운송||1|||70,000|[내부]|"
                       "|||||합 계 (VAT 별도)|2,500,000|||"
                       "■ 조건|  납기  발주 후 14일|  견적 유효  2025-04-03||"
                       "■ 고객 회신 문안|안녕하세요.|감사합니다.|"));

  const std::string hostile = read_file("hostile.txt");
  EXPECT_THAT(hostile, HasSubstr("\nab<&>  ·  v1\n"));
  EXPECT_THAT(hostile, EndsWith("\n]]>{}\n"));
  // Neither a summary nor terms were given, so their headings must be absent too.
  EXPECT_THAT(hostile, Not(testing::ContainsRegex("요청 요약|■ 조건")));
}

TEST(OfficeFiles, DocumentKeepsEachFigureOnOneLine) {
  // 123456 × 8,100,000 gives 999,993,600,000. The line breaks around both figures in the check
  // fail if a narrow column splits one of them.
  write_file("figures.docx", docx_of({{"items", {{{"qty", 123456}, {"unitPrice", 8'100'000}}}}}));
  convert("pdf", {"figures.docx"});
  ASSERT_EQ(std::system("pdftotext figures.pdf figures.txt"), 0);
  EXPECT_THAT(read_file("figures.txt"), AllOf(HasSubstr("\n123456\n"), HasSubstr("\n999,993,600,000\n")));
}

// Rows are kept whole and the last two lines are kept with the total, so the total never starts a page
// alone or with only the line before it. 17 and 26 lines put a page break right before the last line.
TEST(OfficeFiles, TheTotalKeepsTheLastTwoLinesOnItsPage) {
  std::vector<std::string> files;
  for (const int count : {17, 26}) {
    Json items = Json::array();
    // Stops one short of count, because the discount added afterwards is the last line. For 17
    // that makes 16 plain lines and the discount.
    for (int number = 1; number < count; ++number)
      items.push_back(
          {{"name", fmt::format("클린룸 설비 {}", number)},
           {"spec", "600×1200 mm"},
           {"qty", number},
           {"unit", "식"},
           {"unitPrice", 1'249'917},
           {"note", text::join(std::vector<std::string>(2, "설치 및 시운전 포함, 현장 반입 조건"), " ")}});
    items.push_back({{"name", "특별 할인"}, {"qty", 1}, {"unit", "식"}, {"unitPrice", -2'000'000}});
    files.push_back(fmt::format("lines-{}.docx", count));
    write_file(files.back(), docx_of({{"title", "클린룸"}, {"items", items}, {"replyDraft", "감사합니다."}}));
  }
  convert("pdf", files);
  for (const int count : {17, 26}) {
    const std::string pdf = fmt::format("lines-{}.pdf", count);
    ASSERT_EQ(std::system(fmt::format("pdftotext {0} {0}.txt", pdf).c_str()), 0);
    const std::string printed = read_file(pdf + ".txt");
    // pdftotext ends each page with a form feed. The pieces are views into the printed text, which
    // has to stay alive while they are used.
    const std::vector<std::string_view> pages = text::split(printed, "\f");
    // The total is written "합 계" with a space and the column heading "합계" without one, so repeated
    // headings do not match.
    const auto total =
        std::ranges::find_if(pages, [](std::string_view page) { return page.contains("합 계"); });
    ASSERT_NE(total, pages.end()) << count;
    // The page with the total has to hold the last plain line, number 16 or 25, as well as the
    // discount.
    EXPECT_THAT(std::string(*total),
                AllOf(HasSubstr(fmt::format("클린룸 설비 {}\n", count - 1)), HasSubstr("특별 할인")))
        << count << " lines";
  }
}

TEST(OfficeFiles, LibreOfficeReadsTheWorkbook) {
  write_file("sample.xlsx", xlsx_of(sample_quotation()));
  write_file("hostile.xlsx", xlsx_of(hostile_quotation()));
  // Cells as they are shown, in UTF-8, separated by "|".
  convert("csv:Text - txt - csv (StarCalc):124,34,76,1,,1033,false,true,true",
          {"sample.xlsx", "hostile.xlsx"});

  // Each exported row is padded with separators to the full width. Cutting them from every line's
  // end turns an empty row into an empty line and drops empty cells at the end of a row.
  const auto rows_of = [](const fs::path& file) {
    return Regex(R"((?m)\|+$)").replace_all(read_file(file), "");
  };
  EXPECT_THAT(rows_of("sample.csv"), StartsWith("견 적 서\n\n포장 견적   ·  v3\n\n"
                                                "고객사|한빛정밀||작성일|2025-03-04||작성자|발행사\n\n"
                                                "요청 요약: 상자와 완충재\n\n"
                                                "No|품목|규격|수량|단위|단가|합계|비고\n"
                                                "1|상자|500×400|1200|개|1,850|2,220,000|\"로고\n인쇄\"\n"
                                                "2|완충재||2.5|롤|48,000|120,000|[내부] / 당일 출고\n"
                                                "3|동판||1|식|90,000|90,000\n"
                                                "4|운송||1|||70,000|[내부]\n"
                                                "합 계 (VAT 별도)||||||2,500,000\n\n"
                                                "■ 조건\n|납기|발주 후 14일\n|견적 유효|2025-04-03\n\n"
                                                "■ 고객 회신 문안\n\"안녕하세요.\n\n감사합니다.\"\n"));

  const std::string hostile = rows_of("hostile.csv");
  EXPECT_THAT(hostile, HasSubstr("\nab<&>   ·  v1\n"));
  // The formula-like texts come back as typed, so they were stored as text, and the unit was not
  // decoded to "A".
  EXPECT_THAT(hostile, testing::ContainsRegex("\n1\\|=1\\+1\\|@A1\\|[^|]+\\|_x0041_\\|"));
  EXPECT_THAT(hostile, HasSubstr("\n\n■ 고객 회신 문안\n]]>{}\n"));
  // The overflowed amount must not be written as an infinite value, which is no valid number in a
  // cell.
  EXPECT_THAT(sheet_of(hostile_quotation()), Not(testing::ContainsRegex("<f>|<v>(inf|INF)")));
}

TEST(OfficeFiles, WorkbookRowsGrowOnlyForTextThatWouldBeCutOff) {
  const auto sized_rows = [](const Json& quotation) {
    const std::string sheet = sheet_of(quotation);
    std::vector<std::string_view> rows;
    // Collects the numbers of rows that carry an explicit height. The raw string needs its own
    // delimiter because the pattern contains a bracket followed by a quote, which would end a
    // plain one.
    for (const auto& match : Regex(R"re(<row r="(\d+)"[^>]* ht=)re").find_all(sheet))
      rows.push_back(match.groups[1]);
    return text::join(rows, " ");
  };
  const auto with = [](const std::string& words) {
    return Json{{"requestSummary", words}, {"items", {{{"name", words}}}}, {"replyDraft", words}};
  };
  // Rows 1 and 9, the title and the column headings, have a set height whatever the text. Long
  // words add row 7 for the summary, row 10 for the item and rows 14 to 18 for the reply.
  EXPECT_EQ(sized_rows(with("짧은 글")), "1 9");
  EXPECT_EQ(sized_rows(with(text::join(std::vector(80, "길게 이어지는 글"s), " "))),
            "1 7 9 10 14 15 16 17 18");
}

TEST(OfficeFiles, WorkbookRowsMakeRoomForEveryLineOfAnAddress) {
  // Breaks fall after the slashes only: "https://", "very.long.example/", "path/without/", "breaks/at/all/",
  // "0123456789".
  const Json quotation = {
      {"items", {{{"note", "https://very.long.example/path/without/breaks/at/all/0123456789"}}}}};
  const std::string sheet = sheet_of(quotation);
  const auto height = Regex(R"re(<row r="10"[^>]* ht="([\d.]+)")re").find_all(sheet);
  // Ends the test if row 10 has no explicit height, since the next line reads the first match.
  ASSERT_EQ(height.size(), 1u);
  // Five pieces of the address need five lines, so the height must be at least 5 × 11 × 1.5 =
  // 82.5.
  EXPECT_GE(std::stod(std::string(height[0].groups[1])), 5 * 11 * 1.5);
}

TEST(OfficeFiles, TextTooLongForACellFailsOnlyInTheTitle) {
  // Longer than the 32,767 characters an XLSX cell can hold. As an item's name it must not stop
  // the build, and the line's price is still written; as the title it gives an error that states
  // the limit.
  const std::string huge(40'000, 'a');
  EXPECT_THAT(sheet_of({{"items", {{{"name", huge}, {"unitPrice", 4321}}}}}), HasSubstr("<v>4321</v>"));
  EXPECT_THAT(error_of(exports::build_quotation_xlsx({{"title", huge}}, nullptr, "")), HasSubstr("32,767"));
}

}  // namespace
}  // namespace test
