#include "knowledge/chunker.h"

#include <algorithm>
#include <utility>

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
  bool full() const { return chunks_.size() == MAX_CHUNKS; }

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

  std::vector<std::string> finish() {
    close_chunk();
    return std::move(chunks_);
  }

 private:
  void close_chunk() {
    if (!open_.empty() && !full()) chunks_.push_back(open_);
    open_.clear();
  }

  std::vector<std::string> chunks_;
  std::string open_;
};

}  // namespace

std::vector<std::string> chunk_text(std::string_view document) {
  if (text::is_blank(document)) return {};
  if (document.size() <= CHUNK_BYTES) return {std::string(document)};

  Packer packer;
  while (!document.empty() && !packer.full()) {
    const std::string_view paragraph = text::trim(take_until(document, "\n\n"));
    if (paragraph.size() > CHUNK_BYTES) {
      packer.add_by_lines(paragraph);
    } else if (!paragraph.empty()) {
      packer.add(paragraph, "\n\n");
    }
  }
  return packer.finish();
}

}  // namespace corpus
