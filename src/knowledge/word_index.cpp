#include "knowledge/word_index.h"

#include "base/text.h"

namespace corpus {
namespace {

constexpr size_t FIRST_SLOTS = 1024;
constexpr int PAIR_HASH_BITS = 15;

bool is_word_byte(unsigned char byte) {
  return byte >= 0x80 || (byte >= '0' && byte <= '9') || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z');
}

template <class Visitor>
void for_each_pair_hash(std::string_view word, Visitor visit) {
  constexpr std::uint64_t GOLDEN_RATIO = 0x9E3779B97F4A7C15;
  size_t at = 0;
  for (std::uint64_t first = text::next_char(word, at); at < word.size();) {
    const char32_t second = text::next_char(word, at);
    visit((first << 32 | second) * GOLDEN_RATIO >> (64 - PAIR_HASH_BITS));
    first = second;
  }
}

}  // namespace

WordIndex::WordIndex() : slots_(FIRST_SLOTS), words_by_pair_(size_t{1} << PAIR_HASH_BITS) {}

void WordIndex::add(std::uint32_t document, std::string_view text, std::uint32_t weight) {
  for (size_t start = 0, end = 0; start < text.size(); start = ++end) {
    while (end < text.size() && is_word_byte(text[end])) ++end;
    if (end - start < keywords::MIN_CHARS) continue;
    std::vector<Posting>& postings = word_spelled(text.substr(start, end - start)).postings;
    if (postings.empty() || postings.back().document != document) postings.push_back({document, 0});
    postings.back().weight += weight;
  }
}

WordIndex::Word& WordIndex::word_spelled(std::string_view spelling) {
  std::uint32_t& slot = slot_of(spelling);
  if (slot != 0) return words_[slot - 1];

  const auto number = static_cast<std::uint32_t>(words_.size());
  words_.push_back({.spelling = std::string(spelling)});
  slot = number + 1;
  for_each_pair_hash(spelling, [&](size_t hash) {
    WordNumbers& holders = words_by_pair_[hash];
    if (holders.empty() || holders.back() != number) holders.push_back(number);
  });
  if (words_.size() * 2 > slots_.size()) grow_slots();
  return words_.back();
}

std::uint32_t& WordIndex::slot_of(std::string_view spelling) {
  for (size_t at = std::hash<std::string_view>()(spelling);; ++at) {
    std::uint32_t& slot = slots_[at & (slots_.size() - 1)];
    if (slot == 0 || words_[slot - 1].spelling == spelling) return slot;
  }
}

void WordIndex::grow_slots() {
  slots_.assign(slots_.size() * 4, 0);
  std::uint32_t count = 0;
  for (const Word& word : words_) slot_of(word.spelling) = ++count;
}

const WordIndex::WordNumbers& WordIndex::candidates_for(std::string_view term) const {
  static const WordNumbers none;
  const WordNumbers* fewest = &none;
  for_each_pair_hash(term, [&](size_t hash) {
    if (fewest == &none || words_by_pair_[hash].size() < fewest->size()) fewest = &words_by_pair_[hash];
  });
  return *fewest;
}

}  // namespace corpus
