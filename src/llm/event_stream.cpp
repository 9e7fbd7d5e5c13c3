#include "llm/event_stream.h"

#include <utility>

namespace llm {

std::vector<std::string> EventStream::feed(std::string_view piece) {
  std::vector<std::string> events;
  for (const char byte : piece) {
    const bool ends_crlf = std::exchange(after_carriage_return_, byte == '\r') && byte == '\n';
    if (ends_crlf) continue;
    if (byte == '\r' || byte == '\n') {
      end_line(events);
    } else {
      line_ += byte;
    }
  }
  return events;
}

void EventStream::end_line(std::vector<std::string>& events) {
  constexpr std::string_view FIELD = "data:";
  constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
  if (std::exchange(first_line_, false) && line_.starts_with(BYTE_ORDER_MARK))
    line_.erase(0, BYTE_ORDER_MARK.size());
  if (line_.starts_with(FIELD)) {
    std::string_view value = std::string_view(line_).substr(FIELD.size());
    if (value.starts_with(' ')) value.remove_prefix(1);
    data_.append(value).push_back('\n');
  } else if (line_.empty() && !data_.empty()) {
    data_.pop_back();
    events.push_back(std::exchange(data_, ""));
  }
  line_.clear();
}

}  // namespace llm
