// The calls that all tests of this folder make.
#pragma once

#include <string>

#include "support/driver.h"

namespace test {

inline Json ping(Driver& app, const std::string& provider = "velmont") {
  return app.ok("llm_test_call", {{"providerId", provider}});
}

inline Json verify(Driver& app, const std::string& provider = "velmont") {
  return app.ok("llm_verify", {{"providerId", provider}});
}

inline void set_key(Driver& app, const std::string& provider, const std::string& key) {
  app.ok("llm_set_key", {{"providerId", provider}, {"key", key}});
}

inline const std::string NO_ERROR = "(succeeded)";

/// What an answer with `ok` false complains of.
inline std::string error_in(const Json& answer) {
  return json::is_true(answer, "ok") ? NO_ERROR : std::string(json::text_or(answer, "error"));
}

}  // namespace test
