#include "commands/areas.h"

namespace commands {

Table export_commands() {
  return {};
}

}  // namespace commands
