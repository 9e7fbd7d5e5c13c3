// The company's own assets: its profile and its quotation templates.
#include "commands/areas.h"
#include "commands/lifecycle_family.h"
#include "company/company_profile.h"
#include "company/template_edits.h"
#include "company/template_index.h"
#include "company/template_scan.h"
#include "core/log.h"
#include "llm/providers.h"

namespace commands {
namespace {

namespace templates = company_templates;

// The audit entry follows the save, so a patch that fails leaves no entry and answers with its
// error.
Result<Json> company_profile_set(const Json& patch) {
  Json profile = TRY(company_profile::save_patch(patch));
  lib::audit_log("UPDATE", "company_profile", "프로필 저장");
  return profile;
}

// The filter is a template argument rather than a parameter, so each instance is a function
// without parameters and fits a row without keys. The index is loaded again on every call.
template <templates::Entries (*FILTER)(const templates::Entries&)>
Json list_entries() {
  return templates::entries_to_json(FILTER(templates::load_index()));
}

Json company_templates_list() {
  // A root that cannot be created is still shown, so that the user can choose another.
  std::ignore = templates::ensure_root();
  const templates::Root root = templates::templates_root();
  return {{"root", files::display(root.path)},
          {"isCustomRoot", root.is_custom},
          {"templates", list_entries<templates::filter_active>()}};
}

/// The body that makes the change and answers the list as it then stands.
template <class... Params>
auto then_list(Result<> (*change)(Params...)) {
  // When the change fails, its error is the answer and no list is read. The parameter types are
  // those of the change, so a row needs as many keys as the change has parameters: two for
  // rename_entry, "id" and "name".
  return [change](Params... values) -> Result<Json> {
    TRY(change(values...));
    return company_templates_list();
  };
}

// Takes no parameter, so that then_list can make it a row without keys.
Result<> reset_root() {
  return templates::set_root("");
}

// Here a root that cannot be created ends the call with the error, since there would be no folder
// to open.
Result<> company_templates_open_root(platform::Desktop& desktop) {
  return desktop.open_path(TRY(templates::ensure_root()));
}

// The provider is read once and used for both arguments, so the model belongs to the provider that
// scans.
Result<Json> company_templates_scan() {
  const std::string provider = llm::active_provider();
  return templates::scan(provider, llm::model_for_provider(provider));
}

/// Unlike the batches of records, those of templates stop at the first failure.
LifecycleFamily::Batch one_by_one(const LifecycleFamily::Change& change) {
  // With ids a, b and c and a failure at b, the change to a stays, c is not tried, and the error
  // of b is the answer. The change is captured by copy because the returned function outlives the
  // argument.
  return [change](const LifecycleFamily::Ids& ids) -> Result<> {
    for (const std::string& id : ids) TRY(change(id));
    return {};
  };
}

}  // namespace

Table company_commands() {
  using enum Mode;
  // Held in a variable, unlike the tables of other areas, because the lifecycle rows are appended
  // to it below.
  Table table = {
      row("company_profile_get", Sync, company_profile::load),
      row("company_profile_set", Sync, {"patch"}, company_profile_set),
      row("company_profile_clear", Sync, company_profile::clear),

      row("company_templates_list", Sync, company_templates_list),
      row("company_templates_scan", Async, company_templates_scan),
      row("company_templates_open_root", Sync, company_templates_open_root),
      row("company_templates_set_root", Sync, {"path"}, then_list(templates::set_root)),
      row("company_templates_reset_root", Sync, then_list(reset_root)),
      row("company_templates_set_default", Sync, {"id"}, then_list(templates::set_default_entry)),
      row("company_templates_rename", Sync, {"id", "name"}, then_list(templates::rename_entry)),
      row("company_templates_update_notes", Sync, {"id", "notes"}, then_list(templates::set_entry_notes)),
      row("company_templates_remove", Sync, {"id"}, then_list(templates::remove_entry)),

      row("company_template_list", Sync, list_entries<templates::filter_active>),
      row("company_template_list_trash", Sync, list_entries<templates::filter_trash>),
      row("company_template_list_archived", Sync, list_entries<templates::filter_archived>),
  };
  // The fields must keep the order in which LifecycleFamily declares them, as C++ requires of
  // designated initializers. Purge and company_templates_remove share remove_entry, so a change
  // there reaches both.
  add_lifecycle_rows(table, {.kind = "company_template",
                             .soft_delete = templates::soft_delete_entry,
                             .archive = templates::archive_entry,
                             .restore = templates::restore_entry,
                             .unarchive = templates::unarchive_entry,
                             .purge = templates::remove_entry,
                             .batch_soft_delete = one_by_one(templates::soft_delete_entry),
                             .batch_archive = one_by_one(templates::archive_entry)});
  return table;
}

}  // namespace commands
