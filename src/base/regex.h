// Perl-style regular expressions over UTF-8, with Unicode's \b, \d, \s and \w.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

/// Patterns are the program's own, never outside input: keep each in a `static const`, which any thread may
/// use. Matching backtracks, so a pattern that meets unbounded text must be linear by construction
/// (possessive quantifiers, `(*SKIP)`).
///
/// A faulty pattern, or a search that exhausts the engine, throws: a mask that could not be applied must not
/// pass for "nothing to hide".
class Regex {
 public:
  struct Match {
    size_t begin = 0;
    size_t end = 0;
    /// The whole match, then each capture group; one that took no part is empty.
    std::vector<std::string_view> groups;
  };

  explicit Regex(std::string_view pattern);

  /// The first match that begins at byte `from` or later.
  std::optional<Match> find(std::string_view text, size_t from = 0) const;
  bool found_in(std::string_view text) const { return find(text).has_value(); }
  std::vector<Match> find_all(std::string_view text) const;

  /// Puts `replacement`, taken literally, in place of every match.
  std::string replace_all(std::string_view text, std::string_view replacement) const;

 private:
  std::shared_ptr<pcre2_real_code_8> code_;
};
