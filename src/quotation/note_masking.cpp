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

// The patterns read a note's compatibility form, where "：", "（" and "３" are ":", "(" and "3". A note can
// be of any length, so the quantifiers are possessive.

/// The words for a cost, a margin or a profit, the longer forms first. A rate ends in 율 or 률.
constexpr std::string_view KOREAN_COST_WORD =
    R"((?:원가액|원가|매입\s*+(?:단가|원가)|매입액|매입가|입고가|마진액|마진|이익금|이익|수익))";
constexpr std::string_view ENGLISH_COST_WORD =
    R"((?<![a-z])(?:cost\s*+price|unit\s*+cost|cost|cogs|margin|markup|profit))";

/// Dashes, tildes and arrows, as in "원가 - 5,000원", "원가 ~ 5천원" and "원가 → 5,000원".
constexpr std::string_view LEADER = R"((?:-->?|->|=>|[-‐‒–—―−~〜∼→⇒⟶⟹➔➜➝➞➡]))";

/// An amount, which may name its currency first: "₩12,000", "KRW 12,000", "원화 1만 2천".
constexpr std::string_view AMOUNT =
    R"((?:(?:₩|krw|원화)\s*+)?\d++(?:[,.]\d++)*+(?:\s*+[십백천만억]++(?:\s*+\d++(?:[,.]\d++)*+)?){0,4}+)";

/// A cost word, up to six small pieces, and a figure or a range of figures: "원가(6,777원)",
/// "입고가는 약 1만 2천원", "margin of 31%", "원가 KRW 5,000~6,000". Between a rate and its figure no "="
/// may stand: "마진율 = 20%" is a calculation.
const Regex& cost_note_pattern() {
  static const Regex PATTERN(fmt::format(
      R"((?i)(?:(?<rate>{0}[율률])|{0}|{1}(?:\s*+rate|율)?s?))"
      R"((?:(?<open>[(\[{{<〈《「『【〔])|\s|:|{2}|(?(<rate>)(*FAIL)|=)|[은는이가을를의도약]|대략)"
      R"(|(?<![a-z])(?:of|is|at)(?![a-z])){{0,6}}+)"
      R"({3}(?:\s*+[-~〜∼–]\s*+{3})?)"
      R"((?:\s*+(?:원|%|퍼센트))?)"
      R"((?(<open>)(?:\s*+[)\]}}>〉》」』】〕])?))",
      KOREAN_COST_WORD, ENGLISH_COST_WORD, LEADER, AMOUNT));
  return PATTERN;
}

const std::vector<Regex>& risk_note_patterns() {
  static const std::vector<Regex> PATTERNS = {
      Regex(R"([×xX*]\s*+[1-9]\.\d)"),
      Regex(R"([\d,.]\s*+[×xX*]\s*+[\d.]++\s*+=)"),
      Regex(fmt::format(R"((?i)(?:{}[율률]?|{})\s*+[=≈])", KOREAN_COST_WORD, ENGLISH_COST_WORD)),
      Regex(R"([1-9]\.\d{1,2}\s*+배)"),
  };
  return PATTERNS;
}

/// The note with the marker in place of each cost figure, and its own characters everywhere else.
std::string masked_figures(std::string_view note) {
  const text::CompatibilityForm form(note);
  std::string masked;
  size_t copied = 0;
  for (const Regex::Match& match : cost_note_pattern().find_all(form.text())) {
    const auto [begin, end] = form.original_range(match.begin, match.end);
    if (begin >= copied) masked.append(note, copied, begin - copied).append(MARKER);
    copied = std::max(copied, end);
  }
  return masked.append(note, copied);
}

bool is_risky(std::string_view masked) {
  const std::string plain = text::CompatibilityForm(masked).text();
  const bool has_operator = plain.contains("×") || plain.find_first_of("x*=") != std::string::npos;
  if (has_operator && plain.contains(MARKER)) return true;
  return std::ranges::any_of(risk_note_patterns(), [&](const Regex& risk) { return risk.found_in(plain); });
}

}  // namespace

std::string mask_internal_note(std::string_view note) {
  if (note.empty()) return "";

  const std::string masked = masked_figures(note);
  const std::string_view preview = text::first_chars(note, PREVIEW_CHARS);
  if (is_risky(masked)) {
    TRACE.warn("[exports] 비고에 위험 패턴 (수식·배수·계산식) 감지 — 전체 비움. 원본: {}", preview);
    return "";
  }
  if (masked != note) TRACE.warn("[exports] 비고에 원가/마진 키워드 감지 — 부분 마스킹. 원본: {}", preview);
  return masked;
}

}  // namespace exports
