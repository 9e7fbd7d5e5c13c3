// Data protection: binding a secret to the user's account before it goes into a file.
//
// A blob is the name of the key that sealed it (see secret_keys.h), a nonce, and libsodium's secretbox.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace credentials {

/// Fails when no key can be had, saying where it was looked for: "키를 암호화하지 못했습니다. …:
/// /home/u/.local/share/tallydesk/credentials.key: Read-only file system (os error 30)".
Result<std::string> dpapi_protect(std::string_view plain);

/// Fails for a blob that was changed, or sealed with a key that this user does not have.
Result<std::string> dpapi_unprotect(std::string_view blob);

}  // namespace credentials
