// Nothing that was acknowledged is lost: each test here causes a fault and looks at what is left.
#include <set>
#include <thread>

#include <sys/resource.h>

#include "core/log.h"
#include "records.h"
#include "support/driver.h"

namespace test {
namespace {

using Faults = WithStore;
using store::TERMS;

/// The contents of the files that were set aside in the folder.
std::multiset<std::string> kept_files(const fs::path& folder = local_folder() / "data") {
  std::multiset<std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().native().contains(".damaged")) contents.insert(read_file(entry));
  }
  return contents;
}

/// Large enough that the process spends nearly all its time writing.
const std::string BULK(40'000, 'x');

TEST_F(Faults, AKilledProcessLosesNothingThatItAcknowledged) {
  opt_out_of_samples();
  const fs::path temporary = collection_file(TERMS).native() + ".tmp";
  std::vector<std::string> acknowledged;
  for (int round = 0; round < 12; ++round) {
    Driver app;
    const Json save = {{"obj", {{"term", "t"}}}};
    acknowledged.emplace_back(
        app.ok("term_save", {{"obj", {{"definition", BULK}}}})["id"].get<std::string>());
    acknowledged.emplace_back(app.ok("term_save", save)["id"].get<std::string>());

    // The kill comes as soon as a write is seen under way; the last save's record ends the wait if none was.
    for (int queued = 0; queued < 20; ++queued) app.send("term_save", save);
    const std::string last = fmt::format("last of round {}", round);
    app.send("draft_tab_save", {{"obj", {{"id", last}}}});
    while (!fs::exists(temporary) && !files::read(collection_file("draftTabs")).value_or("").contains(last))
      continue;
    app.kill();

    const std::string stored = column(read_collection(TERMS));
    for (const std::string& id : acknowledged) ASSERT_THAT(stored, HasSubstr(id));
  }
  EXPECT_THAT(kept_files(), IsEmpty());
}

TEST_F(Faults, AKilledProcessKeepsItsSettingsAndKeys) {
  Driver().ok("user_state_set", {{"key", "jarvisFolders"}, {"value", BULK}});
  Driver().ok("llm_set_key", {{"providerId", "openrouter"}, {"key", "sk-or-" + BULK}});
  for (int round = 0; round < 8; ++round) {
    Driver app;
    std::vector<std::int64_t> calls;
    for (int queued = 0; queued < 10; ++queued) {
      calls.push_back(app.send("user_state_set", {{"key", "openaiModel"}, {"value", queued}}));
      calls.push_back(app.send("llm_set_key", {{"providerId", "openai"}, {"key", "sk-next"}}));
    }
    ASSERT_TRUE(app.await(calls[round]));
    app.kill();
    EXPECT_EQ(read_json(roaming_folder() / "user-state.json")["jarvisFolders"], BULK);
    EXPECT_TRUE(read_json(local_folder() / "credentials.json").contains("llm.openrouter.apiKey"));
  }
}

/// Quotations of about the size that the program makes, written as it writes them.
std::string many_quotations(size_t count) {
  std::string text = "[";
  for (size_t index = 0; index < count; ++index) {
    Json items = Json::array();
    for (int line = 0; line < 8; ++line)
      items.push_back({{"name", fmt::format("품목 {}", line)}, {"qty", line + 1}, {"unitPrice", 1500.0}});
    const Json quotation = {{"id", fmt::format("q{:05}", index)},
                            {"customerId", fmt::format("c{}", index % 200)},
                            {"createdAt", "2025-03-04T05:06:07.123+00:00"},
                            {"title", fmt::format("견적 {}", index)},
                            {"requestText", std::string(600, 'r')},
                            {"items", items},
                            {"version", 1}};
    if (index > 0) text += ",";
    text += json::pretty(quotation);
  }
  return text + "]";
}

TEST(Shortages, WithTooLittleMemoryACommandSaysSoAndChangesNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitized driver reserves terabytes of address space for its shadow memory at the start";
#endif
  opt_out_of_samples();
  write_collection("quotations", many_quotations(50'000));
  const std::string stored = read_file(collection_file("quotations"));
  Driver app(Driver::Options{.run_under = {"prlimit", "--as=500000000", "--"}});

  // Whatever ran short answers so, in Korean; what did not, answers as ever.
  for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
           {"quotation_list", Json::object()},
           {"dashboard_summary", Json::object()},
           {"quotation_archive", {{"id", "q00007"}}},
           {"quotation_batch_archive", {{"ids", {"q00001", "q00002"}}}},
           {"quotation_find", {{"id", "q00009"}}},
           {"quotation_update", {{"id", "q00009"}, {"patch", {{"title", "새 제목"}}}}},
           {"quotation_compose_mail", {{"id", "q00009"}}},
       }) {
    SCOPED_TRACE(command);
    const Result<Json> answer = app.await(app.send(command, args));
    if (!answer) {
      EXPECT_THAT(answer.error(), HasSubstr(std::string(OUT_OF_MEMORY)));
    } else {
      // A quotation that is there is never answered as none.
      EXPECT_FALSE(answer->is_null());
    }
    EXPECT_EQ(app.ok("app_info")["name"], "말랑AI");
  }
  app.finish();
  const std::string after = read_file(collection_file("quotations"));
  if (after != stored) {
    // Only the changes that were answered as made.
    EXPECT_THAT(read_json(collection_file("quotations")), SizeIs(50'000));
  }
}

TEST_F(Faults, ThreadsDoNotLoseEachOthersChanges) {
  constexpr int THREADS = 8;
  constexpr int TURNS = 10;
  ASSERT_TRUE(store::insert(TERMS, {{"id", "counter"}}));
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < THREADS; ++thread) {
    threads.emplace_back([thread] {
      for (int turn = 0; turn < TURNS; ++turn) {
        const std::string id = fmt::format("{}-{}", thread, turn);
        EXPECT_TRUE(store::insert(TERMS, {{"id", id}}));
        EXPECT_TRUE(store::find_by_id(TERMS, id).value());
        EXPECT_TRUE(turn % 2 == 0 || store::remove(TERMS, id).value());

        store::Transaction transaction(TERMS);
        transaction.edit("counter", [](Json& counter) { counter["n"] = json::integer_or(counter, "n") + 1; });
        EXPECT_TRUE(transaction.commit());
      }
    });
  }
  threads.clear();

  const Json stored = read_collection(TERMS);
  EXPECT_THAT(stored, SizeIs(1 + THREADS * TURNS / 2));
  EXPECT_EQ(stored[0]["n"], THREADS * TURNS);
  EXPECT_EQ(stored, store::to_array(store::load(TERMS).records()));
}

TEST_F(Faults, AFailedWriteChangesNothing) {
  ASSERT_TRUE(store::insert(TERMS, {{"id", "a"}}));
  const std::string before = read_file(collection_file(TERMS));
  {
    const BlockedWrites blocked(collection_file(TERMS));
    EXPECT_THAT(error_of(store::insert(TERMS, {{"id", "b"}})), HasSubstr("os error"));
    EXPECT_THAT(error_of(store::update(TERMS, "a", {{"term", "t"}})), HasSubstr("os error"));
    EXPECT_THAT(error_of(store::remove(TERMS, "a")), HasSubstr("os error"));
  }
  EXPECT_EQ(read_file(collection_file(TERMS)), before);
  EXPECT_FALSE(store::find_by_id(TERMS, "b").value());

  ASSERT_TRUE(store::insert(TERMS, {{"id", "c"}}));
  EXPECT_EQ(column(read_collection(TERMS)), "a c");
  EXPECT_EQ(column(read_collection(TERMS), "term"), "- -");
}

TEST_F(Faults, ADiskThatFillsUpHalfwayLeavesTheOldFile) {
  Driver app;
  const Json before = app.ok("term_list");
  const std::string file = read_file(collection_file(TERMS));
  const rlimit room{BULK.size() / 2, BULK.size() / 2};
  ASSERT_EQ(::prlimit(app.pid(), RLIMIT_FSIZE, &room, nullptr), 0);

  EXPECT_THAT(app.error("term_save", {{"obj", {{"definition", BULK}}}}), HasSubstr("File too large"));
  EXPECT_EQ(read_file(collection_file(TERMS)), file);
  EXPECT_EQ(app.ok("term_list"), before);
  EXPECT_THAT(app.audit(), IsEmpty());
}

TEST_F(Faults, ARecordThatCouldNotBeReadBackIsRefused) {
  ASSERT_TRUE(store::insert(TERMS, {{"id", "a"}}));
  const auto nested = [](size_t depth) -> Json {
    return {{"deep", Json::parse(std::string(depth, '[') + std::string(depth, ']'))}};
  };
  EXPECT_EQ(error_of(store::update(TERMS, "a", nested(json::MAX_DEPTH - 1))), "recursion limit exceeded");
  ASSERT_TRUE(store::update(TERMS, "a", nested(json::MAX_DEPTH - 2)));
  ASSERT_TRUE(store::init());
  EXPECT_TRUE(store::find_by_id(TERMS, "a").value());
}

TEST_F(Faults, ADamagedFileReadsAsEmptyAndIsKeptBeforeTheFirstWrite) {
  std::multiset<std::string> damaged;
  for (const std::string content : {R"([{"id": "a"}, {"id)", R"({"id": "a"})", R"([{"id": "a"}] x)", ""}) {
    write_collection(TERMS, content);
    ASSERT_TRUE(store::init());
    lib::clear_log_ring();
    EXPECT_EQ(store::count(TERMS), 0);
    EXPECT_EQ(kept_files(), damaged);

    ASSERT_TRUE(store::insert(TERMS, {{"id", "b"}}));
    ASSERT_TRUE(store::insert(TERMS, {{"id", "c"}}));
    damaged.insert(content);
    EXPECT_EQ(kept_files(), damaged);
    EXPECT_EQ(column(read_collection(TERMS)), "b c");
    EXPECT_THAT(lib::snapshot_log_ring().back().message, HasSubstr("terms.json.damaged"));
  }
}

TEST_F(Faults, ADamagedVaultOrSettingsFileIsKeptBeforeTheFirstWrite) {
  const fs::path vault = local_folder() / "credentials.json";
  const fs::path settings = roaming_folder() / "user-state.json";
  const std::string damaged[] = {R"({"llm.openai.apiKey": "AQID)", "[1]"};
  for (const std::string& content : damaged) {
    write_file(vault, content);
    write_file(settings, content);
    Driver app;
    EXPECT_EQ(app.ok("user_state_get", {{"key", "openaiModel"}}), nullptr);
    app.ok("llm_set_key", {{"providerId", "openrouter"}, {"key", "sk-or-1"}});
    app.ok("user_state_set", {{"key", "openaiModel"}, {"value", "m"}});
    app.ok("llm_set_key", {{"providerId", "openai"}, {"key", "sk-1"}});
    app.ok("user_state_set", {{"key", "velmontModel"}, {"value", "v"}});

    EXPECT_THAT(read_json(vault), SizeIs(2));
    EXPECT_EQ(read_json(settings), R"({"openaiModel": "m", "velmontModel": "v"})"_json);
    std::string messages;
    for (const Json& event : app.log_events()) messages += json::text_or(event, "message");
    EXPECT_THAT(messages,
                testing::AllOf(HasSubstr("credentials.json.damaged"), HasSubstr("user-state.json.damaged")));
  }
  const std::multiset<std::string> all(std::begin(damaged), std::end(damaged));
  EXPECT_EQ(kept_files(local_folder()), all);
  EXPECT_EQ(kept_files(roaming_folder()), all);
}

TEST_F(Faults, ADamagedFileThatCannotBeMovedIsNotOverwritten) {
  // The name leaves room for the temporary file's suffix, but not for that of a file set aside.
  const std::string collection(240, 'n');
  write_collection(collection, "[damaged");
  EXPECT_THAT(error_of(store::insert(collection, {{"id", "a"}})), HasSubstr("File name too long"));
  EXPECT_EQ(read_file(collection_file(collection)), "[damaged");
}

TEST_F(Faults, WithoutADataFolderNothingIsWrittenAnywhere) {
  write_file(home() / "data/terms.json", R"([{"id": "a"}])");
  Driver app({.environment = {{"HOME", ""}}});
  const std::string why = "저장소가 초기화되지 않았습니다: data_local_dir 없음";
  EXPECT_EQ(app.error("term_list"), why);
  EXPECT_EQ(app.error("term_save", {{"obj", Json::object()}}), why);
  EXPECT_THAT(app.error("llm_set_key", {{"providerId", "openai"}, {"key", "sk-1"}}),
              HasSubstr("data_local_dir 없음"));
  EXPECT_EQ(read_file(home() / "data/terms.json"), R"([{"id": "a"}])");
  EXPECT_FALSE(fs::exists(home() / "credentials.json"));
  EXPECT_THAT(app.trace(), HasSubstr("store init: data_local_dir 없음"));
  EXPECT_THAT(app.trace(), HasSubstr("credentials init: data_local_dir 없음"));
}

TEST_F(Faults, ADataFolderOutOfReachIsNamedWithItsCause) {
  // The folder lies on a disk that is not mounted.
  const fs::path folder = local_folder() / "data";
  fs::remove_all(folder);
  fs::create_symlink(home() / "unmounted/data", folder);
  Driver app;
  const std::string cause = fmt::format("{}: File exists (os error 17)", folder.native());
  const std::string why = "저장소가 초기화되지 않았습니다: " + cause;
  EXPECT_EQ(app.error("customer_list"), why);
  EXPECT_EQ(app.error("quotation_list", {{"customerId", nullptr}}), why);
  EXPECT_EQ(app.error("customer_save", {{"obj", {{"name", "x"}}}}), why);
  EXPECT_EQ(app.error("company_profile_set", {{"patch", {{"fax", "1"}}}}), cause);
  app.finish();
  EXPECT_THAT(app.trace(), HasSubstr("store init: " + cause));
  EXPECT_FALSE(fs::exists(home() / "unmounted"));
}

}  // namespace
}  // namespace test
