#include "knowledge/chunker.h"

#include <algorithm>

#include "base/text.h"

namespace corpus {
namespace {

/// Takes what precedes the first separator off the front of `rest`.
std::string_view take_until(std::string_view& rest, std::string_view separator) {
  const std::string_view piece = rest.substr(0, rest.find(separator));
  rest.remove_prefix(std::min(rest.size(), piece.size() + separator.size()));
  return piece;
}

class Packer {
 public:
  explicit Packer(const std::function<bool(std::string_view)>& take) : take_(take) {}

  /// No chunk is to come: the document gave the most that it may, or the taker wants no more.
  bool full() const { return stopped_ || count_ == MAX_CHUNKS; }

  void add(std::string_view piece, std::string_view separator) {
    if (open_.size() + separator.size() + piece.size() > CHUNK_BYTES) close_chunk();
    if (!open_.empty()) open_ += separator;
    open_ += piece;
  }

  /// The lines share their chunks with no other paragraph.
  void add_by_lines(std::string_view paragraph) {
    close_chunk();
    while (!paragraph.empty() && !full()) {
      std::string_view line = take_until(paragraph, "\n");
      if (line.ends_with('\r')) line.remove_suffix(1);
      add(line, "\n");
    }
    close_chunk();
  }

  void finish() { close_chunk(); }

 private:
  void close_chunk() {
    if (!open_.empty() && !full()) {
      ++count_;
      stopped_ = !take_(open_);
    }
    open_.clear();
  }

  const std::function<bool(std::string_view)>& take_;
  size_t count_ = 0;
  bool stopped_ = false;
  std::string open_;
};

}  // namespace

void cut_text(std::string_view document, const std::function<bool(std::string_view chunk)>& take) {
  if (text::is_blank(document)) return;
  if (document.size() <= CHUNK_BYTES) {
    take(document);
    return;
  }

  Packer packer(take);
  while (!document.empty() && !packer.full()) {
    const std::string_view paragraph = text::trim(take_until(document, "\n\n"));
    if (paragraph.size() > CHUNK_BYTES) {
      packer.add_by_lines(paragraph);
    } else if (!paragraph.empty()) {
      packer.add(paragraph, "\n\n");
    }
  }
  packer.finish();
}

std::vector<std::string> chunk_text(std::string_view document) {
  std::vector<std::string> chunks;
  cut_text(document, [&](std::string_view chunk) {
    chunks.emplace_back(chunk);
    return true;
  });
  return chunks;
}

}  // namespace corpus
