// The export commands, through the driver.
#include "exports/flow.h"

#include <map>
#include <set>

#include <sys/stat.h>

#include "base/regex.h"
#include "base/text.h"
#include "exports/labels.h"
#include "exports/sample.h"
#include "office/document_text.h"
#include "store/store.h"
#include "support/bidi.h"
#include "support/chat_peer.h"
#include "support/driver.h"
#include "support/other_user.h"
#include "support/rename_killer.h"
#include "support/small_disk.h"

namespace test {
namespace {

const Json SAMPLE = {{"id", "q1"}};

fs::path root() {
  return home() / "Documents/말랑AI";
}

// The path of an export of the sample records: the customer's name is the folder, title and
// version begin the file name. The ending brings the rest, so "_signed.html" gives "한빛정밀/포장
// 견적_v3_signed.html" below the root.
std::string exported(std::string_view ending) {
  return root() / fmt::format("한빛정밀/포장 견적_v3{}", ending);
}

// Replaces both collections with one record each. The tests call this before they start the
// program, so it begins with these records. A null language stands for a customer who has none
// set.
void store_records(const Json& quotation = sample_quotation(), const Json& language = Json()) {
  Json customer = sample_customer();
  customer["language"] = language;
  write_file(collection_file("customers"), json::compact(Json::array({customer})));
  write_file(collection_file("quotations"), json::compact(Json::array({quotation})));
}

Json in_language(std::string_view lang, bool is_signed = true) {
  return {{"id", "q1"}, {"lang", lang}, {"signed", is_signed}};
}

/// Puts the cost words into a language that the mask does not know, and keeps the figures.
std::string in_foreign_words(std::string_view korean) {
  // The multiplication sign is replaced together with its spaces, so an "x" inside a word stays as
  // it is.
  return text::replace_all(text::replace_all(text::replace_all(korean, "원가", "原価"), "마진율", "粗利率"),
                           " x ", " 掛ける ");
}

/// A sentence in the language of the code, long enough that the language shows, and without the signs of a
/// calculation ("x", "*"), which would make the mask drop a note.
std::string sentence_in(const std::string& code) {
  static const std::map<std::string, std::string> SENTENCES = {
      {"en", "Here is the translated English version"},
      {"ja", "これは日本語に翻訳された文章です"},
      {"zh-CN", "这是翻译成简体中文的文字内容"},
      {"vi", "Đây là văn bản được dịch sang tiếng Việt"},
      {"hi", "यह हिंदी में अनुवादित पाठ है"},
      {"ar", "هذا هو النص المترجم إلى العربية"},
      {"tr", "Bu metin Türkçeye çevrilmiştir"},
      {"fr", "Voici la traduction en français"},
      {"ms", "Ini ialah terjemahan dalam bahasa Melayu"}};
  // Codes outside the map get the English sentence. The tests do send such codes, "ko " and
  // "/../de" among them, and at() alone would throw on those.
  return SENTENCES.contains(code) ? SENTENCES.at(code) : SENTENCES.at("en");
}

/// Each Korean text with a sentence in the language before it: what the documents do with a translation
/// shows, and the Korean that stays tells the texts apart.
void prefix_korean(Json& texts, const std::string& sentence) {
  // Changes the values in place and goes down into nested arrays and objects; the keys stay as
  // they are. Text without Hangul, such as a code or a date, passes through unchanged.
  static const Regex HANGUL(R"(\p{Hangul})");
  for (Json& text : texts) {
    if (text.is_structured()) prefix_korean(text, sentence);
    if (text.is_string() && HANGUL.found_in(text.get_ref<const std::string&>()))
      text = sentence + " " + text.get<std::string>();
  }
}

// Plays the translation model: the answer is the request itself, with its texts changed. Whatever
// the program puts into a request therefore comes back in the translation, where a test can find
// it in the page or miss it.
PeerAnswer translate(const ChatCall& call) {
  Json texts = json::parse(in_foreign_words(call.user())).value();
  const auto code = texts["targetCode"].get<std::string>();
  prefix_korean(texts, sentence_in(code));
  // The translator cannot see the labels, and has its own list of the names.
  EXPECT_EQ(texts["targetLanguage"], exports::labels::for_lang(code).lang_name);
  // A translation must be written in the language's own letters.
  const std::map<std::string, std::string> titles = {
      {"ja", "見積書"}, {"zh-CN", "报价单"}, {"hi", "कोटेशन"}, {"ar", "عرض سعر"}};
  // Replaces the title that prefix_korean may have changed, so that a test can foretell it in
  // full: "zh-CN" gives "报价单 zh-CN", "vi" gives "Title in vi".
  texts["title"] = (titles.contains(code) ? titles.at(code) + " " : "Title in ") + code;
  return chat_json(texts);
}

TEST(Exports, WritesAndOpensEachKoreanDocument) {
  // A quotation in the trash can still be exported, so every kind has to work on one with a
  // deletion date.
  Json trashed = sample_quotation();
  trashed["deletedAt"] = "2025-03-05T00:00:00+09:00";
  store_records(trashed);
  write_config(Json::object());
  Driver app;
  EXPECT_EQ(app.ok("quotation_exports_root"), root().native());
  // Asking for the root must not create it; the folders come with the first export.
  EXPECT_FALSE(fs::exists(root()));

  // A zip archive keeps the names of its entries uncompressed, so the name of a part can be found
  // in the raw bytes of an xlsx or docx file. The pages are plain HTML and are known by a piece of
  // their markup.
  const std::string kinds[][3] = {
      {"xlsx", ".xlsx", "xl/workbook.xml"},
      {"docx", ".docx", "word/document.xml"},
      {"pdf_preview", "_preview.html", R"(<section class="signature draft">)"},
      {"pdf_signed", "_signed.html", R"(<div class="sig-company"><bdi>Velmont Labs</bdi></div>)"}};
  for (const auto& [kind, ending, mark] : kinds) {
    const std::string path = exported(ending);
    // With a file already at the path, the mark below can come only from the new export, and the
    // export has to replace what was there.
    write_file(path, "an earlier export");
    EXPECT_EQ(
        app.ok("quotation_export_" + kind, SAMPLE),
        (Json{{"ok", true}, {"path", path}, {"folder", (root() / "한빛정밀").native()}, {"opened", true}}));
    EXPECT_EQ(app.await_opened(), path);
    EXPECT_THAT(read_file(path), HasSubstr(mark));
  }
  // These four kinds leave no audit entry, unlike the exports by language further down.
  EXPECT_THAT(app.audit(), IsEmpty());
}

/// Whether each direction embedding, override and isolate that the text opens is closed in it.
bool closes_what_it_opens(std::string_view text) {
  // Two counters, because the kinds have different closing marks: U+202C ends an embedding or
  // override, U+2069 ends an isolate. One kind cannot make up for the other.
  int embeddings = 0, isolates = 0;
  // next_char moves the position past the character it returns, so the loop has no step of its
  // own.
  for (size_t at = 0; at < text.size();) {
    const char32_t c = text::next_char(text, at);
    if (c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E) ++embeddings;
    if (c == 0x202C) --embeddings;
    if (c >= 0x2066 && c <= 0x2068) ++isolates;
    if (c == 0x2069) --isolates;
  }
  // Surplus closing marks pass, since a closing mark without an opening one has no effect on the
  // text around it. An opening mark left over gives a count above zero and fails.
  return embeddings <= 0 && isolates <= 0;
}

TEST(Exports, DatesAndSizesInAnArabicTextKeepTheirOrderInEveryDocument) {
  const std::string note = "تسليم 2027-01-10";
  const std::string name = "صندوق 50cm × 1.5m";
  Json quotation = sample_quotation();
  quotation["items"][0]["name"] = name;
  quotation["items"][0]["note"] = note;
  write_file(collection_file("customers"), json::compact(Json::array({sample_customer()})));
  write_file(collection_file("quotations"), json::compact(Json::array({quotation})));
  write_config(Json::object());
  Driver app;
  app.ok("quotation_export_docx", SAMPLE);
  app.ok("quotation_export_xlsx", SAMPLE);

  const std::string folder = (root() / "한빛정밀/포장 견적_v3").native();
  // The tag name must be followed by a space or by the end of the tag, so that "<w:tbl>" does not
  // count as a run of text. The group takes the text up to the next tag.
  static const Regex DOCX_TEXT(R"(<w:t(?: [^>]*)?>([^<]*)</w:t>)");
  static const Regex XLSX_TEXT(R"(<t(?: [^>]*)?>([^<]*)</t>)");
  const std::pair<std::string, const Regex*> parts[] = {
      {part_of(read_file(folder + ".docx"), "word/document.xml"), &DOCX_TEXT},
      {part_of(read_file(folder + ".xlsx"), "xl/sharedStrings.xml"), &XLSX_TEXT}};
  for (const auto& [part, pattern] : parts) {
    // Exactly two texts with right-to-left letters may turn up in each document, the name and the
    // note of the first item. The helper puts each into the order in which a reader sees it, since
    // the stored order says nothing about the display.
    std::vector<std::string> shown;
    for (const Regex::Match& run : pattern->find_all(part)) {
      if (text::has_right_to_left(run.groups[1])) shown.push_back(shown_left_to_right(run.groups[1]));
    }
    // Left alone, the date would read "10-01-2027" and the size "1.5m × 50cm"; the date's hyphens do not
    // break.
    EXPECT_THAT(shown,
                testing::UnorderedElementsAre(HasSubstr("2027\u201101\u201110"), HasSubstr("50cm × 1.5m")));
  }
}

TEST(Exports, NoNameHidesWhatItIs) {
  // Each of these shows its neighbours in another order or not at all.
  const std::string hidden = "\u202e\u200b\u061c\u2066\ufeff\u2060\x1f\u0085\u200f\u202a";
  Json quotation = sample_quotation();
  quotation["title"] = "견적\u202egpj.exe" + hidden;
  Json customer = sample_customer();
  customer["name"] = "한빛" + hidden + "정밀";
  write_file(collection_file("customers"), json::compact(Json::array({customer})));
  write_file(collection_file("quotations"), json::compact(Json::array({quotation})));
  write_config(Json::object());
  Driver app;
  // Every way to a file is taken, because the list of names at the end must hold all of them: four
  // kinds and two pages by language make six files, and the folder is the seventh entry.
  for (const std::string kind : {"xlsx", "docx", "pdf_preview", "pdf_signed"})
    app.ok("quotation_export_" + kind, SAMPLE);
  for (const bool is_signed : {false, true})
    app.ok("quotation_export_pdf_lang", in_language("ko", is_signed));

  // Inside the documents the texts keep their marks, but none can turn the words that follow it.
  const std::string folder = (root() / "한빛정밀/견적gpj.exe_v3").native();
  const std::string page = read_file(folder + "_signed.html");
  EXPECT_THAT(page, HasSubstr(fmt::format(R"(<div class="doc-meta"><bdi>{}</bdi> · v3 ·)",
                                          quotation["title"].get<std::string>())));
  EXPECT_THAT(page, HasSubstr(fmt::format(R"(<div class="val"><bdi>{}</bdi></div>)",
                                          customer["name"].get<std::string>())));
  // A title element holds plain text and cannot isolate a part of it with bdi, so there the marks
  // have to be gone, as in the file names.
  EXPECT_THAT(page, HasSubstr("<title>견적gpj.exe</title>"));
  static const Regex RUN(R"(<w:t(?: [^>]*)?>([^<]*)</w:t>)");
  const std::string document = part_of(read_file(folder + ".docx"), "word/document.xml");
  size_t runs = 0;
  for (const Regex::Match& run : RUN.find_all(document)) {
    EXPECT_TRUE(closes_what_it_opens(run.groups[1])) << run.groups[1];
    ++runs;
  }
  // Without this, a pattern that matches nothing would let the loop above pass without one check.
  EXPECT_GT(runs, 20);
  static const Regex CELL_TEXT(R"(<t(?: [^>]*)?>([^<]*)</t>)");
  const std::string cells = part_of(read_file(folder + ".xlsx"), "xl/sharedStrings.xml");
  for (const Regex::Match& cell : CELL_TEXT.find_all(cells))
    EXPECT_TRUE(closes_what_it_opens(cell.groups[1])) << cell.groups[1];
  // The version comes right after the title in both office files. It must stand there as written
  // although the title before it is full of direction marks.
  EXPECT_THAT(cells, HasSubstr("   ·  v3</t>"));
  EXPECT_THAT(document, HasSubstr(">  ·  v3</w:t>"));

  // The set puts the names into byte order, which the directory iterator does not promise, and the
  // comparison needs a fixed order.
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root()))
    names.insert(fs::relative(entry.path(), root()).native());
  EXPECT_THAT(names,
              ElementsAre("한빛정밀", "한빛정밀/견적gpj.exe_v3.docx", "한빛정밀/견적gpj.exe_v3.xlsx",
                          "한빛정밀/견적gpj.exe_v3_preview.html", "한빛정밀/견적gpj.exe_v3_preview_ko.html",
                          "한빛정밀/견적gpj.exe_v3_signed.html", "한빛정밀/견적gpj.exe_v3_signed_ko.html"));
}

TEST(Exports, NoExportReplacesAFileMadeForAnotherQuotation) {
  // Two customers of one name, and one of them with two quotations of the same title and version.
  const std::string name = "(주)한빛정밀기계";
  write_file(collection_file("customers"),
             json::compact(Json::array(
                 {{{"id", "c1-first"}, {"name", name}}, {{"id", "c2-later-namesake"}, {"name", name}}})));
  // All three quotations share title and version, so that nothing but the customer and the id can
  // keep their files apart.
  const auto clean_room = [](std::string_view id, std::string_view customer) {
    return Json{{"id", id},
                {"customerId", customer},
                {"title", "클린룸 견적"},
                {"version", 1},
                {"items", {{{"name", "필터"}, {"unitPrice", 1000}}}}};
  };
  write_file(collection_file("quotations"),
             json::compact(Json::array({clean_room("q1", "c1-first"), clean_room("q2", "c2-later-namesake"),
                                        clean_room("q3-again", "c2-later-namesake")})));
  write_config(Json::object());
  Driver app;

  // Three quotations in three formats must give nine paths. Two exports that shared a path would
  // fall together in the set and leave fewer.
  std::set<std::string> paths;
  for (const std::string id : {"q1", "q2", "q3-again"})
    for (const std::string kind : {"xlsx", "docx", "pdf_signed"})
      paths.emplace(json::text_or(app.ok("quotation_export_" + kind, {{"id", id}}), "path"));
  // The first customer keeps the bare name as folder; the namesake's gets the start of the id,
  // "c2-later" out of "c2-later-namesake". In that folder q2 keeps the bare title, and q3-again,
  // equal in title and version, has its id put before the version.
  const fs::path first = root() / name;
  const fs::path later = root() / (name + " (c2-later)");
  // In byte order, the later namesake's folder comes first.
  std::vector<std::string> expected;
  // A space sorts before "/" and before "_", so the names with an id in brackets precede those
  // without. In the same way "." sorts before "_", which puts the page last of the three endings.
  for (const fs::path& file :
       {later / "클린룸 견적 (q3-again)_v1", later / "클린룸 견적_v1", first / "클린룸 견적_v1"})
    for (const std::string_view ending : {".docx", ".xlsx", "_signed.html"})
      expected.push_back(file.native() + std::string(ending));
  EXPECT_THAT(paths, testing::ElementsAreArray(expected));
}

TEST(Exports, DoesWithoutACustomerOrAVendor) {
  store_records({{"id", "q1"}, {"customerId", "gone"}});
  // With no vendor the page names the app as the issuer. The colon shows there but is dropped from
  // the folder, so one setting appears as "견적:앱" in the page and as "견적앱" in the path. The
  // quotation has neither title nor version, which gives "quotation_v1".
  write_config({{"branding", {{"appName", "견적:앱"}, {"vendor", ""}}}});
  Driver app;
  const std::string path = home() / "Documents/견적앱/_개인/quotation_v1_preview.html";
  EXPECT_EQ(app.ok("quotation_export_pdf_preview", SAMPLE)["path"], path);
  EXPECT_THAT(read_file(path), HasSubstr(R"(<div class="val"><bdi>견적:앱</bdi></div>)"));
}

// A customer's document names the company that sends it; the maker of the program only stands in while the
// profile names none.
TEST(Exports, TheCompanyInTheProfileIssuesTheOfficeFiles) {
  store_records();
  write_config({{"branding", {{"appName", "말랑AI"}, {"vendor", "테스트상사"}}}});
  Driver app;
  // Exports both files anew on each call and tells where the two companies appear, first in the
  // docx, then in the sheet, then in the properties of the workbook. The expectations before and
  // after the profile is set are exact opposites, so the names must change places everywhere and
  // never stand side by side.
  const auto issuers = [&] {
    app.ok("quotation_export_docx", SAMPLE);
    app.ok("quotation_export_xlsx", SAMPLE);
    const std::string document = office::docx_text(read_file(exported(".docx"))).value();
    const std::string workbook = read_file(exported(".xlsx"));
    const std::string sheet = part_of(workbook, "xl/sharedStrings.xml");
    const std::string properties =
        part_of(workbook, "docProps/core.xml") + part_of(workbook, "docProps/app.xml");
    return std::vector<bool>{document.contains("작성자\n새봄포장"),
                             document.contains("테스트상사"),
                             sheet.contains("새봄포장"),
                             sheet.contains("테스트상사"),
                             properties.contains("<dc:creator>새봄포장</dc:creator>"),
                             properties.contains("<Company>새봄포장</Company>"),
                             properties.contains("테스트상사")};
  };
  EXPECT_THAT(issuers(), ElementsAre(false, true, false, true, false, false, true));
  // The spaces around the name must not reach the files: the creator and company elements are
  // compared with their tags close to the name. The program is not restarted, so the next export
  // has to see the new profile.
  app.ok("company_profile_set", {{"patch", {{"name", " 새봄포장 "}}}});
  EXPECT_THAT(issuers(), ElementsAre(true, false, true, false, true, true, false));
}

TEST(Exports, ReportsWhatStoppedIt) {
  store_records();
  Driver app;
  EXPECT_EQ(app.error("quotation_export_docx", {{"id", "none"}}), "견적 없음");
  // Codes are compared exactly, so "KO" is refused although "ko" is in the list.
  EXPECT_EQ(
      app.error("quotation_export_pdf_lang", in_language("KO")),
      R"(지원하지 않는 언어: KO (지원: ["ko", "en", "ja", "zh-CN", "vi", "hi", "ar", "tr", "fr", "ms"]))");

  write_file(root(), "a file in the folder's place");
  EXPECT_EQ(app.error("quotation_export_xlsx", SAMPLE),
            fmt::format("폴더 생성 실패: {}: Not a directory (os error 20)", root().native()));
  // The file has to go before the next case, which needs a real folder at this place.
  fs::remove(root());

  const std::string path = exported("_signed_ko.html");
  write_file(path, "an earlier export");
  const BlockedWrites blocked = BlockedWrites::of_document(path);
  EXPECT_THAT(app.error("quotation_export_pdf_lang", in_language("ko")),
              StartsWith(path + " 파일을 저장하지 못했습니다: Is a directory (os error 21)."));
  // A write that fails must leave the earlier document whole. Nor may a failed export open
  // anything or leave an audit entry, which the two checks below cover for every failure in this
  // test.
  EXPECT_EQ(read_file(path), "an earlier export");
  EXPECT_THAT(app.opened(), IsEmpty());
  EXPECT_THAT(app.audit(), IsEmpty());
}

/// The names in the folder, hidden ones too.
std::vector<std::string> names_in(const fs::path& folder) {
  // The order of a directory iterator is unspecified, so a caller that expects more than one name
  // has to sort them or compare without order.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

TEST(Exports, AKilledExportLeavesNoFileThatPassesForADocument) {
  store_records();
  const std::string path = exported(".xlsx");
  const fs::path folder = fs::path(path).parent_path();
  const std::string document = fs::path(path).filename();
  write_file(path, "an earlier export");
  {
    // The inner block ends this driver before the folder is read and before another one starts on
    // the same records.
    Driver app;
    app.ok("seed_has");  // It waits for the sample data: the start-up, with its own writes, is over.
    if (!kill_at_rename(app, 1, "quotation_export_xlsx", SAMPLE))
      GTEST_SKIP() << "strace, which kills the export in the middle, cannot trace here";
  }
  std::vector<std::string> left = names_in(folder);
  // The document's name starts with a Hangul letter, whose bytes all lie above that of ".", so
  // after sorting the hidden temporary file comes first.
  std::ranges::sort(left);
  ASSERT_THAT(left, SizeIs(2)) << "the write was not killed in its middle";
  EXPECT_THAT(left[0], StartsWith("."));
  EXPECT_EQ(left[1], document);
  // The kill comes at the rename, when the new content is still under the temporary name. What a
  // customer could be sent is therefore the earlier export, complete.
  EXPECT_EQ(read_file(path), "an earlier export");

  // The next export of the document takes the temporary file over.
  Driver().ok("quotation_export_xlsx", SAMPLE);
  EXPECT_THAT(names_in(folder), ElementsAre(document));
}

TEST(Exports, AFullDiskLeavesNothingInTheCustomersFolder) {
  SmallDisk disk(root(), 256 * 1024);
  if (!disk) GTEST_SKIP() << disk.why_not();
  store_records();
  Driver app;
  // The space is taken once the program is running, so that the export is what meets the full
  // disk. The error must name the folder, and the half-written temporary file must be gone from
  // it.
  disk.leave_free(4 * 1024);
  EXPECT_EQ(app.error("quotation_export_xlsx", SAMPLE), files::no_room_error(root() / "한빛정밀", ENOSPC));
  EXPECT_THAT(names_in(root() / "한빛정밀"), IsEmpty());

  // The same program, without a restart, must manage the export as soon as there is room, and
  // leave the document alone in the folder.
  disk.make_room();
  EXPECT_EQ(app.ok("quotation_export_xlsx", SAMPLE)["path"], exported(".xlsx"));
  EXPECT_THAT(names_in(root() / "한빛정밀"), ElementsAre("포장 견적_v3.xlsx"));
}

/// A file of the colleague's that anyone may rewrite, as a link could lead the program to.
fs::path colleagues_file(const std::string& name) {
  // The file lies beside the home folder, not in it, so that a change to it shows that the program
  // wrote outside its own place.
  const fs::path file = home().parent_path() / "colleague" / name;
  write_file(file, "the colleague's own");
  fs::permissions(file.parent_path(), fs::perms::all);
  fs::permissions(file, fs::perms(0666));
  // Giving a file to another user takes privileges. If that fails, the exception ends the test,
  // which would prove nothing with files that belong to the user who runs it.
  if (::lchown(file.parent_path().c_str(), COLLEAGUE, COLLEAGUE) != 0 ||
      ::lchown(file.c_str(), COLLEAGUE, COLLEAGUE) != 0)
    throw std::runtime_error(files::os_error());
  return file;
}

TEST(Exports, TakeOverNoFileOrLinkThatAColleaguePlantedInTheCustomersFolder) {
  if (const auto why = cannot_act_as_others()) GTEST_SKIP() << *why;
  store_records();
  const fs::path folder = root() / "한빛정밀";
  fs::create_directories(folder);
  share_sandbox();
  // A folder that anyone may write to, as the owner made it to share it.
  fs::permissions(folder, fs::perms::all);
  const fs::path target = colleagues_file("target.html");
  // A document is written under a hidden temporary name first: "포장 견적_v3.xlsx" as ".포장
  // 견적_v3.xlsx.tmp". The colleague occupies just these names, once with a file and once with a
  // link to a file that anyone may write to.
  plant_file(COLLEAGUE, folder / ".포장 견적_v3.xlsx.tmp");
  plant_link(COLLEAGUE, target, folder / ".포장 견적_v3_preview.html.tmp");

  Driver app({.user = OTHER_USER});
  for (const char* kind : {"xlsx", "pdf_preview"}) {
    const fs::path document =
        app.ok(fmt::format("quotation_export_{}", kind), SAMPLE)["path"].get<std::string>();
    struct stat status{};
    // lstat looks at the entry itself. With stat, a link left in the document's place would pass
    // for the regular file that it points to.
    ASSERT_EQ(::lstat(document.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode)) << document;
    // Had the program written into the planted file and renamed it, the document would still
    // belong to the colleague, who could go on changing it after the export.
    EXPECT_EQ(status.st_uid, OTHER_USER) << document;
    EXPECT_FALSE(can_write(COLLEAGUE, document)) << document;
  }
  // Content written through the planted link would have ended up here. The names below show that
  // both planted entries are gone as well.
  EXPECT_EQ(read_file(target), "the colleague's own");
  EXPECT_THAT(names_in(folder),
              testing::UnorderedElementsAre("포장 견적_v3.xlsx", "포장 견적_v3_preview.html"));
}

TEST(Exports, GoIntoNoFolderThatWasSwappedForALink) {
  store_records();
  const fs::path elsewhere = home().parent_path() / "colleague";
  fs::create_directories(elsewhere);
  fs::create_directories(root());
  // The link leads to a folder that the same user owns and may write to, so the refusal must come
  // from its being a link, not from missing permissions.
  fs::create_directory_symlink(elsewhere, root() / "한빛정밀");
  Driver app;
  for (const char* kind : {"xlsx", "docx", "pdf_signed"}) {
    EXPECT_EQ(
        app.error(fmt::format("quotation_export_{}", kind), SAMPLE),
        fmt::format("폴더 생성 실패: {}: 링크로 된 폴더에는 쓰지 않습니다", (root() / "한빛정밀").native()));
  }
  EXPECT_EQ(
      app.error("quotation_export_pdf_lang", in_language("ko")),
      fmt::format("폴더 생성 실패: {}: 링크로 된 폴더에는 쓰지 않습니다", (root() / "한빛정밀").native()));
  EXPECT_THAT(names_in(elsewhere), IsEmpty());
  EXPECT_THAT(app.opened(), IsEmpty());

  // Nor into one whose own folder was.
  fs::remove(root() / "한빛정밀");
  fs::rename(root(), home() / "Documents/earlier");
  fs::create_directory_symlink(elsewhere, root());
  EXPECT_THAT(app.error("quotation_export_xlsx", SAMPLE), HasSubstr("링크로 된 폴더에는 쓰지 않습니다"));
  EXPECT_THAT(names_in(elsewhere), IsEmpty());
}

TEST(Exports, SucceedsWhenNoProgramOpensTheFile) {
  // A desktop on which every attempt to open something fails. The export must still succeed and
  // report the file as not opened.
  struct BareDesktop : platform::Desktop {
    std::optional<std::string> clipboard_text() override { return std::nullopt; }
    Result<> launch_url(const std::string&) override { return fail("no program"); }
    Result<> launch_path(const fs::path&) override { return fail("no program"); }
    Result<> show_in_folder(const fs::path&) override { return fail("no program"); }
  } desktop;
  store_records();
  // The command is called in this process and not through a driver, so the test has to initialise
  // the store itself.
  store::init().value();
  EXPECT_EQ(commands::export_quotation(desktop, "q1", "docx").value()["opened"], false);
  EXPECT_TRUE(fs::exists(exported(".docx")));
  EXPECT_EQ(error_of(commands::export_quotation(desktop, "q1", "odt")), "unknown kind");
}

TEST(Exports, EveryDocumentIsDatedByTheLocalDayOfItsMoment) {
  struct Case {
    const char* zone;
    const char* created_at;
    const char* day;
    const char* not_day;
  };
  // Each moment falls on different days in UTC, or in its own offset, and in the zone of the user.
  // 23:30 UTC is 08:30 of the next day in Seoul; 10:00 at +09:00 is 01:00 UTC, and so 17:00 of the
  // day before in Los Angeles.
  const Case cases[] = {
      {"Asia/Seoul", "2025-03-03T23:30:00.000+00:00", "2025-03-04", "2025-03-03"},
      {"Asia/Seoul", "2025-03-04T14:59:59.999+00:00", "2025-03-04", "2025-03-05"},
      {"America/Los_Angeles", "2025-03-05T07:59:00Z", "2025-03-04", "2025-03-05"},
      {"America/Los_Angeles", "2025-03-04T10:00:00+09:00", "2025-03-03", "2025-03-04"},
  };
  for (const auto& [zone, created_at, day, not_day] : cases) {
    if (const auto missing = missing_time_zone(zone)) GTEST_SKIP() << *missing;
    Json quotation = sample_quotation();
    quotation["createdAt"] = created_at;
    // The date of validity is emptied so that it cannot supply the day that is looked for, or the
    // one that must not appear.
    quotation["terms"]["validUntil"] = "";
    store_records(quotation);
    Driver app({.environment = {{"TZ", zone}}});
    const auto file = [&](const std::string& kind) {
      return read_file(app.ok("quotation_export_" + kind, SAMPLE)["path"].get<std::string>());
    };
    // The office files are zip archives with compressed parts, so the dates are searched in the
    // unpacked parts. A workbook keeps its texts in one part and its cells in another; both are
    // read.
    const std::string workbook = file("xlsx");
    const std::pair<std::string_view, std::string> documents[] = {
        {"page", file("pdf_signed")},
        {"docx", part_of(file("docx"), "word/document.xml")},
        {"xlsx", part_of(workbook, "xl/sharedStrings.xml") + part_of(workbook, "xl/worksheets/sheet1.xml")}};
    for (const auto& [kind, document] : documents) {
      EXPECT_TRUE(document.contains(day)) << kind << " in " << zone << " of " << created_at;
      EXPECT_FALSE(document.contains(not_day)) << kind << " in " << zone << " of " << created_at;
    }
  }
}

TEST(Exports, TranslatesALanguageOnce) {
  ChatPeer llm(translate);
  llm.configure();
  Json quotation = sample_quotation();
  // A language whose stored entry is null counts as translated: the French export below asks the
  // model for nothing.
  quotation["translations"]["fr"] = nullptr;
  store_records(quotation);
  Driver app;

  const std::string path = exported("_signed_zh_CN.html");
  EXPECT_EQ(app.ok("quotation_export_pdf_lang", in_language("zh-CN")),
            (Json{{"ok", true}, {"lang", "zh-CN"}, {"path", path}}));
  EXPECT_EQ(app.await_opened(), path);
  EXPECT_THAT(read_file(path), HasSubstr("<title>报价单 zh-CN</title>"));
  for (const char* lang : {"zh-CN", "fr", "ko"})
    app.ok("quotation_export_pdf_lang", in_language(lang, false));

  // Four exports make one call. The first page in Chinese stores its translation, the second uses
  // it, French has an entry, and Korean is the language of the records. The audit shows the same:
  // one TRANSLATE, before the first EXPORT.
  EXPECT_THAT(llm.calls(), SizeIs(1));
  EXPECT_THAT(app.audit(), ElementsAre("audit.quotation TRANSLATE: id=q1, lang=zh-CN",
                                       "audit.quotation EXPORT: id=q1, lang=zh-CN, signed=true",
                                       "audit.quotation EXPORT: id=q1, lang=zh-CN, signed=false",
                                       "audit.quotation EXPORT: id=q1, lang=fr, signed=false",
                                       "audit.quotation EXPORT: id=q1, lang=ko, signed=false"));
}

TEST(Exports, AForeignPageShowsTheSummaryOnlyFromItsTranslation) {
  ChatPeer llm(translate);
  llm.configure();
  Json quotation = sample_quotation();
  // This translation has a summary of its own, so the French page must show one, while English and
  // Japanese go through the model.
  quotation["translations"]["fr"] = {{"lang", "fr"}, {"title", "Devis"}, {"summary", "Cartons et calage"}};
  store_records(quotation, "ja");
  Driver app;
  app.ok("quotation_export_pdf_multilang", {{"id", "q1"}, {"signed", true}});
  app.ok("quotation_export_pdf_lang", in_language("fr"));

  const std::string korean_summary = "상자와 완충재";
  EXPECT_THAT(read_file(exported("_signed_ko.html")),
              HasSubstr("<strong>요약. </strong> <bdi>" + korean_summary));
  // The model's answers keep the Korean behind the added sentence, so a summary that slipped
  // through would be recognised here. The label must be missing too, or the page would show a
  // heading with nothing under it.
  for (const char* lang : {"en", "ja"}) {
    const std::string page = read_file(exported(fmt::format("_signed_{}.html", lang)));
    EXPECT_FALSE(page.contains(korean_summary)) << lang;
    EXPECT_FALSE(page.contains(exports::labels::for_lang(lang).summary)) << lang;
  }
  const std::string french = read_file(exported("_signed_fr.html"));
  EXPECT_TRUE(french.contains("</strong> <bdi>Cartons et calage</bdi></p>"));
  EXPECT_FALSE(french.contains(korean_summary));
}

TEST(Exports, ChoosesThePagesByTheCustomersLanguage) {
  struct Case {
    Json stored;
    std::vector<std::string> languages;
    std::string last_file;
  };
  // The pages are Korean, then English, then the customer's language if it is a third one; no
  // language, or an empty one, gives Korean alone. The stored code is neither trimmed nor checked
  // against the list: "ko " counts as a language of its own. The file name is still cleaned, so
  // "/../de" ends in "_preview_..de.html" inside the customer's folder.
  const Case cases[] = {{nullptr, {"ko"}, "_preview_ko.html"},
                        {"", {"ko"}, "_preview_ko.html"},
                        {"en", {"ko", "en"}, "_preview_en.html"},
                        {"ja", {"ko", "en", "ja"}, "_preview_ja.html"},
                        {"ko ", {"ko", "en", "ko "}, "_preview_ko_.html"},
                        {"/../de", {"ko", "en", "/../de"}, "_preview_..de.html"}};
  ChatPeer llm(translate);
  llm.configure();
  for (const auto& [stored, languages, last_file] : cases) {
    // Writing the records again drops the translations that the case before has stored; otherwise
    // the counts below would not start from zero.
    store_records(sample_quotation(), stored);
    Driver app;
    const Json answer = app.ok("quotation_export_pdf_multilang", {{"id", "q1"}, {"signed", false}});
    EXPECT_EQ(answer["languages"], Json(languages));
    EXPECT_EQ(answer["customerLanguage"], languages.back());
    EXPECT_EQ(answer["folder"], (root() / "한빛정밀").native());
    EXPECT_THAT(answer["files"], SizeIs(languages.size()));
    EXPECT_EQ(answer["files"].back(), (Json{{"lang", languages.back()}, {"path", exported(last_file)}}));
    EXPECT_TRUE(fs::exists(exported(last_file)));
    EXPECT_THAT(read_file(exported("_preview_ko.html")), HasSubstr(R"(<html lang="ko">)"));
    // However many pages the set has, the Korean one alone is opened.
    EXPECT_THAT(app.opened(), ElementsAre(exported("_preview_ko.html")));
    // One entry for each translation and none for the pages: Japanese makes three pages and two
    // entries. Korean needs no translation, hence the one less here and in the stored record.
    EXPECT_THAT(app.audit(), SizeIs(languages.size() - 1));
    EXPECT_THAT(json::member(app.ok("quotation_find", SAMPLE), "translations"), SizeIs(languages.size() - 1));
  }
}

TEST(Exports, AFailedTranslationStopsTheSetAndKeepsWhatWasMade) {
  ChatPeer llm(translate);
  llm.configure();
  // This answer meets the first request, the one for English. The Korean page is made before it
  // and needs no model, so it is already on the disk when the set stops.
  llm.will_answer(chat_text("not JSON"));
  store_records(sample_quotation(), "ja");
  Driver app;
  EXPECT_THAT(app.error("quotation_export_pdf_multilang", {{"id", "q1"}, {"signed", true}}),
              StartsWith("번역 실패(en): 번역 JSON 파싱 실패"));
  EXPECT_TRUE(fs::exists(exported("_signed_ko.html")));
  // One call means that the English request is not repeated and that Japanese is not tried.
  // Nothing is opened either, although the Korean page exists.
  EXPECT_THAT(llm.calls(), SizeIs(1));
  EXPECT_THAT(app.opened(), IsEmpty());
}

TEST(Exports, NoCostMarginOrInternalNoteLeavesInAnyLanguageOrFormat) {
  // The cost prices and the hourly rate, the figures of the notes, the prime cost and the margin.
  const auto shows_a_secret = testing::ContainsRegex(
      "1,?173|28,?641|31,?917|74,?219|37\\.41|1,?584,?882|915,?118|원가|原価|마진|粗利|고객의 원문");
  ChatPeer llm(translate);
  llm.configure();

  // The second quotation brings translations that somebody made from the unmasked notes.
  Json translated = sample_quotation();
  // Each language gets the whole quotation as its translation, costs included. The export has to
  // mask what it reads from the store and cannot rely on the masking of the request.
  for (const std::string_view lang : exports::LANGUAGES)
    translated["translations"][lang] =
        json::parse(in_foreign_words(json::compact(sample_quotation()))).value();

  // The first round has the peer translate what the program sends it; the second finds every
  // translation in the store already.
  for (const Json& quotation : {sample_quotation(), translated}) {
    store_records(quotation);
    Driver app;
    const auto file = [&](const std::string& kind, const Json& args) {
      return read_file(app.ok("quotation_export_" + kind, args)["path"].get<std::string>());
    };
    const std::string workbook = file("xlsx", SAMPLE);
    std::vector<std::string> documents = {
        part_of(workbook, "xl/sharedStrings.xml") + part_of(workbook, "xl/worksheets/sheet1.xml"),
        part_of(file("docx", SAMPLE), "word/document.xml"), file("pdf_preview", SAMPLE),
        file("pdf_signed", SAMPLE)};
    for (const std::string_view lang : exports::LANGUAGES) {
      for (const bool is_signed : {false, true})
        documents.push_back(file("pdf_lang", in_language(lang, is_signed)));
    }
    for (const std::string& document : documents) {
      // This note is meant for the customer and must survive. Without it, an export that simply
      // dropped all notes would pass the check for secrets.
      EXPECT_THAT(document, HasSubstr("당일 출고"));
      EXPECT_THAT(document, Not(shows_a_secret));
    }
  }
}

// A cost word with an amount is replaced up to the end of its phrase, whatever stands between
// them, while the text around it stays: "원가 → 6,151원, 당일 출고" becomes "[내부], 당일 출고". Selling
// prices, delivery fees and discounts must come through unchanged, even where the note mentions
// profit or margin.
TEST(Exports, NoFormatMailOrTranslationShowsACostHoweverItIsWritten) {
  // Each note, and what the customer reads of it.
  const std::pair<std::string, std::string> notes[] = {
      {"원가(6,777원)", "[내부]"},
      {"원가：6,464원", "[내부]"},
      {"매입가 6,666원", "[내부]"},
      {"이익 7,878원", "[내부]"},
      {"cost price 4,321", "[내부]"},
      {"COGS 8,989", "[내부]"},
      {"margin of 31.7%", "[내부]"},
      {"흰색, 입고가는 약 1만 2천원", "흰색, [내부]"},
      {"판매가 15,000원", "판매가 15,000원"},
      {"배송비 3,000원 별도", "배송비 3,000원 별도"},
      {"고객 이익을 위해 10% 할인", "고객 이익을 위해 10% 할인"},
      {"마진 없이 드리는 특가 9,900원", "마진 없이 드리는 특가 9,900원"},
      {"원가액 5,141원", "[내부]"},
      {"매입액 5,242원", "[내부]"},
      {"흰색 매입원가 5,343원", "흰색 [내부]"},
      {"이익금 5,444원", "[내부]"},
      {"마진액 5,545원", "[내부]"},
      {"매입 단가 5,646원", "[내부]"},
      {"매입 원가는 5,747원", "[내부]"},
      {"원가 - 5,848원", "[내부]"},
      {"마진 ~ 5,949원", "[내부]"},
      {"원가 → 6,151원, 당일 출고", "[내부], 당일 출고"},
      {"원가 KRW 6,252", "[내부]"},
      {"원가: 원화 6,353원", "[내부]"},
      {"KRW 15,000 / 배송 2-3일", "KRW 15,000 / 배송 2-3일"},
  };
  // Holds the figure of every note that is masked and none of those that stay. A new masked note
  // needs its own figure here, one that occurs nowhere else in the documents; "2천" stands for the
  // amount that is written partly in words.
  const auto shows_a_cost = testing::ContainsRegex(
      "6,?777|6,?464|6,?666|7,?878|4,?321|8,?989|31\\.7|2천|5,?141|5,?242|5,?343|5,?444|5,?545|5,?646|5,?747|"
      "5,?848|5,?949|6,?151|6,?252|6,?353");

  Json quotation = {{"id", "q1"}, {"customerId", "c1"}, {"title", "포장 견적"}, {"version", 3}};
  // One item for each note, so that a single export tests them all. The quotation has no items
  // yet; the first push_back turns the null into an array.
  for (const auto& [written, printed] : notes)
    quotation["items"].push_back({{"name", "상자"}, {"qty", 1}, {"unitPrice", 1000}, {"note", written}});
  store_records(quotation);
  ChatPeer llm(translate);
  llm.configure();
  Driver app;

  const auto file = [&](const std::string& kind) {
    return read_file(app.ok("quotation_export_" + kind, SAMPLE)["path"].get<std::string>());
  };
  const std::string workbook = file("xlsx");
  // Makes the program send a request to the model, whose text is then checked like a document. It
  // has to run before last_call is read.
  app.ok("quotation_translate", {{"id", "q1"}, {"targetLang", "en"}});
  const std::pair<std::string_view, std::string> sent[] = {
      {"xlsx", part_of(workbook, "xl/sharedStrings.xml")},
      {"docx", part_of(file("docx"), "word/document.xml")},
      {"html", file("pdf_preview")},
      {"mail", percent_decoded(json::text_or(app.ok("quotation_compose_mail", SAMPLE), "mailto"))},
      {"translation request", llm.last_call().user()}};
  for (const auto& [where, content] : sent) {
    EXPECT_THAT(content, Not(shows_a_cost)) << where;
    // Every place must show the customer's version of all notes, which also proves that the notes
    // were there to be searched.
    for (const auto& [written, printed] : notes) EXPECT_THAT(content, HasSubstr(printed)) << where;
  }
}

TEST(Exports, ListsTheLanguages) {
  const Json languages = Driver().ok("quotation_languages");
  ASSERT_THAT(languages, SizeIs(10));
  EXPECT_EQ(languages[3], (Json{{"code", "zh-CN"}, {"name", "简体中文"}, {"flag", "🇨🇳"}, {"rtl", false}}));
  // Arabic is the one language in the list that is written from right to left, and the flag must
  // be false for all the others.
  for (const Json& language : languages) EXPECT_EQ(language["rtl"], language["code"] == "ar");
}

}  // namespace
}  // namespace test
