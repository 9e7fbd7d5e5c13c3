#include "quotation/price_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/regex.h"
#include "base/text.h"

namespace quotation {

using std::string_view_literals::operator""sv;

namespace {

/// Wide enough that 1.1 times 10,000 comes out as 11,000 exactly.
using Wide = long double;

constexpr std::u32string_view DIGIT_WORDS = U"일이삼사오육칠팔구";

/// Adds up a number in Korean notation from left to right. Each place must be smaller than the one before it;
/// otherwise the text holds two numbers.
class Numeral {
 public:
  void add_figure(std::optional<Wide> figure) {
    sound_ &= figure && !has_figure_;
    figure_ = figure.value_or(0);
    has_figure_ = true;
  }

  void add_word(char32_t word) {
    switch (word) {
      case U'십':
        return close_place(10);
      case U'백':
        return close_place(100);
      case U'천':
        return close_place(1000);
      case U'만':
        return close_group(1e4L);
      case U'억':
        return close_group(1e8L);
      case U'조':
        return close_group(1e12L);
      case U'경':
        return close_group(1e16L);
      default:
        return add_figure(DIGIT_WORDS.find(word) + 1);
    }
  }

  std::optional<double> finish() {
    if (has_figure_ || has_group_) close_group(1);
    if (!sound_ || total_ > std::numeric_limits<double>::max()) return std::nullopt;
    return static_cast<double>(total_);
  }

 private:
  static constexpr Wide NO_LIMIT = std::numeric_limits<Wide>::infinity();

  void close_place(Wide unit) {
    const Wide value = (std::exchange(has_figure_, false) ? figure_ : 1) * unit;
    sound_ &= value < std::exchange(place_limit_, unit);
    group_ += value;
    has_group_ = true;
  }

  void close_group(Wide unit) {
    if (has_figure_) close_place(1);
    const Wide value = (std::exchange(has_group_, false) ? group_ : 1) * unit;
    sound_ &= value < std::exchange(group_limit_, unit);
    group_ = 0;
    place_limit_ = NO_LIMIT;
    total_ += value;
  }

  /// Waits for its unit.
  Wide figure_ = 0;
  /// The thousands, hundreds and tens that wait for 만 or 억.
  Wide group_ = 0;
  Wide total_ = 0;
  Wide place_limit_ = NO_LIMIT;
  Wide group_limit_ = NO_LIMIT;
  // A unit with nothing before it counts once, as in "만원".
  bool has_figure_ = false;
  bool has_group_ = false;
  bool sound_ = true;
};

/// Korean writing groups thousands with "." as well as with ",": "12.000원" is twelve thousand. A "." is a
/// decimal point where a "," groups ("1,200.50"), or after a lone 0, or before anything but three digits.
bool groups_with_dots(std::string_view figure) {
  static const Regex DOT_GROUPED(R"(^[1-9][0-9]{0,2}(?:\.[0-9]{3})+\z)");
  return DOT_GROUPED.found_in(figure);
}

std::optional<Wide> read_digits(std::string_view figure) {
  const std::string digits =
      text::replace_all(groups_with_dots(figure) ? text::replace_all(figure, ".", "") : figure, ",", "");
  const char* const end = digits.data() + digits.size();
  Wide value = 0;
  const auto [stop, error] = std::from_chars(digits.data(), end, value, std::chars_format::fixed);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

/// Figures (group 1) with the number words attached to them, and number words that stand alone.
/// The 만 of "미만" and the 백 of "백색" are neither.
std::vector<Regex::Match> number_pieces(std::string_view text) {
  static const Regex PIECE(
      R"((\.?[0-9][0-9,.]*+)(?:[십백천만억조경](?:[일이삼사오육칠팔구]?[십백천만억조경])*+)?)"
      R"(|(?<![가-힣])(?:[일이삼사오육칠팔구]?[십백천만억])++[일이삼사오육칠팔구]?(?=원|[^가-힣]|$))");
  return PIECE.find_all(text);
}

/// Whether `piece` goes on with the number that ended at `end`. A bare figure does in "2만 500원", but in
/// "2만 10% 할인" it is about something else.
bool continues_number(std::string_view text, size_t end, const Regex::Match& piece) {
  if (piece.begin == end) return true;
  if (!text::is_blank(text.substr(end, piece.begin - end))) return false;
  const std::string_view rest = text::trim_start(text.substr(piece.end));
  return piece.groups[0] != piece.groups[1] || rest.empty() || rest.starts_with("원");
}

/// The pieces that make up one number each, as byte ranges.
std::vector<std::pair<size_t, size_t>> numbers_in(std::string_view text) {
  std::vector<std::pair<size_t, size_t>> numbers;
  for (const Regex::Match& piece : number_pieces(text)) {
    if (!numbers.empty() && continues_number(text, numbers.back().second, piece))
      numbers.back().second = piece.end;
    else
      numbers.emplace_back(piece.begin, piece.end);
  }
  return numbers;
}

/// The amount from `begin` to `end` with its money unit around it; none when it carries no unit.
std::optional<std::string_view> with_money_unit(std::string_view text, size_t begin, size_t end) {
  const std::string_view before = text::trim_end(text.substr(0, begin));
  const std::string_view after = text::trim_start(text.substr(end));
  if (after.starts_with("원")) return text.substr(begin, after.data() + "원"sv.size() - text.data() - begin);
  if (before.ends_with("₩")) {
    const size_t sign = before.size() - "₩"sv.size();
    return text.substr(sign, end - sign);
  }
  return std::nullopt;
}

/// Whether only a range mark stands between the number that ends at `end` and the one at `begin`.
bool is_range(std::string_view text, size_t end, size_t begin) {
  const std::string_view between = text::trim(text.substr(end, begin - end));
  return between == "~" || between == "-" || between == "～" || between == "〜" || between == "–";
}

/// Puts what `replace` makes of each match in its place.
template <class Replace>
std::string replace_each(const Regex& pattern, std::string_view text, Replace replace) {
  std::string replaced;
  size_t copied = 0;
  for (const Regex::Match& match : pattern.find_all(text)) {
    replaced.append(text.substr(copied, match.begin - copied)).append(replace(match));
    copied = match.end;
  }
  return replaced.append(text.substr(copied));
}

/// Full-width and other variant signs in their plain forms ("１０" is "10", "㎏" is "kg", "½" is "1⁄2"),
/// and the digits of every script as ASCII ones.
std::string plain_digits(std::string_view text) {
  const text::CompatibilityForm form(text);
  std::string plain;
  for (size_t at = 0; at < form.text().size();) {
    const char32_t character = text::next_char(form.text(), at);
    const int digit = text::digit_value(character);
    text::append_char(plain, digit >= 0 ? U'0' + digit : character);
  }
  return plain;
}

/// A letter that stands for a digit ("1,2OO", "l,200"): what the writer meant cannot be told.
bool holds_digit_lookalike(std::string_view text) {
  static const Regex LOOKALIKE(R"((?<![A-Za-z])[OoIl]++(?=[,.]?[0-9])|(?<=[0-9])[,.]?[OoIl]++(?![A-Za-z]))");
  return LOOKALIKE.found_in(text);
}

/// Korean's own numerals, as a count is said ("두 개", "열두 박스", "스무 장"), in figures. Only a word that
/// stands alone or before a counter is one: "한국" and "세트" are none.
std::string with_native_numerals(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, int>, 10> TENS = {{{"열", 10},
                                                                             {"스물", 20},
                                                                             {"스무", 20},
                                                                             {"서른", 30},
                                                                             {"마흔", 40},
                                                                             {"쉰", 50},
                                                                             {"예순", 60},
                                                                             {"일흔", 70},
                                                                             {"여든", 80},
                                                                             {"아흔", 90}}};
  static constexpr std::array<std::pair<std::string_view, int>, 15> ONES = {{{"하나", 1},
                                                                             {"한", 1},
                                                                             {"둘", 2},
                                                                             {"두", 2},
                                                                             {"셋", 3},
                                                                             {"세", 3},
                                                                             {"석", 3},
                                                                             {"넷", 4},
                                                                             {"네", 4},
                                                                             {"넉", 4},
                                                                             {"다섯", 5},
                                                                             {"여섯", 6},
                                                                             {"일곱", 7},
                                                                             {"여덟", 8},
                                                                             {"아홉", 9}}};
  static const Regex NATIVE(
      R"((?<![가-힣])(열|스물|스무|서른|마흔|쉰|예순|일흔|여든|아흔)?(하나|한|둘|두|셋|세|석|넷|네|넉|다섯|여섯|일곱|여덟|아홉)?)"
      R"((?=\s|$|[)(,.]|개|대|장|박스|상자|벌|켤레|명|시간|번|병|통|권|마리|점|쌍|세트|묶음|롤|판|회|식|EA|ea|pcs))");
  const auto value_of = [](const auto& words, std::string_view word) {
    const auto* found = std::ranges::find(words, word, &std::pair<std::string_view, int>::first);
    return found == words.end() ? 0 : found->second;
  };
  return replace_each(NATIVE, text, [&](const Regex::Match& match) {
    if (match.begin == match.end) return std::string();
    return std::to_string(value_of(TENS, match.groups[1]) + value_of(ONES, match.groups[2]));
  });
}

/// "1⁄2" as the decimal it is, where it has one: a third has none, and is left to be asked about.
std::string with_fractions(std::string_view text) {
  static const Regex FRACTION(R"((?<![0-9.,])([0-9]{1,6})⁄([0-9]{1,6})(?![0-9]))");
  return replace_each(FRACTION, text, [](const Regex::Match& match) {
    const auto read = [](std::string_view digits) { return std::stoll(std::string(digits)); };
    std::int64_t denominator = read(match.groups[2]);
    const std::int64_t whole_denominator = denominator;
    for (const int factor : {2, 5}) {
      while (denominator > 1 && denominator % factor == 0) denominator /= factor;
    }
    if (denominator != 1 || whole_denominator == 0) return std::string(match.groups[0]);
    return fmt::format("{}",
                       static_cast<double>(read(match.groups[1])) / static_cast<double>(whole_denominator));
  });
}

/// "1.200,50" groups thousands with dots and sets off the decimals with a comma: it reads one way only.
std::string with_decimal_commas(std::string_view text) {
  static const Regex DECIMAL_COMMA(R"((?<![0-9.,])([0-9]{1,3}(?:\.[0-9]{3})++),([0-9]++)(?![.,]?[0-9]))");
  return replace_each(DECIMAL_COMMA, text, [](const Regex::Match& match) {
    return text::replace_all(match.groups[1], ".", "") + "." + std::string(match.groups[2]);
  });
}

/// "1.2k" is 1.2 thousand, where no letter follows, as in "10kg".
std::string with_thousands_sign(std::string_view text) {
  static const Regex THOUSANDS(R"((?<=[0-9])\s?[kK](?![A-Za-z]))");
  return THOUSANDS.replace_all(text, "천");
}

/// A comma before other than three digits: "1,5" may be one and a half or fifteen.
bool has_doubtful_comma(std::string_view text) {
  static const Regex DOUBTFUL(R"([0-9],(?:[0-9]{1,2}|[0-9]{4,})(?![0-9]))");
  return DOUBTFUL.found_in(text);
}

/// The number that the text begins with, with its Korean units: 10 of "10개", 3 of "3EA".
std::optional<double> read_leading_number(std::string_view text) {
  text = text::trim(text);
  const std::vector<Regex::Match> pieces = number_pieces(text);
  if (pieces.empty() || pieces.front().begin != 0 || pieces.front().groups[1].empty()) return std::nullopt;
  return read_number(text.substr(0, pieces.front().end));
}

bool names_other_currency(std::string_view text) {
  static const Regex OTHER(
      R"([$€£¥￥元円]|(?<![A-Za-z])(?:USD|EUR|JPY|CNY|RMB|GBP)(?![A-Za-z])|달러|유로|위안|[0-9]\s*(?:엔|불)(?![가-힣]))");
  return OTHER.found_in(text);
}

}  // namespace

std::optional<double> read_number(std::string_view text) {
  const std::vector<Regex::Match> pieces = number_pieces(text);
  if (pieces.empty()) return std::nullopt;

  Numeral numeral;
  size_t end = pieces.front().begin;
  for (const Regex::Match& piece : pieces) {
    if (!continues_number(text, end, piece)) return std::nullopt;
    const std::string_view figure = piece.groups[1];
    if (!figure.empty()) numeral.add_figure(read_digits(figure));
    for (size_t at = piece.begin + figure.size(); at < piece.end;)
      numeral.add_word(text::next_char(text, at));
    end = piece.end;
  }

  const auto minus_signs = std::ranges::count(text.substr(0, pieces.front().begin), '-');
  const std::optional<double> value = numeral.finish();
  if (!value || minus_signs > 1 || text.substr(end).contains('-')) return std::nullopt;
  return minus_signs == 1 ? -*value : *value;
}

std::vector<double> korean_numbers(std::string_view text) {
  std::vector<double> values;
  for (const auto& [begin, end] : numbers_in(text)) {
    const std::string_view number = text.substr(begin, end - begin);
    const bool has_words =
        std::ranges::any_of(number, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (const std::optional<double> value = read_number(number); value && has_words) values.push_back(*value);
  }
  return values;
}

bool is_plain_number(std::string_view text) {
  static const Regex PLAIN(R"(^\s*-?(?:[0-9]+|[0-9]{1,3}(?:,[0-9]{3})+)(?:\.[0-9]+)?\s*\z)");
  return PLAIN.found_in(text) && !groups_with_dots(text::trim(text));
}

std::optional<double> read_price(std::string_view text) {
  if (names_other_currency(text)) return std::nullopt;
  if (const std::optional<double> number = read_number(text)) return number;

  const std::vector<std::pair<size_t, size_t>> numbers = numbers_in(text);
  std::optional<std::string_view> amount;
  for (size_t index = 0; index < numbers.size(); ++index) {
    const auto [begin, end] = numbers[index];
    const std::optional<std::string_view> priced = with_money_unit(text, begin, end);
    if (!priced) continue;
    if (amount || (index > 0 && is_range(text, numbers[index - 1].second, begin))) return std::nullopt;
    amount = priced;
  }
  return amount ? read_number(*amount) : std::nullopt;
}

ReadFigure read_figure(std::string_view written, FigureKind kind) {
  if (text::is_blank(written)) return {};
  const std::string plain = plain_digits(written);
  if (holds_digit_lookalike(plain)) return {.doubt = "숫자 사이에 글자가 섞여 있습니다"};
  const std::string text =
      with_thousands_sign(with_decimal_commas(with_fractions(with_native_numerals(plain))));
  if (has_doubtful_comma(text)) return {.doubt = "쉼표가 소수점인지 자릿수 구분인지 알 수 없습니다"};
  if (kind == FigureKind::Price && names_other_currency(text))
    return {.doubt = "원화가 아닌 통화로 적혀 있습니다"};

  if (kind == FigureKind::Price) {
    if (const std::optional<double> price = read_price(text)) return {.value = price};
  } else if (const std::optional<double> number = read_number(text)) {
    // A count begins with its number: "10개", "3EA".
    if (read_leading_number(text) == number) return {.value = number};
    return {.doubt = "숫자 앞에 다른 말이 있습니다"};
  }
  if (number_pieces(text).empty()) return {.doubt = "숫자를 찾을 수 없습니다"};
  return {.doubt = "두 가지 이상으로 읽힙니다"};
}

}  // namespace quotation
