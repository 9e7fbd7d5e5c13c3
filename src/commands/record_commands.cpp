// The record store: master data, the trash and the archive, draft tabs, sample data and the user's settings.
#include <fmt/ranges.h>

#include "commands/areas.h"
#include "commands/lifecycle_family.h"
#include "store/draft_tabs.h"
#include "store/lifecycle.h"
#include "store/master_data.h"
#include "store/overviews.h"
#include "store/seed.h"
#include "store/user_state.h"

namespace commands {
namespace {

using enum Mode;
using store::CUSTOMERS, store::ITEMS, store::TERMS, store::QUOTATIONS;

/// A body that runs `operation` on one collection.
template <class Returned>
auto on(std::string_view collection, Returned (*operation)(std::string_view)) {
  // The body keeps a copy of the view, not of the text, so the collection name must live as long
  // as the table; the store's constants are passed here. `Returned` is deduced, which lets plain
  // lists and results share the helper.
  return [=] { return operation(collection); };
}

// Chosen when the operation also takes an id, as with store::find_by_id. The body takes a
// std::string so that it also fits LifecycleFamily::Change.
template <class Returned>
auto on(std::string_view collection, Returned (*operation)(std::string_view, std::string_view)) {
  return [=](const std::string& id) { return operation(collection, id); };
}

/// ", name=누리패키지" for the audit entry.
std::string label_of(std::string_view collection, std::string_view id, std::string_view key) {
  // Only for the audit entry of a change, which itself fails where the records cannot be read.
  const store::Record record = store::find_by_id(collection, id).value_or(nullptr);
  // A record that is missing or cannot be read gives an empty value, as in ", name=", and does not
  // stop the change.
  return fmt::format(", {}={}", key, record ? json::text_or(*record, key) : "");
}

// The part that all four kinds share. The batch operations get the collection bound as their first
// argument and are left waiting for the ids. Callers adjust the returned family before its rows
// are added, because add_lifecycle_rows() copies the functions.
LifecycleFamily family_of(std::string kind, std::string_view collection) {
  return {.kind = std::move(kind),
          .soft_delete = on(collection, lifecycle::soft_delete),
          .archive = on(collection, lifecycle::archive),
          .restore = on(collection, lifecycle::restore),
          .unarchive = on(collection, lifecycle::unarchive),
          .purge = on(collection, lifecycle::purge),
          .batch_soft_delete = std::bind_front(lifecycle::batch_soft_delete, collection),
          .batch_archive = std::bind_front(lifecycle::batch_archive, collection),
          .has_remove = true};
}

LifecycleFamily master_data_family(std::string kind, std::string_view collection,
                                   std::string_view label_key) {
  LifecycleFamily family = family_of(std::move(kind), collection);
  family.describe = [=](std::string_view action, const std::string& id) {
    // Only a soft delete looks the record up, giving a detail such as "id=7, name=Box"; an archive
    // of the same record is logged as just "id=7".
    return action == "SOFT_DELETE" ? label_of(collection, id, label_key) : "";
  };
  return family;
}

// Starts from the common family and swaps in the quotations' own soft delete. `quotation_remove`
// follows suit, as it is built from the same function. The batch soft delete stays the general
// one.
LifecycleFamily quotation_family() {
  LifecycleFamily family = family_of("quotation", QUOTATIONS);
  family.soft_delete = quotation::soft_delete;
  // Ignores the action, so a restore or purge also names the title. This works for a purge because
  // the description is made before the record goes.
  family.describe = [](std::string_view, const std::string& id) { return label_of(QUOTATIONS, id, "title"); };
  // For two ids the whole detail reads `count=2, ids=["a", "b"]`. Formatting a vector this way
  // needs the fmt ranges header.
  family.describe_batch = [](const LifecycleFamily::Ids& ids) { return fmt::format(", ids={}", ids); };
  return family;
}

}  // namespace

Table record_commands() {
  // Holds what differs between the kinds. The commands that change a record's state come from the
  // families appended below.
  Table table = {
      row("customer_list", Sync, on(CUSTOMERS, lifecycle::list_active)),
      row("customer_list_trash", Sync, on(CUSTOMERS, lifecycle::list_trash)),
      row("customer_list_archived", Sync, on(CUSTOMERS, lifecycle::list_archived)),
      row("customer_find", Sync, {"id"}, on(CUSTOMERS, store::find_by_id)),
      row("customer_save", Sync, {"obj"}, customer_save),
      row("customer_history", Sync, {"id"}, customer_history),

      row("item_list", Sync, on(ITEMS, lifecycle::list_active)),
      row("item_list_trash", Sync, on(ITEMS, lifecycle::list_trash)),
      row("item_list_archived", Sync, on(ITEMS, lifecycle::list_archived)),
      row("item_save", Sync, {"obj"}, item_save),

      row("term_list", Sync, on(TERMS, lifecycle::list_active)),
      row("term_list_trash", Sync, on(TERMS, lifecycle::list_trash)),
      row("term_list_archived", Sync, on(TERMS, lifecycle::list_archived)),
      row("term_save", Sync, {"obj"}, term_save),

      row("quotation_list_trash", Sync, on(QUOTATIONS, lifecycle::list_trash)),
      row("quotation_list_archived", Sync, on(QUOTATIONS, lifecycle::list_archived)),
      row("quotation_find", Sync, {"id"}, on(QUOTATIONS, store::find_by_id)),

      row("draft_tab_list", Sync, draft_tab_list),
      row("draft_tab_save", Sync, {"obj"}, draft_tab_save),
      row("draft_tab_remove", Sync, {"id"}, draft_tab_remove),
      row("draft_tab_clear_all", Sync, draft_tab_clear_all),

      row("seed_has", Sync, seed_has),
      row("seed_remove", Sync, seed_remove),
      row("seed_reset", Sync, [] { return seed::seed_sample_data(true); }),

      row("user_state_get", Sync, {"key"}, user_state_get),
      row("user_state_set", Sync, {"key", "value"}, user_state_set),
      row("jarvis_folders_get", Sync, jarvis_folders_get),
      // The first thing the window asks, while the start may still be reading every quotation.
      row("dashboard_summary", Async, dashboard_summary),
  };
  // The last argument is the record key whose text labels the audit entry; terms have theirs under
  // "term". Each of the four calls appends eight rows, the seven common ones and `_remove`, since
  // family_of() sets `has_remove`.
  add_lifecycle_rows(table, master_data_family("customer", CUSTOMERS, "name"));
  add_lifecycle_rows(table, master_data_family("item", ITEMS, "name"));
  add_lifecycle_rows(table, master_data_family("term", TERMS, "term"));
  add_lifecycle_rows(table, quotation_family());
  return table;
}

}  // namespace commands
