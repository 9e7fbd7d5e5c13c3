/*
 * Brings free text and stored values into the fixed forms that the graph compares and filters by.
 * Labels become merge keys, kinds and tags become entries of constant lists, and a confidence is
 * held between 0 and 1. The functions share nothing but those constant lists, so they can be
 * called in any order, except that a confidence is worked out from a tag that is already
 * normalised.
 */
#include "knowledge/graph_rules.h"

#include <algorithm>
#include <span>

#include "base/crypto.h"
#include "base/json.h"
#include "base/text.h"
#include "knowledge/keywords.h"

namespace graph {
namespace {

constexpr std::string_view KINDS[] = {"person",   "company",  "product", "spec",     "term",
                                      "price",    "delivery", "payment", "material", "process",
                                      "location", "concept",  "event",   OTHER_KIND};
constexpr std::string_view TAGS[] = {EXTRACTED, "INFERRED", "AMBIGUOUS"};

// The first that fits is taken. Questions are spoken language, so the list has endings that the corpus's
// lacks.
constexpr std::string_view PARTICLES[] = {
    "으로는", "에서는", "에서도", "에서만", "으로", "에게", "에서", "까지", "부터", "이나", "거나",
    "라고",   "하고",   "와는",   "과는",   "은",   "는",   "이",   "가",   "을",   "를",   "의",
    "에",     "도",     "만",     "와",     "과",   "랑",   "야",   "여",   "에요", "예요"};

// Returns the list's own entry, not `word`: the callers pass a temporary with its case changed,
// and a view of that would dangle.
std::string_view one_of(std::span<const std::string_view> known, std::string_view word,
                        std::string_view fallback) {
  const auto found = std::ranges::find(known, word);
  return found == known.end() ? fallback : *found;
}

}  // namespace

std::string customer_scope(std::string_view customer_id) {
  return fmt::format("customer:{}", customer_id);
}

std::string normalize_label(std::string_view label) {
  return text::join(text::words(text::to_lower(label)), " ");
}

// The blank test is needed beside the comparison, since a blank label and a real one have
// different keys.
bool is_relation(std::string_view source_label, std::string_view target_label) {
  return !text::is_blank(source_label) && !text::is_blank(target_label) &&
         normalize_label(source_label) != normalize_label(target_label);
}

std::string_view normalize_kind(std::optional<std::string_view> kind) {
  return one_of(KINDS, text::to_lower(text::trim(kind.value_or(""))), OTHER_KIND);
}

std::string_view normalize_tag(std::optional<std::string_view> tag) {
  return one_of(TAGS, text::to_upper(text::trim(tag.value_or(""))), EXTRACTED);
}

// The tag is compared exactly, so "extracted" in lower case would get 0.6. A given 1.7 becomes 1.
double normalize_confidence(std::optional<double> confidence, std::string_view tag) {
  return std::clamp(confidence.value_or(tag == EXTRACTED ? 0.9 : 0.6), 0.0, 1.0);
}

// An empty list stays empty, unlike a missing one, and such a record is seen only by readers of
// the whole graph.
Scopes record_scopes(const Json& record) {
  if (!json::member(record, "scopes").is_array()) return {INTERNAL_SCOPE};
  return json::texts(record, "scopes");
}

bool in_scope(const Scopes& scopes, const ScopeFilter& scope) {
  return !scope || std::ranges::find(scopes, *scope) != scopes.end();
}

std::string text_hash(std::string_view text) {
  return crypto::to_hex(crypto::sha256(text).substr(0, 8));
}

// Longer particles stand in the list before the shorter ones that they end in, so "공장에서는" loses
// "에서는" and becomes "공장", not "공장에서".
std::string_view strip_particle(std::string_view word) {
  return keywords::strip_ending(word, PARTICLES);
}

std::string normalize_query(std::string_view text) {
  return keywords::blank_punctuation(text::to_lower(text));
}

}  // namespace graph
