/*
 * Exercises the index of folders and imported texts from outside: a test lays out files, sends
 * commands to the app through a Driver, and compares the answers with the collections on disk.
 * Chunks and folder records live in two collections, corpusChunks and corpusFolders, which have to
 * agree after a success, a failed write or a kill. Much of the rest concerns repetition: indexing
 * a folder again must notice changed content, yet keep ids and files where nothing changed. The
 * tests that swap files for links call the indexing in their own process, because the hook they
 * set works only there.
 */
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <sys/stat.h>

#include "base/timestamp.h"
#include "fixture.h"
#include "knowledge/folder_indexing.h"
#include "office/limits.h"
#include "store/store.h"
#include "support/office_files.h"
#include "support/paths.h"
#include "support/rename_killer.h"

namespace test {
namespace {

using testing::UnorderedElementsAre;
using Corpus = KnowledgeTest;

const Json DOCS = {{"path", "docs"}};

TEST_F(Corpus, IndexesAndFindsTextsDocumentsAndWorkbooks) {
  write_file("docs/단가표.MD", "스테인리스 강판의 단가는 4,500원입니다.");
  // The repeated word and its space take 7 bytes in UTF-8, so a paragraph has 980 and two would
  // exceed a chunk's 1200: the file gives three chunks. The leading dot of its folder must not
  // hide it.
  write_file("docs/.숨김/안내.txt", repeated(repeated("포장 ", 140) + "\n\n", 3));
  fs::copy(source_path("tests/office/fixtures/letter.docx"), "docs/계약.docx");
  fs::copy(source_path("tests/office/fixtures/quotation.xlsx"), "docs/새 표.xlsx");
  fs::copy(source_path("tests/office/fixtures/quotation.xls"), "docs/옛 표.xls");
  Driver app;

  const Json indexed = app.ok("corpus_index_folder", DOCS);
  EXPECT_EQ(indexed["root"], "docs");
  EXPECT_EQ(indexed["files"], 5);
  EXPECT_EQ(indexed["added"], read_collection("corpusChunks").size());
  EXPECT_EQ(app.ok("corpus_list_folders"), Json::array({indexed["folder"]}));
  // byKind counts chunks, not files: the five files give 1 + 3 text chunks and one for each office
  // document. An .xls counts as xlsx.
  EXPECT_EQ(app.ok("corpus_stats"), (Json{{"folders", 1},
                                          {"files", 5},
                                          {"totalBytes", indexed["bytes"]},
                                          {"byKind", {{"docx", 1}, {"text", 4}, {"xlsx", 2}}}}));

  const auto found = [&](const char* query, const char* key) {
    return each(app.ok("corpus_search", {{"query", query}}), key);
  };
  // The query carries another particle than the text, 강판을 against 강판의, and must match all the
  // same.
  EXPECT_THAT(found("강판을", "filePath"), testing::Contains("docs/단가표.MD"));
  EXPECT_THAT(found("포장", "title"), testing::IsSupersetOf({"안내 (1/3)", "안내 (2/3)", "안내 (3/3)"}));
  EXPECT_THAT(found("감사합니다", "title"), ElementsAre("계약"));
  // 시트 stands in the heading that goes before a sheet's cells, so it finds both workbooks.
  EXPECT_THAT(found("시트", "title"), UnorderedElementsAre("새 표", "옛 표"));
}

/// The files that the process holds open although no name leads to them any more.
std::vector<std::string> held_deleted_files(pid_t process) {
  std::vector<std::string> held;
  // A descriptor may close between the listing and the reading of its link; the target is then
  // empty and not counted.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(fmt::format("/proc/{}/fd", process), ignored)) {
    const std::string target = fs::read_symlink(entry.path(), ignored).native();
    if (target.ends_with(" (deleted)")) held.push_back(target);
  }
  return held;
}

TEST_F(Corpus, IndexingAgainTakesItsOwnTimeAndHoldsNoChunkFileThatItReplaced) {
  write_file("docs/a.txt", "첫 글");
  Driver app;
  const Json first = app.ok("corpus_index_folder", DOCS)["folder"];
  // A chunk file is replaced by renaming a new one over it, so the same inode number means that it
  // was left alone.
  struct stat written{};
  ASSERT_EQ(::stat(collection_file("corpusChunks").c_str(), &written), 0);

  const Json again = app.ok("corpus_index_folder", DOCS)["folder"];
  EXPECT_GT(timestamp::parse(json::text_or(again, "addedAt")),
            timestamp::parse(json::text_or(first, "addedAt")));
  EXPECT_EQ(app.ok("corpus_list_folders"), Json::array({again}));
  EXPECT_EQ(again["id"], first["id"]);
  struct stat unchanged{};
  ASSERT_EQ(::stat(collection_file("corpusChunks").c_str(), &unchanged), 0);
  EXPECT_EQ(unchanged.st_ino, written.st_ino) << "the chunks were written again";

  write_file("docs/a.txt", "고친 글");
  app.ok("corpus_index_folder", DOCS);
  // The file that the new one replaced is let go of on a thread of its own, after the answer.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Polls, as nothing signals the release; the deadline only ends the wait, and the check after
  // the loop decides.
  while (!held_deleted_files(app.pid()).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_THAT(held_deleted_files(app.pid()), IsEmpty());
}

TEST_F(Corpus, CountsOnlyWhatWasAddedAndNamesEachRefusedFileWithItsReason) {
  const std::string bomb = zip_of({{"word/document.xml", std::string(office::MAX_CONTENT_BYTES + 1, ' ')}});
  write_file("docs/폭탄.docx", bomb);
  Driver app;
  const Json only_refused = app.ok("corpus_index_folder", DOCS);
  // A folder whose only file is refused still answers as a success, with zeros and a reason.
  EXPECT_EQ(only_refused["files"], 0);
  EXPECT_EQ(only_refused["bytes"], 0);
  EXPECT_EQ(only_refused["added"], 0);
  ASSERT_THAT(only_refused["refused"], SizeIs(1));
  EXPECT_EQ(only_refused["refused"][0]["file"], "docs/폭탄.docx");
  EXPECT_THAT(only_refused["refused"][0]["reason"].get<std::string>(), HasSubstr(office::TOO_LARGE));

  write_file("docs/단가표.txt", "스테인리스 강판 4,500원");
  write_file("docs/옛글.txt", "\xB0\xDF\xC0\xFB");
  write_file("docs/빈칸.md", "  \n");
  const Json mixed = app.ok("corpus_index_folder", DOCS);
  EXPECT_EQ(mixed["files"], 1);
  EXPECT_EQ(mixed["bytes"], std::string("스테인리스 강판 4,500원").size());
  std::map<std::string, std::string> reasons;
  for (const Json& refused : mixed["refused"])
    reasons[refused["file"].get<std::string>()] = refused["reason"].get<std::string>();
  EXPECT_THAT(reasons,
              testing::UnorderedElementsAre(testing::Key("docs/폭탄.docx"),
                                            testing::Pair("docs/옛글.txt", "UTF-8 로 쓴 글이 아닙니다."),
                                            testing::Pair("docs/빈칸.md", "담긴 글이 없습니다.")));
}

TEST_F(Corpus, IndexesOldWorkbooksWhateverTheirStreamIsCalled) {
  // An Excel 95 workbook whose sheet 장부 holds 견적서 in code page 949, and one of Excel 97 from a report
  // generator, which writes its stream's name in capitals.
  const std::string excel95 = xls_stream_of(
      BIFF5, {{"\xC0\xE5\xBA\xCE", xls_cell(Biff::Label, 0, 0, biff5_string("\xB0\xDF\xC0\xFB\xBC\xAD"))}},
      biff_record(Biff::CodePage, le16(949)));
  const std::string excel97 =
      xls_stream_of(BIFF8, {{"보고서", xls_cell(Biff::Label, 0, 0, biff8_string("월간 매출"))}});
  // Excel 95 names the stream Book and Excel 97 Workbook. Names in a compound file are compared
  // without regard to case, so WORKBOOK has to be found too.
  write_file("docs/장부.xls", compound_file_of({{"Book", excel95}}));
  write_file("docs/보고.xls", compound_file_of({{"WORKBOOK", excel97}}));
  Driver app;

  EXPECT_EQ(app.ok("corpus_index_folder", DOCS)["files"], 2);
  // A sheet's text is a heading with its name, then its cells, then a blank line. BIFF5 keeps
  // strings as bytes of a code page, so 장부 and 견적서 come out right only if the CodePage record is
  // heeded; BIFF8 strings are Unicode.
  EXPECT_THAT(each(read_collection("corpusChunks"), "text"),
              testing::UnorderedElementsAre("## 시트: 장부\n견적서\n\n", "## 시트: 보고서\n월간 매출\n\n"));
  EXPECT_THAT(each(app.ok("corpus_search", {{"query", "견적서"}}), "title"), ElementsAre("장부"));
}

TEST_F(Corpus, NamesWhatItCannotReadAndFollowsNoLink) {
  write_file("docs/ok.txt", "12345");
  // The name, not the text, is broken UTF-8 here: the file is indexed, with U+FFFD in its path and
  // a placeholder as its title.
  write_file("docs/caf\xE9.txt", "1234");
  write_file("docs/legacy.txt", "\xB0\xDF");
  write_file("docs/broken.docx", "x");
  // Opening a FIFO for reading normally waits for a writer, and none comes; it has to be refused
  // without hanging.
  ASSERT_EQ(mkfifo("docs/pipe.txt", 0600), 0);
  // A name such as .md is all stem and has no extension, so like the .csv it is passed over
  // without a refusal.
  write_file("docs/.md", "no extension");
  write_file("docs/table.csv", "no reader");
  write_file("outside/secret.txt", "not ours");
  // Link targets count from the link's own folder, so ../outside does resolve and reading through
  // it would succeed.
  fs::create_symlink("../outside/secret.txt", "docs/link.txt");
  fs::create_symlink("../outside", "docs/linked");
  // The named folder itself may be a link; those found below it are neither read nor listed as
  // refused.
  fs::create_symlink("docs", "shortcut");
  Driver app;

  const Json indexed = app.ok("corpus_index_folder", {{"path", "shortcut"}});
  EXPECT_EQ(indexed["files"], 2);
  EXPECT_EQ(indexed["bytes"], 9);
  EXPECT_THAT(each(indexed["refused"], "file"),
              UnorderedElementsAre("shortcut/legacy.txt", "shortcut/broken.docx", "shortcut/pipe.txt"));
  EXPECT_THAT(each(read_collection("corpusChunks"), "filePath"),
              UnorderedElementsAre("shortcut/ok.txt", "shortcut/caf\uFFFD.txt"));
  EXPECT_THAT(each(read_collection("corpusChunks"), "title"), UnorderedElementsAre("ok", "(이름 없음)"));
  EXPECT_EQ(app.error("corpus_index_folder", {{"path", "docs/ok.txt"}}), "폴더가 아닙니다: docs/ok.txt");
}

TEST_F(Corpus, ReadsNoFileOrFolderSwappedForALinkAfterTheListing) {
  // Through the files layer's seam, which runs between the listing and each read, in this process.
  write_file("private/secret.txt", "the owner's private notes");
  write_file("private/sub/deep.txt", "deeper private notes");
  write_file("private/book.xlsx", office_fixture("quotation.xlsx"));
  write_file("docs/a.txt", "shared a");
  write_file("docs/b.xlsx", office_fixture("quotation.xlsx"));
  write_file("docs/sub/deep.txt", "shared deep");
  write_file("docs/kept.txt", "shared and kept");
  files::set_read_below_seam([](const fs::path& folder, const fs::path& file) {
    EXPECT_EQ(folder, "docs");
    const fs::path shared = folder / file;
    if (file == "a.txt" || file == "b.xlsx") {
      fs::remove(shared);
      // The target is absolute, because a relative one would be looked up from docs and lead
      // nowhere.
      fs::create_symlink(fs::absolute("private") / (file == "a.txt" ? "secret.txt" : "book.xlsx"), shared);
    } else if (file == "sub/deep.txt") {
      // Here a folder on the way is swapped, not the file, so refusing a link as the last step of
      // the path would not be enough.
      fs::remove_all("docs/sub");
      fs::create_directory_symlink(fs::absolute("private/sub"), "docs/sub");
    }
  });
  ASSERT_TRUE(store::init());
  const Result<Json> indexed = corpus::index_folder("docs");
  // Taken out before the next ASSERT, which leaves the test at once when it fails and would leave
  // the hook to later tests.
  files::set_read_below_seam(nullptr);

  ASSERT_TRUE(indexed) << indexed.error();
  EXPECT_EQ((*indexed)["files"], 1);
  EXPECT_THAT(each((*indexed)["refused"], "file"),
              UnorderedElementsAre("docs/a.txt", "docs/b.xlsx", "docs/sub/deep.txt"));
  EXPECT_THAT(each(store::to_array(store::load("corpusChunks").records()), "filePath"),
              UnorderedElementsAre("docs/kept.txt"));
}

TEST_F(Corpus, ReadsNoFolderSwappedForALinkHoweverManyFoldersItHas) {
  // A walk holds only so many folders open; the files of the rest are reached from the named folder down.
  // Every second read finds its folder swapped for a link, whichever way it is reached.
  constexpr int FOLDERS = 100;
  // Has the same file name as those in the shared folders, so a followed link would find a text
  // and put it in the index.
  write_file("private/notes.txt", "the owner's private notes");
  for (int folder = 0; folder < FOLDERS; ++folder)
    write_file(fmt::format("docs/{}/notes.txt", folder), fmt::format("shared {}", folder));
  std::mutex reads_mutex;
  int reads = 0;
  files::set_read_below_seam([&](const fs::path& folder, const fs::path& file) {
    // The lock keeps the count and the swap together should the reads come from several threads.
    const std::lock_guard lock(reads_mutex);
    // Reads 0, 2, 4 and so on go untouched, while 1, 3, 5 get a link, which makes 50 of each. The
    // counts checked afterwards need one call of the hook per file.
    if (reads++ % 2 == 0) return;
    fs::remove_all(folder / *file.begin());
    fs::create_directory_symlink(fs::absolute("private"), folder / *file.begin());
  });
  ASSERT_TRUE(store::init());
  const Result<Json> indexed = corpus::index_folder("docs");
  files::set_read_below_seam(nullptr);

  ASSERT_TRUE(indexed) << indexed.error();
  EXPECT_EQ((*indexed)["files"], FOLDERS / 2);
  EXPECT_THAT((*indexed)["refused"], SizeIs(FOLDERS / 2));
  const Json chunks = store::to_array(store::load("corpusChunks").records());
  EXPECT_EQ(chunks.size(), FOLDERS / 2);
  for (const Json& chunk : chunks)
    EXPECT_THAT(chunk["text"].get<std::string>(), testing::StartsWith("shared"));
}

TEST_F(Corpus, ReplacesAFolderWholeOrNotAtAll) {
  write_file("docs/a.txt", "옛날 자료");
  Driver app;
  app.ok("corpus_index_folder", DOCS);
  const Json folders = read_collection("corpusFolders");
  const Json chunks = read_collection("corpusChunks");
  write_file("docs/a.txt", "새로운 자료");
  // Asks for a word of the old text and one of the new, so the answer shows which of them is
  // searchable.
  const auto snippets = [&] { return each(app.ok("corpus_search", {{"query", "옛날 새로운"}}), "snippet"); };

  // With only corpusFolders blocked, the chunks could already be written when the failure comes;
  // they must still read as before, on disk and in the search.
  for (const char* collection : {"corpusChunks", "corpusFolders"}) {
    const BlockedWrites blocked(collection_file(collection));
    EXPECT_THAT(app.error("corpus_index_folder", DOCS), HasSubstr("os error"));
    EXPECT_THAT(app.error("corpus_import_text", import_args("docs", "제목", "새로운 글")),
                HasSubstr("os error"));
    EXPECT_EQ(read_collection("corpusFolders"), folders) << collection;
    EXPECT_EQ(read_collection("corpusChunks"), chunks) << collection;
    EXPECT_THAT(snippets(), ElementsAre("옛날 자료"));
  }

  app.ok("corpus_index_folder", DOCS);
  EXPECT_THAT(snippets(), ElementsAre("새로운 자료"));
  EXPECT_THAT(read_collection("corpusFolders"), SizeIs(1));
}

TEST_F(Corpus, KeepsTheIdOfAChunkThatComesAgainInItsPlace) {
  const std::string same(700, '=');
  // Two paragraphs of 700 bytes do not fit into 1200 together, so they become two chunks with the
  // same text, which only their order tells apart.
  write_file("docs/a.txt", same + "\n\n" + same);
  write_file("docs/b.txt", "그대로");
  Driver app;
  const auto ids = [&] {
    app.ok("corpus_index_folder", DOCS);
    app.ok("corpus_import_text", import_args("매뉴얼", "안내", "글"));
    std::map<std::string, Json> by_title;
    for (const Json& chunk : read_collection("corpusChunks"))
      by_title[std::string(json::text_or(chunk, "title"))] = chunk["id"];
    return by_title;
  };

  const auto first = ids();
  EXPECT_NE(first.at("a (1/2)"), first.at("a (2/2)"));
  EXPECT_EQ(ids(), first);

  write_file("docs/a.txt", same + "\n\n" + same + "\n\n" + same);
  write_file("docs/b.txt", "고침");
  const auto changed = ids();
  // The title turned from 1/2 to 1/3, so the id cannot hang on it: equal texts take the old ids in
  // order, and the third gets a new one.
  EXPECT_EQ(changed.at("a (1/3)"), first.at("a (1/2)"));
  EXPECT_EQ(changed.at("a (2/3)"), first.at("a (2/2)"));
  EXPECT_EQ(changed.at("안내"), first.at("안내"));
  std::vector<Json> first_ids;
  for (const auto& [title, id] : first) first_ids.push_back(id);
  for (const char* title : {"a (3/3)", "b"})
    EXPECT_THAT(first_ids, Not(testing::Contains(changed.at(title)))) << title;
}

/// Which file holds the collection, and when it was last written.
std::pair<ino_t, std::int64_t> written(std::string_view collection) {
  struct stat file{};
  EXPECT_EQ(::stat(collection_file(collection).c_str(), &file), 0);
  // Seconds and nanoseconds are joined into one number. The time is compared along with the inode,
  // whose number a later file can get again.
  return {file.st_ino, file.st_mtim.tv_sec * 1'000'000'000LL + file.st_mtim.tv_nsec};
}

TEST_F(Corpus, WritesNoChunkWhenAFolderIsIndexedAgainUnchanged) {
  // A paragraph takes 900 bytes, so this file gives two chunks, and with b.txt the folder has
  // three.
  write_file("docs/a.txt", repeated(repeated("가", 300) + "\n\n", 2));
  write_file("docs/b.txt", "그대로");
  write_file("more/c.txt", "다른 폴더");
  Driver app;
  const auto answer = [&] { return app.ok("corpus_index_folder", DOCS); };
  const auto search = [&] { return app.ok("corpus_search", {{"query", "그대로 다른"}}); };
  const Json first = answer();
  app.ok("corpus_index_folder", {{"path", "more"}});
  const Json chunks = read_collection("corpusChunks");
  const Json found = search();
  const auto chunk_file = written("corpusChunks");
  const auto folder_file = written("corpusFolders");

  // Nothing changed, so no chunk is written: the folder record only takes the time of this indexing.
  Json again = answer();
  EXPECT_NE(again["folder"]["addedAt"], first["folder"]["addedAt"]);
  // With both times set back, the rest of the answer, id and counts included, must match the
  // first.
  for (const char* stamp : {"addedAt", "updatedAt"}) again["folder"][stamp] = first["folder"][stamp];
  EXPECT_EQ(again, first);
  EXPECT_EQ(read_collection("corpusChunks"), chunks);
  EXPECT_EQ(written("corpusChunks"), chunk_file);
  EXPECT_NE(written("corpusFolders"), folder_file);
  EXPECT_EQ(search(), found);
  // The renewed record stays in its place before more instead of going to the end.
  EXPECT_EQ(each(read_collection("corpusFolders"), "path"), std::vector<Json>({"docs", "more"}));

  write_file("docs/b.txt", "고침");
  const Json changed = answer();
  // The count is that of the whole folder, not of the one chunk that changed. Unlike after an
  // unchanged indexing, the folder record has a new id.
  EXPECT_EQ(changed["added"], 3);
  EXPECT_NE(changed["folder"]["id"], first["folder"]["id"]);
  EXPECT_NE(written("corpusChunks"), chunk_file);
  EXPECT_THAT(each(read_collection("corpusChunks"), "text"), testing::Contains("고침"));

  // A text that is no longer UTF-8 gives no chunk, however like its stored chunks it reads.
  write_file("docs/b.txt", "고침\xFF");
  EXPECT_EQ(answer()["added"], 2);
  EXPECT_THAT(each(read_collection("corpusChunks"), "filePath"), Not(testing::Contains("docs/b.txt")));
}

TEST_F(Corpus, IndexesAgainWhatChangedSinceAnUnchangedIndexing) {
  const std::string paragraph = repeated("가", 300);
  write_file("docs/a.txt", paragraph + "\n\n" + paragraph);
  write_file("docs/b.txt", "그대로");
  Driver app;
  // Leaves the ids out, since chunks made again after a removal need not have the old ones.
  const auto chunks = [] {
    std::vector<Json> kept;
    for (const Json& chunk : read_collection("corpusChunks"))
      kept.push_back({chunk["folderPath"], chunk["filePath"], chunk["kind"], chunk["title"], chunk["text"]});
    return kept;
  };
  const Json first = app.ok("corpus_index_folder", DOCS);
  const std::vector<Json> indexed = chunks();
  ASSERT_THAT(indexed, SizeIs(3));

  // Each change comes after an indexing that found the folder unchanged, whose findings must not outlive it.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"removed", [&] { app.ok("corpus_remove_folder", DOCS); }},
      {"imported", [&] { app.ok("corpus_import_text", import_args("docs", "b", "그대로")); }},
      {"cleared", [&] { app.ok("corpus_clear"); }},
  };
  for (const auto& [change, make] : changes) {
    EXPECT_EQ(app.ok("corpus_index_folder", DOCS)["added"], 3) << change;
    make();
    // The import, for one, leaves a single chunk under docs with the title and the very text of
    // b.txt; even so all three have to come back as they were.
    const Json again = app.ok("corpus_index_folder", DOCS);
    EXPECT_EQ(again["added"], 3) << change;
    EXPECT_EQ(chunks(), indexed) << change;
    EXPECT_EQ(read_collection("corpusFolders"), Json::array({again["folder"]})) << change;
    EXPECT_EQ(again["folder"]["chunkCount"], 3) << change;
  }

  // A text changed by as many bytes as it had, with the time of the file set back, is read as it is now.
  const auto by_title = [] {
    std::map<std::string, Json> chunks;
    for (const Json& chunk : read_collection("corpusChunks"))
      chunks[chunk["title"].get<std::string>()] = chunk;
    return chunks;
  };
  const auto before = by_title();
  const auto time = fs::last_write_time("docs/a.txt");
  // 가 takes 3 bytes in UTF-8, as does 나, so swapping the first letter keeps the size.
  const std::string changed = "나" + paragraph.substr(3);
  write_file("docs/a.txt", changed + "\n\n" + paragraph);
  fs::last_write_time("docs/a.txt", time);
  EXPECT_EQ(app.ok("corpus_index_folder", DOCS)["bytes"], first["bytes"]);
  const auto after = by_title();
  EXPECT_EQ(after.at("a (1/2)")["text"], changed);
  EXPECT_NE(after.at("a (1/2)")["id"], before.at("a (1/2)")["id"]);
  for (const char* title : {"a (2/2)", "b"}) {
    EXPECT_EQ(after.at(title)["id"], before.at(title)["id"]) << title;
    EXPECT_EQ(after.at(title)["text"], before.at(title)["text"]) << title;
  }
}

TEST_F(Corpus, TakesTheTextOutOfAnOfficeFileAgainWhenItsBytesOrItsChunksChanged) {
  write_file("docs/견적.docx", docx_saying("박스 단가는 천 원"));
  Driver app;
  // A paragraph of the document ends its text.
  const auto texts = [&] { return each(read_collection("corpusChunks"), "text"); };
  app.ok("corpus_index_folder", DOCS);
  app.ok("corpus_index_folder", DOCS);
  EXPECT_THAT(texts(), ElementsAre("박스 단가는 천 원\n\n"));

  // As many bytes as before, with the time of the file set back.
  const auto time = fs::last_write_time("docs/견적.docx");
  write_file("docs/견적.docx", docx_saying("박스 단가는 만 원"));
  fs::last_write_time("docs/견적.docx", time);
  app.ok("corpus_index_folder", DOCS);
  EXPECT_THAT(texts(), ElementsAre("박스 단가는 만 원\n\n"));

  // The same bytes, whose stored chunks something else replaced meanwhile.
  app.ok("corpus_import_text", import_args("docs", "견적", "다른 글"));
  // The file alone gives no reason to index it again; the stored chunks, which are no longer its
  // own, have to.
  app.ok("corpus_index_folder", DOCS);
  EXPECT_THAT(texts(), ElementsAre("박스 단가는 만 원\n\n"));
}

TEST_F(Corpus, ImportsATextUnderItsTrimmedLabel) {
  Driver app;
  EXPECT_EQ(app.error("corpus_import_text", import_args("", "제목", "\n \n")), "내용이 비어있습니다.");
  EXPECT_EQ(app.error("corpus_import_text", import_args(" ", "제목", "글")), "folder_label 필수");

  app.ok("corpus_import_text", import_args("매뉴얼", "처음", "글"));
  // Trimmed, the label is that of the first import, whose chunk and record are replaced, not added
  // to.
  const Json imported = app.ok("corpus_import_text",
                               import_args(" 매뉴얼 ", "안내", repeated(std::string(1000, 'a') + "\n\n", 2)));
  EXPECT_EQ(imported["added"], 2);
  EXPECT_EQ(imported["label"], "매뉴얼");
  EXPECT_EQ(read_collection("corpusFolders"), Json::array({imported["folder"]}));
  // Twice 1000 letters and two line breaks: the raw length of the text, with the trailing breaks
  // that the chunks leave out.
  EXPECT_EQ(imported["folder"]["byteTotal"], 2004);
  EXPECT_EQ(imported["folder"]["source"], "");
  const Json chunks = read_collection("corpusChunks");
  EXPECT_THAT(each(chunks, "title"), ElementsAre("안내 (1/2)", "안내 (2/2)"));
  EXPECT_EQ(chunks[1]["filePath"], "[shared] 안내");
  EXPECT_EQ(chunks[1]["kind"], "shared-pack");
}

TEST_F(Corpus, RemovesAndClearsWithAnAuditEntryForEachSuccess) {
  // This chunk outlasts the import into a, the removal of a and the clear, is in none of their
  // counts, and shows up at the end as the one chunk of kind other.
  write_collection("corpusChunks", R"([{"folderPath": "a", "text": "written by hand, without an id"}])");
  Driver app;
  for (const char* label : {"a", "b", "c"}) app.ok("corpus_import_text", import_args(label, "제목", "글"));
  const auto removed = [](int count) { return Json{{"folders", count}, {"chunks", count}}; };

  // The path is taken as it is written, so a/ names no folder here; removing nothing is still a
  // success and gets its audit entry.
  EXPECT_EQ(app.ok("corpus_remove_folder", {{"path", "a/"}}), removed(0));
  EXPECT_EQ(app.ok("corpus_remove_folder", {{"path", "a"}}), removed(1));
  {
    const BlockedWrites blocked(collection_file("corpusFolders"));
    // Neither failure may remove anything, as the later clear still counts two, nor may it leave
    // an audit entry.
    app.error("corpus_remove_folder", {{"path", "b"}});
    app.error("corpus_clear");
  }
  EXPECT_EQ(app.ok("corpus_clear"), removed(2));
  EXPECT_EQ(app.ok("corpus_stats"),
            R"({"folders": 0, "files": 0, "totalBytes": 0, "byKind": {"other": 1}})"_json);
  EXPECT_THAT(app.audit(),
              ElementsAre("audit.corpus.folder DELETE: path=a/", "audit.corpus.folder DELETE: path=a",
                          "audit.corpus CLEAR: 전체 초기화"));
}

TEST_F(Corpus, KeepsOneInstallationRecordForEachPack) {
  Driver app;
  const auto mark = [&](const char* pack, int nodes) {
    return app.ok("knowledge_packs_mark_installed", {{"packId", pack},
                                                     {"sourceUpdatedAt", ""},
                                                     {"nodesAdded", nodes},
                                                     {"edgesAdded", 0},
                                                     {"chunksAdded", 0}});
  };
  EXPECT_EQ(mark("steel", 1), nullptr);
  mark("paper", 2);
  // Marked again, steel loses its first record and goes behind paper.
  mark("steel", 3);
  const Json installs = app.ok("knowledge_packs_installs");
  EXPECT_THAT(each(installs, "packId"), ElementsAre("paper", "steel"));
  EXPECT_THAT(each(installs, "nodesAdded"), ElementsAre(2, 3));
}

/// What a start finds: each folder in the list with its chunks, and no chunk without its folder. Answers
/// how many folders and chunks there are.
std::pair<size_t, size_t> folders_and_chunks_at_a_start() {
  Driver app;
  const Json folders = app.ok("corpus_list_folders");
  // The list is asked for first, so that the start has dealt with whatever a kill left, and the
  // app is ended before its chunks are read from disk.
  app.finish();
  std::set<std::string> listed;
  for (const Json& folder : folders) listed.insert(folder["path"].get<std::string>());
  const Json chunks = read_collection("corpusChunks");
  std::set<std::string> holding;
  for (const Json& chunk : chunks) holding.insert(chunk["folderPath"].get<std::string>());
  EXPECT_EQ(holding, listed);
  return {folders.size(), chunks.size()};
}

TEST_F(Corpus, AChangeKilledAtAnyWriteLeavesEachFolderWithItsChunksOrNeither) {
  // Forty short texts give a chunk each; with the one in other that makes the 41 of the full
  // state.
  for (int line = 0; line < 40; ++line)
    write_file(fmt::format("docs/{:02}.txt", line),
               fmt::format("{}번 품목의 단가는 {}원입니다.", line, line * 100));
  write_file("other/a.txt", "다른 폴더의 자료");
  struct Kill {
    std::string what;
    std::string command;
    Json args;
    /// What each kill may leave, in folders and chunks: the state before or after.
    std::set<std::pair<size_t, size_t>> allowed;
  };
  const Kill kills[] = {
      {"a first indexing", "corpus_index_folder", DOCS, {{1, 1}, {2, 41}}},
      {"a removal", "corpus_remove_folder", {{"path", "docs"}}, {{2, 41}, {1, 1}}},
      {"a clear", "corpus_clear", Json::object(), {{2, 41}, {0, 0}}},
  };
  for (const Kill& kill : kills) {
    // A change of both collections puts down a mark, then renames one collection's file and the other's.
    for (int rename = 1; rename <= 2; ++rename) {
      SCOPED_TRACE(fmt::format("{}, killed at rename {}", kill.what, rename));
      for (const char* collection : {"corpusChunks", "corpusFolders"})
        fs::remove(collection_file(collection));
      {
        Driver app;
        app.ok("corpus_index_folder", {{"path", "other"}});
        // A removal or a clear needs docs in the index beforehand, while a first indexing needs it
        // absent.
        if (kill.command != "corpus_index_folder") app.ok("corpus_index_folder", DOCS);
        // Skips the whole test, as without the kill the states found afterwards would prove
        // nothing.
        if (!kill_at_rename(app, rename, kill.command, kill.args))
          GTEST_SKIP() << "strace, which kills the change at its writes, cannot trace here";
      }
      // Started anew, the app must show the change as either finished or not made, with nothing in
      // between such as 2 folders and 1 chunk.
      EXPECT_THAT(kill.allowed, testing::Contains(folders_and_chunks_at_a_start()));
    }
  }
}

}  // namespace
}  // namespace test
