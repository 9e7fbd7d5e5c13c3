#include "office/xlsx_cells.h"

#include <utility>

#include "base/numbers.h"
#include "base/text.h"
#include "office/utf16.h"
#include "office/xml_reader.h"

namespace office {
namespace {

constexpr size_t ESCAPE_BYTES = 7;

/// The UTF-16 unit of an escape such as "_x000D_", which stands for what XML cannot hold.
std::optional<std::uint16_t> leading_escape(std::string_view text) {
  if (text.size() < ESCAPE_BYTES || !text.starts_with("_x") || text[ESCAPE_BYTES - 1] != '_') return {};
  return numbers::parse<std::uint16_t>(text.substr(2, 4), 16);
}

std::string unescape(std::string_view rest) {
  std::string out;
  while (!rest.empty()) {
    std::u16string units;
    for (; const auto unit = leading_escape(rest); rest.remove_prefix(ESCAPE_BYTES)) {
      units += static_cast<char16_t>(*unit);
    }
    const std::string_view plain = rest.substr(0, rest.find("_x", 1));
    out.append(from_utf16(units)).append(plain);
    rest.remove_prefix(plain.size());
  }
  return out;
}

/// Gathers the content of `v` and `t` elements, but for the reading aids of Japanese text.
class ValueHandler : public XmlHandler {
 public:
  Result<> start(const XmlElement& element) override {
    if (element.name() == "rPh") in_reading_aid_ = true;
    in_value_ = !in_reading_aid_ && (element.name() == "v" || element.name() == "t");
    if (in_value_ && !value_) value_.emplace();
    return {};
  }

  Result<> end(std::string_view name) override {
    if (name == "rPh") in_reading_aid_ = false;
    in_value_ = false;
    return {};
  }

  void characters(std::string_view piece) override {
    if (in_value_ && value_) *value_ += piece;
  }

 protected:
  /// What has been gathered since the last call.
  std::optional<std::string> take_value() { return std::exchange(value_, std::nullopt); }

 private:
  std::optional<std::string> value_;
  bool in_value_ = false;
  bool in_reading_aid_ = false;
};

class SharedStringsHandler : public ValueHandler {
 public:
  Result<> end(std::string_view name) override {
    if (name == "si") strings.add(unescape(take_value().value_or("")));
    return ValueHandler::end(name);
  }

  StringTable strings;
};

class WorksheetHandler : public ValueHandler {
 public:
  WorksheetHandler(const StringTable& shared_strings, Sheet& sheet)
      : shared_strings_(shared_strings), sheet_(sheet) {}

  Result<> start(const XmlElement& element) override {
    if (element.name() == "row") {
      ++row_;
      column_ = 0;
      TRY(move_to(element.attribute("r")));
    } else if (element.name() == "c") {
      ++column_;
      TRY(move_to(element.attribute("r")));
      type_ = element.attribute("t");
      take_value();
    }
    return ValueHandler::start(element);
  }

  Result<> end(std::string_view name) override {
    if (name == "c") {
      if (const std::optional<std::string> value = take_value()) TRY(add_cell(*value));
    }
    return ValueHandler::end(name);
  }

 private:
  /// Takes "B7" or "7". Without a reference a row or a cell follows the one before.
  Result<> move_to(std::string_view reference) {
    if (reference.empty()) return {};
    const std::string_view letters = reference.substr(0, reference.find_first_of("0123456789"));
    const auto row = numbers::parse<std::uint32_t>(reference.substr(letters.size()));
    if (!row || letters.size() > 3) return fail("잘못된 셀 주소");
    row_ = *row;
    if (!letters.empty()) column_ = 0;
    for (const char letter : letters) {
      const int lower = letter | 0x20;
      if (lower < 'a' || lower > 'z') return fail("잘못된 셀 주소");
      column_ = column_ * 26 + (lower - 'a' + 1);
    }
    return {};
  }

  Result<> add_cell(std::string_view value) {
    if (type_ == "str" || type_ == "inlineStr") return sheet_.add(row_, column_, unescape(value));
    if (text::is_blank(value)) return {};
    return sheet_.add(row_, column_, TRY(decode(text::trim(value))));
  }

  Result<Cell> decode(std::string_view value) const {
    if (type_ == "s") {
      const auto shared = shared_strings_.find(numbers::parse<size_t>(value).value_or(SIZE_MAX));
      if (!shared) return fail("공유 문자열 없음");
      return *shared;
    }
    if (type_ == "b") return value != "0" && value != "false";
    if (type_ == "e") {
      if (const auto error = CellError::from_literal(value)) return *error;
    } else if (type_ != "d") {
      if (const auto number = numbers::parse<double>(value)) return *number;
    }
    return value;
  }

  const StringTable& shared_strings_;
  Sheet& sheet_;
  std::uint32_t row_ = 0;
  std::uint32_t column_ = 0;
  std::string type_;
};

}  // namespace

Result<StringTable> read_shared_strings(std::string_view xml) {
  SharedStringsHandler handler;
  TRY(read_xml(xml, handler));
  return std::move(handler.strings);
}

Result<> read_worksheet(std::string_view xml, const StringTable& shared_strings, Sheet& sheet) {
  WorksheetHandler handler(shared_strings, sheet);
  return read_xml(xml, handler);
}

}  // namespace office
