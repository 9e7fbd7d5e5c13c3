/*
 * Checks the dashboard summary and one customer's history against a shared set of quotations in
 * which draft, sent, trashed, archived and customerless records stand side by side. Each test
 * writes its collections first and then starts a Driver, so the program finds them at its start.
 * The two views filter differently, so the same records give other rows in each.
 */
#include "records.h"
#include "support/driver.h"

namespace test {
namespace {

void write_quotations() {
  // Without the opt-out the start would fill empty collections with samples, and the zero terms
  // expected below would not hold.
  opt_out_of_samples();
  write_collection("quotations", R"([
    {"id": "a", "createdAt": "5", "customerId": "k", "version": 1, "status": "draft"},
    {"id": "b", "createdAt": "9", "customerId": "k", "version": 4, "status": "draft", "deletedAt": "x", "items": []},
    {"id": "c", "createdAt": "3", "customerId": "k", "version": 3, "status": "draft", "archivedAt": "x"},
    {"id": "d", "createdAt": "5", "customerId": "k", "version": 2, "status": "sent"},
    {"id": "e", "customerId": "other"},
    {"id": "f", "createdAt": "3"},
    {"id": "g", "createdAt": "7", "status": "draft"}])");
}

TEST(Dashboard, CountsTheActiveButListsTheNewestOfAll) {
  write_quotations();
  write_collection("customers", R"([{"id": "k", "name": "누리"}, {"archivedAt": "x"}, {"deletedAt": null},
                                    {"id": "other", "name": "휴지통에", "deletedAt": "x"}])");
  write_collection("items", R"([{"code": "IT-0001"}])");
  Driver app;
  Json summary = app.ok("dashboard_summary");
  // By time: b (9), g (7), a and d (both 5, in file order), c (3). These fill the five rows, so f,
  // also 3, drops out.
  EXPECT_EQ(column(summary["recentQuotations"]), "b g a d c");
  // The rows name their customers, as long as those are active.
  EXPECT_EQ(summary["recentQuotations"][0], R"({"id": "b", "title": null, "version": 4, "customerId": "k",
                                                "customerName": "누리", "createdAt": "9"})"_json);
  EXPECT_EQ(summary["recentQuotations"][1]["customerName"], nullptr);
  summary.erase("recentQuotations");
  // The counts skip trashed b and archived c, which leaves a, d, e, f and g; of these a and g are
  // drafts.
  EXPECT_EQ(summary, R"({"customers": 2, "quotations": 5, "drafts": 2, "items": 1, "terms": 0})"_json);

  app.ok("quotation_restore", {{"id", "b"}});
  EXPECT_EQ(app.ok("dashboard_summary")["drafts"], 3);
  for (const char* id : {"a", "b", "c", "d", "e", "f", "g"}) app.ok("quotation_purge", {{"id", id}});
  EXPECT_EQ(app.ok("dashboard_summary")["recentQuotations"], Json::array());
}

TEST(CustomerHistory, LeavesOutOnlyTrashedQuotations) {
  write_quotations();
  write_collection("conversations", R"([{"id": "old", "customerId": "k", "createdAt": "1"}, {"id": "foreign"},
                                        {"id": "new", "customerId": "k", "createdAt": "2", "deletedAt": "x"}])");
  Driver app;
  const Json history = app.ok("customer_history", {{"id", "k"}});
  // The rows run by version, 3, 2, 1, and not by time; archived c stays.
  EXPECT_EQ(column(history["quotations"]), "c d a");
  EXPECT_EQ(column(history["conversations"]), "new old");
  EXPECT_EQ(app.ok("customer_history", {{"id", "nobody"}}),
            R"({"conversations": [], "quotations": []})"_json);
}

}  // namespace
}  // namespace test
