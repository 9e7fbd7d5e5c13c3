/*
 * Runs template scans over a folder of real files, with a `ChatPeer` answering as the language
 * model. A test fills the folder, configures the peer, starts a `Driver` and scans, then compares
 * the answer, the stored index and the prompts the model received. A scan first lists the folder,
 * then reads the files in turn, skips known content and has the rest analysed. For changes in the
 * middle of a scan, `scan_pausing` holds the first analysis back through `Pause`.
 */
#include <future>

#include <sys/stat.h>

#include "base/crypto.h"
#include "base/text.h"
#include "company/templates.h"
#include "support/chat_peer.h"
#include "support/driver.h"
#include "support/office_files.h"

namespace test {
namespace {

// The blanks around both values let a later test see that they are trimmed.
PeerAnswer analysis(const ChatCall&) {
  return chat_json({{"name", " 표준 견적 "}, {"guide", "- 단가는 VAT 별도\n"}});
}

void add_file(const std::string& name, std::string_view bytes) {
  write_file(default_root() / name, bytes);
}

/// A document whose content no other file has.
void add_document(const std::string& name) {
  // The name inside the text gives the file a hash of its own; with an equal hash it would be
  // skipped as already ingested.
  add_file(name, docx_saying("스무 글자가 넘는 견적서의 본문입니다: " + name));
}

/// Holds back the answer to the first request, so that a test can act in the middle of a scan.
class Pause {
 public:
  // The function keeps a pointer to this object, so a `Pause` must be declared before the peer
  // that calls it and outlive it.
  ChatPeer::Responder responder() {
    return [this](const ChatCall& call) {
      // `exchange` gives the former value, so a single call waits, even if several arrive at once,
      // and the promise is not set twice. The wait ends after a minute, so a failed test does not
      // hang.
      if (!paused_.exchange(true)) {
        reached_.set_value();
        resumed_.get_future().wait_for(std::chrono::minutes(1));
      }
      return analysis(call);
    };
  }
  void await() {
    ASSERT_EQ(reached_.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
  }
  void resume() { resumed_.set_value(); }

 private:
  std::atomic<bool> paused_ = false;
  std::promise<void> reached_;
  std::promise<void> resumed_;
};

struct PausedScan {
  Json result;
  std::vector<ChatCall> calls;
};

/// A scan that waits at the analysis of its first file, after it has listed the folder, while `meanwhile`
/// acts.
PausedScan scan_pausing(const std::function<void(Driver&)>& meanwhile) {
  Pause pause;
  ChatPeer llm(pause.responder());
  llm.configure();
  Driver app;
  const auto scan = app.send("company_templates_scan");
  pause.await();
  meanwhile(app);
  pause.resume();
  // Braces evaluate from left to right, so the calls are read after the scan has answered.
  return {app.await(scan).value(), llm.calls()};
}

TEST(TemplateScan, NeverFollowsALinkOutOfTheFolder) {
  const std::string secret = "개인 계약서: 연봉과 위약금 조항이 담긴 비공개 문서입니다";
  write_file(home() / "private/계약.docx", docx_saying(secret));
  add_document("공유.docx");
  // One link leads out of the folder and the next stays inside it. Both are passed over without an
  // entry in `skipped` or `errors`.
  fs::create_symlink(home() / "private/계약.docx", default_root() / "계약.docx");
  fs::create_symlink("공유.docx", default_root() / "별칭.docx");
  ChatPeer llm(analysis);
  llm.configure();
  Driver app;

  const Json result = app.ok("company_templates_scan");
  EXPECT_EQ(summary(result["added"]), "T01*");
  EXPECT_EQ(result["added"][0]["file"], "공유.docx");
  EXPECT_EQ(result["skipped"], Json::array());
  EXPECT_EQ(result["errors"], Json::array());
  EXPECT_EQ(llm.calls().size(), 1U);
  EXPECT_THAT(read_file(index_file()), Not(HasSubstr("계약")));
}

TEST(TemplateScan, ReadsNoFileSwappedForALinkAfterTheListing) {
  // The test is the second process: it swaps the file while the scan waits for the analysis of the first one,
  // after the folder was listed and before the second file is read.
  const std::string secret = "개인 계약서: 연봉과 위약금 조항이 담긴 비공개 문서입니다";
  write_file(home() / "private/계약.docx", docx_saying(secret));
  fs::permissions(home() / "private", fs::perms::owner_all);
  add_document("a.docx");
  add_document("b.docx");
  const auto [result, calls] = scan_pausing([](Driver&) {
    fs::remove(default_root() / "b.docx");
    fs::create_symlink(home() / "private/계약.docx", default_root() / "b.docx");
  });

  EXPECT_EQ(summary(result["added"]), "T01*");
  // The link is no loop: Linux gives this error when a file is opened without following links and
  // turns out to be one. The swap costs this file, not the scan.
  EXPECT_EQ(
      result["errors"],
      Json::array({{{"file", "b.docx"}, {"error", "Too many levels of symbolic links (os error 40)"}}}));
  EXPECT_THAT(calls, SizeIs(1));
  for (const ChatCall& call : calls) EXPECT_THAT(call.user(), Not(HasSubstr("비공개")));
}

TEST(TemplateScan, TakesNoIndexThatIsALink) {
  const fs::path elsewhere = home() / "private/_index.json";
  write_file(elsewhere, json::compact(Json{{"templates", {entry("T07", {{"name", "남의 양식"}})}}}));
  fs::create_directories(default_root());
  fs::create_symlink(elsewhere, index_file());
  add_document("a.docx");
  ChatPeer llm(analysis);
  llm.configure();
  Driver app;

  // A linked index ends the whole scan, where a linked template is just passed over. Its target
  // must neither show in a list nor be rewritten.
  EXPECT_EQ(app.error("company_templates_scan"),
            "_index.json 파일을 읽을 수 없습니다: Too many levels of symbolic links (os error 40)");
  EXPECT_THAT(json::compact(app.ok("company_templates_list")), Not(HasSubstr("남의 양식")));
  EXPECT_THAT(read_file(elsewhere), HasSubstr("T07"));
}

TEST(TemplateScan, TakesInRealFilesOnceAndInByteOrder) {
  const std::string xlsx = office_fixture("quotation.xlsx");
  add_file("b.docx", office_fixture("letter.docx"));
  add_file("A.XLSX", xlsx);
  add_file("a.xls", office_fixture("quotation.xls"));
  add_file("사본.xlsx", xlsx);
  for (const char* ignored : {"~$a.docx", "_a.docx", ".a.docx", "a.txt", "a.xlsm", "sub/a.docx"})
    add_document(ignored);
  ChatPeer llm(analysis);
  llm.configure();
  Driver app;

  Json result = app.ok("company_templates_scan");
  // In byte order capitals come before small letters and Hangul last: A.XLSX, a.xls, b.docx,
  // 사본.xlsx. The last has the bytes of the first and adds no entry.
  EXPECT_EQ(summary(result["added"]), "T01* T02 T03");
  EXPECT_EQ(result["added"], stored_entries());
  EXPECT_EQ(result["skipped"],
            Json::array({{{"file", "사본.xlsx"}, {"reason", "already-ingested"}, {"id", "T01"}}}));
  EXPECT_EQ(result["errors"], Json::array());
  EXPECT_EQ(result["root"], default_root().string());
  Json first = result["added"][0];
  EXPECT_EQ(first["file"], "A.XLSX");
  EXPECT_EQ(first["name"], "표준 견적");
  EXPECT_EQ(first["styleGuide"], "- 단가는 VAT 별도");
  EXPECT_EQ(first["fileHash"], crypto::to_hex(crypto::sha256(xlsx)));
  EXPECT_EQ(first["bytes"], xlsx.size());
  EXPECT_THAT(llm.calls().at(1).user(),
              testing::AllOf(StartsWith("파일명: a.xls\n"), HasSubstr("| 2.5 | 1200 | 3000")));

  app.ok("company_template_soft_delete", {{"id", "T02"}});
  result = app.ok("company_templates_scan");
  // A trashed entry still claims its content, so the four files find T01, T02, T03 and T01, and
  // the model is not asked again.
  EXPECT_EQ(summary(result["skipped"]), "T01 T02 T03 T01");
  EXPECT_EQ(result["total"], 3);
  EXPECT_THAT(llm.calls(), SizeIs(3));
}

TEST(TemplateScan, SendsTheFirst6000Characters) {
  const auto hangul = [](size_t count) { return text::replace_all(std::string(count, '.'), ".", "가"); };
  add_file("a.docx", docx_saying(hangul(20)));
  add_file("b.docx", docx_saying(hangul(10'000)));
  // Blanks do not help to reach the minimum: 19 characters fail despite two leading spaces, while
  // the 20 of a.docx pass.
  add_file("c.docx", docx_saying("  " + hangul(19)));
  ChatPeer llm(analysis);
  llm.configure();

  EXPECT_EQ(Driver().ok("company_templates_scan")["errors"],
            Json::array({{{"file", "c.docx"}, {"error", "텍스트가 너무 짧음 (파싱 결과 < 20자)"}}}));
  ASSERT_THAT(llm.calls(), SizeIs(2));
  ChatCall call = llm.last_call();
  // The cut counts characters, not bytes: 6000 Hangul syllables are 18000 bytes in UTF-8.
  EXPECT_EQ(call.user(), "파일명: b.docx\n\n본문(엑셀이면 파이프로 구분된 표):\n" + hangul(6000) +
                             "\n\nJSON 으로만 응답.");
  EXPECT_THAT(call.system(), StartsWith("당신은 한국 B2B 견적서 양식 분석가입니다.\n"));
  EXPECT_EQ(call.body["temperature"], 0.2);
  EXPECT_EQ(call.body["max_tokens"], 1400);
  EXPECT_EQ(call.body["response_format"]["type"], "json_object");
}

TEST(TemplateScan, FindsTheAnalysisInWhateverTheModelSays) {
  const std::string unreadable = "AI 분석 실패: JSON 파싱 실패: ";
  // An object is found inside a code fence or a sentence. Without a usable name the file name
  // serves, its separators turned to spaces and its ends trimmed: `2024-03_견적.서_` gives `2024 03
  // 견적 서`. An answer with no opening brace, or none closed after it, is quoted in the error,
  // trimmed and cut to 300 characters.
  const std::pair<std::string, std::string> cases[] = {
      {"```json\n{\"name\":\"울타리\"}\n``````", "울타리"},
      {R"(결과: {"name":"가운데","x":{}} 입니다)", "가운데"},
      {"```\n[1]\n```", "2024 03 견적 서"},
      {" 죄송합니다 ", unreadable + "JSON 시작 없음 (원문: 죄송합니다)"},
      {"} {", unreadable + "JSON 종료 없음 (원문: } {)"},
      {std::string(400, 'x'), unreadable + "JSON 시작 없음 (원문: " + std::string(300, 'x') + ")"},
      {R"({"name":" ","guide":7})", "2024 03 견적 서"},
  };
  add_document("2024-03_견적.서_.docx");
  ChatPeer llm;
  llm.configure();
  Driver app;
  for (const auto& [answer, outcome] : cases) {
    // Otherwise the file would be known after a successful round and be skipped.
    fs::remove(index_file());
    llm.will_answer(chat_text(answer));
    Json result = app.ok("company_templates_scan");
    EXPECT_EQ(result["errors"].empty() ? result["added"][0]["name"] : result["errors"][0]["error"], outcome);
  }
  EXPECT_EQ(stored_entries()[0]["styleGuide"],
            "- 파일명 기반 표준 형식 (LLM 가이드 응답 누락)\n- 출처: 2024-03_견적.서_.docx");
}

TEST(TemplateScan, AFileThatFailsStopsNothing) {
  add_file("1.xls", office_fixture("encrypted.xls"));
  add_file("2.docx", "no archive");
  fs::create_directory(default_root() / "3.xlsx");
  // Opening a pipe for reading normally blocks until a writer comes, so the scan has to get past
  // it without waiting.
  ASSERT_EQ(::mkfifo((default_root() / "4.docx").c_str(), 0600), 0);
  // The two escaped bytes are not valid UTF-8; the error list shows a replacement character for
  // each.
  add_file("5\xB0\xA1.docx", office_fixture("letter.docx"));
  add_document("6.docx");
  ChatPeer llm(analysis);
  llm.configure();

  Json result = Driver().ok("company_templates_scan");
  std::vector<std::string> errors;
  for (const Json& error : result["errors"]) {
    errors.push_back(fmt::format("{} {}", json::text_or(error, "file"), json::text_or(error, "error")));
  }
  EXPECT_THAT(errors, ElementsAre(StartsWith("1.xls 파싱 실패: 워크북 열기 실패: "),
                                  StartsWith("2.docx 파싱 실패: docx(zip) 열기 실패: "),
                                  "3.xlsx " + files::os_error(EISDIR), StartsWith("4.docx "),
                                  StartsWith("5\uFFFD\uFFFD.docx ")));
  EXPECT_EQ(summary(stored_entries()), "T01*");
}

TEST(TemplateScan, AChangedFileKeepsItsEntryUntilItIsAnalysed) {
  write_index({entry("T99", {{"default", true}, {"notes", "메모"}}), entry("T+15"), entry("T7"), entry("X30"),
               entry("T40x"), entry("T4294967296")});
  add_document("T99.docx");
  ChatPeer llm(analysis);
  llm.configure();
  // The first analysis fails, so T99 must keep its entry and notes until the next scan, which gets
  // the normal answer.
  llm.will_answer(chat_error(503, "busy"));
  Driver app;

  EXPECT_THAT(app.ok("company_templates_scan")["errors"][0]["error"].get<std::string>(),
              StartsWith("AI 분석 실패: "));
  EXPECT_THAT(summary(stored_entries()), StartsWith("T99* "));
  EXPECT_EQ(stored_entries()[0]["notes"], "메모");

  app.ok("company_templates_scan");
  // The new number is 16, one above the 15 of `T+15`. `X30` and `T40x` do not count, 4294967296 is
  // one more than 32 bits hold, and T99 has already given way to the changed file.
  EXPECT_EQ(summary(stored_entries()), "T+15 T7 X30 T40x T4294967296 T16");
}

TEST(TemplateScan, KeepsADamagedIndexAndReportsAFailedWrite) {
  write_file(index_file(), "{\"templates\":[");
  Driver app;
  EXPECT_EQ(app.ok("company_templates_scan")["total"], 0);
  std::vector<std::string> contents;
  for (const auto& file : fs::directory_iterator(default_root())) contents.push_back(read_file(file));
  // The damaged text is kept under another name beside the new, empty index.
  EXPECT_THAT(contents, testing::UnorderedElementsAre("{\"templates\":[", "{\n  \"templates\": []\n}"));

  const BlockedWrites blocked(index_file());
  EXPECT_THAT(app.error("company_templates_scan"), HasSubstr("os error"));
}

TEST(TemplateScan, EditsMadeMeanwhileSurvive) {
  write_index({entry("T01", {{"default", true}}), entry("T02"), entry("T03")});
  add_document("T03.docx");
  add_document("new.docx");
  // T03.docx sorts before new.docx, so its analysis is pending when T03 is purged; the result is
  // dropped and the ID is free for new.docx. The default moves to T02 as T01 is trashed, and the
  // scan still writes to the root it started with.
  const Json result = scan_pausing([](Driver& app) {
                        app.ok("company_templates_rename", {{"id", "T02"}, {"name", "바뀐 이름"}});
                        app.ok("company_template_soft_delete", {{"id", "T01"}});
                        app.ok("company_template_purge", {{"id", "T03"}});
                        app.ok("company_templates_set_root", {{"path", "elsewhere"}});
                      }).result;

  EXPECT_EQ(summary(result["added"]), "T03");
  Json entries = stored_entries();
  EXPECT_EQ(summary(entries), "T01 T02* T03");
  EXPECT_EQ(entries[1]["name"], "바뀐 이름");
  EXPECT_EQ(entries[2]["file"], "new.docx");
  EXPECT_TRUE(fs::is_empty(home() / "elsewhere"));
}

TEST(TemplateScan, TwoScansAtOnceAddAFileOnce) {
  add_document("a.docx");
  // The inner scan runs through, since the pause holds one call. The slow scan must look at the
  // index again after its analysis, where it finds the same content and reports a skip.
  const Json slow = scan_pausing([](Driver& app) {
                      EXPECT_EQ(summary(app.ok("company_templates_scan")["added"]), "T01*");
                    }).result;
  EXPECT_EQ(summary(slow["skipped"]), "T01");
  EXPECT_EQ(summary(stored_entries()), "T01*");
}

}  // namespace
}  // namespace test
