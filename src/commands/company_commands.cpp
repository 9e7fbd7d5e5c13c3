#include "commands/areas.h"

namespace commands {

Table company_commands() {
  return {};
}

}  // namespace commands
