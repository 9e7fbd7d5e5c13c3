/*
 * Builds small workbooks in memory, sends them and real fixtures through the xlsx and xls readers
 * and compares the text or the error. For the old format the helpers stack up: records form cells,
 * cells form a workbook stream, and compound_file_of puts streams into the container that xls_text
 * opens. The text has a block for each sheet, with a heading, a line per row and ` | ` between
 * cells, then an empty line. The expected texts of the two sample streams stand next to them as
 * constants and must change with them.
 */
#include <bit>
#include <cstring>
#include <random>

#include "base/text.h"
#include "office/biff_record.h"
#include "office/cell.h"
#include "office/document_text.h"
#include "office/limits.h"
#include "support/office_files.h"
#include "support/testing.h"

namespace test {
namespace {

using namespace std::string_literals;
using office::xls_text;
using office::xlsx_text;

const std::string CANNOT_OPEN = "워크북 열기 실패: ";

/// A workbook with the sheets A and B, from the content of their `sheetData`.
std::string xlsx_of(const std::string& first, const std::string& second = "",
                    const std::string& strings = "") {
  const auto sheet = [](const std::string& rows) {
    return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
  };
  // The relationships are listed in the opposite order to the sheets, so a reader has to go by id.
  // One target is absolute and in another case than the stored name, the other is relative to
  // `xl/`. The `x:` prefix checks that elements are found in spite of it.
  return zip_of({{"xl/workbook.xml", R"(<x:workbook><x:sheet name="A" sheetId="1" r:id="a"/>
                                        <x:sheet name="B" sheetId="2" r:id="b"/></x:workbook>)"},
                 {"xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="b" Target="/XL/b.xml"/>
                                                   <Relationship Id="a" Target="a.xml"/></Relationships>)"},
                 {"xl/sharedStrings.xml", "<sst>" + strings + "</sst>"},
                 {"xl/a.xml", sheet(first)},
                 {"xl/b.xml", sheet(second)}});
}

std::string repeat(std::string_view piece, size_t count) {
  return text::join(std::vector(count, piece), "");
}

std::string number_bytes(double number) {
  // The low half goes first, as the format is little-endian: 2.5 is 0x4004000000000000 and gives
  // the halves 0 and 0x40040000.
  const auto bits = std::bit_cast<std::uint64_t>(number);
  return le32(static_cast<std::uint32_t>(bits)) + le32(static_cast<std::uint32_t>(bits >> 32));
}

/// A formula whose text result follows in a STRING record.
std::string formula_giving(std::string_view text, std::uint16_t row, std::uint16_t column) {
  // Fills the eight bytes where a numeric result would stand. The 0xFFFF at their end says that it
  // is no number.
  const std::string text_result = le32(0) + le32(0xFFFF0000);
  return xls_cell(Biff::Formula, row, column, text_result + le16(0) + le32(0) + le16(0)) +
         biff_record(Biff::String, text);
}

/// An Excel 97 workbook that keeps its texts in the cells, as some writers do, and not in a shared table.
std::string excel97_stream(const std::string& sheet_name) {
  // The RString cell has formatting data after its characters, which must not reach the text. The
  // empty last cell still gets its separator.
  const std::string cells = xls_cell(Biff::Label, 0, 0, biff8_string("견적 🔩")) +
                            xls_cell(Biff::Label, 0, 1, biff8_string("plain")) +
                            xls_cell(Biff::RString, 1, 0, biff8_string("굵게") + le16(1) + le32(0)) +
                            xls_cell(Biff::Label, 1, 1, biff8_string(""));
  return xls_stream_of(BIFF8, {{sheet_name, cells}});
}

const std::string EXCEL97_TEXT = "## 시트: 목록\n견적 🔩 | plain\n굵게 | \n\n";

/// Korean in code page 949: the sheets 견적 and 단가, and cells such as 똠방각하, whose first character only
/// Windows' extension of the Korean standard has. The last cell ends in half a character.
std::string excel95_stream(std::string_view globals) {
  // Mixes the kinds of cell record. In BoolErr the second byte, 0, says that the first is a
  // boolean and not an error code. Rk keeps a whole number above two flag bits: 12 << 2 | 2 is 50
  // and reads as 12.
  const std::string first = xls_cell(Biff::Label, 0, 0, biff5_string("\xC7\xB0\xB8\xF1")) +
                            xls_cell(Biff::Label, 0, 1, biff5_string("\xBC\xF6\xB7\xAE")) +
                            xls_cell(Biff::RString, 1, 0, biff5_string("\xBA\xBC\xC6\xAE") + "\1" + le16(0)) +
                            xls_cell(Biff::Number, 1, 1, number_bytes(2.5)) +
                            xls_cell(Biff::Label, 2, 0, biff5_string("\x8C\x63\xB9\xE6\xB0\xA2\xC7\xCF")) +
                            xls_cell(Biff::BoolErr, 2, 1, "\1\0"s) +
                            formula_giving(biff5_string("\xC7\xD5\xB0\xE8"), 3, 0) +
                            xls_cell(Biff::Rk, 3, 1, le32(12 << 2 | 2));
  // The first two bytes are 끝; the third opens a character that never comes and turns into U+FFFD.
  const std::string second = xls_cell(Biff::Label, 0, 0, biff5_string("\xB3\xA1\xB0"));
  return xls_stream_of(BIFF5, {{"\xB0\xDF\xC0\xFB", first}, {"\xB4\xDC\xB0\xA1", second}}, globals);
}

const std::string KOREAN_949 = biff_record(Biff::CodePage, le16(949));
const std::string EXCEL95_TEXT =
    "## 시트: 견적\n품목 | 수량\n볼트 | 2.5\n똠방각하 | true\n합계 | 12\n\n## 시트: 단가\n끝\uFFFD\n\n";

// Gives the text or the error as one string, so that a table of cases can expect either.
std::string text_of_file(const std::string& bytes) {
  write_file("a.xls", bytes);
  const Result<std::string> text = company_templates::extract_xlsx_text("a.xls");
  return text ? *text : text.error();
}

TEST(Workbook, BothFormatsOfARealWorkbookGiveTheSameText) {
  // The extensions are in mixed case because the reader is chosen by them.
  for (const auto& [fixture, name] :
       {std::pair("quotation.xlsx", "a.XLSX"), std::pair("quotation.xls", "a.Xls")}) {
    write_file(name, office_fixture(fixture));
    // A row without values keeps its separators, and a sheet without rows keeps its heading.
    EXPECT_EQ(company_templates::extract_xlsx_text(name).value(),
              "## 시트: 견적\n"
              "품목 | 수량 | 단가 | 금액\n"
              "육각 볼트 & 너트 🔩 | 2.5 | 1200 | 3000\n"
              "Discount | -3 | 0.1 | 12345678901.25\n"
              " |  |  | \n"
              "45292 | 45292.5 |  | 0.0000001\n"
              "품목 합계 | true | ERR(Div0) | ERR(NA)\n\n"
              "## 시트: 단가\n첫 줄\n둘째 줄\n7\n\n"
              "## 시트: Empty\n\n")
        << fixture;
  }
}

TEST(Workbook, XlsStringsRunAcrossContinuations) {
  // Both long texts exceed the 8224 bytes that one record can hold, so they must be joined from
  // several.
  std::string expected = "## 시트: 긴 글\n" + repeat("a", 9000) + "\n" + repeat("가", 5000) + "끝\n";
  for (int item = 0; item < 600; ++item) expected += fmt::format("품목 {} item\n", item);
  // The sheet has over 24,000 bytes, past the point where reading stops, but it is kept whole and
  // only followed by the mark.
  EXPECT_EQ(xls_text(office_fixture("long_strings.xls")).value(), expected + "\n...(생략)...");

  // Excel changes the width of the characters in the middle of a string.
  const std::string records = "\xFC\0\3\0\0a\xE9"s + "\x3C\0\3\0\1\x00\xAC"s + "\x3C\0\2\0\0z"s;
  // Each record has a type and a length of two bytes each. Its data opens with the character
  // width, 0 for one byte and 1 for two, so the three records hold 2 + 1 + 1 = 4 characters.
  std::string_view stream = records;
  office::BiffRecord record = office::BiffRecord::take(stream).value();
  // Reads from a copy, since asking for a fifth character fails and must not move the position of
  // the record used next.
  EXPECT_FALSE(office::BiffRecord(record).read_string(5));
  EXPECT_EQ(record.read_string(4).value(), "aé가z");
}

TEST(Workbook, ReadsTheCellFormsOfOtherPrograms) {
  // `_x005F_` stands for an underscore, so what follows it is not decoded again; two escaped
  // surrogates join into one character, and a lone one becomes U+FFFD. In the fourth case the
  // columns run from Z to AA: the styled but empty XFD2 doesn't widen the table, and the rows are
  // put in order. The huge row number adds no empty lines.
  const std::pair<std::string, std::string> cases[] = {
      {R"(<row><c t="inlineStr"><is><r><t>한</t></r><r><t> </t></r><r><t>글</t></r></is></c><c><v>1E3</v></c></row>)",
       "한 글 | 1000\n"},
      {R"(<row><c t="s"><v>1</v></c><c t="d"><v>2024-01-01T12:00:00</v></c><c t="b"><v>0</v></c></row>)",
       "見積 | 2024-01-01T12:00:00 | false\n"},
      {R"(<row><c t="str"><f>A1</f><v>a_x000A_b_x005F_x0041__xD83D__xDD29__xD800__x12</v></c></row>)",
       "a\nb_x0041_🔩\uFFFD_x12\n"},
      {R"(<row r="2"><c r="AA2"><v>2</v></c><c r="XFD2" s="1"/></row><row r="1"><c r="Z1"><v>1</v></c></row>)",
       "1 | \n | 2\n"},
      {R"(<row><c><v>1</v></c></row><row r="4000000000"><c><v>2</v></c></row>)", "1\n2\n"},
      {R"(<row><c><f>1+1</f><v/></c></row><row><c t="e"><v>#SPILL!</v></c></row>)", "#SPILL!\n"},
  };
  for (const auto& [rows, text] : cases) {
    // The empty first entry still counts, so index 1 is 見積. The reading given for it in `rPh` is
    // left out.
    EXPECT_EQ(xlsx_text(xlsx_of(rows, "", "<si/><si><t>見積</t><rPh><t>ミツモリ</t></rPh></si>")).value(),
              "## 시트: A\n" + text + "\n## 시트: B\n\n");
  }
}

TEST(Workbook, FindsTheXlsStreamUnderEitherNameInAnyCase) {
  const std::string excel97 = excel97_stream("목록");
  const std::string excel95 = excel95_stream(KOREAN_949);
  // The version is taken from the stream and not from its name, so Excel 97 data under `Book` is
  // read too. If both names are present, `Workbook` wins even when it comes second. A name that
  // merely begins the same doesn't count.
  const std::pair<std::vector<CompoundStream>, std::string> cases[] = {
      {{{"Workbook", excel97}}, EXCEL97_TEXT},
      {{{"WORKBOOK", excel97}}, EXCEL97_TEXT},
      {{{"Book", excel97}}, EXCEL97_TEXT},
      {{{"BOOK", excel97}}, EXCEL97_TEXT},
      {{{"book", excel95}}, EXCEL95_TEXT},
      {{{"Book", excel95}, {"Workbook", excel97}}, EXCEL97_TEXT},
      {{{"\5SummaryInformation", excel97}, {"Workbooks", excel97}}, CANNOT_OPEN + "Workbook 없음"},
  };
  for (const auto& [streams, text] : cases) {
    EXPECT_EQ(text_of_file(compound_file_of(streams)), text) << streams.front().name;
  }
}

TEST(Workbook, ReadsTheShortStreamsOfAContainerThatStatesTooSmallASize) {
  // The workbook stream follows another short one in the container, and its last sectors lie beyond the size
  // stated, or the whole of it does.
  const std::string excel97 = excel97_stream("목록");
  const std::vector<CompoundStream> streams = {{"Workbook", excel97}, {"\1CompObj", "x"}};
  // Streams below 4096 bytes are packed together in small sectors of 64. A longer sample would be
  // stored in another way and the test would miss its subject.
  ASSERT_LT(excel97.size(), 4096);
  for (const size_t shortfall : {64, 128, 4096}) {
    EXPECT_EQ(text_of_file(compound_file_of(streams, shortfall)), EXCEL97_TEXT) << shortfall;
  }
}

TEST(Workbook, ReadsExcel95WorkbooksInTheirCodePage) {
  EXPECT_EQ(text_of_file(compound_file_of({{"Book", excel95_stream(KOREAN_949)}})), EXCEL95_TEXT);

  // Without a code page a workbook is Western, and so is one of a code page that nobody knows.
  const std::pair<std::string, std::string> cases[] = {
      {biff_record(Biff::CodePage, le16(1252)), "caf\xE9"},
      {"", "caf\xE9"},
      {biff_record(Biff::CodePage, le16(1)), "caf\xE9"},
      {biff_record(Biff::CodePage, le16(32768)), "caf\x8E"},  // The Macintosh's.
  };
  // é is 0xE9 in the Western code page and 0x8E in the Macintosh's, so all cases must give the
  // same text, in the sheet's name as well as in the cell.
  for (const auto& [globals, name] : cases) {
    const std::string stream =
        xls_stream_of(BIFF5, {{name, xls_cell(Biff::Label, 0, 0, biff5_string(name))}}, globals);
    EXPECT_EQ(xls_text(compound_file_of({{"Book", stream}})).value(), "## 시트: café\ncafé\n\n") << globals;
  }
}

TEST(Workbook, LibreOfficeReadsTheOldWorkbooksOfTheseTestsAsWeDo) {
  // A second reader confirms that the builders make real workbooks and not just bytes that suit
  // our own reader.
  write_file("excel95.xls", compound_file_of({{"Book", excel95_stream(KOREAN_949)}}));
  write_file("excel97.xls", compound_file_of({{"WORKBOOK", excel97_stream("목록")}}));
  // 124 is the code of the `|` between the cells below. The final -1 writes every sheet to a file
  // of its own, named after the workbook and the sheet.
  convert("csv:Text - txt - csv (StarCalc):124,34,76,1,,0,false,true,false,false,false,-1",
          {"excel95.xls", "excel97.xls"});

  // It computes formulas anew, and shows a boolean as a number.
  EXPECT_THAT(read_file("excel95-견적.csv"), StartsWith("품목|수량\n볼트|2.5\n똠방각하|1\n"));
  EXPECT_EQ(read_file("excel95-단가.csv"), "끝\uFFFD\n");
  EXPECT_EQ(read_file("excel97-목록.csv"), "견적 🔩|plain\n굵게|\n");
}

TEST(Workbook, NumbersNeverGetAnExponent) {
  EXPECT_EQ(graph::sheet_cell_text(-0.0), "0");
  EXPECT_EQ(graph::sheet_cell_text(1e18), "1000000000000000000");
  // Whole numbers are held within the signed 64-bit range: 2^63 is one too many and gives the
  // greatest value, and -1e300 gives the least.
  EXPECT_EQ(graph::sheet_cell_text(0x1p63), "9223372036854775807");
  EXPECT_EQ(graph::sheet_cell_text(-1e300), "-9223372036854775808");
}

TEST(Workbook, StopsAfterTheSheetThatBringsEnoughText) {
  const auto text_of_size = [](size_t bytes) {
    // The heading and two line ends take 14 bytes, as each Korean letter has three. For 19,999 the
    // filling is 19,985, and heading line and row together have exactly the size asked for.
    const std::string filling(bytes - "## 시트: A\n\n"s.size(), 'x');
    return xlsx_text(xlsx_of("<row><c t='str'><v>" + filling + "</v></c></row>")).value();
  };
  EXPECT_THAT(text_of_size(19'999), HasSubstr("x\n\n## 시트: B\n"));
  // At 20,000 bytes the mark takes the place of sheet B, while sheet A stays complete.
  EXPECT_THAT(text_of_size(20'000), EndsWith("x\n\n...(생략)..."));
}

TEST(Workbook, ADamagedSheetDoesNotHideTheOthers) {
  // A cell that is never closed, an index into an empty string table, a reference with its parts
  // swapped, and elements nested 1000 deep. Each error goes into the heading of sheet A, and B is
  // read as usual.
  for (const std::string& rows : {"<row><c>"s, "<row><c t='s'><v>0</v></c></row>"s, "<row><c r='1A'/></row>"s,
                                  repeat("<a>", 1000) + repeat("</a>", 1000)}) {
    EXPECT_THAT(xlsx_text(xlsx_of(rows, "<row><c><v>7</v></c></row>")).value(),
                testing::AllOf(StartsWith("## 시트: A (읽기 실패: "), EndsWith(")\n\n## 시트: B\n7\n\n")));
  }
}

TEST(Workbook, RefusesWhatWouldExhaustMemory) {
  // Small files with huge results: two cells at opposite corners span 16,384 × 1,048,576, about 17
  // billion cells; the second sheet passes the limit once its tags are added; the third repeats a
  // text of 1 MiB ten thousand times, about 10 GB.
  const std::string bombs[] = {
      xlsx_of("<row><c r='A1'><v>1</v></c><c r='XFD1048576'><v>2</v></c></row>"),
      xlsx_of(std::string(office::MAX_CONTENT_BYTES, ' ')),
      xlsx_of(repeat("<row><c t='s'><v>0</v></c></row>", 10'000), "",
              "<si><t>" + repeat("x", 1 << 20) + "</t></si>"),
  };
  for (const std::string& bomb : bombs) {
    // Unlike damage to one sheet, this refuses the whole workbook.
    EXPECT_EQ(error_of(xlsx_text(bomb)), CANNOT_OPEN + std::string(office::TOO_LARGE));
  }
  EXPECT_THAT(error_of(xlsx_text(zip_of({{"xl/workbook.xml", "<!DOCTYPE a [<!ENTITY b 'c'>]><a>&b;</a>"}}))),
              HasSubstr("문서 형식 선언"));
}

TEST(Workbook, RefusesAContainerWhoseDirectoryIsOneLongChain) {
  constexpr std::uint32_t NONE = 0xFFFFFFFF;
  constexpr std::uint32_t SECTOR_BYTES = 4096;
  constexpr std::uint32_t ENTRIES = 96'000;
  constexpr std::uint32_t TABLE_SECTORS = 3;
  // A directory entry has 128 bytes, so 96,000 of them fill 3000 sectors. They follow the three
  // table sectors, which makes 3002 the last.
  constexpr std::uint32_t LAST_SECTOR = TABLE_SECTORS + ENTRIES * 128 / SECTOR_BYTES - 1;

  // Takes a real header for its signature and remaining fields; the lines below overwrite what
  // describes the layout.
  std::string bytes = office_fixture("quotation.xls").substr(0, 512);
  // The header has a sector to itself, so sector n begins at (n + 1) * 4096 and the file needs two
  // more than the last number.
  bytes.resize((LAST_SECTOR + 2) * SECTOR_BYTES);
  // Copies the machine's own byte order, which has to be little-endian like the container's.
  const auto put = [&](size_t at, std::uint32_t value) { std::memcpy(&bytes[at], &value, sizeof value); };
  bytes[30] = 12;  // The sector size, as a power of two.
  put(44, TABLE_SECTORS);
  put(48, TABLE_SECTORS);  // Where the directory begins.
  for (std::uint32_t sector = 0; sector <= LAST_SECTOR; ++sector) {
    if (sector < TABLE_SECTORS) put(76 + 4 * sector, sector);
    // Every sector points to the next, so the directory is one chain from sector 3 to 3002. NONE -
    // 1 marks its end.
    put(SECTOR_BYTES + 4 * sector, sector < LAST_SECTOR ? sector + 1 : NONE - 1);
  }
  for (std::uint32_t entry = 0; entry < ENTRIES; ++entry) {
    const size_t at = (1 + TABLE_SECTORS) * SECTOR_BYTES + 128 * entry;
    bytes[at + 66] = entry == 0 ? 5 : 1;  // The root, then folders without siblings.
    put(at + 68, NONE);
    put(at + 72, NONE);
    // Each entry is the only child of the one before, 96,000 levels deep, too many for a reader
    // that calls itself once per level.
    put(at + 76, entry + 1 < ENTRIES ? entry + 1 : NONE);
  }
  EXPECT_EQ(error_of(xls_text(bytes)), CANNOT_OPEN + std::string(office::TOO_LARGE));
}

TEST(Workbook, RefusesForeignTruncatedAndEncryptedFiles) {
  const std::string xls = office_fixture("quotation.xls");
  const std::string xlsx = office_fixture("quotation.xlsx");
  // The Word file is a sound zip without a workbook. Cutting 30 bytes removes the zip's end
  // record, which has at least 22.
  for (const std::string& bytes :
       {""s, xls, office_fixture("letter.docx"), xlsx.substr(0, xlsx.size() - 30)}) {
    EXPECT_THAT(error_of(xlsx_text(bytes)), StartsWith(CANNOT_OPEN));
  }
  for (const std::string& bytes : {""s, xlsx, xls.substr(0, 512), xls.substr(0, xls.size() / 2)}) {
    EXPECT_THAT(error_of(xls_text(bytes)), StartsWith(CANNOT_OPEN));
  }
  EXPECT_EQ(error_of(xls_text(office_fixture("encrypted.xls"))), CANNOT_OPEN + "암호가 걸린 파일입니다");
  // The FilePass record alone marks the workbook as encrypted, even with no sheet in it.
  const std::string locked = xls_stream_of(BIFF5, {}, KOREAN_949 + biff_record(Biff::FilePass, le32(0)));
  EXPECT_EQ(error_of(xls_text(compound_file_of({{"Book", locked}}))), CANNOT_OPEN + "암호가 걸린 파일입니다");
  const std::pair<std::string, std::string> versions[] = {
      {biff_record(Biff::Excel4Bof, le16(0) + le16(0x0100)), "Excel 2–4 형식은 읽을 수 없습니다"},
      {biff_record(Biff::Bof, le16(0x0400) + le16(5)), "알 수 없는 Excel 버전입니다 (0x0400)"},
      {biff_record(Biff::Label, ""), "파일이 손상되었습니다"},
  };
  for (const auto& [first, error] : versions) {
    // A sound workbook follows the odd first record, which must still decide the outcome.
    EXPECT_EQ(error_of(xls_text(compound_file_of({{"Book", first + excel97_stream("a")}}))),
              CANNOT_OPEN + error);
  }
  EXPECT_EQ(error_of(company_templates::extract_xlsx_text("missing.xls")),
            CANNOT_OPEN + files::os_error(ENOENT));
}

TEST(Workbook, RandomDamageGivesTextOrAnError) {
  // The fixed seed repeats the same damage in each run, so the name and the round in a failure are
  // enough to find it again. All files draw from one generator, so a new entry changes the damage
  // of those after it.
  std::mt19937 random(1);
  const std::pair<std::string, std::string> files[] = {
      {"quotation.xls", office_fixture("quotation.xls")},
      {"quotation.xlsx", office_fixture("quotation.xlsx")},
      {"excel95.xls", compound_file_of({{"Book", excel95_stream(KOREAN_949)}})},
      {"understated.xls", compound_file_of({{"Workbook", excel97_stream("a")}}, 64)},
  };
  for (const auto& [name, whole] : files) {
    for (int round = 0; round < 300; ++round) {
      std::string bytes = whole;
      for (int hit = 0; hit < 4; ++hit) bytes[random() % bytes.size()] = static_cast<char>(random());
      const Result<std::string> outcome = office::text_reader_for(name)(bytes);
      // Text and error are equally welcome. What counts is that the reader returns and that
      // damaged names or cells never leak bytes that are not UTF-8.
      EXPECT_TRUE(text::is_utf8(outcome ? *outcome : outcome.error())) << name << " round " << round;
    }
  }
}

}  // namespace
}  // namespace test
