/*
 * Joins the tables of the nine areas into one, calling each area's function in the listed order
 * and moving its rows.
 */
#include "commands/areas.h"

#include <algorithm>

namespace commands {

Table all_commands() {
  Table all;
  for (const auto area :
       {application_commands, record_commands, llm_commands, quotation_commands, export_commands,
        company_commands, knowledge_commands, assistant_commands, community_commands}) {
    std::ranges::move(area(), std::back_inserter(all));
  }
  return all;
}

}  // namespace commands
