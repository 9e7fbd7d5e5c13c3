/*
 * Wraps PCRE2 for UTF-8 text. The constructor compiles a pattern once, `find` runs a single search
 * from an offset, `find_all` repeats it along the text, and `replace_all` stitches the gaps
 * between those matches together with the replacement. A search without a match gives none, while
 * errors from compiling or matching are thrown as std::runtime_error.
 */
#include "base/regex.h"

#include <stdexcept>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "base/text.h"

namespace {

[[noreturn]] void throw_error(int code) {
  PCRE2_UCHAR message[256] = {};
  pcre2_get_error_message(code, message, sizeof message);
  throw std::runtime_error(std::string("regular expression: ") + reinterpret_cast<const char*>(message));
}

PCRE2_SPTR bytes_of(std::string_view text) {
  return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
}

}  // namespace

Regex::Regex(std::string_view pattern) {
  // Tolerating invalid UTF-8 also spares a check of the whole text on every call.
  constexpr auto OPTIONS = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY;
  int error = 0;
  PCRE2_SIZE offset = 0;
  code_.reset(pcre2_compile(bytes_of(pattern), pattern.size(), OPTIONS, &error, &offset, nullptr),
              pcre2_code_free);
  if (!code_) throw_error(error);
  pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE);  // Where this fails, the interpreter serves.
}

std::optional<Regex::Match> Regex::find(std::string_view text, size_t from) const {
  const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code_.get(), nullptr), pcre2_match_data_free);
  const auto search = [&](uint32_t options) {
    return pcre2_match(code_.get(), bytes_of(text), text.size(), from, options, data.get(), nullptr);
  };
  int status = search(0);
  // The compiled code has a small stack of its own; a match that outgrows it is run again by the
  // interpreter.
  if (status == PCRE2_ERROR_JIT_STACKLIMIT) status = search(PCRE2_NO_JIT);
  if (status == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (status < 0) throw_error(status);

  const PCRE2_SIZE* bounds = pcre2_get_ovector_pointer(data.get());
  Match match{.begin = bounds[0], .end = bounds[1]};
  // `status` is one more than the highest group that matched, so later groups keep their default:
  // (a)|(b) on "a" gives status 2 and three entries.
  match.groups.resize(pcre2_get_ovector_count(data.get()));
  for (int group = 0; group < status; ++group, bounds += 2) {
    if (bounds[0] != PCRE2_UNSET) match.groups[group] = text.substr(bounds[0], bounds[1] - bounds[0]);
  }
  return match;
}

std::vector<Regex::Match> Regex::find_all(std::string_view text) const {
  std::vector<Match> matches;
  size_t from = 0;
  while (auto match = find(text, from)) {
    from = match->end;
    const bool empty = match->begin == match->end;
    matches.push_back(std::move(*match));
    if (from == text.size()) break;
    // Without this step an empty match would be found at the same place forever. x* on "ab"
    // matches at 0, 1 and 2, then stops at the end.
    if (empty) text::next_char(text, from);
  }
  return matches;
}

// The replacement goes in as it stands: a "$1" in it is not expanded.
std::string Regex::replace_all(std::string_view text, std::string_view replacement) const {
  std::string replaced;
  size_t copied = 0;
  for (const Match& match : find_all(text)) {
    replaced.append(text, copied, match.begin - copied).append(replacement);
    copied = match.end;
  }
  return replaced.append(text, copied);
}
