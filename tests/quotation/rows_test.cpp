/*
 * Checks the short rows that quotation_rows gives for the active, trash and archive lists, and the
 * newest quotation of each customer. Rows are compared with the full lists so that both keep the
 * same order, and again after updates and archiving, when a row that was kept must not be out of
 * date.
 */
#include "support/collections.h"
#include "support/driver.h"
#include "support/testing.h"

namespace test {
namespace {

/// The ids of the rows, parted by blanks.
std::string ids_of(const Json& rows) {
  std::string ids;
  // A row without an id shows as "-", so it cannot vanish from a comparison.
  for (const Json& row : rows) ids += (ids.empty() ? "" : " ") + row.value("id", "-");
  return ids;
}

TEST(QuotationRows, ListWhatTheScreensShowInTheOrderOfEachList) {
  opt_out_of_samples();
  // The totals of "a" are worked out from its lines: 3 × 1,000 + 500 - 90 = 3,410. The tax of 5%
  // is 170.5, rounded to 171, which gives 3,581.
  write_collection("quotations", R"([
    {"id": "a", "createdAt": "1", "customerId": "k", "title": "첫", "version": 2, "status": "draft",
     "requestText": "긴 요청", "items": [{"qty": 3, "unitPrice": 1000}, {"amount": 500}, {"amount": -90}],
     "vatRate": 0.05},
    {"id": "b", "createdAt": "3", "customerId": "j", "items": []},
    {"id": "c", "createdAt": "2", "customerId": "k", "status": "delivered"},
    {"id": "d", "createdAt": "4", "customerId": "k", "deletedAt": "6"},
    {"id": "e", "createdAt": "5", "deletedAt": "7"},
    {"id": "f", "createdAt": "6", "archivedAt": "8", "title": "보관"}])");
  Driver app;
  const Json active = app.ok("quotation_rows", {{"list", "active"}});
  EXPECT_EQ(ids_of(active), ids_of(app.ok("quotation_list")));
  EXPECT_EQ(ids_of(active), "b c a");
  EXPECT_EQ(active[2], R"({"id": "a", "createdAt": "1", "customerId": "k", "title": "첫", "version": 2,
                           "status": "draft", "itemCount": 3,
                           "totals": {"supply": 3410.0, "vat": 171.0, "total": 3581.0}})"_json);
  // What the quotation lacks, such as a title, is left out of its row instead of being null, and
  // no items still give totals of zero.
  EXPECT_EQ(active[0], R"({"id": "b", "createdAt": "3", "customerId": "j", "itemCount": 0,
                           "totals": {"supply": 0.0, "vat": 0.0, "total": 0.0}})"_json);
  const Json trash = app.ok("quotation_rows", {{"list", "trash"}});
  EXPECT_EQ(ids_of(trash), ids_of(app.ok("quotation_list_trash")));
  // The trash goes by the time of deletion, latest first, so "e" comes before "d".
  EXPECT_EQ(trash[0].value("deletedAt", ""), "7");
  const Json archive = app.ok("quotation_rows", {{"list", "archive"}});
  EXPECT_EQ(ids_of(archive), "f");
  EXPECT_EQ(archive[0].value("archivedAt", ""), "8");
  EXPECT_EQ(app.error("quotation_rows", {{"list", "everything"}}), "알 수 없는 견적 목록: everything");

  // A row is kept written for as long as its quotation stands unchanged, and no longer.
  app.ok("quotation_update", {{"id", "a"}, {"patch", {{"title", "고친"}, {"items", Json::array()}}}});
  app.ok("quotation_archive", {{"id", "b"}});
  const Json changed = app.ok("quotation_rows", {{"list", "active"}});
  EXPECT_EQ(ids_of(changed), "c a");
  EXPECT_EQ(changed[1]["title"], "고친");
  EXPECT_EQ(changed[1]["totals"]["supply"], 0.0);
  // The row of "c" has to come out the same while its neighbours change.
  EXPECT_EQ(changed[0], active[1]);
  // Puts "b" back among the active ones, which the checks below count on.
  app.ok("quotation_unarchive", {{"id", "b"}});

  // One for each customer, newest first: the sidebar's shortcuts.
  EXPECT_EQ(ids_of(app.ok("quotation_newest_per_customer", {{"count", 12}})["entries"]), "b c");
  // The count limits the entries but not activeCount, which still covers a, b and c.
  EXPECT_EQ(app.ok("quotation_newest_per_customer", {{"count", 1}}),
            Json::parse(R"({"activeCount": 3, "entries": [)" +
                        app.ok("quotation_rows", {{"list", "active"}})[0].dump() + "]}"));
}

}  // namespace
}  // namespace test
