// What the assistant may do without the owner: read records and draft. Writing records and reading the
// clipboard wait for a card's answer, however the model was steered.
#include "fixture.h"

namespace test {
namespace {

using Approvals = AssistantTest;

std::vector<Json> tool_messages(const ChatCall& call) {
  std::vector<Json> told;
  for (const Json& message : call.body["messages"]) {
    // The content is JSON held in a string. value() insists that it parses, so a result cut to the
    // model's limit cannot be read through this helper.
    if (message["role"] == "tool") told.push_back(json::parse(message["content"].get<std::string>()).value());
  }
  return told;
}

// Of the 300 calls eight become cards and the other 292 are refused at once. The owner then
// approves two cards and refuses six, so two customers may exist at the end.
TEST_F(Approvals, AMessageOfThreeHundredCreationsAsksForEightAndMakesOnlyWhatTheOwnerAllows) {
  std::vector<ToolCall> calls;
  for (int number = 0; number < 300; ++number)
    calls.push_back({"createCustomer", {{"name", fmt::format("가짜 {}", number)}}});
  llm.will_answer(chat_tool_calls(calls));
  llm.will_answer(chat_text("끝"));

  const Json waiting = start();
  EXPECT_EQ(waiting["reason"], "awaiting-approval");
  ASSERT_THAT(waiting["pending"], SizeIs(8));
  // The action id is made at run time and is taken from the card itself; the rest of the card is
  // compared whole. It is the eighth card, for the call numbered 7.
  EXPECT_EQ(waiting["pending"][7],
            Json({{"actionId", waiting["pending"][7]["actionId"]},
                  {"name", "createCustomer"},
                  {"title", "고객사 만들기"},
                  {"details", {{{"label", "새 고객사"}, {"value", "\u2068가짜 7\u2069"}}}}}));
  // The 292 refused calls share a single step, so they cannot flood the owner's view.
  EXPECT_THAT(each(waiting["steps"], "kind"), ElementsAre("toolError"));
  EXPECT_THAT(read_collection("customers"), IsEmpty());
  // The model is not asked again while cards are open, because its next request has to carry the
  // answers to all calls.
  EXPECT_THAT(llm.calls(), SizeIs(1));

  Json last;
  for (int card = 0; card < 8; ++card) {
    last = decide(waiting, waiting["pending"][card]["actionId"], card < 2);
    // Answers to cards 0 to 6 leave the run waiting, and the eighth lets it finish. A finished run
    // has no reason, which reads as null here.
    EXPECT_EQ(last["reason"], card < 7 ? Json("awaiting-approval") : Json()) << card;
  }
  EXPECT_EQ(last["finalAnswer"], "끝");
  const Json customers = read_collection("customers");
  EXPECT_THAT(each(customers, "name"), ElementsAre("가짜 0", "가짜 1"));
  EXPECT_THAT(
      app().audit(),
      ElementsAre(
          "audit.customer CREATE: name=가짜 0, id=" + customers[0]["id"].get<std::string>() + ", by=zud",
          "audit.customer CREATE: name=가짜 1, id=" + customers[1]["id"].get<std::string>() + ", by=zud"));

  // The model hears of every call, in its order.
  const std::vector<Json> told = tool_messages(llm.last_call());
  ASSERT_THAT(told, SizeIs(300));
  // The three kinds of answer by position: 1 was approved, 2 was refused by the owner, and 299 was
  // over the limit and never became a card.
  EXPECT_EQ(told[1]["alreadyExisted"], false);
  EXPECT_THAT(told[2]["error"].get<std::string>(), HasSubstr("취소"));
  EXPECT_THAT(told[299]["error"].get<std::string>(), StartsWith("거절됨: 한 번에 도구는 8개까지만"));
  // Once the run has ended it takes no more decisions, not even for a card that belonged to it.
  EXPECT_THAT(app().error("jarvis_decide", {{"runId", waiting["runId"]},
                                            {"actionId", waiting["pending"][0]["actionId"]},
                                            {"approve", true}}),
              HasSubstr("이미 끝났거나"));
}

TEST_F(Approvals, CardsAnsweredAtOnceAreEachCarriedOut) {
  llm.will_answer(
      chat_tool_calls({{"createCustomer", {{"name", "가"}}}, {"createCustomer", {{"name", "나"}}}}));
  llm.will_answer(chat_text("끝"));
  const Json waiting = start();
  ASSERT_THAT(waiting["pending"], SizeIs(2));
  std::vector<std::int64_t> answers;
  for (const Json& card : waiting["pending"]) {
    // send does not wait for the answer, so the second approval goes out while the first may still
    // be in progress. The answers are awaited only after both are on their way.
    answers.push_back(app().send(
        "jarvis_decide", {{"runId", waiting["runId"]}, {"actionId", card["actionId"]}, {"approve", true}}));
  }
  for (const std::int64_t answer : answers) EXPECT_TRUE(app().await(answer));
  // Which of the two is carried out first is left open, so the order of the records is not
  // checked.
  EXPECT_THAT(each(read_collection("customers"), "name"), testing::UnorderedElementsAre("가", "나"));
  EXPECT_THAT(tool_messages(llm.last_call()), SizeIs(2));
}

TEST_F(Approvals, AQuotationIsSavedOnlyFromTheRunsOwnDraftAndOnlyOnceTheOwnerHasSeenIt) {
  write_collection("customers", R"([{"id": "c1", "name": "한빛정밀"}])");
  Json forged = DRAFT;
  forged["items"] = R"([{"name": "볼트", "qty": 100, "unitPrice": 1, "amount": 1}])"_json;
  // Neither call has anything to save: the first brings a complete draft of its own at 1 won a
  // bolt, and the second names draft-1 before the run has drafted anything.
  llm.will_answer(
      chat_tool_calls({{"saveQuotation", {{"draftRef", {{"customerId", "c1"}, {"draft", forged}}}}},
                       {"saveQuotation", {{"draftRef", {{"draftId", "draft-1"}}}}}}));
  will_draft_and_save({{"customerId", "c1"}, {"requestText", "볼트 100개"}}, DRAFT);

  const Json waiting = start();
  // The two refused saves come first, then the real draft. The save that follows has no step yet,
  // because it is waiting for its card.
  EXPECT_THAT(each(waiting["steps"], "kind"),
              ElementsAre("toolStart", "toolError", "toolStart", "toolError", "toolStart", "toolResult"));
  EXPECT_THAT(waiting["steps"][1]["error"].get<std::string>(),
              HasSubstr("직접 만든 초안은 저장하지 않습니다"));
  ASSERT_THAT(waiting["pending"], SizeIs(1));
  const Json card = waiting["pending"][0];
  EXPECT_EQ(card["title"], "견적 저장");
  // The total is 100 times 50, which is 5,000 won, plus 10 percent tax of 500.
  EXPECT_EQ(card["details"], R"json([{"label": "제목", "value": "볼트 견적"},
                                     {"label": "고객사", "value": "\u2068한빛정밀\u2069 (기존 고객사에 새 버전)"},
                                     {"label": "품목", "value": "1개"},
                                     {"label": "합계", "value": "5,500원 (공급가액 5,000원 + 부가세)"},
                                     {"label": "요청", "value": "볼트 100개"}])json"_json);
  EXPECT_THAT(read_collection("quotations"), IsEmpty());

  EXPECT_EQ(decide(waiting, card["actionId"], true)["finalAnswer"], "저장했습니다.");
  const Json quotations = read_collection("quotations");
  ASSERT_THAT(quotations, SizeIs(1));
  // The stored price is the 50 of the run's own draft and not the forged 1.
  EXPECT_EQ(quotations[0]["items"][0]["unitPrice"], 50);
  EXPECT_EQ(quotations[0]["customerId"], "c1");
  EXPECT_THAT(app().audit(),
              ElementsAre("audit.quotation CREATE: title=볼트 견적, v=1, customer=c1, by=zud"));
}

TEST_F(Approvals, TheSaveCardNamesTheCustomerThatTheSaveTakes) {
  write_collection("customers", R"([{"id": "c1", "name": "한결금속"}, {"id": "c2", "name": "누리"}])");
  struct Case {
    const char* title;
    Json save;
    std::string customer;
    bool existing;
  };
  // The draft names no customer id, so the customer comes from elsewhere: an active customer named
  // in the title, else the title's leading word as a new customer. A customerName in the save goes
  // before the title, and a blank title leaves only the fallback name.
  const Case cases[] = {
      {"한결금속 브래킷 견적", Json::object(), "한결금속", true},
      {"브래킷 견적", Json::object(), "브래킷", false},
      {"한결금속 브래킷", {{"customerName", "누리"}}, "누리", true},
      {"   ", Json::object(), "(새 고객사)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Json draft = DRAFT;
    draft["title"] = c.title;
    // Each round can ask for draft-1 again, because drafts are numbered within their run.
    will_draft_and_save({{"requestText", "브래킷 20개"}}, draft, c.save);
    // Counted anew in each round, since the rounds share one store and some of them add a
    // customer.
    const size_t known = read_collection("customers").size();

    const Json waiting = start();
    ASSERT_THAT(waiting["pending"], SizeIs(1));
    const Json card = waiting["pending"][0];
    // The name stands in an isolate, so that an override in it cannot turn the card's own words around.
    EXPECT_EQ(card["details"][1]["value"],
              "\u2068" + c.customer + "\u2069" +
                  (c.existing ? " (기존 고객사에 새 버전)" : " (새 고객사로 만듭니다)"));
    decide(waiting, card["actionId"], true);

    const Json customers = read_collection("customers");
    const Json saved = read_collection("quotations").back();
    // The record is looked up by the id that the quotation was filed under, so the name on the
    // card is held against what the save really did.
    const auto customer =
        std::ranges::find(customers, saved["customerId"], [](const Json& r) { return r["id"]; });
    ASSERT_NE(customer, customers.end());
    EXPECT_EQ((*customer)["name"], c.customer);
    EXPECT_EQ(customers.size(), known + (c.existing ? 0 : 1));
  }
}

/// The customer line of a save card.
std::string customer_line(const std::string& name, bool existing) {
  return "\u2068" + name + "\u2069" + (existing ? " (기존 고객사에 새 버전)" : " (새 고객사로 만듭니다)");
}

// Each case changes the customer between the card and its answer, so that the card's promise,
// existing or new customer, turns into the opposite. The approval must then save nothing and bring
// a fresh card, and only the approval of that one saves.
TEST_F(Approvals, ACardThatNoLongerHoldsAtItsAnswerRunsNothingAndShowsWhatItWouldDoNow) {
  write_collection("customers", R"([{"id": "trashed", "name": "삭제상사"},
                                    {"id": "restored", "name": "복원상사", "deletedAt": "2026"}])");
  struct Case {
    const char* name;
    /// What the owner does while the card waits, to the customer of that name.
    const char* command;
    // Null where no such customer exists yet and the owner creates it while the card waits.
    const char* id;
    bool existed;
    /// The customers that the approval of the new card adds.
    size_t added;
  };
  // Only the deletion leads to an added customer: its name has no active record left, so the
  // second card offers a new one. After the creation and the restoration an active record is there
  // to be used.
  const Case cases[] = {
      {"한결금속", "customer_save", nullptr, false, 0},
      {"삭제상사", "customer_soft_delete", "trashed", true, 1},
      {"복원상사", "customer_restore", "restored", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Json draft = DRAFT;
    draft["title"] = std::string(c.name) + " 브래킷 견적";
    will_draft_and_save({{"requestText", "브래킷 20개"}}, draft);

    const Json waiting = start();
    ASSERT_THAT(waiting["pending"], SizeIs(1));
    const Json& card = waiting["pending"][0];
    EXPECT_EQ(card["details"][1]["value"], customer_line(c.name, c.existed));
    const size_t quotations = read_collection("quotations").size();
    // With an id the command acts on the stored record; without one it saves a new record of that
    // name.
    const Json owners =
        c.id ? app().ok(c.command, {{"id", c.id}}) : app().ok(c.command, {{"obj", {{"name", c.name}}}});
    // Counted after the owner's own change, so that added measures the approval alone.
    const size_t customers = read_collection("customers").size();

    const Json again = decide(waiting, card["actionId"], true);
    EXPECT_EQ(again["reason"], "awaiting-approval");
    // The answer names the card that it replaces, and the new card has an id of its own, so an
    // approval cannot carry over to text that the owner has not seen.
    EXPECT_EQ(again["replaced"], card["actionId"]);
    ASSERT_THAT(again["pending"], SizeIs(1));
    EXPECT_NE(again["pending"][0]["actionId"], card["actionId"]);
    // The same customer line with the opposite outcome, for example from new to existing after
    // customer_save.
    EXPECT_EQ(again["pending"][0]["details"][1]["value"], customer_line(c.name, !c.existed));
    EXPECT_THAT(each(again["steps"], "kind"), ElementsAre("info"));
    EXPECT_THAT(read_collection("quotations"), SizeIs(quotations));
    // The replaced id counts as answered, and a second approval of it is an error.
    EXPECT_THAT(app().error("jarvis_decide",
                            {{"runId", waiting["runId"]}, {"actionId", card["actionId"]}, {"approve", true}}),
                HasSubstr("이미 답한 확인"));

    EXPECT_EQ(decide(again, again["pending"][0]["actionId"], true)["finalAnswer"], "저장했습니다.");
    const Json stored = read_collection("customers");
    EXPECT_THAT(stored, SizeIs(customers + c.added));
    ASSERT_THAT(read_collection("quotations"), SizeIs(quotations + 1));
    const Json saved = read_collection("quotations").back();
    const auto filed_under =
        std::ranges::find(stored, saved["customerId"], [](const Json& record) { return record["id"]; });
    ASSERT_NE(filed_under, stored.end());
    EXPECT_EQ((*filed_under)["name"], c.name);
    // The quotation must hang on an active record; for the deleted customer that is the new
    // namesake and not the one in the trash.
    EXPECT_EQ(filed_under->value("deletedAt", Json()), Json());
    if (!c.id) {
      // The save uses the very record that the owner created while the card waited and does not
      // make a second one of that name.
      EXPECT_EQ((*filed_under)["id"], owners["id"]);
    }
  }
}

TEST_F(Approvals, ASaveForACustomerInTheTrashIsRefusedAndGetsNoCard) {
  write_collection("customers", R"([{"id": "gone", "name": "휴지상사", "deletedAt": "2026"}])");
  will_draft_and_save({{"customerId", "gone"}, {"requestText", "볼트 100개"}}, DRAFT, Json::object(),
                      "저장하지 못했습니다.");
  const Json ended = start();
  EXPECT_FALSE(ended.contains("pending")) << ended;
  // Steps 0 and 1 belong to the draft and step 2 starts the save, so the refusal is step 3. It
  // comes before any card, because no answer of the owner could make this save succeed.
  EXPECT_EQ(ended["steps"][3]["error"],
            "고객사 「\u2068휴지상사\u2069」은(는) 휴지통에 있습니다. 복원한 뒤 저장하거나 다른 고객사를 "
            "고르세요.");
  EXPECT_THAT(read_collection("quotations"), IsEmpty());
  EXPECT_THAT(read_collection("customers"), SizeIs(1));
}

TEST_F(Approvals, TwoCardsForOneDraftSaveItOnce) {
  const ToolCall save = {"saveQuotation", {{"draftRef", {{"draftId", "draft-1"}}}}};
  llm.will_answer(chat_tool_calls({{"draftQuotation", {{"requestText", "볼트 100개"}}}}));
  llm.will_answer(chat_json(DRAFT));
  // Two saves of the same draft in one message give two cards; the save in the next message comes
  // when the draft is already stored.
  llm.will_answer(chat_tool_calls({save, save}));
  llm.will_answer(chat_tool_calls({save}));
  llm.will_answer(chat_text("끝"));

  const Json waiting = start();
  ASSERT_THAT(waiting["pending"], SizeIs(2));
  EXPECT_EQ(waiting["pending"][0]["details"], waiting["pending"][1]["details"]);
  const Json first = decide(waiting, waiting["pending"][0]["actionId"], true);
  EXPECT_EQ(first["reason"], "awaiting-approval");
  const Json ended = decide(waiting, waiting["pending"][1]["actionId"], true);
  EXPECT_EQ(ended["finalAnswer"], "끝");
  // These are the steps after the second approval. The approved save finds the draft already
  // stored and fails, and the model's third try fails the same way without a card.
  EXPECT_THAT(each(ended["steps"], "kind"),
              ElementsAre("toolStart", "toolError", "toolStart", "toolError", "final"));
  const Json quotations = read_collection("quotations");
  ASSERT_THAT(quotations, SizeIs(1));
  for (const int step : {1, 3}) {
    EXPECT_EQ(ended["steps"][step]["error"],
              fmt::format("이 초안은 이미 저장했습니다 (quotationId {}, v1). 다시 저장하지 않습니다.",
                          quotations[0]["id"].get<std::string>()));
  }
}

TEST_F(Approvals, ANameThatLooksLikeAnActiveCustomersIsThatCustomer) {
  write_collection(
      "customers",
      R"([{"id": "h", "name": "한빛정밀"}, {"id": "old", "name": "휴지상사", "deletedAt": "2026"}])");
  // The NUL needs the explicit length of 13: four syllables of three UTF-8 bytes each, and the NUL
  // itself. Without it the string would end before the NUL and the case would test the plain name.
  for (const std::string& name :
       std::vector<std::string>{"한빛정밀 ", "한빛\u200B정밀", std::string("한빛정밀\0", 13),
                                "\u202E한빛정밀", "　한빛정밀", "한빛\u2066정밀\u2069", "\uFEFF한빛정밀"}) {
    SCOPED_TRACE(name);
    const Json created = call({"createCustomer", {{"name", name}}});
    EXPECT_EQ(created["kind"], "toolResult");
    // The kind alone would not tell, since run approves a card for a new customer too. That the
    // customer existed, with its id and its stored spelling, is what proves the match.
    EXPECT_EQ(told(), Json({{"alreadyExisted", true}, {"id", "h"}, {"name", "한빛정밀"}}));

    Json draft = DRAFT;
    // This title would lead to a new customer, so an existing one on the card can only come from
    // customerName.
    draft["title"] = "브래킷 견적";
    will_draft_and_save({{"requestText", "브래킷 20개"}}, draft, {{"customerName", name}});
    const Json waiting = start();
    ASSERT_THAT(waiting["pending"], SizeIs(1));
    EXPECT_EQ(waiting["pending"][0]["details"][1]["value"], customer_line("한빛정밀", true));
    // Refusing keeps the store as it was for the next name, and it lets the run use up its closing
    // reply, which would otherwise answer the next round's first request.
    decide(waiting, waiting["pending"][0]["actionId"], false);
  }
  EXPECT_THAT(read_collection("customers"), SizeIs(2));

  // A namesake in the trash is no customer of the owner's lists; an override in a new name stays out of it.
  for (const auto& [name, stored] : {std::pair{"휴지상사", "휴지상사"}, {"새\u202E상사", "새상사"}}) {
    llm.will_answer(chat_tool_calls({{"createCustomer", {{"name", name}}}}));
    llm.will_answer(chat_text("끝"));
    const Json waiting = start();
    ASSERT_THAT(waiting["pending"], SizeIs(1));
    EXPECT_EQ(waiting["pending"][0]["details"],
              Json::array({{{"label", "새 고객사"}, {"value", "\u2068" + std::string(stored) + "\u2069"}}}));
    decide(waiting, waiting["pending"][0]["actionId"], true);
    EXPECT_EQ(read_collection("customers").back()["name"], stored);
  }
  // The two from the start and one for each approved card of the loop above.
  EXPECT_THAT(read_collection("customers"), SizeIs(4));
}

TEST_F(Approvals, ACallThatTheSaveWouldRefuseGetsNoCard) {
  Json endless = DRAFT;
  // The product of the two overflows a double, so the line has no finite amount and must fail the
  // limit for a line.
  endless["items"] = R"([{"name": "볼트", "qty": 1e300, "unitPrice": 1e300}])"_json;
  Json huge = DRAFT;
  huge["items"] = Json::array();
  // Each line stays below the limit of 10^15, but 13 of them make 10,111,111,111,111,101, above
  // the 9,000조 for a quotation. The sum is odd and beyond 2^53, so a double could not hold the
  // exact figure that the refusal quotes.
  for (int line = 0; line < 13; ++line)
    huge["items"].push_back({{"name", "설비"}, {"qty", 1}, {"unitPrice", 777777777777777}});
  const std::pair<Json, std::string> cases[] = {
      {endless, "1번 줄 「볼트」: 금액이 한 줄의 한도 1,000조 원(10^15원)을 넘습니다."},
      {huge,
       "공급가액이 10,111,111,111,111,101원으로 한 견적의 한도 9,000조 원을 넘습니다. 견적을 나누어 "
       "주세요."}};
  for (const auto& [draft, refusal] : cases) {
    will_draft_and_save({{"requestText", "볼트"}}, draft, Json::object(), "저장하지 못했습니다.");
    const Json ended = start();
    EXPECT_FALSE(ended.contains("pending")) << ended;
    EXPECT_EQ(ended["finalAnswer"], "저장하지 못했습니다.");
    // The draft itself goes through; it is the save that is refused, in time to spare the owner a
    // card that could not be carried out.
    EXPECT_THAT(each(ended["steps"], "kind"),
                ElementsAre("toolStart", "toolResult", "toolStart", "toolError", "final"));
    EXPECT_EQ(ended["steps"][3]["error"], refusal);
  }
  EXPECT_THAT(read_collection("quotations"), IsEmpty());
  // The save would also have made a customer, and the refusal must leave none behind.
  EXPECT_THAT(read_collection("customers"), IsEmpty());
}

TEST_F(Approvals, TheClipboardReachesTheModelOnlyWhenTheOwnerSaysSo) {
  for (const bool approve : {false, true}) {
    llm.will_answer(chat_tool_calls({{"getClipboardText"}}));
    llm.will_answer(chat_text("끝"));
    const Json waiting = start();
    ASSERT_THAT(waiting["pending"], SizeIs(1));
    EXPECT_EQ(waiting["pending"][0]["title"], "클립보드 읽기");
    // The card gives the length of the text, 17 characters with its spaces, so that the owner can
    // judge the request.
    EXPECT_THAT(json::compact(waiting["pending"][0]["details"]), HasSubstr("(17자)"));
    EXPECT_THAT(json::compact(waiting), Not(HasSubstr(CLIPBOARD)));

    const Json ended = decide(waiting, waiting["pending"][0]["actionId"], approve);
    EXPECT_EQ(ended["finalAnswer"], "끝");
    const std::vector<std::string> kinds = {"toolStart", "toolResult", "final"};
    // A refused call never starts, so its error stands without a toolStart before it.
    EXPECT_EQ(each(ended["steps"], "kind"), approve ? Json(kinds) : Json({"toolError", "final"}));
    const std::vector<Json> told = tool_messages(llm.last_call());
    EXPECT_EQ(told.at(0).contains("text"), approve);
    // The raw request is searched and not just the tool message, so the text would be noticed
    // wherever it went in.
    EXPECT_EQ(llm.last_call().http.body.contains(CLIPBOARD), approve);
  }
}

}  // namespace
}  // namespace test
