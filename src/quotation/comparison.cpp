/*
 * Finds the earlier quotation that a stored one is compared with and answers with their
 * differences as JSON. Both entry points load one snapshot, look up the current record, choose a
 * partner and hand the pair to `diff_quotations`; `summary_line` and `detail_lines`, found through
 * the namespace of their argument, put the result in words. `compare_versions` stops there, while
 * `summarize_changes` has a language model sum those words up.
 */
#include "quotation/comparison.h"

#include "base/text.h"
#include "llm/llm.h"
#include "quotation/diff.h"
#include "quotation/record.h"
#include "quotation/texts.h"
#include "store/selection.h"

namespace quotation {
namespace {

using quotation_diff::QuotationDiff;

/// For quotations that were read, since `curr` was found among them.
store::Record named_or_parent(const store::Snapshot& quotations, const Json& curr,
                              const std::optional<std::string>& prev_id) {
  const auto find = [&](std::string_view id) { return quotations.find(id).value_or(nullptr); };
  // An id that names no quotation falls through to the parent, just as no id does.
  if (store::Record named = prev_id ? find(*prev_id) : nullptr) return named;
  const auto parent_id = json::text(curr, "parentQuotationId");
  return parent_id ? find(*parent_id) : nullptr;
}

store::Record highest_version_below(const store::Snapshot& quotations, const Json& curr) {
  const std::string_view customer_id = json::text_or(curr, "customerId");
  // Without a customer there are no sibling versions to search, so the fallback ends here.
  if (customer_id.empty()) return nullptr;
  store::Records lower =
      store::filter_same_customer_version(quotations.records(), customer_id, version_of(curr));
  store::sort_by_version_number_desc(lower);
  return lower.empty() ? nullptr : lower.front();
}

std::vector<std::string> diff_summary_bullets(std::vector<std::string> lines) {
  for (std::string& line : lines) line.insert(0, "- ");
  return lines;
}

Result<llm::ChatResponse> ask_for_summary(const QuotationDiff& diff, std::vector<std::string> lines) {
  llm::ChatRequest request = llm::request_to_active_provider(
      fmt::format(texts::change_summary_prompt_txt, version_of(diff.prev), version_of(diff.curr),
                  summary_line(diff), text::join(diff_summary_bullets(std::move(lines)), "\n")));
  request.system = "당신은 한국 B2B 견적 실무자입니다. 간결하고 정확하게 요약합니다.";
  request.temperature = 0.3;
  request.max_tokens = 500;
  return llm::complete(request);
}

}  // namespace

Result<Json> compare_versions(const std::string& curr_id, const std::optional<std::string>& prev_id) {
  const store::Snapshot quotations = store::load(store::QUOTATIONS);
  const store::Record curr = TRY(quotations.find(curr_id));
  // A missing quotation is an answer, not a failure; a failed read leaves through `TRY` above.
  if (!curr) return Json{{"hasPrev", false}, {"error", "curr not found"}};
  store::Record prev = named_or_parent(quotations, *curr, prev_id);
  if (!prev) prev = highest_version_below(quotations, *curr);
  if (!prev) return Json{{"hasPrev", false}, {"curr", *curr}};

  const QuotationDiff diff = quotation_diff::diff_quotations(*prev, *curr);
  return Json{
      {"hasPrev", true}, {"diff", diff}, {"programmatic", summary_line(diff)}, {"lines", detail_lines(diff)}};
}

Result<Json> summarize_changes(const std::string& curr_id, const std::optional<std::string>& prev_id) {
  const store::Snapshot quotations = store::load(store::QUOTATIONS);
  const store::Record curr = TRY(quotations.find(curr_id));
  // There is no fallback to the customer's other versions here, and a missing current quotation
  // gives the same answer as a missing partner.
  const store::Record prev = curr ? named_or_parent(quotations, *curr, prev_id) : nullptr;
  if (!prev) return Json{{"hasPrev", false}};

  const QuotationDiff diff = quotation_diff::diff_quotations(*prev, *curr);
  Json answer = {{"diff", diff}, {"programmatic", summary_line(diff)}};
  std::vector<std::string> lines = detail_lines(diff);
  // With no detail to tell, a fixed text stands in and the model is not called.
  if (lines.empty()) {
    answer["llm"] = "변경 사항 없음";
  } else if (const auto summary = ask_for_summary(diff, std::move(lines))) {
    answer.update(
        {{"llm", text::trim(summary->content)}, {"provider", summary->provider}, {"model", summary->model}});
  } else {
    // A failed model call does not fail the whole answer, which already holds the diff and the
    // programmatic summary.
    answer.update({{"llm", nullptr}, {"error", summary.error()}});
  }
  return answer;
}

}  // namespace quotation
