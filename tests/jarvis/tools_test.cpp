/*
 * Drives the assistant's tools one call at a time through the fixture's call(), with replies for
 * the language model laid out beforehand, and checks both sides of an answer: what call() returns,
 * and what told() says the model was given. The tools work on JSON collections that a test writes
 * first and reads back afterwards. A draft belongs to the run that made it, so saving is tried
 * with references that must be turned down.
 */
#include "fixture.h"

namespace test {
namespace {

using Tools = AssistantTest;

// Of the 23 customers, 22 have a text as their name; the one called 5 is passed over, which moves
// c up to names[1]. Deleted customers are found as well, and Ä matches ä, so the folding of case
// must go beyond ASCII.
TEST_F(Tools, SearchFindsAtMostTenCustomersInAnyCaseAndState) {
  Json customers = R"([{"id": "a", "name": "Ärzte Korea", "phone": "02"}, {"id": "b", "name": 5},
                       {"id": "c", "name": "서울 ÄRZTE", "notes": null, "deletedAt": "2025"}])"_json;
  for (int number = 0; number < 20; ++number) customers.push_back({{"name", "상사"}});
  write_collection("customers", json::compact(customers));

  call({"searchCustomer", {{"query", "äRZ"}}});
  EXPECT_EQ(told(), R"({"matchCount": 2, "customers": [{"id": "a", "name": "Ärzte Korea", "notes": ""},
                                                       {"id": "c", "name": "서울 ÄRZTE", "notes": null}]})"_json);
  // A query that is no text does not fail but narrows nothing, and the 22 named customers are cut
  // to 10.
  const Json everyone = call({"searchCustomer", {{"query", 5}}})["result"];
  EXPECT_EQ(everyone["matchCount"], 10);
  EXPECT_EQ(everyone["names"][1], "서울 ÄRZTE");
}

// Names are compared exactly: Acme finds b, passing over the deleted a, while acme is new.
TEST_F(Tools, CreateMakesACustomerOnlyForANewName) {
  write_collection("customers",
                   R"([{"id": "a", "name": "Acme", "deletedAt": "2025"}, {"id": "b", "name": "Acme"}])");
  EXPECT_EQ(call({"createCustomer", {{"name", "Acme"}}})["result"],
            Json({{"alreadyExisted", true}, {"id", "b"}, {"name", "Acme"}}));
  EXPECT_EQ(call({"createCustomer", {{"name", 5}}})["error"], "name 필수");
  {
    const BlockedWrites blocked(collection_file("customers"));
    EXPECT_EQ(call({"createCustomer", {{"name", "acme"}}})["kind"], "toolError");
  }
  // The blocked attempt must leave nothing behind, or this call would find acme already there.
  const Json created = call({"createCustomer", {{"name", "acme"}}})["result"];
  EXPECT_EQ(created["alreadyExisted"], false);
  EXPECT_THAT(each(read_collection("customers"), "id"), ElementsAre("a", "b", created["id"]));
}

TEST_F(Tools, ListPutsTheHighestVersionFirst) {
  write_collection("quotations", R"([
      {"id": "half", "customerId": "c", "version": 2.5}, {"id": "v1", "customerId": "c", "version": 1},
      {"id": "v3", "customerId": "c", "version": 3, "title": "셋째", "items": [{}, {}], "deletedAt": "2025"},
      {"id": "foreign", "customerId": "d", "version": 9}])");
  const Json listed = call({"listCustomerQuotations", {{"customerId", "c"}}})["result"]["quotations"];
  // 2.5 is no whole version and sorts below 1. The deleted v3 stays listed.
  ASSERT_THAT(each(listed, "id"), ElementsAre("v3", "v1", "half"));
  EXPECT_EQ(listed[0], R"({"id": "v3", "version": 3, "title": "셋째", "itemCount": 2, "status": null,
                           "createdAt": null})"_json);
}

TEST_F(Tools, DraftGoesToTheConfiguredProviderWhateverTheModelOrTheUserChose) {
  const ChatPeer forbidden;
  Json config = forbidden.config("velmont");
  config.merge_patch(llm.config("openai"));
  config["llm"]["defaultModels"] = {{"openai", "gpt-4-house"}};
  write_config(config);
  write_file(roaming_folder() / "user-state.json",
             R"({"activeProvider": "velmont", "openaiModel": "gpt-4o"})");

  // Arguments by name and by position both try to pick a provider and a model; neither they nor
  // the saved user state may win.
  const Json requests[] = {{{"requestText", "볼트 100개"}, {"provider", "velmont"}, {"model", 5}},
                           Json::array({"볼트 100개", nullptr, "velmont", "leaky"})};
  for (const Json& request : requests) {
    EXPECT_EQ(call({"draftQuotation", request}, chat_json(DRAFT))["result"]["title"], "볼트 견적");
    EXPECT_EQ(llm.calls().end()[-2].body["model"], "gpt-4-house");
  }
  EXPECT_THAT(forbidden.calls(), IsEmpty());
}

TEST_F(Tools, DraftShowsThePageOnlyItsGist) {
  const Json questions = R"([{"field": "deliveryDate", "question": "납기일을 알려주세요."},
                             {"field": "paymentTerms", "question": "결제 조건을 알려주세요."}])"_json;
  // A reply of one space counts as a reply, an empty one does not. The questions reach the page as
  // a number, while the model still gets the reply itself.
  const std::pair<Json, Json> cases[] = {
      {{{"reply", ""}, {"openQuestions", questions}}, {{"hasReply", false}, {"openQuestions", 2}}},
      {{{"reply", " "}}, {{"hasReply", true}, {"openQuestions", 0}}},
  };
  for (const auto& [answer, gist] : cases) {
    Json expected = {{"title", nullptr}, {"summary", nullptr}, {"itemCount", 0}};
    expected.update(gist);
    EXPECT_EQ(call({"draftQuotation", {{"requestText", "볼트 100개"}}}, chat_json(answer))["result"],
              expected);
    EXPECT_EQ(told()["reply"], answer["reply"]);
  }
}

TEST_F(Tools, DraftPassesItsFailuresToTheModel) {
  EXPECT_EQ(call({"draftQuotation"})["error"], "인자 파싱 실패: missing field `requestText`");
  EXPECT_EQ(call({"draftQuotation", {{"requestText", " a "}}})["error"], "고객 요청 내용이 비어있습니다.");
  // An empty array parses as JSON but is no draft, so it fails like an unreadable answer.
  EXPECT_EQ(call({"draftQuotation", {{"requestText", "볼트"}}}, chat_text("[]"))["error"],
            "AI 응답을 해석하지 못했습니다. 다시 시도해주세요.");
}

TEST_F(Tools, SaveWritesNothingWithoutADraftOfItsOwnRun) {
  call({"draftQuotation", {{"requestText", "볼트 100개"}}}, chat_json(DRAFT));
  // Another run's draft is no draft of this one.
  const Json others = told()["_draftRef"];
  // A null, a text, an empty object, a draft of an earlier run and a draft passed in by value are
  // all refused, and the customer named alongside is not made either.
  for (const Json& reference : {Json(), Json("text"), Json::object(), others, Json{{"draft", DRAFT}}})
    EXPECT_EQ(call({"saveQuotation", {{"draftRef", reference}, {"customerName", "새 고객"}}})["kind"],
              "toolError");
  EXPECT_THAT(read_collection("customers"), IsEmpty());
  EXPECT_THAT(read_collection("quotations"), IsEmpty());
}

}  // namespace
}  // namespace test
