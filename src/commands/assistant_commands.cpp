#include "commands/areas.h"

namespace commands {

Table assistant_commands() {
  return {};
}

}  // namespace commands
