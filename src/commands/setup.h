// What every front end does before it delivers the first command.
#pragma once

#include "core/app_handle.h"

namespace lib {

/// The first thing a process does: readies its signals and the trace, and traces the start.
void start_process();

/// The start-up work of the whole backend, in its fixed order. A step that fails is traced and the rest go
/// on.
void setup_app(AppHandle& app);

}  // namespace lib
