#include "store/contents.h"

#include "base/json.h"
#include "base/json_writer.h"
#include "store/selection.h"

namespace store {
namespace {

/// What a Record really points to.
struct StoredValue : Json {
  explicit StoredValue(Json value)
      : Json(std::move(value)),
        digest{is_active(*this), is_active_draft(*this), json::text_or(*this, "createdAt")} {}

  const Digest digest;

  /// The value as an element of the file's array, after the comma that parts it from the one before. Empty
  /// until it is first written.
  mutable std::string element;
};

Result<std::string_view> element_of(const Record& record) {
  std::string& element = static_cast<const StoredValue&>(*record).element;
  if (element.empty()) {
    TRY(json::check_depth(*record, 1));
    element = ",\n  ";
    json::append_pretty(element, *record, 1);
    element.shrink_to_fit();
  }
  return element;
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

Result<Records> parse_records(std::string_view text) {
  Json values = TRY(json::parse(text));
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
