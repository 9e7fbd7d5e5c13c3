// The 8-bit texts of old workbooks, which name the code page that they are written in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct UConverter;

namespace office {

class CodePage {
 public:
  /// Windows' number for it, as a workbook stores it: 949 for Korean, 1252 for Western languages. One that is
  /// unknown reads as 1252, so that digits and Latin letters still come through.
  explicit CodePage(std::uint16_t number);

  /// UTF-8, with U+FFFD for each sequence of bytes that the code page cannot hold, such as half a character.
  std::string decode(std::string_view bytes);

 private:
  struct Close {
    void operator()(UConverter* converter) const;
  };
  std::unique_ptr<UConverter, Close> converter_;
};

}  // namespace office
