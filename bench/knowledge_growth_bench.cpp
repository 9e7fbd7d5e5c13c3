// What the knowledge base costs as it grows: a graph build at 1,000 and 10,000 chunks, against what it keeps
// and against the peer's own time, and indexing an unchanged folder again, against reading its files and
// writing its record.
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include "base/atomic_write.h"
#include "base/descriptor.h"
#include "bench.h"
#include "knowledge_data.h"
#include "store/store.h"
#include "support/chat_peer.h"
#include "support/collections.h"
#include "support/driver.h"
#include "support/office_files.h"
#include "support/sandbox.h"

namespace bench {
namespace {

constexpr int PEER_MS = 20;
constexpr int CONCURRENCY = 8;
const std::set<std::string> GRAPH_FILES = {"corpusGraphNodes.json", "corpusGraphEdges.json",
                                           "graphProcessed.json"};

/// Adds up the size of every graph file that is moved into place while it lives. The file is looked at as
/// soon as the move is seen, which is long before the next write of the same file.
class GraphWrites {
 public:
  GraphWrites() : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (inotify_add_watch(watch_.get(), (test::local_folder() / "data").c_str(), IN_MOVED_TO) < 0)
      throw std::runtime_error(files::os_error());
    reader_ = std::thread([this] { read(); });
  }
  GraphWrites(const GraphWrites&) = delete;
  ~GraphWrites() {
    stop_ = true;
    reader_.join();
  }

  size_t bytes() const { return bytes_; }

 private:
  void read() {
    alignas(inotify_event) char events[1 << 16];
    while (!stop_) {
      pollfd ready = {.fd = watch_.get(), .events = POLLIN, .revents = 0};
      if (::poll(&ready, 1, 20) <= 0) continue;
      const ssize_t size = ::read(watch_.get(), events, sizeof events);
      for (const char* at = events; at < events + std::max<ssize_t>(size, 0);) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        struct stat file{};
        if (event->len > 0 && GRAPH_FILES.contains(event->name) &&
            ::stat((test::local_folder() / "data" / event->name).c_str(), &file) == 0) {
          bytes_ += static_cast<size_t>(file.st_size);
        }
        at += sizeof *event + event->len;
      }
    }
  }

  Descriptor watch_;
  std::atomic<bool> stop_ = false;
  std::atomic<size_t> bytes_ = 0;
  std::thread reader_;
};

size_t graph_bytes() {
  size_t kept = 0;
  for (const std::string& name : GRAPH_FILES) kept += fs::file_size(test::local_folder() / "data" / name);
  return kept;
}

void measure_build(size_t chunks) {
  for (const std::string_view collection : {store::GRAPH_NODES, store::GRAPH_EDGES, store::GRAPH_PROCESSED})
    store::save(collection, {}).value();
  std::vector<Json> records;
  for (size_t chunk = 0; chunk < chunks; ++chunk) {
    records.push_back({{"id", fmt::format("chunk-{}", chunk)},
                       {"folderPath", "docs"},
                       {"filePath", "docs/a.md"},
                       {"kind", "text"},
                       {"title", fmt::format("문서 {}", chunk)},
                       {"text", fmt::format("{} {}", korean_word(chunk), chunk)}});
  }
  store::save(store::CORPUS_CHUNKS, std::move(records)).value();

  std::atomic<size_t> answered = 0;
  const test::ChatPeer llm([&](const test::ChatCall&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(PEER_MS));
    return test::chat_json(extraction_answer(answered++));
  });
  llm.configure();
  test::Driver app;
  app.ok("app_info");
  Json built;
  double time = 0;
  size_t written = 0;
  {
    const GraphWrites writes;
    time =
        elapsed_ms([&] { built = app.ok("graph_build", {{"limit", chunks}, {"concurrency", CONCURRENCY}}); });
    app.ok("app_info");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // The last moves reach the watch.
    written = writes.bytes();
  }
  require(built["processedChunks"] == chunks && built["edgesAdded"] == 20 * chunks, "build");
  const size_t kept = graph_bytes();
  const std::string size = chunks == 1'000 ? "1,000" : "10,000";
  report({fmt::format("build of {} chunks: written", size), megabytes(written), "MB", 6 * megabytes(kept),
          megabytes(kept), "kept"});
  const double ideal = 1.0 * static_cast<double>(chunks) * PEER_MS / CONCURRENCY;
  report({fmt::format("build of {} chunks: time", size), time, "ms",
          chunks >= 10'000 ? std::optional(1.2 * ideal) : std::nullopt, ideal, "the peer's time"});
}

/// Every file below the folder, read whole.
size_t read_every_file(const fs::path& folder) {
  size_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += files::read(entry.path()).value().size();
  }
  return bytes;
}

Json without_times(Json answer) {
  for (const char* key : {"addedAt", "createdAt", "updatedAt", "id"}) answer["folder"].erase(key);
  return answer;
}

/// In a corpus that holds only the folder, so that the figure is the folder's own.
void measure_unchanged_index(size_t files) {
  store::save(store::CORPUS_CHUNKS, {}).value();
  store::save(store::CORPUS_FOLDERS, {}).value();
  const std::string folder = fmt::format("unchanged-{}", files);
  write_documents(folder, files);
  test::Driver app;
  const Json args = {{"path", folder}};
  const Json first = app.ok("corpus_index_folder", args);
  const fs::path chunk_file = test::collection_file(store::CORPUS_CHUNKS);
  const auto stamp = [&] {
    struct stat file{};
    ::stat(chunk_file.c_str(), &file);
    return std::pair(file.st_ino, file.st_mtim.tv_nsec + file.st_mtim.tv_sec * 1'000'000'000L);
  };
  const auto before = stamp();

  // Indexing again writes the folder's record, with the time of this indexing, to disk.
  const fs::path record = test::local_folder() / "data" / "bench-record.json";
  const std::string folder_record = json::pretty(Json::array({first["folder"]}));
  Json again;
  const auto [index, floor] = compare_ms(
      files > 100 ? 5 : 15, [&] { again = app.ok("corpus_index_folder", args); },
      [&] {
        read_every_file(folder);
        files::write(record, folder_record).value();
      });
  require(without_times(again) == without_times(first), "the same answer");
  require(again["added"] == 20 * files, "number of chunks");
  require(stamp() == before, "the chunk file left alone");
  report({fmt::format("index {} unchanged chunks again", files == 50 ? "1,000" : "50,000"), index, "ms",
          2 * floor, floor, "reading the files, writing the record"});
}

/// A folder as an office keeps one: more DOCX and XLSX files than texts, of which there are a few hundred.
/// Taking the text out of an office file costs many times what reading it does.
void measure_unchanged_office_index() {
  store::save(store::CORPUS_CHUNKS, {}).value();
  store::save(store::CORPUS_FOLDERS, {}).value();
  const fs::path folder = "unchanged-office";
  constexpr size_t OFFICE_FILES = 750;
  write_documents(folder / "texts", 60);
  Prose prose;
  const std::string workbook = test::office_fixture("quotation.xlsx");
  for (size_t file = 0; file < OFFICE_FILES; ++file) {
    std::string body;
    for (int part = 0; part < 6; ++part) body += test::paragraph(prose.paragraph(600));
    const fs::path below = folder / std::to_string(file % 10);
    test::write_file(below / fmt::format("{} {}.docx", korean_word(file), file),
                     test::zip_of({{"word/document.xml", body}}));
    test::write_file(below / fmt::format("{} {}.xlsx", korean_word(file), file), workbook);
  }
  test::Driver app;
  const Json args = {{"path", folder.native()}};
  const Json first = app.ok("corpus_index_folder", args);
  const fs::path record = test::local_folder() / "data" / "bench-record.json";
  const std::string folder_record = json::pretty(Json::array({first["folder"]}));
  Json again;
  const auto [index, floor] = compare_ms(
      5, [&] { again = app.ok("corpus_index_folder", args); },
      [&] {
        read_every_file(folder);
        files::write(record, folder_record).value();
      });
  require(without_times(again) == without_times(first), "the same answer");
  report({"index 1,500 unchanged office files and 60 texts again", index, "ms", 2 * floor, floor,
          "reading the files, writing the record"});
}

const Area AREA("knowledge-growth", [] {
  test::opt_out_of_samples();
  measure_build(1'000);
  measure_build(10'000);
  measure_unchanged_index(50);
  measure_unchanged_index(2'500);
  measure_unchanged_office_index();
});

}  // namespace
}  // namespace bench
