#include "commands/areas.h"

namespace commands {

Table quotation_commands() {
  return {};
}

}  // namespace commands
