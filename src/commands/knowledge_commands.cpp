#include "commands/areas.h"

namespace commands {

Table knowledge_commands() {
  return {};
}

}  // namespace commands
