// What the documents take from a stored quotation. Every format reads its lines through here, and a line has
// no place for a cost, so none can print one. Views point into the arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"

namespace exports {

struct Line {
  std::string_view name;
  std::string_view spec;
  std::string_view unit;
  /// Already masked.
  std::string note;
  /// 1 when the line has none, as in the totals.
  double qty = 1;
  std::optional<double> unit_price;
  /// What the line charges, in whole won, as the totals count it (`quotation::priced_amount`): every
  /// document prints this, so that its lines add up to its total. None for a line without a price.
  std::optional<double> amount;
};

std::vector<Line> read_lines(const Json& quotation);

/// The same with the texts of the translation's lines, position by position, as far as it has them.
std::vector<Line> read_lines(const Json& quotation, const Json& translation);

/// The translation's member when that is a text, even an empty one, else the source's.
std::string_view translated_text(const Json& source, const Json& translation, std::string_view key);

/// The local calendar day of `createdAt`.
std::optional<std::string> issue_date(const Json& quotation);

std::optional<std::string_view> customer_name(const Json* customer);

}  // namespace exports
