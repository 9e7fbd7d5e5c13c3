#include "commands/areas.h"

namespace commands {

Table record_commands() {
  return {};
}

}  // namespace commands
