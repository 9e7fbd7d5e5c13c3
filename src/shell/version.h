#pragma once

#include <compare>
#include <string>
#include <vector>

#include "base/result.h"

namespace shell {

/// A semantic version, ordered by precedence: 1.2.3-rc.2 < 1.2.3-rc.10 < 1.2.3 < 1.10.0.
class Version {
 public:
  /// A leading "v" is allowed; build metadata after "+" plays no part in the order.
  static Result<Version> parse(std::string_view text);

  /// As given, without the "v".
  const std::string& text() const { return text_; }

  std::strong_ordering operator<=>(const Version& other) const { return rank_ <=> other.rank_; }

 private:
  /// Numbers come before words and are ordered by their length first, so none can overflow.
  struct Field {
    bool is_word = false;
    size_t digits = 0;
    std::string text;

    auto operator<=>(const Field&) const = default;
  };
  struct Rank {
    std::vector<Field> release;
    bool is_final = true;
    std::vector<Field> prerelease;

    auto operator<=>(const Rank&) const = default;
  };

  static std::vector<Field> fields_of(std::string_view dotted);

  std::string text_;
  Rank rank_;
};

}  // namespace shell
