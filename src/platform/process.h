// Running another program to read what it prints.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace process {

struct Output {
  /// Whether the program exited with code 0.
  bool succeeded = false;
  /// Whether it was still running at the limit, and so was ended.
  bool timed_out = false;
  /// The first mebibyte of each stream, which need not be UTF-8.
  std::string out;
  std::string err;
};

/// Starts the command's first word, looked up on PATH and never through a shell, with nothing to read. Fails
/// when it cannot be started, or is still running at `limit`; it is then ended with all that it started.
Result<Output> run(const std::vector<std::string>& command, std::chrono::milliseconds limit);

/// How `run` fails for a program that was still running at its limit: "codex 응답 시간 초과".
std::string timed_out_text(std::string_view program);

/// Like `run`, but a program still running at `limit` is answered, once it has been ended, with what it had
/// printed until then.
Result<Output> run_to_limit(const std::vector<std::string>& command, std::chrono::milliseconds limit);

}  // namespace process
