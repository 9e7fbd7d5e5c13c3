#include "store/contents.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "base/json.h"
#include "base/json_writer.h"
#include "store/selection.h"
#include "store/written_form.h"

namespace store {
namespace {

/// What a Record really points to.
struct StoredValue : Json {
  explicit StoredValue(Json value)
      : Json(std::move(value)),
        digest{is_active(*this), is_active_draft(*this), json::text_or(*this, "createdAt")} {}

  const Digest digest;

  /// The value as an element of the file's array, after the comma that parts it from the one before. Empty
  /// until it is first written, unless the file it was read from held it in this form.
  mutable std::string_view element;
  /// What `element` lies in: the file's text, or text of its own.
  mutable std::shared_ptr<const std::string> source;
};

constexpr std::string_view SEPARATOR = ",\n  ";

Result<std::string_view> element_of(const Record& record) {
  const StoredValue& stored = static_cast<const StoredValue&>(*record);
  if (stored.element.empty()) {
    TRY(json::check_depth(*record, 1));
    auto text = std::make_shared<std::string>(SEPARATOR);
    json::append_pretty(*text, *record, 1);
    text->shrink_to_fit();
    stored.element = *text;
    stored.source = std::move(text);
  }
  return stored.element;
}

/// The element's text as the writer writes it, from `text` where it stands there after its separator.
void keep_element(const Record& record, const std::shared_ptr<const std::string>& text,
                  std::string_view element) {
  const StoredValue& stored = static_cast<const StoredValue&>(*record);
  const size_t start = element.data() - text->data();
  if (start >= SEPARATOR.size() &&
      text->compare(start - SEPARATOR.size(), SEPARATOR.size(), SEPARATOR) == 0) {
    stored.element =
        std::string_view(text->data() + start - SEPARATOR.size(), SEPARATOR.size() + element.size());
    stored.source = text;
  } else {
    // The first element, or a file laid out otherwise between its elements.
    auto own = std::make_shared<std::string>(SEPARATOR);
    own->append(element);
    stored.element = *own;
    stored.source = std::move(own);
  }
}

}  // namespace

std::optional<size_t> Contents::position_of(std::string_view id) const {
  return index.find(records, id);
}

Record Contents::find(std::string_view id) const {
  const auto position = position_of(id);
  return position ? records[*position] : nullptr;
}

void Contents::append(Record record) {
  records.push_back(std::move(record));
  index.add_last(records);
}

void Contents::assign(Records all) {
  *this = Contents();
  records.reserve(all.size());
  for (Record& record : all) append(std::move(record));
}

Record make_record(Json value) {
  return std::make_shared<const StoredValue>(std::move(value));
}

Record make_serialised_record(Json value) {
  Record record = make_record(std::move(value));
  std::ignore = element_of(record);  // The write meets the same failure and reports it.
  return record;
}

const Digest& digest_of(const Record& record) {
  return static_cast<const StoredValue&>(*record).digest;
}

bool has_file_form(const Record& record) {
  return !static_cast<const StoredValue&>(*record).element.empty();
}

namespace {

/// The records of the elements, parsed side by side in a large file; none when one does not parse. Those that
/// stand in the text as the writer writes them keep it.
std::optional<Records> parse_elements(const std::shared_ptr<const std::string>& text,
                                      const std::vector<std::string_view>& elements) {
  Records records(elements.size());
  std::atomic<bool> failed = false;
  const auto parse_range = [&](size_t begin, size_t end) {
    for (size_t index = begin; index < end && !failed; ++index) {
      Result<Json> value = json::parse(elements[index]);
      if (!value) {
        failed = true;
        return;
      }
      records[index] = make_record(std::move(*value));
      if (is_written_form(elements[index])) keep_element(records[index], text, elements[index]);
    }
  };
  // Below this many per thread a thread costs more than it saves.
  constexpr size_t PER_THREAD = 2'000;
  constexpr size_t MOST_THREADS = 8;
  const size_t threads = std::clamp<size_t>(
      std::min<size_t>(std::thread::hardware_concurrency(), elements.size() / PER_THREAD), 1, MOST_THREADS);
  const size_t share = (elements.size() + threads - 1) / threads;
  {
    std::vector<std::jthread> helpers;
    for (size_t begin = share; begin < elements.size(); begin += share) {
      try {
        helpers.emplace_back(parse_range, begin, std::min(begin + share, elements.size()));
      } catch (const std::system_error&) {
        parse_range(begin, std::min(begin + share, elements.size()));
      }
    }
    parse_range(0, std::min(share, elements.size()));
  }
  if (failed) return std::nullopt;
  return records;
}

}  // namespace

Result<Records> parse_records(std::string text) {
  const auto kept = std::make_shared<const std::string>(std::move(text));
  const std::optional<std::vector<std::string_view>> elements = split_array(*kept);
  if (std::optional<Records> records = elements ? parse_elements(kept, *elements) : std::nullopt)
    return *records;
  // Whatever is wrong, the parse of the whole says so as it always has.
  Json values = TRY(json::parse(*kept));
  if (!values.is_array()) return fail(json::invalid_type(values, "a sequence"));
  Records records;
  records.reserve(values.size());
  for (Json& value : values) records.push_back(make_record(std::move(value)));
  return records;
}

Result<> write_records(const fs::path& path, const Records& records) {
  if (records.empty()) return files::write(path, "[]");
  std::vector<std::string_view> pieces{"["};
  pieces.reserve(records.size() + 2);
  for (const Record& record : records) pieces.push_back(TRY(element_of(record)));
  pieces[1].remove_prefix(1);  // No comma before the first element.
  pieces.emplace_back("\n]");
  return files::write_pieces(path, pieces);
}

}  // namespace store
