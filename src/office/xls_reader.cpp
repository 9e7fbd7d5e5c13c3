// An XLS file is a compound file whose stream "Workbook" holds a section of global records, then one section
// for each sheet. Excel 5.0 and 95 named the stream "Book", and some later writers still do; the version in
// the first record tells the form of the records.
#include <bit>
#include <utility>

#include "office/biff_record.h"
#include "office/code_page.h"
#include "office/compound_file.h"
#include "office/limits.h"
#include "office/workbook.h"

namespace office {
namespace {

using Type = BiffRecord::Type;
using std::uint16_t;
using std::uint32_t;
using std::uint64_t;
using std::uint8_t;

/// Takes a section from its BOF to its EOF and hands on the records between, but for those of embedded
/// sections: a chart has cells of its own.
template <class Visit>
Result<> take_section(std::string_view& stream, Visit visit) {
  if (TRY(BiffRecord::take(stream)).type() != Type::Bof) return fail("파일이 손상되었습니다");
  for (size_t depth = 1; depth > 0;) {
    BiffRecord record = TRY(BiffRecord::take(stream));
    if (record.type() == Type::Bof) {
      ++depth;
    } else if (record.type() == Type::Eof) {
      --depth;
    } else if (depth == 1) {
      TRY(visit(record));
    }
  }
  return {};
}

/// How a workbook keeps its texts: Excel 97 in UTF-16 with flags, before it in bytes of the workbook's code
/// page.
class TextForm {
 public:
  static constexpr uint16_t BIFF5 = 0x0500;
  static constexpr uint16_t BIFF8 = 0x0600;

  /// From the version in the stream's first BOF record.
  static Result<TextForm> of(BiffRecord bof) {
    if (bof.type() == Type::Bof2 || bof.type() == Type::Bof3 || bof.type() == Type::Bof4) {
      return fail("Excel 2–4 형식은 읽을 수 없습니다");
    }
    if (bof.type() != Type::Bof) return fail("파일이 손상되었습니다");
    const uint16_t version = TRY(bof.read<uint16_t>());
    if (version != BIFF5 && version != BIFF8) return fail("알 수 없는 Excel 버전입니다 ({:#06x})", version);
    return TextForm(version == BIFF8);
  }

  /// The global records name it before any text, if at all.
  void use_code_page(uint16_t number) { code_page_ = CodePage(number); }

  /// A text whose length stands in front of it, in a number of `count_bytes`.
  Result<std::string> read(BiffRecord& record, size_t count_bytes) {
    const size_t count = count_bytes == 1 ? TRY(record.read<uint8_t>()) : TRY(record.read<uint16_t>());
    if (unicode_) return record.read_string(count);
    return code_page_.decode(TRY(record.read_bytes(count)));
  }

 private:
  explicit TextForm(bool unicode) : unicode_(unicode) {}

  static constexpr uint16_t WESTERN = 1252;

  bool unicode_;
  CodePage code_page_{WESTERN};
};

/// A number in 30 bits: an integer or the top of a double, perhaps in hundredths.
double decode_rk(uint32_t rk) {
  const double number =
      rk & 2 ? static_cast<std::int32_t>(rk) >> 2 : std::bit_cast<double>(uint64_t{rk & ~3U} << 32);
  return rk & 1 ? number / 100 : number;
}

class CellReader {
 public:
  CellReader(const StringTable& shared_strings, TextForm& texts, Sheet& sheet)
      : shared_strings_(shared_strings), texts_(texts), sheet_(sheet) {}

  Result<> read(BiffRecord& record) {
    switch (record.type()) {
      case Type::Number:
        TRY(move_to(record));
        return add(std::bit_cast<double>(TRY(record.read<uint64_t>())));
      case Type::Rk:
      case Type::MulRk:
        TRY(move_to(record));
        return read_rk_run(record);
      case Type::Label:
      case Type::RString:
        TRY(move_to(record));
        return add(TRY(texts_.read(record, 2)));
      case Type::LabelSst:
        TRY(move_to(record));
        return add_shared(TRY(record.read<uint32_t>()));
      case Type::BoolErr:
        TRY(move_to(record));
        return read_bool_or_error(record);
      case Type::Formula:
        TRY(move_to(record));
        return add_formula_result(TRY(record.read<uint64_t>()));
      case Type::String:
        if (!std::exchange(awaits_string_, false)) return {};
        return add(TRY(texts_.read(record, 2)));
      default:
        return {};
    }
  }

 private:
  static constexpr size_t FORMAT_BYTES = 2;

  Result<> move_to(BiffRecord& record) {
    awaits_string_ = false;
    row_ = TRY(record.read<uint16_t>());
    column_ = TRY(record.read<uint16_t>());
    return record.skip(FORMAT_BYTES);
  }

  Result<> add(const Cell& cell) { return sheet_.add(row_, column_, cell); }

  Result<> add_shared(size_t position) {
    const std::optional<std::string_view> shared = shared_strings_.find(position);
    if (!shared) return fail("공유 문자열 없음");
    return add(*shared);
  }

  Result<> add_error(uint8_t code) {
    const std::optional<CellError> error = CellError::from_code(code);
    if (!error) return fail("알 수 없는 오류 값 {}", code);
    return add(*error);
  }

  Result<> read_rk_run(BiffRecord& record) {
    for (;; ++column_) {
      TRY(add(decode_rk(TRY(record.read<uint32_t>()))));
      if (record.left() < FORMAT_BYTES + sizeof(uint32_t)) return {};
      TRY(record.skip(FORMAT_BYTES));
    }
  }

  Result<> read_bool_or_error(BiffRecord& record) {
    const uint8_t value = TRY(record.read<uint8_t>());
    const bool is_error = TRY(record.read<uint8_t>());
    return is_error ? add_error(value) : add(value != 0);
  }

  /// A double, unless its top two bytes are all ones: then the first byte tells what else it is.
  Result<> add_formula_result(uint64_t result) {
    enum Kind : uint8_t { TEXT, BOOLEAN, ERROR };
    if (result >> 48 != 0xFFFF) return add(std::bit_cast<double>(result));
    const auto value = static_cast<uint8_t>(result >> 16);
    switch (static_cast<uint8_t>(result)) {
      case TEXT:
        awaits_string_ = true;
        return {};
      case BOOLEAN:
        return add(value != 0);
      case ERROR:
        return add_error(value);
      default:
        return add(std::string_view());
    }
  }

  const StringTable& shared_strings_;
  TextForm& texts_;
  Sheet& sheet_;
  uint32_t row_ = 0;
  uint32_t column_ = 0;
  /// The text that a formula gave follows in a record of its own.
  bool awaits_string_ = false;
};

class XlsWorkbook : public Workbook {
 public:
  XlsWorkbook(std::string stream, TextForm texts) : stream_(std::move(stream)), texts_(std::move(texts)) {}

  static Result<std::unique_ptr<XlsWorkbook>> open(std::string stream) {
    std::string_view first = stream;
    TextForm texts = TRY(TextForm::of(TRY(BiffRecord::take(first))));
    auto workbook = std::make_unique<XlsWorkbook>(std::move(stream), std::move(texts));
    TRY(workbook->load());
    return workbook;
  }

  size_t sheet_count() const override { return sheets_.size(); }
  std::string_view sheet_name(size_t position) const override { return sheets_[position].name; }

  Result<> read_sheet(size_t position, Sheet& sheet) override {
    // Sections do not overlap, so together they are no longer than the stream.
    if (sheets_[position].offset > stream_.size() || bytes_read_ > stream_.size()) {
      return fail("파일이 손상되었습니다");
    }
    std::string_view rest = std::string_view(stream_).substr(sheets_[position].offset);
    const size_t before = rest.size();
    CellReader cells(shared_strings_, texts_, sheet);
    Result<> outcome = take_section(rest, [&](BiffRecord& record) { return cells.read(record); });
    bytes_read_ += before - rest.size();
    return outcome;
  }

 private:
  struct SheetEntry {
    std::string name;
    size_t offset;
  };

  Result<> load() {
    std::string_view rest = stream_;
    return take_section(rest, [&](BiffRecord& record) -> Result<> {
      if (record.type() == Type::FilePass) return fail("암호가 걸린 파일입니다");
      if (record.type() == Type::CodePage) texts_.use_code_page(TRY(record.read<uint16_t>()));
      if (record.type() == Type::BoundSheet) return read_sheet_entry(record);
      if (record.type() == Type::Sst) return read_shared_strings(record);
      return {};
    });
  }

  Result<> read_sheet_entry(BiffRecord& record) {
    if (sheets_.size() == MAX_SHEETS) return fail_too_large();
    const uint32_t offset = TRY(record.read<uint32_t>());
    TRY(record.skip(2));  // Its visibility and kind.
    std::string name = TRY(texts_.read(record, 1));
    sheets_.push_back({std::move(name), offset});
    return {};
  }

  Result<> read_shared_strings(BiffRecord& record) {
    TRY(record.skip(4));  // How often they are used.
    for (uint32_t count = TRY(record.read<uint32_t>()); count > 0 && !record.at_end(); --count) {
      shared_strings_.add(TRY(record.read_string(TRY(record.read<uint16_t>()))));
    }
    return {};
  }

  std::string stream_;
  TextForm texts_;
  std::vector<SheetEntry> sheets_;
  StringTable shared_strings_;
  size_t bytes_read_ = 0;
};

}  // namespace

Result<std::unique_ptr<Workbook>> open_xls(std::string_view bytes) {
  // A file for both Excel 97 and Excel 5.0 holds both streams, and the first says more.
  return XlsWorkbook::open(TRY(read_compound_stream(bytes, {"Workbook", "Book"})));
}

}  // namespace office
