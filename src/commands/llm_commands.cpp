#include "commands/areas.h"

namespace commands {

Table llm_commands() {
  return {};
}

}  // namespace commands
