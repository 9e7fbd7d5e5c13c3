#include "quotation/draft.h"

#include <algorithm>

#include "base/text.h"
#include "llm/llm.h"
#include "quotation/cleanup.h"
#include "quotation/prompts.h"
#include "quotation/record.h"
#include "quotation/totals.h"

namespace quotation {
namespace {

/// A draft's values later travel inside answers, arguments and files, all of which must stay readable.
constexpr int ENCLOSING_LEVELS = 8;

Result<llm::ChatResponse> ask_model(std::string prompt, const std::optional<std::string>& chosen_provider,
                                    const std::optional<std::string>& chosen_model) {
  const std::string provider = chosen_provider ? *chosen_provider : llm::active_provider();
  return llm::complete({.messages = {{"user", std::move(prompt)}},
                        .provider = provider,
                        .model = chosen_model ? chosen_model : llm::model_for_provider(provider),
                        .system = std::string(DRAFT_SYSTEM_PROMPT),
                        .temperature = 0.2,
                        .max_tokens = 1500,
                        .json_mode = true});
}

Result<Json> parse_answer(const llm::ChatResponse& response) {
  Json answer = TRY(json::parse(response.content));
  TRY(json::check_depth(answer, ENCLOSING_LEVELS));
  json::remove_controls(answer,
                        {"title", "name", "unit", "itemId", "costCategory", "id", "field", "promoteAs"});
  return answer;
}

/// Asking again helps with most answers that cannot be read, but one cut at the limit of output tokens would
/// be cut again.
std::string unreadable(const llm::ChatResponse& response, std::string_view otherwise) {
  if (!response.ran_out_of_tokens()) return std::string(otherwise);
  return "AI 응답이 길이 제한으로 잘렸습니다. 다른 모델을 고르거나 요청을 줄여 다시 시도해주세요.";
}

/// A line says something when it names, describes or prices anything; one that does none of these is a row
/// of blanks that the model left, and no change that the owner asked for.
bool says_something(const Json& line) {
  const auto filled = [&](const char* key) { return !text::is_blank(json::text_or(line, key)); };
  const auto priced = [&](const char* key) { return json::number(line, key).has_value(); };
  return filled("name") || filled("spec") || filled("note") || filled("itemId") || priced("unitPrice") ||
         priced("costPrice");
}

}  // namespace

void to_json(Json& out, const DraftResult& result) {
  out = {{"draft", result.draft},
         {"provider", result.provider},
         {"model", result.model},
         {"usage", result.usage},
         {"latencyMs", result.latencyMs}};
}

Result<DraftResult> draft(const DraftOpts& opts) {
  if (text::trim(opts.requestText).size() < 2) return fail("고객 요청 내용이 비어있습니다.");

  const store::Record customer =
      opts.customerId ? TRY(store::find_by_id(store::CUSTOMERS, *opts.customerId)) : nullptr;
  const llm::ChatResponse response =
      TRY(ask_model(build_draft_prompt(customer, opts.requestText), opts.provider, opts.model));

  Result<Json> answer = parse_answer(response);
  if (!answer || !(answer->is_object() || answer->is_null())) {
    return fail(unreadable(response, "AI 응답을 해석하지 못했습니다. 다시 시도해주세요."));
  }
  normalize_draft(*answer);
  return DraftResult{.draft = std::move(*answer),
                     .provider = response.provider,
                     .model = response.model,
                     .usage = response.usage,
                     .latencyMs = response.latency_ms};
}

Result<store::Record> revise(const ReviseOpts& opts) {
  constexpr const char* NO_BASE = "기본 견적을 찾을 수 없습니다.";
  const store::Record asked_about = TRY(store::find_by_id(store::QUOTATIONS, opts.baseQuotationId));
  if (!asked_about) return fail(NO_BASE);

  const llm::ChatResponse response =
      TRY(ask_model(build_revision_prompt(*asked_about, opts.revisionText), opts.provider, opts.model));
  Result<Json> answer = parse_answer(response);
  if (!answer || !answer->is_object()) return fail(unreadable(response, "AI 응답을 해석하지 못했습니다."));
  keep_lump_sums(*asked_about, *answer);
  normalize_draft(*answer);
  // The owner asked for a change, not for an empty quotation.
  if (std::ranges::none_of(json::list(*answer, "items"), says_something))
    return fail("AI 응답에 품목이 없습니다. 다시 시도해주세요.");

  // The base and its customer may have been purged while the model worked: they are looked up again, and
  // kept until the revision is stored, so that it never names a record that is gone.
  const store::Transaction customers(store::CUSTOMERS);
  store::Transaction quotations(store::QUOTATIONS);
  const store::Record base = TRY(quotations.find(opts.baseQuotationId));
  if (!base) return fail(NO_BASE);
  const auto customer_id = json::text(*base, "customerId");
  const store::Record found = customer_id ? TRY(customers.find(*customer_id)) : nullptr;
  const Json customer = store::value_of(found);

  const std::int64_t version = version_after(version_of(*base));
  const Origin origin = {
      .customer_id = json::text_or(customer, "id"),
      .version = version,
      .parent = base,
      .default_title = fmt::format("{} v{}", json::text_or(customer, "name", "견적"), version),
      .request_text = opts.revisionText};
  const Json record = revision_from_draft(*base, *answer, origin);
  TRY(check_figures(record));
  store::Record revision = quotations.insert(record);
  TRY(quotations.commit());
  if (!origin.customer_id.empty()) record_conversation(*revision);
  return revision;
}

}  // namespace quotation
