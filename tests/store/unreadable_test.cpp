// A file of ours that is there but cannot be read may well be whole: nothing may take it for empty, move it
// or write over it. Each test makes its fault for real: a file mode, a limit on open files, a sparse file.
#include "records.h"
#include "support/descriptors.h"
#include "support/driver.h"

namespace test {
namespace {

using store::CUSTOMERS, store::DRAFT_TABS, store::ITEMS, store::QUOTATIONS, store::TERMS;

/// The names in the folder, sorted; none when there is no folder.
std::string names_in(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code missing;
  // With an error code given, a folder that is not there yields an empty range instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder, missing)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return text::join(names, " ");
}

/// Far beyond what the machine could hold in memory, and no room on the disk at all.
void make_huge(const fs::path& file) {
  write_file(file, "");
  // Growing an empty file this way writes no data, so its 30 GiB exist only as a size. The wide
  // type matters: 30 << 30 does not fit into a 32-bit int.
  fs::resize_file(file, std::uintmax_t{30} << 30);
}

// Ties a collection to the commands that list it and save into it, and to a record to save, so
// that one check serves several collections.
struct Listing {
  std::string_view collection;
  std::string list;
  std::string save;
  Json record;
};

const Listing CUSTOMER_LIST{CUSTOMERS, "customer_list", "customer_save", {{"name", "새 고객"}}};
const Listing DRAFT_LIST{DRAFT_TABS, "draft_tab_list", "draft_tab_save", {{"title", "새 초안"}}};
const std::string TWO_RECORDS = R"([{"id": "a", "name": "누리"}, {"id": "b", "name": "한결"}])";

/// While the fault lasts, the list and the save fail with `why` and the file stays as it is; once it is
/// mended, the next look finds both records and a save keeps them.
void expect_kept_until_mended(Driver& app, const Listing& listing, const std::string& why,
                              const std::function<void()>& mend) {
  const fs::path file = collection_file(listing.collection);
  // Compared again after the failed commands: a temporary file left by the save, or a damaged copy
  // set aside, would show up as a further name.
  const std::string folder_before = names_in(file.parent_path());
  EXPECT_EQ(app.error(listing.list), why);
  EXPECT_EQ(app.error(listing.save, {{"obj", listing.record}}), why);
  // Asked again after the save, since a failed save must not leave an empty list behind in memory.
  EXPECT_EQ(app.error(listing.list), why);
  EXPECT_EQ(names_in(file.parent_path()), folder_before);

  // The program keeps running while the fault is mended, so the list below succeeds only if the
  // failure was not remembered.
  mend();
  EXPECT_EQ(column(app.ok(listing.list)), "a b");
  app.ok(listing.save, {{"obj", listing.record}});
  // Two old records and the new one; a save that had started from an empty list would leave 1.
  EXPECT_THAT(read_collection(listing.collection), SizeIs(3));
}

TEST(UnreadableFiles, AreNeitherTakenForEmptyNorWrittenOverAndAreTriedAgain) {
  {
    SCOPED_TRACE("a file that belongs to someone else");
    // No opt-out is needed: a start that cannot read the customers adds no samples, so the list
    // holds just "a" and "b" once mended.
    write_collection(CUSTOMERS, TWO_RECORDS);
    Driver app(forbidding(collection_file(CUSTOMERS)));
    expect_kept_until_mended(app, CUSTOMER_LIST,
                             "customers.json 파일을 읽을 수 없습니다: Permission denied (os error 13)",
                             [] { fs::permissions(collection_file(CUSTOMERS), fs::perms::all); });
  }
  {
    SCOPED_TRACE("a file beyond the size that is read");
    // The first Driver ended with its block, so the sandbox can be emptied for the next fault.
    reset_sandbox();
    make_huge(collection_file(CUSTOMERS));
    Driver app;
    expect_kept_until_mended(app, CUSTOMER_LIST,
                             "customers.json 파일을 읽을 수 없습니다: 파일이 너무 큽니다 (최대 512MiB)",
                             [] { write_collection(CUSTOMERS, TWO_RECORDS); });
  }
}

/// A lookup of a record that the file holds, where the file cannot be read.
struct Lookup {
  std::string command;
  Json args;
};

/// Every command that looks one record up says why it could not, rather than that there is none.
void expect_no_lookup_says_missing(std::string_view collection, const std::vector<Lookup>& lookups) {
  SCOPED_TRACE(collection);
  reset_sandbox();
  opt_out_of_samples();
  // Both collections are written whichever one is forbidden. A command that needs a quotation and
  // its customer can thus be tried with either of them unreadable.
  write_collection(CUSTOMERS, R"([{"id": "c1", "name": "누리", "email": "a@b.example"}])");
  write_collection(QUOTATIONS, R"([{"id": "q1", "customerId": "c1", "title": "박스", "version": 1,
      "items": [{"name": "박스", "qty": 2, "unitPrice": 1000, "amount": 2000}],
      "openQuestions": [{"id": "k1", "question": "납기?"}]}])");
  Driver app(forbidding(collection_file(collection)));
  const std::string why =
      fmt::format("{}.json 파일을 읽을 수 없습니다: Permission denied (os error 13)", collection);
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(lookup.command);
    const Result<Json> answer = app.await(app.send(lookup.command, lookup.args));
    EXPECT_EQ(error_of(answer), why);
  }
}

TEST(UnreadableFiles, ARecordThatCouldNotBeReadIsNoMissingOne) {
  const Json id = {{"id", "q1"}};
  // Each command here needs quotation q1 itself, so it has to stop at that file, whatever it would
  // do with the record afterwards.
  expect_no_lookup_says_missing(
      QUOTATIONS,
      {{"quotation_find", id},
       {"quotation_update", {{"id", "q1"}, {"patch", {{"title", "새 제목"}}}}},
       {"quotation_answer_question", {{"quotationId", "q1"}, {"questionId", "k1"}, {"answer", "내일"}}},
       {"quotation_diff", {{"currId", "q1"}, {"prevId", nullptr}}},
       {"quotation_diff_summary", {{"currId", "q1"}, {"prevId", nullptr}}},
       {"quotation_revise", {{"opts", {{"baseQuotationId", "q1"}, {"revisionText", "2개 더"}}}}},
       {"quotation_translate", {{"id", "q1"}, {"targetLang", "en"}, {"force", false}}},
       {"quotation_compose_mail", id},
       {"quotation_export_xlsx", id},
       {"quotation_export_pdf_preview", id}});
  // Quotation q1 can be read this time, but the mail and the document also look up its customer
  // c1, and the save names c1 directly.
  expect_no_lookup_says_missing(
      CUSTOMERS, {{"customer_find", {{"id", "c1"}}},
                  {"quotation_compose_mail", id},
                  {"quotation_export_docx", id},
                  {"quotation_save", {{"opts", {{"customerId", "c1"}, {"draft", {{"title", "박스"}}}}}}}});
}

TEST(UnreadableFiles, AMomentWithoutFileDescriptorsIsNoEmptyFile) {
  if (const auto why_not = DescriptorsUsedUp::why_not()) GTEST_SKIP() << *why_not;
  opt_out_of_samples();
  write_collection(DRAFT_TABS, TWO_RECORDS);
  Driver app;
  // An answer shows that the program is up. Only then are its descriptors used up, so that the
  // fault meets the list and not the start.
  app.ok("seed_has");
  DescriptorsUsedUp used_up(app.pid());
  // Draft tabs suit this fault because nothing has read them yet; a collection read before would
  // be answered from memory, without opening a file.
  expect_kept_until_mended(app, DRAFT_LIST,
                           "draftTabs.json 파일을 읽을 수 없습니다: Too many open files (os error 24)",
                           [&] { used_up.give_back(); });
}

TEST(UnreadableFiles, NoneEndsTheProgramHoweverLargeItIs) {
  const fs::path files[] = {collection_file(ITEMS),
                            collection_file(CUSTOMERS),
                            local_folder() / "data/companyProfile.json",
                            local_folder() / "credentials.json",
                            local_folder() / "errors.json",
                            roaming_folder() / "user-state.json",
                            roaming_folder() / "company-templates/_index.json",
                            home() / "config/app.config.json"};
  // All of them are in place before the start, so the program has to get through its own start
  // with every one unreadable.
  for (const fs::path& file : files) make_huge(file);

  Driver app;
  const std::string too_large = "파일을 읽을 수 없습니다: 파일이 너무 큽니다 (최대 512MiB)";
  EXPECT_EQ(app.error("item_list"), "items.json " + too_large);
  EXPECT_EQ(app.error("customer_save", {{"obj", {{"name", "x"}}}}), "customers.json " + too_large);
  // Reading settings falls back to something empty or built in, while changing them fails: a write
  // that started from the empty value would replace a file that may be whole.
  EXPECT_EQ(app.ok("company_profile_get"), Json::object());
  EXPECT_EQ(app.error("company_profile_set", {{"patch", {{"fax", "1"}}}}),
            "companyProfile.json " + too_large);
  EXPECT_EQ(app.ok("user_state_get", {{"key", "openaiModel"}}), nullptr);
  EXPECT_EQ(app.error("user_state_set", {{"key", "openaiModel"}, {"value", "m"}}),
            "user-state.json " + too_large);
  EXPECT_EQ(app.error("llm_set_key", {{"providerId", "openai"}, {"key", "sk-1"}}),
            "credentials.json " + too_large);
  EXPECT_THAT(app.ok("errors_list"), IsEmpty());
  EXPECT_EQ(app.error("analytics_consent_set", {{"value", true}}), "errors.json " + too_large);
  EXPECT_THAT(app.ok("company_template_list"), IsEmpty());
  // The name comes from the built-in configuration, since the file that could replace it is too
  // large to read.
  EXPECT_EQ(app.ok("app_config")["branding"]["appName"], "말랑AI");
  app.finish();

  EXPECT_THAT(app.trace(), HasSubstr("error_reporter init: errors.json " + too_large));
  for (const fs::path& file : files) EXPECT_EQ(fs::file_size(file), std::uintmax_t{30} << 30) << file;
  // Neither quotations.json nor terms.json has appeared, so the start added no samples to the
  // collections that were still free.
  EXPECT_EQ(names_in(local_folder() / "data"), "companyProfile.json customers.json items.json");
}

TEST(UnreadableFiles, TheStartLaysNoSamplesOverThemNorOverDamagedOnes) {
  // The prepare step is a function because it has to run after the sandbox is reset for its case,
  // and it also returns the options its Driver starts with.
  struct Case {
    std::string name;
    std::function<Driver::Options()> prepare;
    std::string why;
  };
  const Case cases[] = {
      {"customers that belong to someone else",
       [] {
         write_collection(CUSTOMERS, TWO_RECORDS);
         return forbidding(collection_file(CUSTOMERS));
       },
       "customers.json 파일을 읽을 수 없습니다: Permission denied (os error 13)"},
      {"settings that belong to someone else, which may hold the opt-out",
       [] {
         // The data folder stays empty in this case, so nothing but the unreadable settings holds
         // the samples back.
         opt_out_of_samples();
         return forbidding(roaming_folder() / "user-state.json");
       },
       "user-state.json 파일을 읽을 수 없습니다: Permission denied (os error 13)"},
      {"damaged customers",
       [] {
         // The text breaks off inside a record. The expected message ends at the colon because the
         // detail that follows it is not compared.
         write_collection(CUSTOMERS, R"([{"id": "a", "na)");
         return Driver::Options();
       },
       "customers.json 파일이 손상되었습니다: "},
      {"every master file damaged",
       [] {
         // With all four damaged, the trace is expected to name the items.
         for (const std::string_view collection : {ITEMS, TERMS, CUSTOMERS, QUOTATIONS})
           write_collection(collection, "[{");
         return Driver::Options();
       },
       "items.json 파일이 손상되었습니다: "},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    reset_sandbox();
    const Driver::Options options = each.prepare();
    // Taken before the start, so that both an added sample file and a damaged file moved aside
    // would make a difference at the end.
    const std::string folder_before = names_in(local_folder() / "data");
    Driver app(options);
    EXPECT_EQ(app.ok("seed_has"), false);
    app.finish();
    EXPECT_THAT(app.trace(), HasSubstr("seed reconcile: " + each.why));
    EXPECT_EQ(names_in(local_folder() / "data"), folder_before);
  }
}

}  // namespace
}  // namespace test
