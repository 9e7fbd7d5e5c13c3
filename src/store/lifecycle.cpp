/*
 * Moves records between active, archived and trashed by setting `deletedAt` and `archivedAt`; only
 * `purge` removes a record. Single changes go through `mark` and batches through `mark_all`, which
 * report an id that is not found as an error. The lists share one path: load the collection,
 * filter it, then sort the result.
 */
#include "store/lifecycle.h"

#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "store/selection.h"

namespace lifecycle {
namespace {

using store::Records;

// Clears the archive mark as well, so a record trashed this way and then restored does not return
// to the archive.
Json trash_marks() {
  return {{"deletedAt", timestamp::local()}, {"archivedAt", nullptr}};
}

Json archive_marks() {
  return {{"archivedAt", timestamp::local()}, {"deletedAt", nullptr}};
}

// `marks` holds just the fields to change. An update that finds no record becomes the not-found
// error.
Result<> mark(std::string_view collection, std::string_view id, const Json& marks) {
  if (!TRY(store::update(collection, id, marks))) return fail(not_found_error(collection, id));
  return {};
}

/// One write for the whole batch, so that a write that fails fails once, for all the ids it would have
/// stored, and says so once.
Result<> mark_all(std::string_view collection, const std::vector<std::string>& ids, const Json& marks) {
  store::Transaction transaction(collection);
  std::vector<std::string> failures;
  size_t found = 0;
  for (const std::string& id : ids) {
    if (transaction.update(id, marks)) {
      ++found;
    } else {
      failures.push_back(not_found_error(collection, id));
    }
  }
  // Commits even when some ids were not found: the others are still stored, and the error below
  // then tells of a partial failure, not of a batch undone.
  const Result<> written = transaction.commit();
  // Nothing could be read, so nothing is known of any id.
  if (!written && found == 0) return written;
  // With three ids, one of them unknown, a failed write adds "3개 중 2개" after the not-found message
  // for the unknown one.
  if (!written)
    failures.push_back(
        fmt::format("{}개 중 {}개를 저장하지 못했습니다: {}", ids.size(), found, written.error()));
  if (!failures.empty()) return fail("일부 실패: {}", text::join(failures, ", "));
  return {};
}

Result<Records> list(std::string_view collection, Records (*filter)(const Records&), void (*sort)(Records&)) {
  Records records = filter(TRY(store::load_listed(collection)).records());
  sort(records);
  return records;
}

}  // namespace

Result<> soft_delete(std::string_view collection, std::string_view id) {
  return mark(collection, id, trash_marks());
}

Result<> archive(std::string_view collection, std::string_view id) {
  return mark(collection, id, archive_marks());
}

Result<> restore(std::string_view collection, std::string_view id) {
  return mark(collection, id, {{"deletedAt", nullptr}});
}

Result<> unarchive(std::string_view collection, std::string_view id) {
  return mark(collection, id, {{"archivedAt", nullptr}});
}

Result<> purge(std::string_view collection, std::string_view id) {
  // Does not look at the marks: a record that was never trashed is removed too.
  if (!TRY(store::remove(collection, id))) return fail(not_found_error(collection, id));
  return {};
}

Result<> batch_soft_delete(std::string_view collection, const std::vector<std::string>& ids) {
  // The marks are built once, so all records of the batch carry the same deletion time.
  return mark_all(collection, ids, trash_marks());
}

Result<> batch_archive(std::string_view collection, const std::vector<std::string>& ids) {
  return mark_all(collection, ids, archive_marks());
}

Result<Records> list_active(std::string_view collection) {
  // `store::count_active` serves as the filter here: it returns records, not a number.
  return list(collection, store::count_active, store::sort_by_created_at_desc);
}

Result<Records> list_trash(std::string_view collection) {
  return list(collection, filter_trash, sort_by_deleted_at_desc);
}

Result<Records> list_archived(std::string_view collection) {
  return list(collection, filter_archived, sort_by_archived_at_desc);
}

Records filter_trash(const Records& records) {
  return store::filter(records, [](const Json& record) { return json::is_set(record, "deletedAt"); });
}

Records filter_archived(const Records& records) {
  return store::filter(records, [](const Json& record) {
    // A record with both marks belongs to the trash alone, so it is not listed twice.
    // `quotation::soft_delete` can leave both set.
    return json::is_set(record, "archivedAt") && !json::is_set(record, "deletedAt");
  });
}

void sort_by_deleted_at_desc(Records& records) {
  store::sort_by_time_desc(records, "deletedAt");
}

void sort_by_archived_at_desc(Records& records) {
  store::sort_by_time_desc(records, "archivedAt");
}

std::string not_found_error(std::string_view collection, std::string_view id) {
  return collection == store::QUOTATIONS ? quotation::not_found(id)
                                         : fmt::format("{} 없음: {}", collection, id);
}

}  // namespace lifecycle

std::string quotation::not_found(std::string_view id) {
  return fmt::format("견적 없음: {}", id);
}

Result<> quotation::soft_delete(std::string_view id) {
  // Unlike `lifecycle::soft_delete`, this leaves `archivedAt` untouched, so an archived quotation
  // that is trashed here and later restored is back in the archive.
  return lifecycle::mark(store::QUOTATIONS, id, {{"deletedAt", timestamp::local()}});
}
