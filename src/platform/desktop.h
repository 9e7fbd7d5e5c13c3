#pragma once

#include <optional>
#include <string>

#include "base/files.h"
#include "base/result.h"

namespace platform {

/// What the backend asks of the user's desktop. The shell provides the real one and the command driver one
/// that only reports. Any thread may call it.
class Desktop {
 public:
  virtual ~Desktop() = default;

  /// Opens a web or mail address in the program associated with it.
  Result<> open_url(const std::string& url);

  /// Opens an existing file in its program, or a folder in the file manager.
  Result<> open_path(const fs::path& path);

  /// Shows an existing file or folder, selected, in the file manager.
  Result<> reveal(const fs::path& path);

  /// None when the clipboard holds no text.
  virtual std::optional<std::string> clipboard_text() = 0;

 private:
  virtual Result<> launch_url(const std::string& url) = 0;
  virtual Result<> launch_path(const fs::path& path) = 0;
  virtual Result<> show_in_folder(const fs::path& canonical) = 0;
};

}  // namespace platform
