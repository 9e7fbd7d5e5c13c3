#pragma once

#include <webkit2/webkit2.h>

#include "core/app_handle.h"

namespace shell {

/// The user's real desktop, and the page in the given view. Nothing is started through a command shell.
class GtkDesktop : public lib::AppHandle {
 public:
  explicit GtkDesktop(WebKitWebView* view) : view_(view) {}

  /// The page receives the event as a CustomEvent on its window.
  void emit(std::string_view event, std::string payload) override;
  std::optional<std::string> clipboard_text() override;

 private:
  Result<> launch_url(const std::string& url) override;
  Result<> launch_path(const fs::path& path) override;
  Result<> show_in_folder(const fs::path& canonical) override;

  WebKitWebView* view_;
};

}  // namespace shell
