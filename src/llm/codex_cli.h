// The Codex command-line tool: whether it is installed, and the account that it has signed in to.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "base/files.h"
#include "base/json_fwd.h"
#include "llm/tokens.h"

namespace codex_cli {

/// See `cli_probe::probe_version`.
Json probe_version();

struct ReadFailure {
  /// "not-found", "parse-error", "no-access-token" or "unknown".
  std::string reason;
  std::string message;
};

/// ~/.codex/auth.json, which this program only ever reads; empty without a home folder.
fs::path sign_in_file();

std::expected<llm::Tokens, ReadFailure> read_sign_in_file();

/// Reads the content of such a file.
std::expected<llm::Tokens, ReadFailure> parse_sign_in(std::string_view content, std::string_view source);

}  // namespace codex_cli
