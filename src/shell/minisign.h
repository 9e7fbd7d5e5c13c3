#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace shell {

/// The signature's trusted comment, once it holds that the key's owner signed exactly `content` together with
/// that comment. The key and the signature are the files that the minisign tool writes, each as it is or
/// wrapped in base64.
Result<std::string> verify_minisign(std::string_view content, std::string_view signature_file,
                                    std::string_view key_file);

}  // namespace shell
