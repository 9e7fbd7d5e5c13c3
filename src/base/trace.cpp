/*
 * Writes events to standard error, filtered by target prefix and level. Both questions are settled
 * by one map, which init fills and enabled reads without a lock, so init has to finish before
 * other threads trace. A write asks enabled first and formats only what passes.
 */
#include "base/trace.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <ranges>
#include <string>

#include "base/regex.h"
#include "base/secret_values.h"
#include "base/text.h"
#include "base/timestamp.h"

namespace trace {
namespace {

// A name's index is the number of its Level, for parsing and for printing, so the order must match
// the enum.
constexpr std::array<std::string_view, 6> LEVEL_NAMES = {"OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};

/// The level for each target prefix; the empty prefix covers the rest.
using Filter = std::map<std::string, Level>;
Filter filter;

std::optional<Level> parse_level(std::string_view name) {
  const auto found = std::ranges::find(LEVEL_NAMES, text::to_lower(name), text::to_lower);
  if (found == LEVEL_NAMES.end()) return std::nullopt;
  return static_cast<Level>(found - LEVEL_NAMES.begin());
}

// One bad directive discards the whole list. "warn,tallydesk_lib=trace" gives Warn for the empty
// prefix and Trace for tallydesk_lib; a repeated target keeps its last level.
std::optional<Filter> parse_filter(std::string_view directives) {
  static const Regex DIRECTIVE(R"(^\s*(?:([\w:]+)=)?(\w+)\s*$)");
  Filter parsed;
  for (const std::string_view directive : text::split(directives, ",")) {
    const auto match = DIRECTIVE.find(directive);
    const auto level = match ? parse_level(match->groups[2]) : std::nullopt;
    if (!level) return std::nullopt;
    parsed[std::string(match->groups[1])] = *level;
  }
  return parsed;
}

}  // namespace

void init() {
  const char* wanted = std::getenv("TALLYDESK_LOG");
  filter =
      parse_filter(wanted ? wanted : "").value_or(Filter{{"", Level::Info}, {"tallydesk_lib", Level::Debug}});
}

bool Target::enabled(Level level) const {
  // Among the prefixes of one name, the longer sorts later.
  for (const auto& [prefix, limit] : std::views::reverse(filter)) {
    // The first match decides, so a longer prefix can also quieten its targets.
    if (name_.starts_with(prefix)) return level <= limit;
  }
  return false;
}

void Target::write(Level level, fmt::string_view format, fmt::format_args args) const {
  if (!enabled(level)) return;
  // Masking follows formatting, so that it also covers values that came in as arguments.
  const std::string line =
      fmt::format("{} {:>5} {}: {}\n", timestamp::utc(), LEVEL_NAMES[static_cast<size_t>(level)], name_,
                  secret_values::masked(fmt::vformat(format, args)));
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace trace
