#include "store/contents.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include <sys/stat.h>

#include "base/crypto.h"
#include "base/json.h"
#include "base/json_release.h"
#include "base/json_writer.h"
#include "platform/tasks.h"
#include "store/selection.h"
#include "store/written_form.h"

namespace store {

/// A file that records' text stands in, held open: the one they were read from or last written to. Once the
/// store has written another in its place it has no name, but another program may still write it. Closed
/// where a network share needs it let go (`files::write_keeping_open`): its records are then written from
/// their values. Only the holder of the collection's write lock touches it.
struct SourceFile {
  mutable Descriptor file;
};

namespace {

constexpr std::string_view SEPARATOR = ",\n  ";

/// Only for the holder of the collection's write lock.
Result<> make_text(const StoredRecord& record) {
  TRY(json::check_depth(record.value, 1));
  FileForm& form = record.form;
  json::append_pretty(form.text, record.value, 1);
  form.text.shrink_to_fit();
  form.size = form.text.size();
  form.fingerprint = crypto::fingerprint(form.text);
  return {};
}

void keep_place(const StoredRecord& record, std::shared_ptr<const SourceFile> held, std::uint64_t at) {
  record.form.file = std::move(held);
  record.form.offset = at;
  std::string().swap(record.form.text);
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
  records.clear();
  index = IdIndex();
  unreadable.reset();
  records.reserve(all.size());
  for (Record& record : all) append(std::move(record));
}

StoredRecord::StoredRecord(Json json)
    : value(std::move(json)),
      digest{is_active(value), is_active_draft(value), time_key(json::text_or(value, "createdAt"))} {}

Record make_record(Json value) {
  return Record(std::make_shared<const StoredRecord>(std::move(value)));
}

Record make_serialised_record(Json value) {
  Record record = make_record(std::move(value));
  std::ignore = make_text(record.stored());  // The write meets the same failure and reports it.
  return record;
}

namespace {

/// Whether the record's text can be copied from the file that it stands in.
bool is_held(const FileForm& form) {
  return form.file && form.file->file;
}

}  // namespace

bool has_file_form(const Record& record) {
  return is_held(record.stored().form) || !record.stored().form.text.empty();
}

namespace {

/// The records of the elements, parsed side by side in a large file; none when one does not parse. Those that
/// stand in the text as the writer writes them keep their place in the held file, and then the text that has
/// been taken apart is given back as the parse goes, so that the text and all the records are never in memory
/// at once.
std::optional<Records> parse_elements(files::ReleasableText& paged,
                                      const std::shared_ptr<const SourceFile>& held,
                                      const std::vector<std::string_view>& elements) {
  const std::string_view text = paged.view();
  Records records(elements.size());
  std::atomic<bool> failed = false;
  // A failed allocation on a helper thread would end the program: it is thrown again on this one.
  std::atomic<bool> out_of_memory = false;
  const auto parse_range_or_run_short = [&](size_t begin, size_t end) {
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
        FileForm& form = records[index].stored().form;
        form.size = elements[index].size();
        form.fingerprint = crypto::fingerprint(elements[index]);
        keep_place(records[index].stored(), held, elements[index].data() - text.data());
      }
      const size_t parsed = elements[index].data() + elements[index].size() - text.data();
      if (held && parsed - released >= RELEASED_AT_ONCE) {
        paged.free_memory(first_byte, parsed);
        released = parsed;
      }
    }
  };
  const auto parse_range = [&](size_t begin, size_t end) {
    try {
      parse_range_or_run_short(begin, end);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
      failed = true;
    }
  };
  // Below this many per thread a thread costs more than it saves.
  constexpr size_t PER_THREAD = 2'000;
  const size_t threads = tasks::parts_for(elements.size(), PER_THREAD);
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
  if (out_of_memory) throw std::bad_alloc();
  if (failed) return std::nullopt;
  return records;
}

}  // namespace

Result<Records> parse_records(files::FileContent read) {
  std::string_view text = read.text.view();
  std::shared_ptr<const SourceFile> held;
  if (read.file) held = std::make_shared<const SourceFile>(std::move(read.file));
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
  try {
    records.reserve(values.size());
    for (Json& value : values) records.push_back(make_record(std::move(value)));
  } catch (const std::bad_alloc&) {
    json::release(values);
    throw;
  }
  return records;
}

Result<> write_records(const fs::path& path, const Records& records, const Records& earlier) {
  if (records.empty()) return files::write(path, "[]");
  constexpr std::string_view OPENING = "[\n  ";
  std::vector<files::Piece> pieces{OPENING};
  pieces.reserve(2 * records.size() + 2);
  // Which record each piece of a record's text is, and where each stands in the new file.
  std::vector<size_t> record_of_piece(1);
  record_of_piece.reserve(pieces.capacity());
  std::vector<std::uint64_t> offsets;
  offsets.reserve(records.size());
  std::uint64_t at = OPENING.size();
  for (size_t index = 0; index < records.size(); ++index) {
    FileForm& form = records[index].stored().form;
    if (!is_held(form)) form.file.reset();
    if (!form.file && form.text.empty()) TRY(make_text(records[index].stored()));
    if (index > 0) {
      at += SEPARATOR.size();
      pieces.emplace_back(SEPARATOR);
      record_of_piece.push_back(index);
    }
    offsets.push_back(at);
    at += form.size;
    if (form.file) {
      pieces.emplace_back(files::FileRange{&form.file->file, form.offset, form.size, form.fingerprint});
    } else {
      pieces.emplace_back(std::string_view(form.text));
    }
    record_of_piece.push_back(index);
  }
  pieces.emplace_back(std::string_view("\n]"));
  // The file that a record's text was to be copied from holds something else there: the record is written
  // from its value, which gives the same text as before, and so the same place in the file.
  const auto rewrite = [&](size_t piece) -> Result<std::string> {
    const StoredRecord& record = records[record_of_piece[piece]].stored();
    std::string text;
    TRY(json::check_depth(record.value, 1));
    json::append_pretty(text, record.value, 1);
    if (text.size() != record.form.size) return fail("{}: 기록의 길이가 맞지 않습니다", files::display(path));
    return text;
  };
  // By now every text has been copied from the files that the records stand in.
  const auto let_go = [&] {
    for (const Records* each : {&records, &earlier}) {
      for (const Record& record : *each) {
        if (const auto& held = record.stored().form.file) held->file = Descriptor();
      }
    }
  };
  auto written = std::make_shared<const SourceFile>(
      SourceFile{TRY(files::write_keeping_open(path, pieces, rewrite, let_go))});
  // Closing the last hold on a large file that no name leads to any more frees its blocks on the disk, which
  // takes as long as writing it did: that is done on a thread of its own, after the answer.
  std::vector<std::shared_ptr<const SourceFile>> replaced;
  for (size_t index = 0; index < records.size(); ++index) {
    const FileForm& form = records[index].stored().form;
    if (form.file && form.file != written && std::ranges::find(replaced, form.file) == replaced.end())
      replaced.push_back(form.file);
    keep_place(records[index].stored(), written, offsets[index]);
  }
  if (!replaced.empty())
    std::ignore = tasks::spawn([replaced = std::move(replaced)]() mutable { replaced.clear(); });
  return {};
}

}  // namespace store
