/*
 * Carries out the assistant's tool calls in two steps: `approval` decides whether a call waits for
 * the owner and builds its card and plan, and `execute` does the work. Both pick the tool by the
 * same name strings. `Session` links a draft to its later save: drafting appends to `drafts` and
 * hands out a number, and saving finds the entry by that number and marks it with `savedAs`. The
 * save and its approval share `unsaved_draft` and `save_options`, so the card is worked out from
 * the same input as the save.
 */
#include "jarvis/tools.h"

#include <ranges>

#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"
#include "core/config.h"
#include "core/log.h"
#include "llm/providers.h"
#include "quotation/draft.h"
#include "quotation/save.h"
#include "quotation/totals.h"
#include "store/selection.h"

namespace jarvis::tools {
namespace {

// Applied before the matches are counted, so 25 matching customers give a `matchCount` of 10.
constexpr size_t MAX_MATCHES = 10;
/// How much of a request the owner's card quotes.
constexpr size_t QUOTED_CHARS = 120;

Json detail(std::string_view label, std::string_view value) {
  return {{"label", label}, {"value", value}};
}

Json card_of(std::string_view title, Json details) {
  return {{"title", title}, {"details", std::move(details)}};
}

/// Writes by the assistant are told apart from the owner's own.
void audit(std::string_view area, std::string_view detail) {
  lib::audit_log("CREATE", area, fmt::format("{}, by=zud", detail));
}

// The query must be in lower case already, since only the names are lowered here. A record without
// a name never matches, while an empty query matches every record that has one.
store::Records filter_by_name_contains(const store::Records& records, std::string_view lower_case_query) {
  return store::filter(records, [&](const Json& record) {
    const auto name = json::text(record, "name");
    return name && text::to_lower(*name).contains(lower_case_query);
  });
}

Json customer_summaries(const store::Records& customers, size_t limit) {
  Json summaries = Json::array();
  for (const store::Record& customer : std::views::take(customers, limit)) {
    Json& summary = summaries.emplace_back(json::pick(*customer, {"id", "name", "notes"}));
    // Every summary carries `notes`, as empty text where the record has none.
    if (!json::find(*customer, "notes")) summary["notes"] = "";
  }
  return summaries;
}

Json quotation_summaries(const store::Records& quotations) {
  Json summaries = Json::array();
  for (const store::Record& quotation : quotations) {
    Json& summary =
        summaries.emplace_back(json::pick(*quotation, {"id", "version", "title", "status", "createdAt"}));
    summary["itemCount"] = json::list(*quotation, "items").size();
  }
  return summaries;
}

Json search_customer(const Json& args) {
  const std::string query = text::to_lower(json::text_or(args, "query"));
  const Json customers = customer_summaries(
      filter_by_name_contains(store::load(store::CUSTOMERS).records(), query), MAX_MATCHES);
  return {{"customers", customers}, {"matchCount", customers.size()}};
}

/// The name as the customer would be stored under it: what the model sends is cleaned before any tool
/// sees it.
std::string_view customer_name_in(const Json& args) {
  return text::trim(json::text_or(args, "name"));
}

// Reads the store outside any transaction, which is enough for deciding on a card;
// `create_customer` looks the name up again before it writes.
store::Record active_namesake(std::string_view name) {
  return store::active_customer_named(store::load(store::CUSTOMERS).records(), name);
}

Result<Json> create_customer(const Json& args) {
  const std::string_view name = customer_name_in(args);
  if (name.empty()) return fail("name 필수");

  store::Transaction customers(store::CUSTOMERS);
  // Looked up among the records of the open transaction, so that the check and the insert work on
  // the same list. With a namesake nothing is inserted, and its own record is returned.
  const store::Record namesake = store::active_customer_named(customers.records(), name);
  const store::Record customer = namesake ? namesake : customers.insert(quotation::new_customer(name));
  TRY(customers.commit());
  // Reached only after the commit succeeded, because TRY returns on failure. An existing customer
  // leaves no entry, since nothing was written for it.
  if (!namesake) audit("customer", fmt::format("name={}, id={}", name, json::text_or(*customer, "id")));
  return Json{{"alreadyExisted", namesake != nullptr},
              {"id", json::member(*customer, "id")},
              {"name", json::member(*customer, "name")}};
}

Json list_customer_quotations(const Json& args) {
  store::Records quotations = store::filter_by_customer_id(store::load(store::QUOTATIONS).records(),
                                                           json::text_or(args, "customerId"));
  store::sort_by_version_number_desc(quotations);
  return {{"quotations", quotation_summaries(quotations)}};
}

/// A draft's prompt holds the company's records, so the administrator decides where it goes, never the model.
Result<quotation::DraftOpts> draft_options(Json args) {
  // `args` is a copy, so the caller keeps its members. Only an object has members to erase; any
  // other value goes on to the parser as it is.
  if (args.is_object()) {
    args.erase("provider");
    args.erase("model");
  }
  Result<quotation::DraftOpts> opts = quotation::parse_draft_opts(args);
  if (!opts) return fail("인자 파싱 실패: {}", opts.error());
  // Set after parsing, so the configured provider and its default model stand whatever the
  // arguments held.
  opts->provider = config::get().llm.provider;
  opts->model = llm::default_model(*opts->provider);
  return opts;
}

/// The draft stays with the run; the model gets its id in `_draftRef` and hands that back to have it saved.
Result<Json> draft_quotation(const Json& args, Session& session) {
  const quotation::DraftOpts opts = TRY(draft_options(args));
  const Json draft = TRY(quotation::draft(opts)).draft;

  // Kept beside the draft because `save_options` later takes the customer id and the request from
  // here, not from the arguments of the save.
  Json reference = json::pick(args, {"customerId", "requestText"});
  reference["draft"] = draft;
  session.drafts.push_back(std::move(reference));

  // The model sees these members only; the whole draft stays in the session under `draft`.
  Json result = json::pick(draft, {"title", "summary", "items", "terms", "reply", "openQuestions"});
  result["itemCount"] = json::list(draft, "items").size();
  // Numbered after the push, so the first draft, at index 0, is "draft-1". Entries must not be
  // removed or reordered during a run, or ids already handed out would name other drafts.
  result["_draftRef"] = {{"draftId", fmt::format("draft-{}", session.drafts.size())}};
  return result;
}

/// The place in the session of the run's own draft that the call names, which is not yet saved: what the
/// model writes itself is never saved, and one draft makes one quotation, however many calls or cards ask.
Result<size_t> unsaved_draft(const Json& args, const Session& session) {
  const std::string_view id = json::text_or(json::member(args, "draftRef"), "draftId");
  for (size_t number = 1; number <= session.drafts.size(); ++number) {
    // Compares the whole id as text: "draft-2" stops at number 2 and gives index 1, while
    // "draft-02" or a missing id matches nothing and ends in the last error.
    if (id != fmt::format("draft-{}", number)) continue;
    const Json* saved = json::find(session.drafts[number - 1], "savedAs");
    if (!saved) return number - 1;
    return fail("이 초안은 이미 저장했습니다 (quotationId {}, v{}). 다시 저장하지 않습니다.",
                json::text_or(*saved, "quotationId"), json::compact(json::member(*saved, "version")));
  }
  return fail(
      "draftRef 는 이번 대화에서 draftQuotation 이 돌려준 _draftRef 여야 합니다. 직접 만든 초안은 저장하지 "
      "않습니다.");
}

// Only the customer name comes from the model's save call. The draft, the request and the customer
// id come from the session entry that `draft_quotation` stored.
quotation::SaveOpts save_options(const Json& args, const Json& reference) {
  using OptionalText = std::optional<std::string>;
  // A string is not made from a string view implicitly, hence the explicit `OptionalText`. A value
  // that is absent stays absent.
  return {.draft = json::member(reference, "draft"),
          .customerName = OptionalText(json::text(args, "customerName")),
          .requestText = OptionalText(json::text(reference, "requestText")),
          .customerId = OptionalText(json::text(reference, "customerId"))};
}

Result<Json> save_quotation(const Json& args, Session& session) {
  // Refers into the vector, so no draft may be appended before the last use of `reference` below.
  Json& reference = session.drafts[TRY(unsaved_draft(args, session))];
  // Taken before the save, because afterwards a customer that the save created could not be told
  // from one that was there already. The difference decides on the second audit entry.
  const store::Snapshot customers_before = store::load(store::CUSTOMERS);
  // The customer lists may change between 실행 and this line too: the save holds to the card.
  const Json* approved_customer = session.approved ? json::find(*session.approved, "customerId") : nullptr;
  const Json saved = TRY(quotation::save_from_draft(save_options(args, reference), approved_customer));
  const Json& customer = json::member(saved, "customer");
  const Json& quotation = json::member(saved, "quotation");
  const std::string_view customer_id = json::text_or(customer, "id");
  audit("quotation", fmt::format("title={}, v={}, customer={}", json::text_or(quotation, "title"),
                                 json::compact(json::member(quotation, "version")), customer_id));
  // The save read the customers, so they were readable before it too.
  if (!customers_before.find(customer_id).value_or(nullptr))
    audit("customer", fmt::format("name={}, id={}", json::text_or(customer, "name"), customer_id));
  // Set only once the save has succeeded: a failed one has returned above, which leaves the draft
  // free for another try.
  reference["savedAs"] = {{"quotationId", json::member(quotation, "id")},
                          {"version", json::member(quotation, "version")}};
  return Json{{"customerId", json::member(customer, "id")},
              {"customerName", json::member(customer, "name")},
              {"quotationId", json::member(quotation, "id")},
              {"title", json::member(quotation, "title")},
              {"version", json::member(quotation, "version")}};
}

std::string quoted_request(std::string_view text) {
  const std::string_view cut = text::first_chars(text, QUOTED_CHARS);
  // Both sizes are in bytes, which is enough to tell whether something was cut. A request of 150
  // characters shows 120 and the ellipsis; one of exactly 120 is shown whole without it.
  return cut.size() < text.size() ? fmt::format("{}…", cut) : std::string(cut);
}

/// A call that the save would refuse gets no card: it runs at once and the model hears why.
std::optional<Approval> save_approval(const Json& args, const Session& session) {
  const Result<size_t> draft = unsaved_draft(args, session);
  if (!draft) return std::nullopt;
  const quotation::SaveOpts opts = save_options(args, session.drafts[*draft]);
  const Result<quotation::QuotationTotals> totals = quotation::totals_to_store(opts);
  if (!totals) return std::nullopt;
  // Works out the customer against the list as it is now and writes nothing, so the card can say
  // whether the quotation joins an existing customer or makes a new one.
  const Result<quotation::CustomerChoice> chosen =
      quotation::choose_customer(opts, store::load(store::CUSTOMERS));
  if (!chosen) return std::nullopt;
  const quotation::CustomerChoice& choice = *chosen;
  // A name that opens an override cannot turn the card's own words around it.
  const std::string customer =
      fmt::format("{} ({})", text::isolated(choice.name),
                  choice.existing ? "기존 고객사에 새 버전" : "새 고객사로 만듭니다");
  Json card = card_of(
      "견적 저장",
      {detail("제목", json::text_or(opts.draft, "title")), detail("고객사", customer),
       detail("품목", fmt::format("{}개", json::list(opts.draft, "items").size())),
       detail("합계", fmt::format("{}원 (공급가액 {}원 + 부가세)", numbers::grouped_integer(totals->total),
                                  numbers::grouped_integer(totals->supply))),
       detail("요청", quoted_request(opts.requestText.value_or("")))});
  // The plan holds a copy of the card, so it must be built before `card` is moved below. The id is
  // null for a new customer; if one of that name appears meanwhile, the plan differs from the
  // approved one.
  Json plan = {{"card", card},
               {"customerId", choice.existing ? json::member(*choice.existing, "id") : Json()}};
  return Approval{.card = std::move(card), .plan = std::move(plan)};
}

Json clipboard_card(platform::Desktop& desktop) {
  // The card gives the length and not the text. A clipboard that cannot be read counts as 0
  // characters.
  const size_t length = text::char_count(desktop.clipboard_text().value_or(""));
  return card_of("클립보드 읽기",
                 {detail("읽는 것", fmt::format("지금 클립보드에 있는 글 전체 ({}자)", length)),
                  detail("보내는 곳", "AI 제공자 (비밀번호 같은 글이 있으면 취소하세요)")});
}

}  // namespace

std::optional<Approval> approval(platform::Desktop& desktop, std::string_view name, const Json& args,
                                 const Session& session) {
  // For these calls the card already says all that the call is held to, so it serves as the plan
  // too.
  const auto shown = [](Json card) { return Approval{.card = card, .plan = card}; };
  if (name == "createCustomer") {
    const std::string_view customer = customer_name_in(args);
    if (customer.empty() || active_namesake(customer)) return std::nullopt;
    return shown(card_of("고객사 만들기", {detail("새 고객사", text::isolated(customer))}));
  }
  if (name == "saveQuotation") return save_approval(args, session);
  if (name == "getClipboardText") return shown(clipboard_card(desktop));
  // Any other name runs without a card, so a new tool that writes records needs a branch here as
  // well as in `execute`.
  return std::nullopt;
}

Result<Json> execute(platform::Desktop& desktop, std::string_view name, const Json& args, Session& session) {
  if (name == "searchCustomer") return search_customer(args);
  if (name == "createCustomer") return create_customer(args);
  if (name == "listCustomerQuotations") return list_customer_quotations(args);
  if (name == "draftQuotation") return draft_quotation(args, session);
  if (name == "saveQuotation") return save_quotation(args, session);
  // A clipboard that cannot be read gives the model an empty text, not an error.
  if (name == "getClipboardText") return Json{{"text", desktop.clipboard_text().value_or("")}};
  return fail("알 수 없는 도구: {}", name);
}

}  // namespace jarvis::tools
