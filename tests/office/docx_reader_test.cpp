#include "office/document_text.h"
#include "office/limits.h"
#include "support/office_files.h"
#include "support/testing.h"

namespace test {
namespace {

using office::docx_text;

TEST(DocxReader, ReadsARealDocumentWithItsTableHeaderAndFooter) {
  write_file("letter.docx", office_fixture("letter.docx"));
  EXPECT_EQ(
      company_templates::extract_docx_text("letter.docx").value(),
      "견적서 <A&B>\n납기\t발주 후 7일\n육각 볼트\n1,200원\n감사합니다.\n\n한빛정밀 머리글\n\n바닥글\n\n");
}

TEST(DocxReader, KeepsOnlyTextTabsAndParagraphEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {paragraph("A") + "\n  " + paragraph("B"), "A\nB\n\n"},
      {paragraph("A \t") + "<w:p></w:p><w:p><w:tab/></w:p><w:p></w:p>" + paragraph(" B"), "A\n\n B\n\n"},
      {"<w:t xml:space='preserve'>x </w:t><w:tabs><w:tab w:pos='1'/></w:tabs><w:t>y</w:t>", "x \ty\n"},
      {"<w:tbl>no<w:tc><w:t/>no<w:instrText>no</w:instrText><w:t a='>'>yes</w:t>no</w:tc></w:tbl>", "yes\n"},
      {"<w:t>&amp;lt; &#65; &quot;&apos;&gt; & &</w:t>", "&lt; &#65; \"'> & &\n"},
      {"<!-- <w:t>no</w:t> --><w:t>a<![CDATA[<&amp;>]]>b</w:t>", "a<&amp;>b\n"},
      {"<w:t>cut</w:t><w:t a='", "cut\n"},
  };
  for (const auto& [xml, text] : cases) {
    EXPECT_EQ(docx_text(zip_of({{"word/document.xml", xml}})).value(), text) << xml;
  }
}

TEST(DocxReader, SkipsPartsThatAreMissingOrNotUtf8) {
  EXPECT_EQ(docx_text(zip_of({{"word/footer2.xml", paragraph("F")},
                              {"word/header1.xml", paragraph("H")},
                              {"word/header2.xml", paragraph("\xB0\xA1")},
                              {"word/header3.xml", paragraph("no")}}))
                .value(),
            "H\n\nF\n\n");
  EXPECT_EQ(error_of(docx_text(office_fixture("quotation.xlsx"))), "document.xml 없음");
}

TEST(DocxReader, RefusesDamagedFilesAndBombs) {
  const std::string whole = office_fixture("letter.docx");
  std::string damaged_body = whole;
  damaged_body[whole.find("word/document.xml") + 100] ^= 0x55;
  const std::string bomb = zip_of({{"word/document.xml", std::string(office::MAX_CONTENT_BYTES + 1, ' ')}});

  for (const std::string& bytes : {std::string(), whole.substr(0, whole.size() / 2), damaged_body, bomb}) {
    EXPECT_THAT(error_of(docx_text(bytes)), StartsWith("docx(zip) 열기 실패: ")) << bytes.size();
  }
  EXPECT_EQ(error_of(company_templates::extract_docx_text("missing.docx")), files::os_error(ENOENT));
}

}  // namespace
}  // namespace test
