// UTF-8 text. A character is a Unicode scalar value, and white space is Unicode's. Returned views point into
// the argument.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace text {

/// Decodes the character at byte `at` and moves `at` behind it. A faulty sequence reads as U+FFFD.
char32_t next_char(std::string_view text, size_t& at);
void append_char(std::string& text, char32_t character);

bool is_utf8(std::string_view bytes);

/// The bytes with U+FFFD in place of each sequence that is not UTF-8.
std::string lossy(std::string_view bytes);

size_t char_count(std::string_view text);
std::string_view first_chars(std::string_view text, size_t count);

bool is_space(char32_t character);

/// A control character, or one that is never seen but changes how the rest reads: the direction marks,
/// embeddings, overrides and isolates, the zero-width characters and the byte order mark. In a name,
/// "견적\u202Egpj.exe" shows as "견적exe.jpg".
bool is_hidden_control(char32_t character);

/// The text without its hidden controls.
std::string without_hidden_controls(std::string_view text);

/// The text with a closing mark for each direction embedding, override or isolate that it leaves open, so
/// that it cannot turn what follows it around.
std::string with_directions_closed(std::string_view text);

/// Whether the text holds a letter written from right to left: Hebrew, Arabic, Syriac, Thaana and the like.
bool has_right_to_left(std::string_view text);

/// The text with a left-to-right mark before each run of figures joined by hyphens or signs of
/// multiplication ("2027-01-10", "50cm × 1.5m", "+82 10-1234"), where it holds right-to-left letters or
/// stands on a right-to-left surface (`rtl`). After an Arabic word such a run reads from right to left,
/// "10-01-2027"; behind the mark its digits count as left-to-right text.
std::string with_figures_in_order(std::string_view text, bool rtl = false);

/// A record's or a model's text as one run or cell of a document beside others: every override that it
/// leaves open closed, and its figures in order (`with_figures_in_order`).
std::string contained(std::string_view text);

/// `contained`, for a run or cell of a DOCX or XLSX, which breaks a line at any hyphen: in a right-to-left
/// text a date's hyphens are non-breaking (U+2011), so that its pieces cannot land on two lines in the
/// wrong order.
std::string in_document(std::string_view text);

/// How a record's or a model's text stands on a plain-text surface (a mail, a card, a document's run)
/// beside the program's own words and figures: each of its lines `contained` and between U+2068 and
/// U+2069. Its direction stays with it, and it neither turns the words around it nor is turned by them.
std::string isolated(std::string_view text);
bool is_blank(std::string_view text);
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

/// Alphabetic, or a number of any kind.
bool is_alphanumeric(char32_t character);

/// The value of a decimal digit of any script ("7", "٧", "७", "７"), or -1 for any other character.
int digit_value(char32_t character);

/// Unicode's script of the character, such as "Latn", "Hang", "Hira", "Kana", "Hani", "Deva" or "Arab";
/// "Zyyy" for what all scripts share, such as digits and signs.
std::string_view script_of(char32_t character);

/// The text without control characters (U+0000 to U+001F, U+007F to U+009F), which no printed text holds
/// and some break the files they go into, and without the unseen characters that make a text pass for
/// another or turn its neighbours around: the zero-width space, the word joiner and invisible operators,
/// the byte order mark, and the direction embeddings, overrides and isolates. Every text that a model
/// answers is cleaned by this. A text that `keeps_lines` keeps its tabs and line feeds, and loses only its
/// carriage returns; any other has a blank for each run of them.
std::string without_controls(std::string_view text, bool keeps_lines);

/// Unicode lower and upper case, the same in every locale.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

/// A text in Unicode's compatibility form (NFKC), in which full-width and other variant letters, digits and
/// signs read as their plain forms, with the way back to the original's bytes.
class CompatibilityForm {
 public:
  explicit CompatibilityForm(std::string_view original);

  const std::string& text() const { return text_; }

  /// The bytes of the original from which `text()`'s bytes `begin` to `end` came, widened to whole pieces
  /// where a piece changed (the single "㈜" behind "(주)").
  std::pair<size_t, size_t> original_range(size_t begin, size_t end) const;

 private:
  /// Where a run of the original and of the form begin; only changed runs and the unchanged ones between
  /// them are kept.
  struct Run {
    size_t original = 0;
    size_t form = 0;
    bool changed = false;
  };
  size_t original_at(size_t form_offset, bool is_end) const;

  std::string text_;
  size_t original_size_ = 0;
  std::vector<Run> runs_;
};

/// The pieces between separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

/// The runs of characters between white space.
std::vector<std::string_view> words(std::string_view text);

std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

template <class Texts>
std::string join(const Texts& pieces, std::string_view separator) {
  std::string joined;
  std::string_view before;
  for (const auto& piece : pieces) {
    joined.append(before).append(piece);
    before = separator;
  }
  return joined;
}

}  // namespace text
