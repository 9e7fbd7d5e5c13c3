#include "knowledge/markup_text.h"

#include <algorithm>
#include <optional>
#include <span>

#include "base/text.h"

// Each finder gives up for good when it misses an end mark, because no later beginning could find one either.
// That is what keeps a page of unclosed tags from taking quadratic time.

namespace graph {
namespace {

constexpr size_t NONE = std::string_view::npos;

constexpr std::string_view LINE_BREAKING_TAGS[] = {"<br",  "</p",  "</div", "</h1", "</h2",
                                                   "</h3", "</h4", "</h5",  "</h6", "</li"};

// Decoded one after the other, in this order.
constexpr std::pair<std::string_view, std::string_view> ENTITIES[] = {
    {"&nbsp;", " "}, {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};

struct Match {
  size_t begin;
  size_t end;
  std::string_view content;
};

bool starts_with_any_case(std::string_view page, std::string_view lower) {
  return std::ranges::equal(page.substr(0, lower.size()), lower, {},
                            [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
}

/// Where one of the texts, all of which begin with "<", next stands.
size_t find_any(std::string_view page, std::span<const std::string_view> beginnings, size_t from) {
  for (size_t at = page.find('<', from); at != NONE; at = page.find('<', at + 1)) {
    const auto stands_here = [&](std::string_view beginning) {
      return starts_with_any_case(page.substr(at), beginning);
    };
    if (std::ranges::any_of(beginnings, stands_here)) return at;
  }
  return NONE;
}

std::optional<Match> tag_at(std::string_view page, size_t begin) {
  const size_t close = page.find('>', begin);
  if (close == NONE) return std::nullopt;
  return Match{.begin = begin, .end = close + 1};
}

std::optional<Match> find_element(std::string_view page, std::string_view opening, std::string_view closing,
                                  size_t from) {
  const auto tag = tag_at(page, find_any(page, {&opening, 1}, from));
  const size_t close = tag ? find_any(page, {&closing, 1}, tag->end) : NONE;
  if (close == NONE) return std::nullopt;
  return Match{tag->begin, close + closing.size(), page.substr(tag->end, close - tag->end)};
}

std::optional<Match> find_script(std::string_view page, size_t from) {
  return find_element(page, "<script", "</script>", from);
}

std::optional<Match> find_style(std::string_view page, size_t from) {
  return find_element(page, "<style", "</style>", from);
}

std::optional<Match> find_line_break(std::string_view page, size_t from) {
  return tag_at(page, find_any(page, LINE_BREAKING_TAGS, from));
}

std::optional<Match> find_tag(std::string_view page, size_t from) {
  size_t at = page.find('<', from);
  while (at != NONE && page.substr(at).starts_with("<>")) at = page.find('<', at + 1);
  return tag_at(page, at);
}

std::string replace_matches(std::string_view page, std::optional<Match> (*find)(std::string_view, size_t),
                            std::string_view replacement) {
  std::string replaced;
  size_t done = 0;
  while (const auto match = find(page, done)) {
    replaced.append(page.substr(done, match->begin - done)).append(replacement);
    done = match->end;
  }
  return replaced.append(page.substr(done));
}

/// One blank for a run of blanks and tabs, and at most two line feeds in a row.
std::string squeeze(std::string_view page) {
  std::string squeezed;
  for (char c : page) {
    if (c == '\t') c = ' ';
    const bool surplus = (c == ' ' && squeezed.ends_with(' ')) || (c == '\n' && squeezed.ends_with("\n\n"));
    if (!surplus) squeezed += c;
  }
  return squeezed;
}

}  // namespace

std::string html_title(std::string_view bytes) {
  const auto title = find_element(bytes, "<title", "</title>", 0);
  return title ? std::string(text::trim(text::lossy(title->content))) : "(제목 없음)";
}

std::string html_to_text(std::string_view bytes) {
  std::string page = replace_matches(text::lossy(bytes), find_script, "");
  page = replace_matches(page, find_style, "");
  page = replace_matches(page, find_line_break, "\n");
  page = replace_matches(page, find_tag, " ");
  for (const auto& [entity, character] : ENTITIES) page = text::replace_all(page, entity, character);
  return std::string(text::trim(squeeze(page)));
}

}  // namespace graph
