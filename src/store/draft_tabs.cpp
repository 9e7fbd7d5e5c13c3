/*
 * Keeps the draft tabs as records of one collection. Saving and clearing each run in one
 * transaction, whose changes count as stored only once the commit succeeds.
 */
#include "store/draft_tabs.h"

#include <set>

#include "base/json.h"
#include "store/selection.h"

namespace commands {

using store::DRAFT_TABS;

Result<store::Records> draft_tab_list() {
  store::Records tabs = TRY(store::load_listed(DRAFT_TABS)).records();
  store::sort_by_updated_at_desc(tabs);
  return tabs;
}

Result<store::Record> draft_tab_save(Json obj) {
  store::Transaction tabs(DRAFT_TABS);
  const auto id = json::text(obj, "id");
  // `obj` is not moved here, because the insert below still needs it when no tab has this id.
  store::Record saved = id ? tabs.update(*id, obj) : nullptr;
  if (!saved) saved = tabs.insert(std::move(obj));
  TRY(tabs.commit());
  return saved;
}

Result<bool> draft_tab_remove(const std::string& id) {
  return store::remove(DRAFT_TABS, id);
}

Result<size_t> draft_tab_clear_all() {
  store::Transaction tabs(DRAFT_TABS);
  const std::vector<std::string> ids = store::collect_ids(tabs.records());
  tabs.remove_if([](const Json& tab) { return json::text(tab, "id").has_value(); });
  TRY(tabs.commit());
  // Two tabs sharing an id count once.
  return std::set(ids.begin(), ids.end()).size();
}

}  // namespace commands
