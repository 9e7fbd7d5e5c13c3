/*
 * Checks which text is taken from the XML parts of a Word document and in what order. Most cases
 * wrap one fragment of XML with zip_of and pass the bytes to docx_text; whole documents come from
 * a fixture or from LibreOffice and go through a path or the folder index. The readers return a
 * Result, so a test looks at either its value or, through error_of, its message.
 */
#include "office/document_text.h"
#include "office/limits.h"
#include "support/collections.h"
#include "support/driver.h"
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
  // Spaces and tabs at the end of a line go, and several empty lines become one, but the space
  // before B stays. Each part adds a line end of its own, hence two after B. Entities are decoded
  // once: `&amp;lt;` gives `&lt;`, not `<`. Of alternative contents only the first Choice is read,
  // so b, c and d are left out and reading goes on at e.
  const std::pair<std::string, std::string> cases[] = {
      {paragraph("A") + "\n  " + paragraph("B"), "A\nB\n\n"},
      {paragraph("A \t") + "<w:p></w:p><w:p><w:tab/></w:p><w:p></w:p>" + paragraph(" B"), "A\n\n B\n\n"},
      {"<w:t xml:space='preserve'>x </w:t><w:tabs><w:tab w:pos='1'/></w:tabs><w:t>y</w:t>", "x \ty\n"},
      {"<w:tbl>no<w:tc><w:t/>no<w:instrText>no</w:instrText><w:t a='>'>yes</w:t>no</w:tc></w:tbl>", "yes\n"},
      {"<w:t>&amp;lt; &#65; &quot;&apos;&gt; & &</w:t>", "&lt; &#65; \"'> & &\n"},
      {"<!-- <w:t>no</w:t> --><w:t>a<![CDATA[<&amp;>]]>b</w:t>", "a<&amp;>b\n"},
      {"<w:t>cut</w:t><w:t a='", "cut\n"},
      {"<mc:AlternateContent><mc:Choice Requires='wps'>" + paragraph("box") + "</mc:Choice><mc:Fallback>" +
           paragraph("box") + "</mc:Fallback></mc:AlternateContent><w:t>!</w:t>",
       "box\n!\n"},
      {"<mc:AlternateContent><mc:Choice><mc:AlternateContent><mc:Choice><w:t>a</w:t></mc:Choice><mc:Fallback>"
       "<w:t>b</w:t></mc:Fallback></mc:AlternateContent></mc:Choice><mc:Choice><w:t>c</w:t></mc:Choice>"
       "<mc:Fallback/><mc:Fallback><w:t>d</w:t></mc:Fallback></mc:AlternateContent><w:t>e</w:t>",
       "ae\n"},
  };
  for (const auto& [xml, text] : cases) {
    EXPECT_EQ(docx_text(zip_of({{"word/document.xml", xml}})).value(), text) << xml;
  }
}

// LibreOffice keeps a text box as DrawingML and again as VML for older readers.
TEST(DocxReader, ReadsATextBoxOnce) {
  opt_out_of_samples();
  fs::create_directory("docs");
  write_file("box.fodt", R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:w3c:svg"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text><text:p>견적 본문<draw:frame draw:name="글상자" text:anchor-type="as-char"
  svg:width="8cm" svg:height="1cm"><draw:text-box><text:p>글상자: 본 견적은 부가세 별도입니다</text:p>
</draw:text-box></draw:frame></text:p></office:text></office:body></office:document>)");
  convert("docx", {"box.fodt"});
  fs::rename("box.docx", "docs/box.docx");
  Driver app;
  app.ok("corpus_index_folder", {{"path", "docs"}});
  const std::string text = read_collection("corpusChunks")[0]["text"].get<std::string>();
  EXPECT_THAT(text, HasSubstr("견적 본문"));
  const std::string box = "본 견적은 부가세 별도입니다";
  ASSERT_THAT(text, HasSubstr(box));
  // The first and the last place are the same only if the text occurs once.
  EXPECT_EQ(text.find(box), text.rfind(box)) << text;
}

TEST(DocxReader, SkipsPartsThatAreMissingOrNotUtf8) {
  // Headers come before footers whatever their order in the archive. The second footer is read
  // although there is no first, and header3.xml is left out although it is sound.
  EXPECT_EQ(docx_text(zip_of({{"word/footer2.xml", paragraph("F")},
                              {"word/header1.xml", paragraph("H")},
                              {"word/header2.xml", paragraph("\xB0\xA1")},
                              {"word/header3.xml", paragraph("no")}}))
                .value(),
            "H\n\nF\n\n");
  // A workbook is a sound zip, so opening succeeds and the message is about the part that it
  // lacks.
  EXPECT_EQ(error_of(docx_text(office_fixture("quotation.xlsx"))), "document.xml 없음");
}

TEST(DocxReader, RefusesDamagedFilesAndBombs) {
  const std::string whole = office_fixture("letter.docx");
  std::string damaged_body = whole;
  // The name first occurs in the entry's own header, just before its data, so this damages the
  // packed content and not the archive's directory.
  damaged_body[whole.find("word/document.xml") + 100] ^= 0x55;
  // One byte over the limit once unpacked; the spaces pack into a small file.
  const std::string bomb = zip_of({{"word/document.xml", std::string(office::MAX_CONTENT_BYTES + 1, ' ')}});

  for (const std::string& bytes : {std::string(), whole.substr(0, whole.size() / 2), damaged_body, bomb}) {
    EXPECT_THAT(error_of(docx_text(bytes)), StartsWith("docx(zip) 열기 실패: ")) << bytes.size();
  }
  EXPECT_EQ(error_of(company_templates::extract_docx_text("missing.docx")), files::os_error(ENOENT));
}

}  // namespace
}  // namespace test
