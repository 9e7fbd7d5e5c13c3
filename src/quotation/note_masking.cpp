#include "quotation/note_masking.h"

#include <algorithm>
#include <vector>

#include "base/regex.h"
#include "base/text.h"
#include "base/trace.h"

namespace exports {
namespace {

constexpr trace::Target TRACE("tallydesk_lib::exports");
constexpr std::string_view MARKER = "[내부]";
constexpr size_t PREVIEW_CHARS = 80;

// A note can be of any length, so the quantifiers are possessive.

/// A keyword with its figure. Each pattern works on what the one before it left.
const std::vector<Regex>& cost_note_patterns() {
  static const std::vector<Regex> PATTERNS = {
      // As people write it, "원가는 약 1만 2천원". First, since the next two would leave "만 2천원" standing.
      Regex(R"((원가[는가]?|마진[은이]?)\s*+[:=]?\s*+(약\s*+)?₩?)"
            R"(\d[\d,.]*+([십백천만억]++(\s*+\d[\d,.]*+)?){0,4}+\s*+(원|%)?)"),
      Regex(R"(원가\s*+[:=]?\s*+[\d,.]++\s*+(원|%)?)"),
      Regex(R"(마진\s*+[:=]?\s*+[\d,.]++\s*+(원|%)?)"),
      Regex(R"(수익율?\s*+[:=]?\s*+[\d,.]++\s*+%?)"),
      Regex(R"((?i)cost\s*+[:=]?\s*+[\d,.]++)"),
      Regex(R"((?i)margin\s*+[:=]?\s*+[\d,.]++\s*+%?)"),
      Regex(R"((?i)markup\s*+[:=]?\s*+[\d,.]++\s*+%?)"),
      Regex(R"((?i)profit\s*+(rate|율)?\s*+[:=]?\s*+[\d,.]++\s*+%?)"),
      // No "=" here: with one, these words make the whole note a calculation.
      Regex(R"((마진[율률]|수익률|이익[율률])\s*+:?\s*+[\d,.]++\s*+%?)"),
  };
  return PATTERNS;
}

const std::vector<Regex>& risk_note_patterns() {
  static const std::vector<Regex> PATTERNS = {
      Regex(R"([×xX*]\s*+[1-9]\.\d)"),
      Regex(R"([\d,.]\s*+[×xX*]\s*+[\d.]++\s*+=)"),
      Regex(R"((?i)(원가|마진[율률]?|수익[율률]?|이익[율률]|markup|margin|profit)\s*+[=≈])"),
      Regex(R"([1-9]\.\d{1,2}\s*+배)"),
  };
  return PATTERNS;
}

bool is_risky(std::string_view masked) {
  const bool has_operator = masked.contains("×") || masked.find_first_of("x*=") != std::string_view::npos;
  if (has_operator && masked.contains(MARKER)) return true;
  return std::ranges::any_of(risk_note_patterns(), [&](const Regex& risk) { return risk.found_in(masked); });
}

}  // namespace

std::string mask_internal_note(std::string_view note) {
  if (note.empty()) return "";

  std::string masked(note);
  for (const Regex& cost : cost_note_patterns()) masked = cost.replace_all(masked, MARKER);

  const std::string_view preview = text::first_chars(note, PREVIEW_CHARS);
  if (is_risky(masked)) {
    TRACE.warn("[exports] 비고에 위험 패턴 (수식·배수·계산식) 감지 — 전체 비움. 원본: {}", preview);
    return "";
  }
  if (masked != note) TRACE.warn("[exports] 비고에 원가/마진 키워드 감지 — 부분 마스킹. 원본: {}", preview);
  return masked;
}

}  // namespace exports
