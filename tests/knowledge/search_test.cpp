/*
 * Checks the corpus search from the words of a query to the finished prompt section. A query is
 * split into terms, score_chunk rates one chunk against them, and search must return the same
 * ranked hits as a slow reference that scores the whole store. The random test changes the corpus
 * between batches of queries, so the results of search have to follow imports and removals at
 * once.
 */
#include <algorithm>
#include <random>

#include "fixture.h"
#include "knowledge/chunk_score.h"
#include "knowledge/corpus.h"
#include "knowledge/corpus_search.h"
#include "store/store.h"

namespace test {
namespace {

// Terms are lower case and free of duplicates, and one-character words drop out: "SUS-304, sus!"
// leaves 304 and sus.
TEST(Search, TakesEachWordWithAndWithoutItsParticle) {
  const std::pair<const char*, keywords::Terms> cases[] = {
      {"견적서를", {"견적서", "견적서를"}}, {"서울에서는", {"서울", "서울에서는"}},
      {"단가 과는", {"과는", "단가"}},      {"샘플이에요", {"샘플이에요"}},
      {" SUS-304, sus!", {"304", "sus"}},   {"가 ?! A/S", {}},
  };
  for (const auto& [query, terms] : cases) EXPECT_EQ(corpus::Query(query).terms, terms) << query;
}

TEST(Search, ScoresAChunkAndCutsItsSnippet) {
  const struct {
    std::string query, title, text;
    int score;
    std::string snippet;
  } cases[] = {
      {"단가", "단가표", "새 단가와 옛 단가", 10 + 5 + 2 + 2, "단가와 옛 단가"},
      {"단가", "단가표", repeated("글", 300), 10 + 2, repeated("글", 200)},
      {"단가", "", "단가" + repeated("글", 300), 5 + 1, "단가" + repeated("글", 65)},
      {"견적서", "견적", "없음", 3, "없음"},
      {"AA", "", "xAaAa", 5 + 2, "AaAa"},
      {"b-b bb", "", "b-b bb", 1, "bb"},
      // Lower-casing makes these capitals longer, so the match seems to lie further on than it does.
      {"철판", "", "İ철판", 5 + 1, "철판"},
      {"ab", "", repeated("İ", 9) + "ab", 5 + 1, "b"},
  };
  // The first row gets 10 for the query in the title, 5 for it in the text, 2 for the title word
  // and 1 for each of two hits in the text. Hits do not overlap, so AA counts twice in xAaAa. Nine
  // İ grow from 18 to 27 bytes when lowered, which puts the match past the end of the 20-byte
  // text, and the snippet must still yield its last character.
  for (const auto& [query, title, text, score, snippet] : cases) {
    const Json hit = corpus::score_chunk(corpus::Query(query), {{"title", title}, {"text", text}}).value();
    EXPECT_EQ(hit["score"], score) << query << " in " << text;
    EXPECT_EQ(hit["snippet"], snippet) << query << " in " << text;
  }
}

// The reference ranking: the stable sort keeps chunks of equal score in store order, and a query
// without terms finds nothing even where score_chunk returns a hit.
Json score_every_chunk(const std::string& query, size_t limit) {
  const corpus::Query parsed(query);
  std::vector<Json> hits;
  for (const store::Record& chunk : store::load(store::CORPUS_CHUNKS)) {
    if (auto hit = corpus::score_chunk(parsed, *chunk); hit && !parsed.terms.empty()) hits.push_back(*hit);
  }
  std::ranges::stable_sort(hits, std::greater(), [](const Json& hit) { return hit["score"]; });
  hits.resize(std::min(limit, hits.size()));
  return hits;
}

TEST(Search, RanksLikeScoringEveryChunkWhileTheCorpusChanges) {
  ASSERT_TRUE(store::init());
  std::mt19937 random(7);
  const auto text_of = [&](size_t most) {
    constexpr std::string_view PIECES[] = {"견", "적", "서", "를", "a", "A", "b",     "1",
                                           "İ",  "Σ",  " ",  " ",  "-", "·", "\u3000"};
    std::string text;
    for (size_t left = 1 + random() % most; left > 0; --left) text += PIECES[random() % std::size(PIECES)];
    return text;
  };

  size_t hits = 0;
  for (int round = 0; round < 60; ++round) {
    const std::string label = std::to_string(random() % 12);
    // Every fifth round removes a folder. With 12 labels for 60 rounds, imports also land on
    // labels used before.
    ASSERT_TRUE(round % 5 == 4 ? corpus::remove_folder(label).has_value()
                               : corpus::import_text(label, text_of(3), "x" + text_of(600), "").has_value());
    for (int turn = 0; turn < 20; ++turn) {
      const std::string query = text_of(6);
      const size_t limit = random() % 8;
      const Json expected = score_every_chunk(query, limit);
      ASSERT_EQ(corpus::search(query, limit), expected) << "'" << query << "' in round " << round;
      hits += expected.size();
    }
  }
  // Without this floor the comparison could pass on empty results alone.
  EXPECT_GT(hits, 1000U);
}

TEST(Search, WritesItsHitsAsAPromptSection) {
  write_collection("corpusChunks", R"([{"text": "철판  \n"},
    {"title": "철판", "filePath": "C:\\자료\\표.xlsx", "text": "철판 3T"}, {"title": 7, "filePath": "[shared] 안내", "text": "철판"}])");
  ASSERT_TRUE(store::init());
  // The chunk with a title hit comes first, and the other two tie and keep store order. Only the
  // file name of the Windows path is shown, and a title that is no string counts as missing.
  EXPECT_EQ(corpus::format_search_context("철판", 5),
            "[관련 과거 자료 (자료 폴더에서 자동 추출)]\n"
            "\n### 자료 1 · 철판 (표.xlsx)\n철판 3T\n"
            "\n### 자료 2 · (제목 없음) ()\n철판\n"
            "\n### 자료 3 · (제목 없음) ([shared] 안내)\n철판\n");
  EXPECT_EQ(corpus::format_search_context("볼트", 5), std::nullopt);
}

}  // namespace
}  // namespace test
