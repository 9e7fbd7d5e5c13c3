// The vocabulary of the knowledge graph: when two labels are one keyword, which kinds and tags exist, and how
// scopes divide the graph into the company's own material, public material and each customer's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"

namespace graph {

inline constexpr std::string_view OTHER_KIND = "other";
inline constexpr std::string_view EXTRACTED = "EXTRACTED";

inline constexpr const char* INTERNAL_SCOPE = "internal";
inline constexpr const char* PUBLIC_SCOPE = "public";
std::string customer_scope(std::string_view customer_id);

using Scopes = std::vector<std::string>;

/// The one scope that a reader asks for; none stands for the whole graph.
using ScopeFilter = std::optional<std::string>;

/// The key under which labels merge: lower case, with one blank between words.
std::string normalize_label(std::string_view label);

/// Whether an edge can join these labels: neither is blank, and they are not the same keyword.
bool is_relation(std::string_view source_label, std::string_view target_label);

/// One of the fourteen kinds; "other" for anything else.
std::string_view normalize_kind(std::optional<std::string_view> kind);

/// "EXTRACTED", "INFERRED" or "AMBIGUOUS"; the first for anything else.
std::string_view normalize_tag(std::optional<std::string_view> tag);

/// From 0 to 1. Without a value, 0.9 for the normalised tag "EXTRACTED" and 0.6 for the others.
double normalize_confidence(std::optional<double> confidence, std::string_view tag);

/// A node or edge without a list of scopes is internal.
Scopes record_scopes(const Json& record);
bool in_scope(const Scopes& scopes, const ScopeFilter& scope);

/// Sixteen hex digits by which a build knows a text again.
std::string text_hash(std::string_view text);

/// The word without one trailing Korean particle, or what looks like one.
std::string_view strip_particle(std::string_view word);

/// In lower case, with blanks in place of punctuation.
std::string normalize_query(std::string_view text);

}  // namespace graph
