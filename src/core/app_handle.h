#pragma once

#include <string>
#include <string_view>

#include "platform/desktop.h"

namespace lib {

/// The running application as the backend sees it: a desktop, and a page that can be told of events.
class AppHandle : public platform::Desktop {
 public:
  /// Sends the page an event whose payload is JSON text. Any thread may call it; a failure is dropped.
  virtual void emit(std::string_view event, std::string payload) = 0;
};

/// Null until the setup sequence has set it.
AppHandle* app_handle();

/// Only the first call counts. The handle must last until the process ends.
void set_app_handle(AppHandle& handle);

}  // namespace lib
