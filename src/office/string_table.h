#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace office {

/// A list of texts in one buffer, because a workbook can hold millions of short ones.
class StringTable {
 public:
  void add(std::string_view text) {
    bytes_ += text;
    ends_.push_back(bytes_.size());
  }

  /// The view lasts until the next `add`.
  std::optional<std::string_view> find(size_t position) const {
    if (position >= ends_.size()) return std::nullopt;
    const size_t begin = position == 0 ? 0 : ends_[position - 1];
    return std::string_view(bytes_).substr(begin, ends_[position] - begin);
  }

  size_t size() const { return ends_.size(); }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;
};

}  // namespace office
