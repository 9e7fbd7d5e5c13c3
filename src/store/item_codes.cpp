/*
 * Numbers the catalog codes and finds who holds one. Both rest on `item_number`, which turns a
 * code into a number and gives 0 where there is none. Drawing takes the largest number seen plus
 * one, so gaps are not filled.
 */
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
  // "IT-+7" counts as number 7, the same as "IT-0007".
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
  // After 41 comes "IT-0042", and after 9999 comes "IT-10000": four digits are a minimum, not a
  // limit. With no numbered items the first code is "IT-0001".
  return fmt::format("{}{:04}", PREFIX, ++last_);
}

void ItemCodes::note(std::string_view code) {
  last_ = std::max<std::uint64_t>(last_, item_number(code));
}

std::string next_item_code(const store::Transaction& items) {
  return ItemCodes(items.records()).next();
}

bool lacks_code(const Json& item) {
  return text::is_blank(json::text_or(item, "code"));
}

store::Record holder_of_code(const store::Records& items, std::string_view code, std::string_view except_id) {
  code = text::trim(code);
  if (code.empty()) return nullptr;
  const std::uint32_t number = item_number(code);
  for (const store::Record& item : items) {
    if (!except_id.empty() && store::id_equals(*item, except_id)) continue;
    const std::string_view held = text::trim(json::text_or(*item, "code"));
    // Without the test for 0, two different codes that have no number, such as "A" and "B", would
    // count as the same.
    if (held == code || (number != 0 && item_number(held) == number)) return item;
  }
  return nullptr;
}

std::string code_taken_error(std::string_view code, const Json& holder) {
  return fmt::format(
      "품목 코드 {}는 이미 다른 품목 \"{}\"이(가) 쓰고 있습니다. 다른 코드를 넣거나, 비워 두면 새 코드를 "
      "드립니다.",
      text::isolated(text::trim(code)), text::isolated(json::text_or(holder, "name")));
}

}  // namespace commands
