#include "knowledge/chunk_scopes.h"

#include <algorithm>

#include "base/json.h"
#include "base/text.h"
#include "knowledge/keywords.h"
#include "store/store.h"

namespace graph {
namespace {

/// The id of the customer whose own record or quotation the chunk is; else empty.
std::string owner_of(const SourceChunk& chunk) {
  if (chunk.folder_path == CUSTOMERS_FOLDER && chunk.id.starts_with(CUSTOMER_CHUNK))
    return chunk.id.substr(CUSTOMER_CHUNK.size());
  if (chunk.folder_path == QUOTATIONS_FOLDER && chunk.id.starts_with(QUOTATION_CHUNK)) {
    // The chunk was made from the quotations as they were read; where they cannot be read now it keeps no
    // customer's scope, as the chunk of a quotation that is gone keeps none.
    const store::Record quotation =
        store::find_by_id(store::QUOTATIONS, chunk.id.substr(QUOTATION_CHUNK.size())).value_or(nullptr);
    if (quotation) return std::string(json::text_or(*quotation, "customerId"));
  }
  return "";
}

bool is_public(const SourceChunk& chunk) {
  return chunk.folder_path && (chunk.folder_path->starts_with("📖") || chunk.folder_path->starts_with("🌐"));
}

}  // namespace

std::vector<CustomerNames> load_customer_names() {
  std::vector<CustomerNames> customers;
  for (const store::Record& record : store::load(store::CUSTOMERS)) {
    const std::string_view id = json::text_or(*record, "id");
    if (id.empty()) continue;
    CustomerNames& customer = customers.emplace_back();
    customer.scope = customer_scope(id);
    const auto add = [&](std::string_view name) {
      name = text::trim(name);
      if (text::char_count(name) >= keywords::MIN_CHARS) customer.names.push_back(text::to_lower(name));
    };
    add(json::text_or(*record, "name"));
    std::ranges::for_each(json::texts(*record, "aliases"), add);
  }
  return customers;
}

Scopes chunk_scopes(const SourceChunk& chunk, const std::vector<CustomerNames>& customers) {
  Scopes scopes = {is_public(chunk) ? PUBLIC_SCOPE : INTERNAL_SCOPE};
  if (const std::string owner = owner_of(chunk); !owner.empty()) scopes.push_back(customer_scope(owner));
  if (customers.empty()) return scopes;

  const std::string lower = text::to_lower(chunk.title.value_or("") + "\n" + chunk.text);
  const auto is_mentioned = [&](std::string_view name) { return keywords::contains(lower, name); };
  for (const CustomerNames& customer : customers) {
    if (std::ranges::any_of(customer.names, is_mentioned) && !in_scope(scopes, customer.scope))
      scopes.push_back(customer.scope);
  }
  return scopes;
}

void build_chunk_scope_filter(SourceChunks& chunks, const ScopeFilter& scope) {
  if (!scope) return;
  // Whom else a chunk mentions makes no difference here, and finding out would take the most time.
  std::vector<CustomerNames> customers = load_customer_names();
  std::erase_if(customers, [&](const CustomerNames& customer) { return customer.scope != scope; });
  std::erase_if(chunks,
                [&](const SourceChunk& chunk) { return !in_scope(chunk_scopes(chunk, customers), scope); });
}

}  // namespace graph
