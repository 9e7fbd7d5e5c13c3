/*
 * Turns one LifecycleFamily into command rows. audited() wraps a change so that its success is
 * followed by an audit entry, and add_lifecycle_rows() files the wrapped bodies under names built
 * from the kind. The wrappers copy the functions and the kind, so the family need not outlive the
 * call that adds its rows.
 */
#include "commands/lifecycle_family.h"

#include "core/log.h"

namespace commands {
namespace {

using Family = LifecycleFamily;

Family::Change audited(const Family& family, std::string_view action, const Family::Change& change) {
  return [=, area = family.kind, describe = family.describe](const std::string& id) -> Result<> {
    // Built before the change runs, because the description may have to read a record that the
    // change is about to alter.
    const std::string detail = fmt::format("id={}{}", id, describe ? describe(action, id) : "");
    // A failed change returns from here, so no audit entry is written for it.
    TRY(change(id));
    lib::audit_log(action, area, detail);
    return {};
  };
}

Family::Batch audited(const Family& family, std::string_view action, const Family::Batch& batch) {
  return [=, area = family.kind, describe = family.describe_batch](const Family::Ids& ids) -> Result<> {
    TRY(batch(ids));
    lib::audit_log(action, area, fmt::format("count={}{}", ids.size(), describe ? describe(ids) : ""));
    return {};
  };
}

}  // namespace

void add_lifecycle_rows(Table& table, const Family& family) {
  const auto add = [&](std::string_view verb, std::string_view key, auto body) {
    table.push_back(row(fmt::format("{}_{}", family.kind, verb), Mode::Sync, {key}, std::move(body)));
  };
  // Shared by the `soft_delete` and `remove` rows, so a remove is audited as SOFT_DELETE too.
  const Family::Change soft_delete = audited(family, "SOFT_DELETE", family.soft_delete);

  add("soft_delete", "id", soft_delete);
  add("archive", "id", audited(family, "ARCHIVE", family.archive));
  add("restore", "id", audited(family, "RESTORE", family.restore));
  add("unarchive", "id", audited(family, "UNARCHIVE", family.unarchive));
  add("purge", "id", audited(family, "PURGE", family.purge));
  add("batch_soft_delete", "ids", audited(family, "BATCH_SOFT_DELETE", family.batch_soft_delete));
  add("batch_archive", "ids", audited(family, "BATCH_ARCHIVE", family.batch_archive));
  if (family.has_remove) {
    add("remove", "id", [soft_delete](const std::string& id) -> Result<bool> {
      TRY(soft_delete(id));
      return true;
    });
  }
}

}  // namespace commands
