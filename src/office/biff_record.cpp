/*
 * Reads one record as a continuous run of bytes, though CONTINUE records may split it. `take` cuts
 * the record and its continuations off the stream as views, so the stream's bytes must outlive the
 * `BiffRecord`. The reading methods use up `fragment_`, and `refill` unwraps the next continuation
 * into it.
 */
#include "office/biff_record.h"

#include <algorithm>

#include "office/utf16.h"

namespace office {
namespace {

constexpr size_t HEADER_BYTES = 4;

// The flags of a string.
constexpr std::uint8_t WIDE = 0x01;
constexpr std::uint8_t HAS_READING_AID = 0x04;
constexpr std::uint8_t HAS_FORMAT_RUNS = 0x08;

// The caller makes sure that `at + 1` lies within `bytes`. The low byte comes first: 0x09, 0x08
// gives 0x0809.
std::uint16_t word_at(std::string_view bytes, size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

bool continues(std::string_view stream) {
  return stream.size() >= HEADER_BYTES && BiffRecord::Type{word_at(stream, 0)} == BiffRecord::Type::Continue;
}

/// Takes one header with its data, and returns the data.
Result<std::string_view> take_fragment(std::string_view& stream) {
  // The size is tested first, so that the subtraction cannot wrap and the length field is there to
  // be read.
  if (stream.size() < HEADER_BYTES || stream.size() - HEADER_BYTES < word_at(stream, 2)) {
    return fail("레코드가 중간에 끊겼습니다");
  }
  const std::string_view data = stream.substr(HEADER_BYTES, word_at(stream, 2));
  stream.remove_prefix(HEADER_BYTES + data.size());
  return data;
}

}  // namespace

Result<BiffRecord> BiffRecord::take(std::string_view& stream) {
  BiffRecord record;
  const std::string_view start = stream;
  record.fragment_ = TRY(take_fragment(stream));
  record.type_ = Type{word_at(start, 0)};
  // Spans all that is left at first. The loop moves `stream` past the continuations, and cutting
  // off what then remains leaves just those, headers included.
  record.continuations_ = stream;
  while (continues(stream)) TRY(take_fragment(stream));
  record.continuations_.remove_suffix(stream.size());
  return record;
}

// Loops because a continuation may be empty. When none is left, `take_fragment` fails on the empty
// view, which makes reading beyond the record an error.
Result<> BiffRecord::refill() {
  while (fragment_.empty()) fragment_ = TRY(take_fragment(continuations_));
  return {};
}

Result<std::uint8_t> BiffRecord::read_byte() {
  if (fragment_.empty()) TRY(refill());
  const auto byte = static_cast<std::uint8_t>(fragment_.front());
  fragment_.remove_prefix(1);
  return byte;
}

Result<> BiffRecord::skip(std::uint64_t count) {
  while (count > 0) {
    TRY(refill());
    const size_t step = std::min<std::uint64_t>(count, fragment_.size());
    fragment_.remove_prefix(step);
    count -= step;
  }
  return {};
}

// Grows only by bytes that are there, so a damaged, huge `count` ends in an error and not in a
// huge allocation.
Result<std::string> BiffRecord::read_bytes(size_t count) {
  std::string bytes;
  while (bytes.size() < count) {
    TRY(refill());
    const size_t step = std::min(count - bytes.size(), fragment_.size());
    bytes += fragment_.substr(0, step);
    fragment_.remove_prefix(step);
  }
  return bytes;
}

Result<std::string> BiffRecord::read_string(size_t length) {
  // Some programs leave out the flags of an empty string.
  if (length == 0 && at_end()) return {};
  const std::uint8_t flags = TRY(read_byte());
  // The sizes of the formatting and the reading aid come before the characters, but their data
  // comes after, so they are summed here and skipped last. Two runs and an aid of 10 bytes make 4
  // * 2 + 10 = 18.
  std::uint64_t trailing_bytes = 0;
  if (flags & HAS_FORMAT_RUNS) trailing_bytes += std::uint64_t{4} * TRY(read<std::uint16_t>());
  if (flags & HAS_READING_AID) trailing_bytes += TRY(read<std::uint32_t>());

  std::u16string units;
  for (bool wide = flags & WIDE; units.size() < length;) {
    if (fragment_.empty()) {
      // Characters that run on into a continuation state their width anew.
      wide = TRY(read_byte()) & WIDE;
    } else {
      units += static_cast<char16_t>(wide ? TRY(read<std::uint16_t>()) : TRY(read_byte()));
    }
  }
  TRY(skip(trailing_bytes));
  return from_utf16(units);
}

}  // namespace office
