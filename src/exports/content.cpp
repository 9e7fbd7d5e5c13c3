#include "exports/content.h"

#include <algorithm>
#include <set>

#include "base/json.h"
#include "base/regex.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "quotation/note_masking.h"
#include "quotation/totals.h"

namespace exports {
namespace {

/// The figures in a text, each without the separators that differ from one language to the next.
std::set<std::string> figures_in(std::string_view note) {
  static const Regex SEPARATOR(R"((?<=\d)[,.\s](?=\d))");
  static const Regex FIGURE(R"(\d++)");
  const std::string joined = SEPARATOR.replace_all(note, "");
  std::set<std::string> figures;
  for (const Regex::Match& match : FIGURE.find_all(joined)) figures.emplace(match.groups[0]);
  return figures;
}

/// The mask knows Korean and English words only. Our own translations are made from masked notes, but a
/// stored one may come from elsewhere: when it shows a figure that the mask hides in the source, the source
/// stands.
std::string printable_note(const Json& item, const Json& translated) {
  const std::string_view source = json::text_or(item, "note");
  std::string masked_source = mask_internal_note(source);
  const auto foreign = json::text(translated, "note");
  if (!foreign) return masked_source;

  std::string masked = mask_internal_note(*foreign);
  const bool safe =
      masked_source == source || std::ranges::includes(figures_in(masked_source), figures_in(masked));
  return safe ? masked : masked_source;
}

}  // namespace

std::vector<Line> read_lines(const Json& quotation) {
  return read_lines(quotation, Json());
}

std::vector<Line> read_lines(const Json& quotation, const Json& translation) {
  static const Json UNTRANSLATED;
  const Json::array_t& translated_items = json::list(translation, "items");
  std::vector<Line> lines;
  for (const Json& item : json::list(quotation, "items")) {
    const Json& translated =
        lines.size() < translated_items.size() ? translated_items[lines.size()] : UNTRANSLATED;
    lines.push_back({
        .name = translated_text(item, translated, "name"),
        .spec = translated_text(item, translated, "spec"),
        .unit = translated_text(item, translated, "unit"),
        .note = printable_note(item, translated),
        .qty = json::number_or(item, "qty", 1),
        .unit_price = json::number(item, "unitPrice"),
        .amount = quotation::priced_amount(item),
    });
  }
  return lines;
}

std::string_view translated_text(const Json& source, const Json& translation, std::string_view key) {
  return json::text_or(translation, key, json::text_or(source, key));
}

std::optional<std::string> issue_date(const Json& quotation) {
  const auto created = json::text(quotation, "createdAt");
  if (!created) return std::nullopt;
  return timestamp::local_day(*created);
}

std::optional<std::string_view> customer_name(const Json* customer) {
  return customer ? json::text(*customer, "name") : std::nullopt;
}

}  // namespace exports
