// The assistant and the work hub.
#include "commands/areas.h"
#include "jarvis/agent.h"
#include "llm/providers.h"
#include "mcp/connectors.h"
#include "mcp/instruction.h"

namespace commands {
namespace {

/// The assistant talks to OpenAI whichever provider the user chose, so only that model setting applies.
Json jarvis_run(platform::Desktop& desktop, const std::string& user_text) {
  return jarvis::agent::run(desktop, llm::model_for_provider(llm::OPENAI), user_text);
}

}  // namespace

Table assistant_commands() {
  using enum Mode;
  return {
      row("jarvis_run", Async, {"userText"}, jarvis_run),
      row("jarvis_decide", Async, {"runId", "actionId", "approve"}, jarvis::agent::decide),
      row("mcp_status", Async, mcp::status),
      row("mcp_run_instruction", Async, {"userText", "preferredAgent", "expandGraph", "adjustOutputs"},
          mcp::run_instruction),
  };
}

}  // namespace commands
