// The Korean form that the DOCX document and the XLSX workbook both follow: its wording and its colours.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"

namespace exports::form {

inline constexpr const char* FONT = "맑은 고딕";

inline constexpr std::string_view TITLE = "견 적 서";
inline constexpr std::array<std::string_view, 8> COLUMN_HEADS = {"No",   "품목", "규격", "수량",
                                                                 "단위", "단가", "합계", "비고"};
inline constexpr std::string_view TOTAL = "합 계 (VAT 별도)";
inline constexpr std::string_view CONDITIONS_HEADING = "■ 조건";
inline constexpr std::string_view REPLY_HEADING = "■ 고객 회신 문안";

namespace color {
inline constexpr std::string_view HEADER_FILL = "1E3A8A";
inline constexpr std::string_view HEADER_TEXT = "FFFFFF";
inline constexpr std::string_view SHADE = "F1F5F9";
inline constexpr std::string_view PROSE = "334155";
inline constexpr std::string_view SUMMARY = "475569";
inline constexpr std::string_view LABEL = "64748B";
}  // namespace color

struct Field {
  std::string_view label;
  std::string value;
};

/// Customer, date and author.
std::array<Field, 3> header_fields(const Json& quotation, const Json* customer, std::string_view issuer);

/// The request summary behind its label, or nothing.
std::string summary_line(const Json& quotation);

/// Those of delivery, payment and validity that are filled in.
std::vector<Field> conditions(const Json& quotation);

}  // namespace exports::form
