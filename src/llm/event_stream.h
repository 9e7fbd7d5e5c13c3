#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace llm {

/// Reads server-sent events from bytes that may be split anywhere, even inside a character. A byte-order mark
/// before the first line is no part of it.
class EventStream {
 public:
  /// The data of each event that `piece` completes.
  std::vector<std::string> feed(std::string_view piece);

 private:
  void end_line(std::vector<std::string>& events);

  std::string line_;
  std::string data_;
  bool after_carriage_return_ = false;
  bool first_line_ = true;
};

}  // namespace llm
