#include "mcp/connectors.h"

#include "base/json.h"
#include "llm/cli_probe.h"
#include "llm/codex_cli.h"

namespace mcp {

Json status() {
  const Json codex = {{"id", "codex"},
                      {"label", "Codex"},
                      {"kind", "cli"},
                      {"status", codex_cli::probe_version()},
                      {"capabilities", {"code", "plan", "app-control", "artifact-adjustment"}}};
  const Json claude = {{"id", "claude"},
                       {"label", "Claude"},
                       {"kind", "cli"},
                       {"status", cli_probe::probe_version("claude", cli_probe::Silence::Found)},
                       {"capabilities", {"analysis", "document", "plan", "artifact-adjustment"}}};
  return {{"connectors", {codex, claude}},
          {"safeMode", true},
          {"note", "1차 구현은 외부 CLI 임의 실행 대신 앱 내부 커맨드와 UI 액션 계획만 수행합니다."}};
}

}  // namespace mcp
