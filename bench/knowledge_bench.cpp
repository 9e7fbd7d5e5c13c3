// The knowledge base with 10,000 chunks, 5,000 nodes and 20,000 edges, and a draft that draws on all of it.
#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>

#include "bench.h"
#include "generators.h"
#include "knowledge/graph_context.h"
#include "knowledge/graph_rules.h"
#include "knowledge_data.h"
#include "knowledge_plain.h"
#include "store/store.h"
#include "support/chat_peer.h"
#include "support/collections.h"
#include "support/driver.h"
#include "support/sandbox.h"

namespace bench {
namespace {

constexpr size_t FILES = 500;
constexpr size_t NODES = 5'000;
constexpr size_t EDGES = 20'000;
constexpr int PEER_MS = 200;
constexpr int RUNS = 15;

/// A customer's request of about sixty words.
std::string request_text() {
  // A new generator starts from the same seed, so each call returns the same text, and the search,
  // the graph context and the draft all work on one request.
  Prose prose;
  return prose.paragraph(600);
}

// A fixed wait makes the peer's share of a figure known in advance, so the rest can be put down to
// our own work.
void wait_like_a_peer() {
  std::this_thread::sleep_for(std::chrono::milliseconds(PEER_MS));
}

/// Leaves the full corpus in the store.
void measure_indexing() {
  // Both folders are written from the same seed, so the smaller one holds the same text as the
  // first 250 files of the larger. The joined text goes into a file for the grep in
  // measure_search.
  write_documents("half", FILES / 2);
  test::write_file("everything.txt", write_documents("full", FILES));
  test::Driver app;
  std::vector<double> times;
  std::map<std::string, std::vector<double>> work;
  for (int run = 0; run < RUNS; ++run) {
    // The full folder comes second, so the last run leaves all its chunks behind for the
    // measurements that follow.
    for (const std::string folder : {"half", "full"}) {
      app.ok("corpus_clear");
      const double before = cpu_ms(app.pid());
      const double time = elapsed_ms([&] { app.ok("corpus_index_folder", {{"path", folder}}); });
      // The counter covers the driver's whole life, so only the difference belongs to this
      // indexing. Clearing the corpus happens before the first reading and is not counted.
      work[folder].push_back(cpu_ms(app.pid()) - before);
      if (folder == "full") times.push_back(time);
    }
  }
  require(app.ok("corpus_stats")["byKind"]["text"] == 20 * FILES, "number of chunks");
  report({"index 500 files, 10,000 chunks", median(times), "ms", 1'000});
  // "Twice", give or take the noise. Processor time, because a ratio of two short waits says little.
  const double half = median(work["half"]);
  report({"its CPU time, against half as many", median(work["full"]), "ms", 2.4 * half, half, "250 files"});
}

void measure_search() {
  test::Driver app;
  // Must stay the first command to this driver, or it would no longer measure a first search.
  report({"first search after the start", elapsed_ms([&] { app.ok("corpus_search", {{"query", "견적"}}); })});

  const std::pair<const char*, std::string> queries[] = {
      {"search for a rare word", korean_word(9'000)},
      {"search for the commonest word", korean_word(0) + "를"},
      {"search for two common words", korean_word(0) + " " + korean_word(1)},
      {"search for a whole request", request_text()},
  };
  // Into a file, because grep stops at the first match when its output is /dev/null.
  const std::string grep = fmt::format("exec grep -cF {} everything.txt > count.txt", korean_word(9'000));
  for (const auto& [name, query] : queries) {
    const Json args = {{"query", query}};
    // The plain search scores each stored chunk in this process, and the driver has to return the
    // same hits in the same order. The command is given no limit, so its own has to be 20.
    require(app.ok("corpus_search", args) == plain::search(query, 20), name);
    // The floor is the same grep for each query. It exits with 0 only when it finds the word, so
    // the check also proves that the rare word occurs in the text.
    const auto [search, floor] = compare_ms(
        RUNS, [&] { app.ok("corpus_search", args); },
        [&] { require(std::system(grep.c_str()) == 0, "grep"); });
    report({name, search, "ms", 3 * floor, floor, "grep -cF"});
  }
}

void measure_build() {
  constexpr int CHUNKS = 500;
  constexpr int CONCURRENCY = 8;
  // Atomic because the peer may be asked by several requests at once; each answer must still get a
  // number of its own.
  std::atomic<size_t> answered = 0;
  const test::ChatPeer llm([&](const test::ChatCall&) {
    wait_like_a_peer();
    return test::chat_json(extraction_answer(answered++));
  });
  llm.configure();
  test::Driver app;
  Json built;
  const double build =
      elapsed_ms([&] { built = app.ok("graph_build", {{"limit", CHUNKS}, {"concurrency", CONCURRENCY}}); });
  // Answer n uses words 10n to 10n + 11, so each shares two with the next: 500 answers give 5,002
  // different nodes. The edge between the two shared words comes in both answers, yet it counts
  // both times, which makes a full 20 edges per chunk.
  require(built["processedChunks"] == CHUNKS && built["nodesAdded"] == 10 * CHUNKS + 2 &&
              built["edgesAdded"] == 20 * CHUNKS,
          "build");
  // 500 chunks of 200 ms, eight at a time, make 12,500 ms, and the target is 14,375 ms. As 500 is
  // no multiple of eight, 63 rounds or 12,600 ms is the least that can be reached.
  const double ideal = 1.0 * CHUNKS * PEER_MS / CONCURRENCY;
  report({"build of 500 chunks, 8 at a time", build, "ms", 1.15 * ideal, ideal, "the peer's time"});
  report({"its CPU time", cpu_ms(app.pid())});
}

void measure_graph() {
  test::Driver app;
  report({"first graph_stats after the start", elapsed_ms([&] { app.ok("graph_stats"); })});

  const Json stats = app.ok("graph_stats");
  std::vector<int> degrees;
  for (const Json& node : stats["topNodes"]) degrees.push_back(node["degree"].get<int>());
  // Only the degrees are compared, not the labels, since nodes of equal degree may come in a
  // different order.
  require(stats["nodes"] == NODES && stats["edges"] == EDGES && degrees == plain::top_degrees(),
          "statistics");
  report({"graph_stats", median_ms(RUNS, [&] { app.ok("graph_stats"); }), "ms", 30});

  // Edges seldom point at the last nodes, so the path does not simply join two hubs. Only its
  // length is checked, because several shortest paths may exist.
  const std::string source = korean_word(NODES - 1);
  const std::string target = korean_word(NODES - 2);
  const Json ends = {{"source", source}, {"target", target}};
  require(app.ok("graph_path", ends)["length"] == plain::distance(source, target), "path");
  report({"graph_path", median_ms(RUNS, [&] { app.ok("graph_path", ends); }), "ms", 30});
  report({"its peak resident memory", peak_resident_mb(app.pid()), "MB"});
}

void measure_context() {
  const std::string request = request_text();
  // Called in this process, without a driver, so the figure holds no start or transport of a
  // command.
  const auto context = [&] { return graph::scoped_prompt_context(request, customer_id(0), 6).value(); };
  for (const std::string& scope :
       graph::Scopes{graph::customer_scope(customer_id(0)), "internal", "public"}) {
    // The expected lines must follow the heading directly and end at a blank line, so an extra or
    // missing relation fails. The blank line appended to the context lets its last section match
    // in the same way.
    require((context() + "\n\n").contains(" 맥락" + plain::relation_lines(request, scope, 6) + "\n\n"),
            "prompt context");
  }
  report({"graph context for a prompt", median_ms(RUNS, context), "ms", 30});
}

void measure_draft() {
  const test::ChatPeer llm([](const test::ChatCall&) {
    wait_like_a_peer();
    return test::chat_json(
        {{"title", "견적"}, {"items", {{{"name", "볼트"}, {"qty", 1}, {"unitPrice", 100}}}}});
  });
  llm.configure();
  test::Driver app;
  const Json args = {{"opts", {{"requestText", request_text()}, {"customerId", customer_id(0)}}}};
  const auto make_draft = [&] { app.ok("quotation_draft", args); };
  report({"first draft after the start", elapsed_ms(make_draft)});
  const double draft = median_ms(RUNS, make_draft);
  const std::string prompt = llm.last_call().user();
  // Shows that the timed drafts really carried a fifth source and the customer's graph context;
  // without them the figure would flatter.
  require(prompt.contains("### 자료 5") && prompt.contains("이 고객사 특화 맥락"), "draft prompt");
  // The peer takes 200 ms of the 250 allowed, which leaves 50 ms for everything else.
  report({"draft beside 10,000 quotations", draft, "ms", PEER_MS + 50, PEER_MS, "the peer's time"});
}

const Area AREA("knowledge", [] {
  test::opt_out_of_samples();
  measure_indexing();
  measure_search();
  measure_build();

  // Takes the place of the graph that measure_build left, because measure_graph expects exactly
  // these counts. The chunks from the indexing stay, and the draft draws on them.
  store::save(store::GRAPH_NODES, graph_nodes(NODES)).value();
  store::save(store::GRAPH_EDGES, graph_edges(EDGES, NODES)).value();
  measure_graph();
  measure_context();

  store::save(store::CUSTOMERS, customers(200)).value();
  store::save(store::ITEMS, items(500)).value();
  store::save(store::QUOTATIONS, quotations(10'000)).value();
  measure_draft();
});

}  // namespace
}  // namespace bench
