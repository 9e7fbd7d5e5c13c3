#include "store/contents.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include <sys/stat.h>

#include "base/json.h"
#include "base/json_writer.h"
#include "platform/tasks.h"
#include "store/selection.h"
#include "store/written_form.h"

namespace store {
namespace {

/// A file that records' text stands in, held open: the one they were read from or last written to. Nobody
/// but the store writes it while the name leads to it, and once the store has written another in its place it
/// has no name, but another program could still change it where it stands.
struct HeldFile {
  explicit HeldFile(Descriptor held) : file(std::move(held)) { ::fstat(file.get(), &seen); }

  /// Whether the file is as it was when it was read or written.
  bool unchanged() const {
    struct stat now{};
    const auto same = [](const timespec& one, const timespec& other) {
      return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
    };
    return ::fstat(file.get(), &now) == 0 && now.st_ino == seen.st_ino && now.st_dev == seen.st_dev &&
           now.st_size == seen.st_size && same(now.st_mtim, seen.st_mtim) && same(now.st_ctim, seen.st_ctim);
  }

  Descriptor file;
  struct stat seen{};
};

constexpr std::string_view SEPARATOR = ",\n  ";

/// What a Record really points to.
struct StoredValue : Json {
  explicit StoredValue(Json value)
      : Json(std::move(value)),
        digest{is_active(*this), is_active_draft(*this), json::text_or(*this, "createdAt")} {}

  const Digest digest;

  // The value as an element of the file's array, without the separator before it: a stretch of a held file,
  // or else text of its own. The text is made when the value is first written, and dropped once a file holds
  // it, so that the records' file form costs no memory.
  mutable std::shared_ptr<const HeldFile> file;
  mutable std::uint64_t offset = 0;
  mutable size_t size = 0;
  /// Whether SEPARATOR stands right before the stretch, so that it can be copied together with the one
  /// before.
  mutable bool after_separator = false;
  mutable std::string text;

  /// Only for the holder of the collection's write lock.
  Result<> make_text() const {
    TRY(json::check_depth(*this, 1));
    json::append_pretty(text, *this, 1);
    text.shrink_to_fit();
    size = text.size();
    return {};
  }

  void keep_stretch(std::shared_ptr<const HeldFile> held, std::uint64_t at, bool separated) const {
    file = std::move(held);
    offset = at;
    after_separator = separated;
    std::string().swap(text);
  }
};

const StoredValue& stored(const Record& record) {
  return static_cast<const StoredValue&>(*record);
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
  std::ignore = stored(record).make_text();  // The write meets the same failure and reports it.
  return record;
}

const Digest& digest_of(const Record& record) {
  return static_cast<const StoredValue&>(*record).digest;
}

bool has_file_form(const Record& record) {
  return stored(record).file || !stored(record).text.empty();
}

namespace {

/// The records of the elements, parsed side by side in a large file; none when one does not parse. Those that
/// stand in the text as the writer writes them keep their place in the held file, and then the text that has
/// been taken apart is given back as the parse goes, so that the text and all the records are never in memory
/// at once.
std::optional<Records> parse_elements(files::PagedText& paged, const std::shared_ptr<const HeldFile>& held,
                                      const std::vector<std::string_view>& elements) {
  const std::string_view text = paged.view();
  Records records(elements.size());
  std::atomic<bool> failed = false;
  const auto parse_range = [&](size_t begin, size_t end) {
    // Each thread gives back only bytes of its own elements.
    constexpr size_t RELEASED_AT_ONCE = size_t{256} << 10;
    const size_t first_byte = begin < end ? elements[begin].data() - text.data() : 0;
    size_t released = first_byte;
    for (size_t index = begin; index < end && !failed; ++index) {
      Result<Json> value = json::parse(elements[index]);
      if (!value) {
        failed = true;
        return;
      }
      records[index] = make_record(std::move(*value));
      if (held && is_written_form(elements[index])) {
        const size_t start = elements[index].data() - text.data();
        stored(records[index]).size = elements[index].size();
        stored(records[index])
            .keep_stretch(
                held, start,
                start >= SEPARATOR.size() && text.substr(start - SEPARATOR.size()).starts_with(SEPARATOR));
      }
      const size_t parsed = elements[index].data() + elements[index].size() - text.data();
      if (held && parsed - released >= RELEASED_AT_ONCE) {
        paged.release(first_byte, parsed);
        released = parsed;
      }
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

Result<Records> parse_records(files::Held read) {
  std::string_view text = read.text.view();
  auto held = std::make_shared<const HeldFile>(std::move(read.file));
  // Only a file that still holds what was read can stand in for it; one changed meanwhile is not trusted.
  if (!held->file || static_cast<size_t>(held->seen.st_size) != text.size()) held = nullptr;
  const std::optional<std::vector<std::string_view>> elements = split_array(text);
  if (std::optional<Records> records = elements ? parse_elements(read.text, held, *elements) : std::nullopt)
    return *records;
  // Whatever is wrong, the parse of the whole says so as it always has, from the file once more where the
  // parse above has given back some of the text.
  std::string again;
  if (elements && held) {
    again = TRY(files::read_again(held->file));
    text = again;
  }
  Json values = TRY(json::parse(text));
  if (!values.is_array()) return fail(json::invalid_type(values, "a sequence"));
  Records records;
  records.reserve(values.size());
  for (Json& value : values) records.push_back(make_record(std::move(value)));
  return records;
}

Result<> write_records(const fs::path& path, const Records& records) {
  if (records.empty()) return files::write(path, "[]");
  // Files that another program changed where they stand; a record in one is written from its value.
  std::map<const HeldFile*, bool> unchanged;
  const auto usable = [&](const HeldFile* held) {
    const auto [known, added] = unchanged.try_emplace(held, false);
    if (added) known->second = held->unchanged();
    return known->second;
  };

  constexpr std::string_view OPENING = "[\n  ";
  std::vector<files::Piece> pieces{OPENING};
  pieces.reserve(2 * records.size() + 2);
  // Where each element stands in the new file.
  std::vector<std::uint64_t> offsets;
  offsets.reserve(records.size());
  std::uint64_t at = OPENING.size();
  for (const Record& record : records) {
    const StoredValue& value = stored(record);
    if (value.file && !usable(value.file.get())) value.file = nullptr;
    if (!value.file && value.text.empty()) TRY(value.make_text());
    const bool first = offsets.empty();
    if (!first) at += SEPARATOR.size();
    offsets.push_back(at);
    at += value.size;
    if (value.file) {
      auto* last = std::get_if<files::Stretch>(&pieces.back());
      // Neighbours in the file they came from are copied in one.
      if (!first && last && last->file == &value.file->file && value.after_separator &&
          last->offset + last->size + SEPARATOR.size() == value.offset) {
        last->size += SEPARATOR.size() + value.size;
        continue;
      }
      if (!first) pieces.emplace_back(SEPARATOR);
      pieces.emplace_back(files::Stretch{&value.file->file, value.offset, value.size});
    } else {
      if (!first) pieces.emplace_back(SEPARATOR);
      pieces.emplace_back(std::string_view(value.text));
    }
  }
  pieces.emplace_back(std::string_view("\n]"));
  auto written = std::make_shared<const HeldFile>(TRY(files::write_held(path, pieces)));
  // Closing the last hold on a large file that no name leads to any more frees its blocks on the disk, which
  // takes as long as writing it did: that is done on a thread of its own, after the answer.
  std::vector<std::shared_ptr<const HeldFile>> earlier;
  for (size_t index = 0; index < records.size(); ++index) {
    const StoredValue& value = stored(records[index]);
    if (value.file && value.file != written && std::ranges::find(earlier, value.file) == earlier.end())
      earlier.push_back(value.file);
    value.keep_stretch(written, offsets[index], index > 0);
  }
  if (!earlier.empty())
    std::ignore = tasks::spawn([earlier = std::move(earlier)]() mutable { earlier.clear(); });
  return {};
}

}  // namespace store
