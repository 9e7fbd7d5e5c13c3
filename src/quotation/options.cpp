/*
 * Reads the argument records from JSON through one shared routine. Each parser lists its keys with
 * pointers into a local record, `read_record` matches them to the values, and `read_field` checks
 * and stores each one. The first error ends the parse, so a half-filled record is never returned.
 */
#include "quotation/options.h"

#include <variant>

namespace quotation {
namespace {

struct Field {
  std::string_view key;
  /// Only an optional text may be absent.
  std::variant<std::string*, std::optional<std::string>*, Json*> target;
};

// `value` is null when the key is absent. An optional text then stays unset, as it does for a JSON
// null; a required text rejects both, and a `Json` field accepts null but must be present.
Result<> read_field(std::string_view record, const Field& field, const Json* value) {
  auto* const* optional_text = std::get_if<std::optional<std::string>*>(&field.target);
  if (optional_text && (!value || value->is_null())) return {};
  if (!value) return fail("missing field `{}`", field.key);

  if (Json* const* any = std::get_if<Json*>(&field.target)) {
    **any = *value;
  } else if (value->is_string()) {
    // `target` is generic because the visit must compile for `Json*` too, though that case was
    // taken above.
    std::visit([&](auto* target) { *target = value->get<std::string>(); }, field.target);
  } else {
    return fail("{} for field `{}` of struct {}", json::invalid_type(*value, "a string"), field.key, record);
  }
  return {};
}

Result<> read_record(const Json& value, std::string_view record, std::initializer_list<Field> fields) {
  if (!value.is_structured()) return fail(json::invalid_type(value, fmt::format("struct {}", record)));
  // Keeps the indexing below in range. An array cannot leave out trailing optional fields: they
  // must be given as null.
  if (value.is_array() && value.size() != fields.size()) {
    return fail("invalid length {}, expected struct {} with {} elements", value.size(), record,
                fields.size());
  }
  size_t position = 0;
  for (const Field& field : fields) {
    TRY(read_field(record, field, value.is_array() ? &value[position++] : json::find(value, field.key)));
  }
  return {};
}

}  // namespace

// The order of this list is the array form: ["text", null, "p", "m"] sets the provider to "p".
// Reordering it changes what such arrays mean.
Result<DraftOpts> parse_draft_opts(const Json& value) {
  DraftOpts opts;
  TRY(read_record(value, "DraftOpts",
                  {{"requestText", &opts.requestText},
                   {"customerId", &opts.customerId},
                   {"provider", &opts.provider},
                   {"model", &opts.model}}));
  return opts;
}

}  // namespace quotation

namespace commands {

Result<quotation::SaveOpts> parse_save_opts(const Json& value) {
  quotation::SaveOpts opts;
  TRY(quotation::read_record(value, "SaveOpts",
                             {{"draft", &opts.draft},
                              {"customerName", &opts.customerName},
                              {"requestText", &opts.requestText},
                              {"customerId", &opts.customerId}}));
  return opts;
}

Result<quotation::ReviseOpts> parse_revise_opts(const Json& value) {
  quotation::ReviseOpts opts;
  TRY(quotation::read_record(value, "ReviseOpts",
                             {{"baseQuotationId", &opts.baseQuotationId},
                              {"revisionText", &opts.revisionText},
                              {"provider", &opts.provider},
                              {"model", &opts.model}}));
  return opts;
}

}  // namespace commands
