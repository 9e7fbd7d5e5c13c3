#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "store/store.h"

namespace store {

/// The position of the first record with each id. Every transaction copies it, so it is one flat hash table
/// of numbers, and the ids themselves stay in the records.
class IdIndex {
 public:
  std::optional<size_t> find(const Records& records, std::string_view id) const;

  /// Takes note of the record that was just appended.
  void add_last(const Records& records);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    /// The record's position plus one; zero in a free slot.
    std::uint32_t number = 0;
  };

  void place(Slot slot);

  /// Open addressing: a power of two in size, and at most half full.
  std::vector<Slot> slots_ = std::vector<Slot>(16);
};

}  // namespace store
