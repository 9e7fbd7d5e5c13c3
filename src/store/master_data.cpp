#include "store/master_data.h"

#include "base/json.h"
#include "base/text.h"
#include "core/log.h"
#include "store/item_codes.h"

namespace commands {
namespace {

struct Kind {
  std::string_view collection;
  std::string_view audit_area;
  /// The member that names a record in the audit entry.
  std::string_view label_key;
  std::string_view not_found;
  bool audits_id = false;
  bool draws_code = false;
};

constexpr Kind CUSTOMER{.collection = store::CUSTOMERS,
                        .audit_area = "customer",
                        .label_key = "name",
                        .not_found = "고객사 없음",
                        .audits_id = true};
constexpr Kind ITEM{.collection = store::ITEMS,
                    .audit_area = "item",
                    .label_key = "name",
                    .not_found = "항목 없음",
                    .draws_code = true};
constexpr Kind TERM{
    .collection = store::TERMS, .audit_area = "term", .label_key = "term", .not_found = "용어 없음"};

/// No two items share a code: a new item without one draws the next, and a code that another item holds is
/// refused. An item that keeps the code it has is not held back by an older twin of it.
Result<> check_code(const store::Transaction& items, Json& obj, const std::optional<std::string>& id) {
  if (!id && lacks_code(obj)) {
    obj["code"] = next_item_code(items);
    return {};
  }
  const auto code = json::text(obj, "code");
  if (!code) return {};
  if (id) {
    const store::Record stored = TRY(items.find(*id));
    if (stored && text::trim(json::text_or(*stored, "code")) == text::trim(*code)) return {};
  }
  if (const store::Record holder = holder_of_code(items.records(), *code, id.value_or(""))) {
    return fail(code_taken_error(*code, *holder));
  }
  return {};
}

Result<store::Record> write(const Kind& kind, Json obj, const std::optional<std::string>& id) {
  if (!obj.is_object()) obj = Json::object();
  store::Transaction transaction(kind.collection);
  if (kind.draws_code) TRY(check_code(transaction, obj, id));
  store::Record saved = id ? transaction.update(*id, obj) : transaction.insert(std::move(obj));
  TRY(transaction.commit());
  return saved;
}

Result<store::Record> save(const Kind& kind, Json obj) {
  std::string detail = fmt::format("{}={}", kind.label_key, json::text_or(obj, kind.label_key));
  std::optional<std::string> id;
  if (const auto given = json::text(obj, "id")) id.emplace(*given);
  store::Record saved = TRY(write(kind, std::move(obj), id));
  if (!saved) return fail(std::string(kind.not_found));

  if (kind.audits_id) {
    detail += fmt::format(", id={}", json::text_or(*saved, "id", json::compact(json::member(*saved, "id"))));
  }
  lib::audit_log(id ? "UPDATE" : "CREATE", kind.audit_area, detail);
  return saved;
}

}  // namespace

Result<store::Record> customer_save(Json obj) {
  return save(CUSTOMER, std::move(obj));
}

Result<store::Record> item_save(Json obj) {
  return save(ITEM, std::move(obj));
}

Result<store::Record> term_save(Json obj) {
  return save(TERM, std::move(obj));
}

}  // namespace commands
