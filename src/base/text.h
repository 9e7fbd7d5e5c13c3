// UTF-8 text. A character is a Unicode scalar value, and white space is Unicode's. Returned views point into
// the argument.
#pragma once

#include <string>
#include <string_view>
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
bool is_blank(std::string_view text);
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

/// Alphabetic, or a number of any kind.
bool is_alphanumeric(char32_t character);

/// Unicode lower and upper case, the same in every locale.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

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
