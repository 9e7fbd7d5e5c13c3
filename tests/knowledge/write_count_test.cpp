// A collection is rewritten whole, so a write for each record would take quadratic time.
#include <map>

#include <sys/inotify.h>

#include "base/descriptor.h"
#include "fixture.h"

namespace test {
namespace {

using Writes = std::map<std::string, int>;

/// How often the command renames a new file into the place of each collection.
Writes writes_of(Driver& app, const std::string& command, const Json& args = Json::object()) {
  const Descriptor watch(inotify_init1(IN_NONBLOCK));
  // Watching both halves of a rename keeps the system from folding equal events into one.
  EXPECT_GE(inotify_add_watch(watch.get(), (local_folder() / "data").c_str(), IN_MOVE), 0);
  app.ok(command, args);

  Writes writes;
  alignas(inotify_event) char events[1 << 16];
  const ssize_t size = read(watch.get(), events, sizeof events);
  for (const char* at = events; at < events + std::max<ssize_t>(size, 0);) {
    const auto* event = reinterpret_cast<const inotify_event*>(at);
    if (event->mask & IN_MOVED_TO) ++writes[fs::path(event->name).stem()];
    at += sizeof *event + event->len;
  }
  return writes;
}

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
  EXPECT_EQ(writes_of(app, "corpus_index_folder", {{"path", "docs"}}), corpus);
  EXPECT_EQ(writes_of(app, "corpus_import_text", import_args("메모", "제목", three_chunks)), corpus);
  EXPECT_EQ(writes_of(app, "graph_build", {{"limit", 1}}), graph);
  EXPECT_EQ(writes_of(app, "graph_clear"), graph);
  EXPECT_EQ(writes_of(app, "corpus_remove_folder", {{"path", "docs"}}), corpus);
  EXPECT_EQ(writes_of(app, "corpus_clear"), corpus);
}

}  // namespace
}  // namespace test
