// Numbering a great many keys in the order in which each first appears, side by side.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/tasks.h"

namespace graph {

/// For each of `count` keys, the number of its first appearance among the distinct keys, in the order in
/// which they first appear: what one pass with a map gives, made side by side. `key(index)` gives a key,
/// which `hash` hashes and == compares. `distinct` gets how many differ.
template <class KeyAt, class Hash>
std::vector<std::uint32_t> first_numbers(size_t count, const KeyAt& key, const Hash& hash,
                                         std::uint32_t& distinct) {
  // Below this many keys a part costs more than it saves.
  constexpr size_t PART = 20'000;
  const size_t parts = tasks::parts_for(count, PART);
  std::vector<std::uint64_t> hashes(count);
  const size_t share = (count + parts - 1) / parts;
  tasks::in_parallel(parts, [&](size_t part) {
    for (size_t index = part * share; index < std::min(count, (part + 1) * share); ++index)
      hashes[index] = hash(key(index));
  });

  // Each part takes the keys whose hash falls to it, so that equal keys meet in one part, and finds each
  // one's first appearance in a table of its own.
  std::vector<std::uint32_t> first(count);
  tasks::in_parallel(parts, [&](size_t part) {
    constexpr std::uint32_t EMPTY = -1;
    std::vector<std::uint32_t> table(1024, EMPTY);
    size_t filled = 0;
    const auto place = [&](std::uint32_t index) {
      const size_t mask = table.size() - 1;
      for (size_t slot = hashes[index] & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t there = table[slot];
        if (there == EMPTY) {
          table[slot] = index;
          return index;
        }
        if (hashes[there] == hashes[index] && key(there) == key(index)) return there;
      }
    };
    const auto grow = [&] {
      std::vector<std::uint32_t> earlier(table.size() * 2, EMPTY);
      earlier.swap(table);
      for (const std::uint32_t index : earlier) {
        if (index != EMPTY) place(index);
      }
    };
    for (size_t index = 0; index < count; ++index) {
      if (((hashes[index] >> 32) * parts >> 32) != part) continue;
      first[index] = place(static_cast<std::uint32_t>(index));
      if (first[index] == index && ++filled * 2 > table.size()) grow();
    }
  });

  // A key's first appearance lies before it, so its number is known by the time it is needed.
  std::uint32_t next = 0;
  for (size_t index = 0; index < count; ++index)
    first[index] = first[index] == index ? next++ : first[first[index]];
  distinct = next;
  return first;
}

}  // namespace graph
