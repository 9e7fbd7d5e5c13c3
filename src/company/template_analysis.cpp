/*
 * Asks the LLM about one file's text and digs a name and a guide out of its answer. `analyze` runs
 * the steps in order: build the request, trim the answer, strip code fences, find the JSON, then
 * clean both texts. A failed call or an answer without usable JSON is an error, while an empty
 * name or guide is filled in from the file's name.
 */
#include "company/template_analysis.h"

#include <algorithm>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "company/texts.h"
#include "llm/llm.h"

namespace company_templates {
namespace {

constexpr size_t MAX_SENT_CHARS = 6000;
constexpr size_t MAX_QUOTED_CHARS = 300;

llm::ChatRequest make_request(const Analyst& analyst, const std::string& file, std::string_view content) {
  const std::string message =
      fmt::format("파일명: {}\n\n본문(엑셀이면 파이프로 구분된 표):\n{}\n\nJSON 으로만 응답.", file,
                  text::first_chars(content, MAX_SENT_CHARS));
  return {.messages = {{"user", message}},
          .provider = analyst.provider,
          .model = analyst.model,
          .system = std::string(texts::template_analysis_system_txt),
          .temperature = 0.2,
          .max_tokens = 1400,
          .json_mode = true};
}

// Expects trimmed text, since it looks only at the two ends. The longer fence is tested first
// because the shorter one is its beginning. The result is a view into the caller's text.
std::string_view without_code_fence(std::string_view answer) {
  constexpr std::string_view FENCE = "```";
  constexpr std::string_view JSON_FENCE = "```json";
  if (answer.starts_with(FENCE)) {
    answer.remove_prefix(answer.starts_with(JSON_FENCE) ? JSON_FENCE.size() : FENCE.size());
  }
  while (answer.ends_with(FENCE)) answer.remove_suffix(FENCE.size());
  return text::trim(answer);
}

/// The whole text, else what stands between its outermost braces.
Result<Json> find_json(std::string_view answer) {
  // Any valid JSON value passes here, an object or not.
  if (Result<Json> whole = json::parse(answer)) return whole;
  const size_t open = answer.find('{');
  if (open == answer.npos) return fail("JSON 시작 없음");
  // Cut before the search for the closing brace, so that a "}" ahead of the first "{" is not taken
  // for the end. `Here: {"name":"A"} Done` comes down to `{"name":"A"}`; an answer cut off before
  // any "}" fails below.
  answer.remove_prefix(open);
  const size_t close = answer.rfind('}');
  if (close == answer.npos) return fail("JSON 종료 없음");
  return json::parse(answer.substr(0, close + 1));
}

}  // namespace

Result<TemplateAnalysis> analyze(const Analyst& analyst, const std::string& file, std::string_view content) {
  const llm::ChatResponse response = TRY(llm::complete(make_request(analyst, file, content)));
  // A view into `response`, which must outlive it.
  const std::string_view answer = text::trim(response.content);
  const Result<Json> value = find_json(without_code_fence(answer));
  if (!value) {
    return fail("JSON 파싱 실패: {} (원문: {})", value.error(), text::first_chars(answer, MAX_QUOTED_CHARS));
  }

  TemplateAnalysis analysis;
  // Both are stored and go into every draft's prompt.
  analysis.name = text::trim(text::without_controls(json::text_or(*value, "name"), false));
  analysis.guide = text::trim(text::without_controls(json::text_or(*value, "guide"), true));
  // Tested after trimming, so a name of nothing but spaces is replaced too.
  if (analysis.name.empty()) analysis.name = name_from_file(file);
  if (analysis.guide.empty())
    analysis.guide = "- 파일명 기반 표준 형식 (LLM 가이드 응답 누락)\n- 출처: " + file;
  return analysis;
}

std::string name_from_file(const std::string& file) {
  // Drops the last extension only: "a.b--c.xlsx" leaves "a.b--c", which becomes "a b  c", as runs
  // of separators are not merged.
  std::string stem = fs::path(file).stem();
  std::ranges::replace_if(stem, [](char c) { return c == '-' || c == '.' || c == '_'; }, ' ');
  return std::string(text::trim(stem));
}

}  // namespace company_templates
