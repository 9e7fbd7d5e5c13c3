// The stored quotation: finding it, making it and changing it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/store.h"

namespace quotation {

inline constexpr const char* NO_QUOTATION = "견적 없음";

/// The quotation, even from the trash or the archive; fails with NO_QUOTATION.
Result<store::Record> load(std::string_view id);

/// Null when the quotation names no customer or that one is gone; fails when the customers cannot be read.
Result<store::Record> customer_of(const Json& quotation);

/// 1 when it has no whole number there.
std::int64_t version_of(const Json& quotation);
std::int64_t version_after(std::int64_t version);

/// The text for the customer, which older records keep under `reply`.
std::string_view reply_of(const Json& quotation);

/// A record's text as a line of plain text that the program's own words and figures go on with: trimmed,
/// and standing alone (`text::isolated`); nothing for a blank one.
std::string record_text(std::string_view raw);

/// "박스 (대형) × 100 개", with the name, the spec and the unit each a `record_text`, so that a Hebrew name
/// or an override cannot move the quantity.
std::string describe_line(const Json& line);

/// What a new quotation has besides the contents of its draft.
struct Origin {
  std::string_view customer_id;
  std::int64_t version = 1;
  /// The quotation that it revises, if any.
  store::Record parent;
  /// For a draft without the key `title`.
  std::string default_title;
  std::string_view request_text;
};

/// The record to insert. The draft's values are taken as they are.
Json record_from_draft(const Json& draft, const Origin& origin);

/// A revision of `base`: the draft's record, over every other field of the base (its `vatRate`, say), so that
/// what the model leaves unsaid stays as it was. The base's identity, lifecycle and translations stay behind.
Json revision_from_draft(const Json& base, const Json& draft, const Origin& origin);

/// Keeps the request behind a stored quotation as a conversation. The quotation holds the same text, so a
/// failure here loses nothing and is not reported.
void record_conversation(const Json& quotation);

/// Lays the patch's members over the quotation. When that changes what was translated, the translations go,
/// unless the patch brings its own.
Result<store::Record> update(std::string_view id, const Json& patch);

}  // namespace quotation
