#include "jarvis/tools.h"

#include <ranges>

#include "base/json.h"
#include "base/text.h"
#include "core/config.h"
#include "llm/providers.h"
#include "quotation/draft.h"
#include "quotation/save.h"
#include "store/selection.h"

namespace jarvis::tools {
namespace {

constexpr size_t MAX_MATCHES = 10;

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

Result<Json> create_customer(const Json& args) {
  const std::string_view name = json::text_or(args, "name");
  if (name.empty()) return fail("name 필수");

  store::Transaction customers(store::CUSTOMERS);
  const store::Records namesakes = store::filter_by_name(customers.records(), name);
  const store::Record customer =
      namesakes.empty() ? customers.insert(quotation::new_customer(name)) : namesakes.front();
  TRY(customers.commit());
  return Json{{"alreadyExisted", !namesakes.empty()}, {"id", json::member(*customer, "id")}, {"name", name}};
}

Json list_customer_quotations(const Json& args) {
  store::Records quotations = store::filter_by_customer_id(store::load(store::QUOTATIONS).records(),
                                                           json::text_or(args, "customerId"));
  store::sort_by_version_number_desc(quotations);
  return {{"quotations", quotation_summaries(quotations)}};
}

/// A draft's prompt holds the company's records, so the administrator decides where it goes, never the model.
Result<quotation::DraftOpts> draft_options(Json args) {
  if (args.is_object()) {
    args.erase("provider");
    args.erase("model");
  }
  Result<quotation::DraftOpts> opts = quotation::parse_draft_opts(args);
  if (!opts) return fail("인자 파싱 실패: {}", opts.error());
  opts->provider = config::get().llm.provider;
  opts->model = llm::default_model(*opts->provider);
  return opts;
}

/// The draft is stored nowhere: the model hands `_draftRef` back to have it saved.
Result<Json> draft_quotation(const Json& args) {
  const quotation::DraftOpts opts = TRY(draft_options(args));
  const Json draft = TRY(quotation::draft(opts)).draft;

  Json result = json::pick(draft, {"title", "summary", "items", "terms", "reply", "openQuestions"});
  result["itemCount"] = json::list(draft, "items").size();
  result["_draftRef"] = json::pick(args, {"customerId", "requestText"});
  result["_draftRef"]["draft"] = draft;
  return result;
}

Result<Json> save_quotation(const Json& args) {
  using OptionalText = std::optional<std::string>;
  const Json& reference = json::member(args, "draftRef");
  const Json& draft = json::member(reference, "draft");
  if (!draft.is_object())
    return fail("draftRef 필수: draftQuotation 결과의 _draftRef 객체를 그대로 넘기세요.");

  const quotation::SaveOpts opts = {.draft = draft,
                                    .customerName = OptionalText(json::text(args, "customerName")),
                                    .requestText = OptionalText(json::text(reference, "requestText")),
                                    .customerId = OptionalText(json::text(reference, "customerId"))};
  const Json saved = TRY(quotation::save_from_draft(opts));
  const Json& customer = json::member(saved, "customer");
  const Json& quotation = json::member(saved, "quotation");
  return Json{{"customerId", json::member(customer, "id")},
              {"customerName", json::member(customer, "name")},
              {"quotationId", json::member(quotation, "id")},
              {"title", json::member(quotation, "title")},
              {"version", json::member(quotation, "version")}};
}

}  // namespace

Result<Json> execute(platform::Desktop& desktop, std::string_view name, const Json& args) {
  if (name == "searchCustomer") return search_customer(args);
  if (name == "createCustomer") return create_customer(args);
  if (name == "listCustomerQuotations") return list_customer_quotations(args);
  if (name == "draftQuotation") return draft_quotation(args);
  if (name == "saveQuotation") return save_quotation(args);
  if (name == "getClipboardText") return Json{{"text", desktop.clipboard_text().value_or("")}};
  return fail("알 수 없는 도구: {}", name);
}

}  // namespace jarvis::tools
