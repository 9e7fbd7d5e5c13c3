// Installing a knowledge pack whose graph has 5,000 edges.
#include "bench.h"
#include "knowledge_data.h"
#include "support/collections.h"
#include "support/driver.h"
#include "support/maker_service.h"

namespace bench {
namespace {

constexpr size_t NODES = 2'000;
constexpr size_t EDGES = 5'000;

// The edges take the words in turn as sources, and each new round of 2,000 moves the target one
// step further: edge 0 runs from word 0 to word 1, edge 2,000 from word 0 to word 2. So no edge
// repeats another or points at its own source, and all 5,000 can count as added.
Json pack_graph() {
  Json graph;
  for (size_t index = 0; index < NODES; ++index)
    graph["nodes"].push_back({{"label", korean_word(index)}, {"kind", "term"}});
  for (size_t index = 0; index < EDGES; ++index) {
    graph["edges"].push_back({{"source", korean_word(index % NODES)},
                              {"target", korean_word((index + 1 + index / NODES) % NODES)},
                              {"relation", "포함"}});
  }
  return graph;
}

const Area AREA("community", [] {
  test::opt_out_of_samples();
  test::MakerService service;
  service.offer_pack("steel", {.graph = pack_graph()});
  service.configure();
  test::Driver app;

  const auto import_anew = [&] {
    // Emptied first, so that each run adds the whole pack and the counts below can be exact.
    app.ok("graph_clear");
    const Json added = app.ok("knowledge_packs_import_graph", {{"packId", "steel"}});
    require(added["nodesAdded"] == NODES && added["edgesAdded"] == EDGES, "pack import");
  };
  // Run once beforehand so that both graph files hold the pack; the floor then writes those same
  // bytes.
  import_anew();
  const std::string nodes = test::read_file(test::collection_file("corpusGraphNodes"));
  const std::string edges = test::read_file(test::collection_file("corpusGraphEdges"));
  const auto [import, floor] = compare_ms(9, import_anew, [&] {
    bare_write("nodes.json", nodes);
    bare_write("edges.json", edges);
  });
  report({"import a pack of 5,000 edges", import, "ms", 1'000, floor, "bare write"});
});

}  // namespace
}  // namespace bench
