/*
 * Makes up a Korean vocabulary and builds documents, model answers and graph records from it. A
 * word is computed from its rank, so the callers can name a word that occurs in the text or the
 * graph without keeping a list. Prose draws ranks from a generator with a fixed seed, and so the
 * order of the draws decides the text. Node ids and scopes follow from the index alone, which lets
 * the edges be made without the nodes.
 */
#include "knowledge_data.h"

#include <cmath>

#include "base/text.h"
#include "generators.h"
#include "knowledge/graph_records.h"
#include "support/sandbox.h"

namespace bench {
namespace {

constexpr size_t VOCABULARY = 30'000;

// The index fills the first eight hex digits: node 255 begins with 000000ff.
std::string node_id(size_t index) {
  return fmt::format("{:08x}-0000-4000-8000-00000000000a", index);
}

// Of five records in a row, three belong to the internal scope and one of seven customers, one is
// internal only and one is public.
graph::Scopes scopes_of(size_t index) {
  if (index % 5 == 4) return {graph::PUBLIC_SCOPE};
  if (index % 5 == 3) return {graph::INTERNAL_SCOPE};
  return {graph::INTERNAL_SCOPE, graph::customer_scope(customer_id(index % 7))};
}

}  // namespace

std::string korean_word(size_t rank) {
  constexpr size_t COMMON_SYLLABLES = 397;
  std::string word;
  // 157,609 is 397 squared, and 7,919 shares no factor with it, so lower ranks than that give
  // different words. Every third rank gets a third syllable: rank 2 becomes 15,838 + 3 × 157,609 =
  // 488,665, whose digits to base 397 are 355, 39 and 3, lowest first. The count makes rank 0 two
  // syllables long as well.
  for (size_t digits = rank * 7919 % 157'609 + (rank % 3 == 2 ? 157'609 * (1 + rank % 300) : 0), count = 0;
       count < 2 || digits > 0; digits /= COMMON_SYLLABLES, ++count) {
    // Every 28th code point is a syllable without a final consonant, and 397 such steps stay
    // within the Hangul block.
    text::append_char(word, U'가' + digits % COMMON_SYLLABLES * 28);
  }
  return word;
}

size_t Prose::rank(size_t count) {
  // The share lies from 0 up to but not including 1, so the power stays below count + 1. With a
  // count of 9,999, a share of one half gives 100 and thus rank 99: half of the draws fall below
  // it. The count must be at least 1.
  const double share = std::ldexp(static_cast<double>(random_()), -32);
  return static_cast<size_t>(std::pow(static_cast<double>(count + 1), share)) - 1;
}

std::string Prose::paragraph(size_t bytes) {
  constexpr std::string_view ENDINGS[] = {" ",     " ",     " ",  "은 ",      "를 ", "의 ",
                                          "에서 ", "으로 ", ", ", "입니다. ", " 3T "};
  std::string words;
  while (words.size() < bytes) {
    // Two statements, so that the word is always drawn before its ending.
    words += korean_word(rank(VOCABULARY));
    words += ENDINGS[random_() % std::size(ENDINGS)];
  }
  return words;
}

std::string write_documents(const fs::path& folder, size_t files) {
  Prose prose;
  std::string everything;
  for (size_t file = 0; file < files; ++file) {
    std::string document;
    for (int chunk = 0; chunk < 20; ++chunk) document += prose.paragraph(1'000) + "\n\n";
    test::write_file(folder / std::to_string(file % 10) / fmt::format("{} {}.md", korean_word(file), file),
                     document);
    everything += document;
  }
  return everything;
}

Json extraction_answer(size_t number) {
  Json payload;
  // The labels wrap round at twelve: edges 0 to 11 form a ring, and edges 12 to 19 each skip one
  // label, as from 0 to 2.
  const auto label = [&](size_t index) { return korean_word(10 * number + index % 12); };
  for (size_t index = 0; index < 12; ++index)
    payload["nodes"].push_back({{"label", label(index)}, {"kind", "product"}});
  for (size_t index = 0; index < 20; ++index) {
    payload["edges"].push_back(
        {{"source", label(index)}, {"target", label(index + 1 + index / 12)}, {"relation", "포함"}});
  }
  return payload;
}

std::vector<Json> graph_nodes(size_t count) {
  std::vector<Json> nodes;
  for (size_t index = 0; index < count; ++index) {
    nodes.push_back(graph::node_record(korean_word(index), "product", {"chunk"}, scopes_of(index)));
    nodes.back()["id"] = node_id(index);
  }
  return nodes;
}

std::vector<Json> graph_edges(size_t count, size_t node_count) {
  Prose prose;
  std::vector<Json> edges;
  for (size_t index = 0; index < count; ++index) {
    // With 5,000 nodes, edges 0, 5,000, 10,000 and 15,000 share their source and relation, so they
    // state the same fact whenever their targets agree. Targets are drawn by rank, which makes
    // hubs of the first nodes.
    edges.push_back({{"id", fmt::format("edge-{}", index)},
                     {"sourceId", node_id(index % node_count)},
                     {"targetId", node_id(prose.rank(node_count))},
                     {"relation", korean_word(index % 50)},
                     {"tag", index % 4 == 0 ? "INFERRED" : "EXTRACTED"},
                     {"confidence", 0.9},
                     {"scopes", scopes_of(index)}});
  }
  return edges;
}

}  // namespace bench
