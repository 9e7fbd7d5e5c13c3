// The command table, one part per area.
#pragma once

#include "commands/command.h"

namespace commands {

Table application_commands();
Table record_commands();
Table llm_commands();
Table quotation_commands();
Table export_commands();
Table company_commands();
Table knowledge_commands();
Table assistant_commands();
Table community_commands();

/// The rows of every area.
Table all_commands();

}  // namespace commands
