// The commands that every kind of record with a trash and an archive has.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/command.h"

namespace commands {

/// What sets one kind apart. The rows are `<kind>_soft_delete`, `_archive`, `_restore`, `_unarchive`,
/// `_purge`, `_batch_soft_delete` and `_batch_archive`; each writes one audit entry once its change has
/// succeeded.
struct LifecycleFamily {
  using Ids = std::vector<std::string>;
  using Change = std::function<Result<>(const std::string& id)>;
  using Batch = std::function<Result<>(const Ids& ids)>;

  /// The commands' prefix and the audit area, such as "customer".
  std::string kind;

  Change soft_delete;
  Change archive;
  Change restore;
  Change unarchive;
  Change purge;
  Batch batch_soft_delete;
  Batch batch_archive;

  /// Adds `<kind>_remove`, the soft delete that answers true.
  bool has_remove = false;

  /// What the audit detail says after "id=...", if anything. Asked before the change, with its audit action.
  std::function<std::string(std::string_view action, const std::string& id)> describe;
  /// What a batch's audit detail says after "count=...", if anything.
  std::function<std::string(const Ids& ids)> describe_batch;
};

void add_lifecycle_rows(Table& table, const LifecycleFamily& family);

}  // namespace commands
