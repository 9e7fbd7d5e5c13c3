// A small file can describe a huge document. The readers stop before it exhausts memory.
#pragma once

#include <string_view>

#include "base/result.h"

namespace office {

/// For one inflated part of a package, and for the text of one sheet.
inline constexpr size_t MAX_CONTENT_BYTES = size_t{64} << 20;

/// The one error that ends a whole workbook, even when a single sheet causes it.
inline constexpr std::string_view TOO_LARGE = "내용이 너무 큽니다 (최대 64MiB)";

inline std::unexpected<std::string> fail_too_large() {
  return fail(std::string(TOO_LARGE));
}

}  // namespace office
