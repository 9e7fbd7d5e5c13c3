// The records of which an XLS workbook stream is made, in Excel 97's form (BIFF8) and in that of Excel 5.0
// and 95 (BIFF5): a type, a length and that many bytes. What does not fit into one goes on in CONTINUE
// records. Every read checks its bounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace office {

class BiffRecord {
 public:
  enum class Type : std::uint16_t {
    Formula = 0x0006,
    Bof2 = 0x0009,
    Eof = 0x000A,
    FilePass = 0x002F,
    Continue = 0x003C,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    RString = 0x00D6,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Bof3 = 0x0209,
    Rk = 0x027E,
    Bof4 = 0x0409,
    Bof = 0x0809,
  };

  /// Takes the next record, with its continuations, from the front of `stream`.
  static Result<BiffRecord> take(std::string_view& stream);

  Type type() const { return type_; }

  /// The bytes before the next continuation.
  size_t left() const { return fragment_.size(); }
  bool at_end() const { return fragment_.empty() && continuations_.empty(); }

  /// An unsigned little-endian number.
  template <class Number>
  Result<Number> read() {
    std::uint64_t number = 0;
    for (size_t byte = 0; byte < sizeof(Number); ++byte)
      number |= std::uint64_t{TRY(read_byte())} << (8 * byte);
    return static_cast<Number>(number);
  }

  Result<> skip(std::uint64_t count);

  /// A string of `length` UTF-16 units, from its flags to the end of its formatting, as UTF-8.
  Result<std::string> read_string(size_t length);

  /// `count` bytes as they stand, such as the 8-bit texts of BIFF5.
  Result<std::string> read_bytes(size_t count);

 private:
  Result<std::uint8_t> read_byte();
  /// Moves on to the next continuation when the current fragment is used up.
  Result<> refill();

  Type type_{};
  std::string_view fragment_;
  std::string_view continuations_;
};

}  // namespace office
