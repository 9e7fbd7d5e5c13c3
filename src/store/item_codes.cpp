#include "store/item_codes.h"

#include <algorithm>

#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"

namespace commands {
namespace {

constexpr std::string_view PREFIX = "IT-";

/// 0 for a code that has no number.
std::uint32_t item_number(std::string_view code) {
  if (!code.starts_with(PREFIX)) return 0;
  code.remove_prefix(PREFIX.size());
  if (code.starts_with('+')) code.remove_prefix(1);
  return numbers::parse<std::uint32_t>(code).value_or(0);
}

}  // namespace

ItemCodes::ItemCodes(const store::Records& items) {
  for (const store::Record& item : items) {
    last_ = std::max<std::uint64_t>(last_, item_number(json::text_or(*item, "code")));
  }
}

std::string ItemCodes::next() {
  return fmt::format("{}{:04}", PREFIX, ++last_);
}

std::string next_item_code(const store::Transaction& items) {
  return ItemCodes(items.records()).next();
}

bool lacks_code(const Json& item) {
  return text::is_blank(json::text_or(item, "code"));
}

}  // namespace commands
