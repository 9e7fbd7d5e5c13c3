/*
 * Turns an instruction into a plan by looking for fixed keywords in its text. `run_instruction`
 * picks an agent and the outputs concerned, records them in the graph unless that is switched off,
 * writes the audit entry and then builds the answer. The text is lowered once at the start and
 * keywords are matched as plain substrings, so a keyword added here must itself be in lower case.
 */
#include "mcp/instruction.h"

#include <algorithm>

#include "base/json.h"
#include "base/text.h"
#include "core/log.h"
#include "mcp/plan_graph.h"

namespace mcp {
namespace {

struct Agent {
  std::string_view id;
  std::string_view label;
};

constexpr Agent CODEX = {"codex", "Codex 에이전트"};
constexpr Agent CLAUDE = {"claude", "Claude 에이전트"};

// Made of views of string literals, so the labels that `labels_of` takes out stay valid whatever
// becomes of the vector.
struct OutputAction {
  std::string_view target;
  std::string_view label;
  /// The screen on which that output is worked on.
  std::string_view tab;
  std::string_view intent;
};

constexpr OutputAction QUOTATION = {"quotation", "견적 초안/이력 조정", "quotations",
                                    "요청 조건에 맞게 견적 항목, 단가, 회신 문안을 점검합니다."};
constexpr OutputAction EXPORT = {"export", "PDF/DOCX/XLSX 산출물 조정", "quotations",
                                 "서명 PDF, 다국어 PDF, DOCX/XLSX 내보내기 조건을 확인합니다."};
constexpr OutputAction MAIL = {"mail", "메일 회신 문안 조정", "quotations",
                               "견적 회신 문안과 첨부 산출물 안내를 정리합니다."};
constexpr OutputAction COMPANY_TEMPLATE = {"company-template", "회사 양식 반영", "company-template",
                                           "회사 표준 양식, 프로필, 출력 스타일을 맞춥니다."};
constexpr OutputAction WORKSPACE = {"workspace", "작업 화면과 산출물 전반 조정", "dashboard",
                                    "관련 화면으로 이동해 사용자가 다음 조정을 선택할 수 있게 합니다."};

constexpr std::array NEXT_STEPS = {
    "프론트가 uiActions 를 적용해 화면을 전환합니다.",
    "지식맵 탭에서 MCP 작업 지휘 노드와 산출물 조정 관계를 확인합니다.",
    "다음 단계에서는 승인 UI 뒤에서 실제 Claude/Codex CLI 실행을 연결합니다.",
};

// The JSON library finds this by argument-dependent lookup, which lets `run_instruction` put the
// whole vector into its answer.
void to_json(Json& out, const OutputAction& action) {
  out = {{"target", action.target}, {"label", action.label}, {"tab", action.tab}, {"intent", action.intent}};
}

bool mentions(std::string_view lower_case_text, std::initializer_list<std::string_view> keywords) {
  return std::ranges::any_of(keywords,
                             [&](std::string_view keyword) { return lower_case_text.contains(keyword); });
}

// A preference for either agent wins over the text; any other value, such as "auto", leaves the
// choice to the keywords. Codex's are tried first, so "문서 수정" goes to Codex although "문서" alone
// would choose Claude. Text without a keyword goes to Codex too.
Agent choose_agent(std::string_view text, std::string_view preferred) {
  if (preferred == CLAUDE.id) return CLAUDE;
  if (preferred == CODEX.id || mentions(text, {"코드", "codex", "구현", "수정"})) return CODEX;
  return mentions(text, {"claude", "문서", "분석"}) ? CLAUDE : CODEX;
}

// The order of the checks counts, because `ui_actions` opens the tab of the first action: "회사 견적"
// gives QUOTATION before COMPANY_TEMPLATE, hence the quotations tab.
std::vector<OutputAction> output_actions(std::string_view text) {
  std::vector<OutputAction> actions;
  if (mentions(text, {"견적", "quotation"})) actions.push_back(QUOTATION);
  if (mentions(text, {"pdf", "문서", "산출물", "출력"})) actions.push_back(EXPORT);
  if (mentions(text, {"메일", "email", "회신"})) actions.push_back(MAIL);
  if (mentions(text, {"양식", "템플릿", "회사"})) actions.push_back(COMPANY_TEMPLATE);
  // With this fallback the list is never empty, so empty outputs in `run_instruction` mean that
  // adjusting was switched off.
  if (actions.empty()) actions.push_back(WORKSPACE);
  return actions;
}

// The graph takes precedence over the outputs' tab. It is shown when the plan was recorded, or
// when the text mentions it even though recording was switched off.
Json ui_actions(bool shows_graph, const std::vector<OutputAction>& outputs) {
  const std::string_view output_tab = outputs.empty() ? "dashboard" : outputs.front().tab;
  Json actions = Json::array();
  actions.push_back({{"type", "switchTab"}, {"tab", shows_graph ? "graph" : output_tab}});
  if (shows_graph) actions.push_back({{"type", "refreshGraph"}});
  actions.push_back({{"type", "appendRuntimeLog"}});
  return actions;
}

std::vector<std::string_view> labels_of(const std::vector<OutputAction>& outputs) {
  std::vector<std::string_view> labels(outputs.size());
  std::ranges::transform(outputs, labels.begin(), &OutputAction::label);
  return labels;
}

}  // namespace

Json run_instruction(const std::string& instruction, const std::optional<std::string>& preferred_agent,
                     std::optional<bool> expand_graph, std::optional<bool> adjust_outputs) {
  const bool expands = expand_graph.value_or(true);
  const bool adjusts = adjust_outputs.value_or(true);
  const std::string text = text::to_lower(instruction);

  const Agent agent = choose_agent(text, text::to_lower(preferred_agent.value_or("auto")));
  const std::vector<OutputAction> outputs = adjusts ? output_actions(text) : std::vector<OutputAction>();
  // The plan holds views of `instruction` and of literals, which all outlive the call.
  const Json graph_update = expands ? record_plan({instruction, agent.label, labels_of(outputs)})
                                    : Json{{"ok", false}, {"skipped", true}};
  lib::audit_log("MCP_RUN", "mcp",
                 fmt::format("agent={} expandGraph={} adjustOutputs={} text={}", agent.id, expands, adjusts,
                             instruction));
  // This `ok` is fixed. Whether the graph was written is told by the one inside `graphUpdate`,
  // which is also false when recording was skipped.
  return {{"ok", true},
          {"instruction", instruction},
          {"agent", agent.id},
          {"outputActions", outputs},
          {"uiActions", ui_actions(expands || mentions(text, {"지식맵", "knowledge", "graph"}), outputs)},
          {"graphUpdate", graph_update},
          {"nextSteps", NEXT_STEPS}};
}

}  // namespace mcp
