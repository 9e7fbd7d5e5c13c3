#include "support/write_count.h"

#include "fixture.h"

namespace test {
namespace {

using WriteCount = KnowledgeTest;

TEST_F(WriteCount, IsOneForEachCollectionAndChange) {
  const std::string three_chunks = repeated(repeated("글", 300) + "\n\n", 3);
  write_file("docs/a.txt", three_chunks);
  write_file("docs/b.txt", three_chunks);
  llm.will_answer(chat_text(R"([[], [["가", "나", "r", null, null], ["다", "라", "r", null, null]]])"));
  Driver app;
  app.ok("corpus_index_folder", {{"path", "docs"}});

  const Writes corpus = {{"corpusChunks", 1}, {"corpusFolders", 1}};
  const Writes graph = {{"corpusGraphEdges", 1}, {"corpusGraphNodes", 1}, {"graphProcessed", 1}};
  // The folder is as it was indexed: only its record takes the time of this indexing.
  EXPECT_EQ(writes_of(app, "corpus_index_folder", {{"path", "docs"}}), (Writes{{"corpusFolders", 1}}));
  write_file("docs/b.txt", "고침");
  EXPECT_EQ(writes_of(app, "corpus_index_folder", {{"path", "docs"}}), corpus);
  EXPECT_EQ(writes_of(app, "corpus_import_text", import_args("메모", "제목", three_chunks)), corpus);
  EXPECT_EQ(writes_of(app, "graph_build", {{"limit", 1}}), graph);
  EXPECT_EQ(writes_of(app, "graph_clear"), graph);
  EXPECT_EQ(writes_of(app, "corpus_remove_folder", {{"path", "docs"}}), corpus);
  EXPECT_EQ(writes_of(app, "corpus_clear"), corpus);
}

}  // namespace
}  // namespace test
