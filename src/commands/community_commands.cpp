#include "commands/areas.h"

namespace commands {

Table community_commands() {
  return {};
}

}  // namespace commands
