/*
 * Decodes, checks, cleans and maps UTF-8 text held in plain byte strings. Character loops go
 * through next_char, which moves a byte offset forward, so a caller that notes the offset
 * beforehand can copy the original bytes of what it has just read. The direction functions build
 * on each other: figures get their marks first, then open embeddings and isolates are closed, then
 * isolated wraps each line. ICU supplies character properties, case mapping and normalisation, and
 * CompatibilityForm keeps ICU's edits to lead offsets back to the original.
 */
#include "base/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/edits.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include "base/regex.h"

namespace text {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

/// The character at `at`, or a negative value for a faulty sequence.
UChar32 decode(std::string_view text, size_t& at) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  UChar32 character = 0;
  // Needs at < text.size(). U8_NEXT moves at by one byte or more even over a faulty sequence,
  // which is what lets the loops over next_char end.
  U8_NEXT(bytes, at, text.size(), character);
  return character;
}

bool starts_char(char byte) {
  return !U8_IS_TRAIL(byte);
}

using CaseMapping = void(const char* locale, std::uint32_t options, icu::StringPiece, icu::ByteSink&,
                         icu::Edits*, UErrorCode&);

std::string map_case(std::string_view text, CaseMapping* mapping) {
  std::string mapped;
  mapped.reserve(text.size());
  icu::StringByteSink sink(&mapped);
  UErrorCode status = U_ZERO_ERROR;
  mapping("", 0, {text.data(), static_cast<std::int32_t>(text.size())}, sink, nullptr, status);
  // If ICU reports an error, the text comes back in its original case instead of half mapped.
  return U_SUCCESS(status) ? mapped : std::string(text);
}

}  // namespace

char32_t next_char(std::string_view text, size_t& at) {
  const UChar32 character = decode(text, at);
  return character < 0 ? REPLACEMENT : static_cast<char32_t>(character);
}

void append_char(std::string& text, char32_t character) {
  // U8_APPEND_UNSAFE checks nothing, so a surrogate such as 0xD800 or a value above 0x10FFFF has
  // to be replaced before it is encoded into the four-byte buffer.
  if (character > UCHAR_MAX_VALUE || U_IS_SURROGATE(character)) character = REPLACEMENT;
  char bytes[U8_MAX_LENGTH];
  size_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, character);
  text.append(bytes, length);
}

bool is_utf8(std::string_view bytes) {
  // Folders of documents go through here whole, so this steps over plain ASCII eight bytes at a time and
  // checks the other sequences by hand, as the Unicode standard's table of well-formed sequences has them.
  const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto* const end = at + bytes.size();
  const auto trail = [](std::uint8_t byte) { return (byte & 0xC0) == 0x80; };
  while (at < end) {
    std::uint64_t eight = 0;
    // A set top bit in one of the eight bytes means that it is not ASCII, and the block is then
    // examined from its first byte. The size test must come before memcpy, which copes with any
    // alignment.
    if (end - at >= 8 && (std::memcpy(&eight, at, 8), (eight & 0x8080808080808080ULL) == 0)) {
      at += 8;
      continue;
    }
    const std::uint8_t lead = *at;
    if (lead < 0x80) {
      ++at;
      continue;
    }
    // The range that the second byte may take, which rules out overlong forms, surrogates and characters
    // beyond U+10FFFF.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    std::ptrdiff_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      // ED A0 80 would spell the surrogate U+D800; with the second byte capped at 9F it is
      // refused.
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // A trail byte without a lead, C0 or C1 (which could only begin overlong forms), or F5 and
      // above.
      return false;
    }
    // The length test comes first, so a sequence cut off at the end of the text is refused before
    // its missing bytes are read.
    if (end - at < length || at[1] < low || at[1] > high) return false;
    for (std::ptrdiff_t next = 2; next < length; ++next) {
      if (!trail(at[next])) return false;
    }
    at += length;
  }
  return true;
}

std::string lossy(std::string_view bytes) {
  if (is_utf8(bytes)) return std::string(bytes);
  std::string repaired;
  for (size_t at = 0; at < bytes.size();) append_char(repaired, next_char(bytes, at));
  return repaired;
}

size_t char_count(std::string_view text) {
  // In well-formed text each character has exactly one byte that is not a trail byte: "견적" has six
  // bytes and counts 2.
  return std::ranges::count_if(text, starts_char);
}

std::string_view first_chars(std::string_view text, size_t count) {
  for (size_t at = 0; at < text.size(); ++at) {
    // Cuts at the start of the character after the last one wanted. For "abc" and 2, count falls
    // to 1 at a and to 0 at b, and the cut comes at c, leaving "ab".
    if (starts_char(text[at]) && count-- == 0) return text.substr(0, at);
  }
  return text;
}

bool is_space(char32_t character) {
  if (character < 0x80) return character == ' ' || (character >= '\t' && character <= '\r');
  return u_isUWhiteSpace(static_cast<UChar32>(character));
}

bool is_hidden_control(char32_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0xFEFF;
}

std::string without_hidden_controls(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t start = at;
    // Copies the source bytes, not the decoded character, so a faulty sequence passes through as
    // it was.
    if (!is_hidden_control(next_char(text, at))) kept.append(text.substr(start, at - start));
  }
  return kept;
}

std::string with_directions_closed(std::string_view text) {
  constexpr char32_t POP_DIRECTIONAL_FORMATTING = 0x202C, POP_DIRECTIONAL_ISOLATE = 0x2069;
  // What each opened mark needs, innermost last. A closing isolate also closes the embeddings inside it.
  std::vector<char32_t> open;
  for (size_t at = 0; at < text.size();) {
    const char32_t c = next_char(text, at);
    if (c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E) open.push_back(POP_DIRECTIONAL_FORMATTING);
    if (c >= 0x2066 && c <= 0x2068) open.push_back(POP_DIRECTIONAL_ISOLATE);
    // Inside an isolate this mark cannot close an embedding opened outside it, so it counts only
    // when an embedding is innermost.
    if (c == POP_DIRECTIONAL_FORMATTING && !open.empty() && open.back() == c) open.pop_back();
    // Without an open isolate the mark closes nothing. The search also guarantees that the popping
    // loop meets an isolate before the stack runs empty.
    if (c == POP_DIRECTIONAL_ISOLATE && std::ranges::find(open, c) != open.end()) {
      while (open.back() != c) open.pop_back();
      open.pop_back();
    }
  }
  std::string closed(text);
  // Innermost first: after U+202E and then U+2067, the text gets U+2069 and then U+202C.
  for (auto mark = open.rbegin(); mark != open.rend(); ++mark) append_char(closed, *mark);
  return closed;
}

bool has_right_to_left(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    // Arabic-Indic digits have a direction class of their own, so a text with nothing but such
    // digits does not count.
    const UCharDirection direction = u_charDirection(static_cast<UChar32>(next_char(text, at)));
    if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) return true;
  }
  return false;
}

std::string with_figures_in_order(std::string_view text, bool rtl) {
  if (!rtl && !has_right_to_left(text)) return std::string(text);
  // A figure with nothing joined to it does not match; (*SKIP) then resumes the search behind it
  // instead of retrying from each of its digits. The optional first part takes in a country code,
  // so in "+82 10-1234" the mark lands before the plus sign.
  static const Regex JOINED_FIGURES(
      R"((?<![0-9A-Za-z])(?:\+[0-9]++ )?[0-9][0-9A-Za-z.,]*+(*SKIP)(?: ?[-×*] ?[0-9A-Za-z][0-9A-Za-z.,]*+)++)");
  std::string kept;
  size_t done = 0;
  for (const Regex::Match& figures : JOINED_FIGURES.find_all(text)) {
    kept.append(text.substr(done, figures.begin - done)).append("\u200E");
    // Set to the beginning of the run, not its end: the run itself is copied with the next piece
    // or with the rest.
    done = figures.begin;
  }
  return kept.append(text.substr(done));
}

std::string contained(std::string_view text) {
  return with_directions_closed(with_figures_in_order(text));
}

std::string in_document(std::string_view text) {
  if (!has_right_to_left(text)) return contained(text);
  static const Regex DATE(R"((?<![0-9A-Za-z.\-/])[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}(?![0-9]))");
  // Must come before the hyphens are swapped, since the pattern for joined figures looks for the
  // plain hyphen and would miss a date written with U+2011.
  const std::string ordered = with_figures_in_order(text);
  std::string kept;
  size_t done = 0;
  for (const Regex::Match& date : DATE.find_all(ordered)) {
    kept.append(ordered, done, date.begin - done).append(replace_all(date.groups[0], "-", "\u2011"));
    done = date.end;
  }
  return with_directions_closed(kept.append(ordered, done));
}

std::string isolated(std::string_view text) {
  std::vector<std::string> lines;
  // An isolate ends with its paragraph, so one pair around a text of several lines would not cover
  // the later ones.
  for (const std::string_view line : split(text, "\n"))
    lines.push_back("\u2068" + contained(line) + "\u2069");
  return join(lines, "\n");
}

bool is_blank(std::string_view text) {
  return trim_start(text).empty();
}

std::string_view trim(std::string_view text) {
  return trim_end(trim_start(text));
}

std::string_view trim_start(std::string_view text) {
  // next_char leaves at as the byte width of the first character, and just that much is removed if
  // it is white space.
  for (size_t at = 0; !text.empty() && is_space(next_char(text, at)); at = 0) text.remove_prefix(at);
  return text;
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    size_t start = text.size() - 1;
    while (start > 0 && !starts_char(text[start])) --start;
    size_t end = start;
    // If the decoded character ends before the text does, stray trail bytes follow it. They are
    // not white space, so trimming stops there.
    if (!is_space(next_char(text, end)) || end != text.size()) break;
    text = text.substr(0, start);
  }
  return text;
}

int digit_value(char32_t character) {
  const auto code = static_cast<UChar32>(character);
  return u_charType(code) == U_DECIMAL_DIGIT_NUMBER ? u_charDigitValue(code) : -1;
}

std::string_view script_of(char32_t character) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(character), &status);
  return U_SUCCESS(status) ? uscript_getShortName(script) : "Zzzz";
}

std::string without_controls(std::string_view text, bool keeps_lines) {
  // The joiners (U+200C, U+200D) and the direction marks stay: Persian words and emoji sequences need the
  // former, and a mark turns nothing around outside its own text.
  const auto is_control = [](char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200B || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
  };
  std::string kept;
  kept.reserve(text.size());
  // True while the previous character was a tab, line feed or carriage return being folded:
  // "a\r\n\tb" becomes "a b". With keeps_lines it stays false, and the same text becomes "a\n\tb".
  bool in_break = false;
  for (size_t at = 0; at < text.size();) {
    const size_t start = at;
    const char32_t character = next_char(text, at);
    const bool is_break = character == '\t' || character == '\n' || character == '\r';
    if (!is_control(character)) {
      kept.append(text.substr(start, at - start));
    } else if (keeps_lines && is_break && character != '\r') {
      kept.push_back(static_cast<char>(character));
    } else if (!keeps_lines && is_break && !in_break) {
      kept.push_back(' ');
    }
    in_break = !keeps_lines && is_break;
  }
  return kept;
}

bool is_alphanumeric(char32_t character) {
  const auto code = static_cast<UChar32>(character);
  // The mask spans decimal digits, letter numbers and other numbers, so "Ⅷ" and "½" count too.
  return u_isUAlphabetic(code) || (U_GET_GC_MASK(code) & U_GC_N_MASK) != 0;
}

std::string to_lower(std::string_view text) {
  return map_case(text, icu::CaseMap::utf8ToLower);
}

std::string to_upper(std::string_view text) {
  return map_case(text, icu::CaseMap::utf8ToUpper);
}

// Normalises the text and records which bytes of the form came from where. Empty runs_ means that
// the form equals the original, either because nothing changed or because ICU failed, and offsets
// then map one to one.
CompatibilityForm::CompatibilityForm(std::string_view original) : original_size_(original.size()) {
  // ICU makes the instance once, behind a lock that the thread checker cannot see into; handing it over
  // through a static of ours makes that visible.
  static const icu::Normalizer2* const NFKC = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getNFKCInstance(status);
    return U_SUCCESS(status) ? instance : nullptr;
  }();
  UErrorCode status = NFKC ? U_ZERO_ERROR : U_MISSING_RESOURCE_ERROR;
  icu::Edits edits;
  if (NFKC) {
    text_.reserve(original.size());
    icu::StringByteSink sink(&text_);
    NFKC->normalizeUTF8(0, {original.data(), static_cast<std::int32_t>(original.size())}, sink, &edits,
                        status);
  }
  if (U_FAILURE(status) || !edits.hasChanges()) {
    text_ = original;
    return;
  }
  // The fine iterator reports neighbouring changes separately, which keeps ranges narrow. For
  // "a㈜b" the runs begin at bytes 0, 1 and 4 of the original and at 0, 1 and 6 of the form
  // "a(주)b".
  for (icu::Edits::Iterator run = edits.getFineIterator(); run.next(status);) {
    runs_.push_back({.original = static_cast<size_t>(run.sourceIndex()),
                     .form = static_cast<size_t>(run.destinationIndex()),
                     .changed = static_cast<bool>(run.hasChange())});
  }
}

size_t CompatibilityForm::original_at(size_t form_offset, bool is_end) const {
  if (runs_.empty()) return std::min(form_offset, original_size_);
  if (form_offset >= text_.size() && !is_end) return original_size_;
  // Also keeps the subtraction below from wrapping when a range ends at 0.
  if (form_offset == 0) return 0;

  // The run that holds the byte at the offset, or the one before it for the end of a range. A run that the
  // form dropped starts where the next one does, so it is never the last to start at or before a byte.
  const size_t byte = is_end ? form_offset - 1 : form_offset;
  // Finds the first run that starts behind the byte; the one before it holds the byte. In "a(주)b",
  // the range 2 to 5, "주", falls in the changed run and widens to bytes 1 to 4 of the original,
  // the whole "㈜".
  const auto after = std::ranges::upper_bound(runs_, byte, {}, &Run::form);
  const Run& run = *std::prev(after);
  if (!run.changed) return run.original + (form_offset - run.form);
  if (!is_end) return run.original;
  return after == runs_.end() ? original_size_ : after->original;
}

std::pair<size_t, size_t> CompatibilityForm::original_range(size_t begin, size_t end) const {
  return {original_at(begin, false), original_at(end, true)};
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  // An empty separator would be found at 0 forever, so it yields the whole text as one piece. An
  // empty text likewise gives one empty piece.
  for (size_t end = 0; !separator.empty() && (end = text.find(separator)) != text.npos;) {
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + separator.size());
  }
  pieces.push_back(text);
  return pieces;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> found;
  size_t start = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = at;
    if (!is_space(next_char(text, at))) continue;
    // Between two adjacent spaces end equals start, and no empty word is added.
    if (end > start) found.push_back(text.substr(start, end - start));
    start = at;
  }
  if (start < text.size()) found.push_back(text.substr(start));
  return found;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  // One pass over the original, so inserted text is not searched again: "aaa" with "aa" replaced
  // by "b" gives "ba". An empty from changes nothing.
  return join(split(text, from), to);
}

}  // namespace text
