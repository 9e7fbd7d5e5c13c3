#include "mcp/connectors.h"

#include <future>
#include <system_error>

#include "base/json.h"
#include "llm/cli_probe.h"
#include "llm/codex_cli.h"

namespace mcp {

namespace {

/// A tool that hangs holds its probe for the whole time limit: asked side by side, the two cost the slower
/// one's time and not the sum. Without a thread to spare, the codex probe waits its turn.
std::pair<Json, Json> probe_both() {
  std::future<Json> codex;
  try {
    codex = std::async(std::launch::async, codex_cli::probe_version);
  } catch (const std::system_error&) {
    codex = std::async(std::launch::deferred, codex_cli::probe_version);
  }
  Json claude = cli_probe::probe_version("claude", cli_probe::Silence::Found);
  return {codex.get(), std::move(claude)};
}

}  // namespace

Json status() {
  auto [codex_status, claude_status] = probe_both();
  const Json codex = {{"id", "codex"},
                      {"label", "Codex"},
                      {"kind", "cli"},
                      {"status", std::move(codex_status)},
                      {"capabilities", {"code", "plan", "app-control", "artifact-adjustment"}}};
  const Json claude = {{"id", "claude"},
                       {"label", "Claude"},
                       {"kind", "cli"},
                       {"status", std::move(claude_status)},
                       {"capabilities", {"analysis", "document", "plan", "artifact-adjustment"}}};
  return {{"connectors", {codex, claude}},
          {"safeMode", true},
          {"note", "1차 구현은 외부 CLI 임의 실행 대신 앱 내부 커맨드와 UI 액션 계획만 수행합니다."}};
}

}  // namespace mcp
