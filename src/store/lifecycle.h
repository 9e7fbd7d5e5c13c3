// The trash and the archive. A record moves between them by two marks, `deletedAt` and `archivedAt`, each the
// local time or null; one that carries both is in the trash. No change looks at the record's present state.
#pragma once

#include <string>
#include <vector>

#include "store/store.h"

namespace lifecycle {

// Each fails with `not_found_error`, or with the error of the write.
Result<> soft_delete(std::string_view collection, std::string_view id);
Result<> archive(std::string_view collection, std::string_view id);
Result<> restore(std::string_view collection, std::string_view id);
Result<> unarchive(std::string_view collection, std::string_view id);

/// Removes the record for good, wherever it is. Whatever refers to it stays.
Result<> purge(std::string_view collection, std::string_view id);

// One mark and one write for all. An unknown id does not hold up the others: the error lists every failure.
Result<> batch_soft_delete(std::string_view collection, const std::vector<std::string>& ids);
Result<> batch_archive(std::string_view collection, const std::vector<std::string>& ids);

// Those that were created, trashed or archived last come first. Each fails as `store::load_listed` does.
Result<store::Records> list_active(std::string_view collection);
Result<store::Records> list_trash(std::string_view collection);
Result<store::Records> list_archived(std::string_view collection);

store::Records filter_trash(const store::Records& records);
store::Records filter_archived(const store::Records& records);
void sort_by_deleted_at_desc(store::Records& records);
void sort_by_archived_at_desc(store::Records& records);

/// "items 없음: x"; for a quotation `quotation::not_found`.
std::string not_found_error(std::string_view collection, std::string_view id);

}  // namespace lifecycle

namespace quotation {

/// "견적 없음: x"
std::string not_found(std::string_view id);

/// Unlike the lifecycle's, it keeps `archivedAt`: restoring an archived quotation returns it to the archive.
Result<> soft_delete(std::string_view id);

}  // namespace quotation
