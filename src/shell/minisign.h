#pragma once

#include <string_view>

#include "base/result.h"

namespace shell {

/// Succeeds only when the key's owner signed exactly `content`. The key and the signature are the files that
/// the minisign tool writes, each as it is or wrapped in base64.
Result<> verify_minisign(std::string_view content, std::string_view signature_file,
                         std::string_view key_file);

}  // namespace shell
