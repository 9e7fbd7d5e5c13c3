/*
 * Checks that numbering keys by first appearance gives the same numbers and the same count of
 * distinct keys as a plain sequential map, whichever hash is supplied.
 */
#include "knowledge/first_numbers.h"

#include <unordered_map>

#include "support/testing.h"

namespace test {
namespace {

/// What one pass with a map gives.
std::vector<std::uint32_t> numbered_in_one_pass(const std::vector<std::string>& keys) {
  std::unordered_map<std::string, std::uint32_t> numbers;
  std::vector<std::uint32_t> numbered;
  // The size is taken before the insertion, so a new key gets the next number from 0 and a
  // repeated key keeps its own: "", "a", "", "a", "b" gives 0, 1, 0, 1, 2.
  for (const std::string& key : keys)
    numbered.push_back(numbers.try_emplace(key, static_cast<std::uint32_t>(numbers.size())).first->second);
  return numbered;
}

TEST(FirstNumbers, GiveWhatOnePassWithAMapGivesWhateverTheHash) {
  const auto keys_of = [](size_t count, size_t distinct) {
    std::vector<std::string> keys;
    for (size_t at = 0; at < count; ++at) keys.push_back(std::to_string((at * 7919 + at / 3) % distinct));
    return keys;
  };
  // With one hash for all keys, only comparing the keys themselves can tell them apart.
  const auto same_hash = [](const std::string&) { return std::uint64_t{42}; };
  const std::hash<std::string> hash;
  struct Case {
    std::vector<std::string> keys;
    bool colliding;
  };
  const Case cases[] = {
      {{}, false},
      {{"", "a", "", "a", "b"}, false},
      {keys_of(100'000, 40'000), false},
      {keys_of(100'000, 3), false},
      {keys_of(3'000, 700), true},
  };
  for (const auto& [keys, colliding] : cases) {
    SCOPED_TRACE(keys.size());
    // Filled in by the call below through its last argument.
    std::uint32_t distinct = 0;
    const auto key = [&](size_t at) -> const std::string& { return keys[at]; };
    const std::vector<std::uint32_t> numbers =
        colliding ? graph::first_numbers(keys.size(), key, same_hash, distinct)
                  : graph::first_numbers(keys.size(), key, hash, distinct);
    const std::vector<std::uint32_t> expected = numbered_in_one_pass(keys);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(distinct, std::set(keys.begin(), keys.end()).size());
  }
}

}  // namespace
}  // namespace test
