/*
 * Finds records by id through linear probing. A slot holds only a hash and a number, so each
 * lookup needs the same records that the index was built from.
 */
#include "store/id_index.h"

#include <bit>
#include <utility>

#include "base/json.h"

namespace store {
namespace {

std::uint32_t hash_of(std::string_view id) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>()(id));
}

}  // namespace

std::optional<size_t> IdIndex::find(const Records& records, std::string_view id) const {
  const std::uint32_t hash = hash_of(id);
  for (size_t at = hash;; ++at) {
    const Slot& slot = slots_[at & (slots_.size() - 1)];
    if (slot.number == 0) return std::nullopt;
    // The hash is compared first, so that a record is read only on a likely match.
    if (slot.hash == hash && id_equals(*records[slot.number - 1], id)) return slot.number - 1;
  }
}

void IdIndex::add_last(const Records& records) {
  const auto id = json::text(*records.back(), "id");
  // A later record with the same id is left out, which keeps the first one findable.
  if (!id || find(records, *id)) return;
  // The ninth record makes 18 > 16, so the table grows to 32 slots. The free slots that remain are
  // what ends a probe.
  if (2 * records.size() > slots_.size()) {
    for (const Slot slot : std::exchange(slots_, std::vector<Slot>(std::bit_ceil(2 * records.size())))) {
      if (slot.number != 0) place(slot);
    }
  }
  place({hash_of(*id), static_cast<std::uint32_t>(records.size())});
}

void IdIndex::place(Slot slot) {
  const size_t mask = slots_.size() - 1;
  size_t at = slot.hash & mask;
  while (slots_[at].number != 0) at = (at + 1) & mask;
  slots_[at] = slot;
}

}  // namespace store
