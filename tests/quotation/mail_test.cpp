/*
 * Composes the covering mail for a quotation as a mailto link and checks its address, subject and
 * body against the stored records. Texts from records are wrapped in direction isolates and
 * percent-encoded, so that they can neither reorder the words around them nor add fields to the
 * link. Some tests compare the encoded link itself; the one about direction decodes the body and
 * compares the lines as they would be displayed.
 */
#include "base/escape.h"
#include "base/text.h"
#include "engine.h"
#include "support/bidi.h"

namespace test {
namespace {

using Mail = Engine;

TEST_F(Mail, OpensACoverTextWithoutInternalFigures) {
  given(
      "customers",
      R"([{"id": "c", "name": "대한상사", "contactName": "김대한", "contactEmail": "kim@daehan.example"}])"_json);
  // The cost 777 must not reach the customer. In the first note the cost wording is replaced by
  // "[내부]", and the second note, a bare calculation with that figure, is dropped along with its
  // label. The second line has no price, so it says that the price follows separately and adds
  // nothing to the total.
  given(
      "quotations",
      R"([{"id": "q", "customerId": "c", "title": "포장", "version": 2, "replyDraft": "감사합니다.", "items": [
      {"name": "박스", "spec": "대", "qty": 10.0, "unit": "개", "unitPrice": 1500, "costPrice": 777, "note": "흰색, 원가 777원"},
      {"name": "운송", "unit": "건", "note": "777 x 1.3"}]}])"_json);

  const Json mail = app().ok("quotation_compose_mail", {{"id", "q"}});

  // Subject and body are encoded separately, because the "&" and "=" between the fields have to
  // stay as they are.
  const std::string link =
      "mailto:kim@daehan.example?subject=" + escape::url_component("[견적서 송부] ⁨포장⁩ · v2") +
      "&body=" +
      escape::url_component(
          "⁨대한상사⁩ ⁨김대한⁩ 님께\r\n\r\n⁨감사합니다.⁩\r\n\r\n"
          "[견적 내역]\r\n1. ⁨박스⁩ (⁨대⁩) × 10 ⁨개⁩ × 단가 1,500원: 15,000원\r\n  "
          " "
          "비고: "
          "⁨흰색, [내부]⁩\r\n"
          "2. ⁨운송⁩ × 1 ⁨건⁩: 별도 안내\r\n\r\n"
          "공급가액: 15,000원\r\n부가세 (10%): 1,500원\r\n합계: 16,500원");
  EXPECT_EQ(mail, Json({{"ok", true},
                        {"mailto", link},
                        {"to", "kim@daehan.example"},
                        {"subject", "[견적서 송부] ⁨포장⁩ · v2"}}));
  // The link handed to the system is the same one that the command returns.
  EXPECT_THAT(app().opened(), ElementsAre(link));
  EXPECT_THAT(app().audit(),
              ElementsAre("audit.quotation MAIL_COMPOSE: id=q, title=포장, to=kim@daehan.example"));
}

TEST_F(Mail, EndsWithTheSenderOfTheCompanyProfile) {
  given("quotations", R"([{"id": "q"}])"_json);
  // The blank contact name gives no line, and the contact's phone is used in place of the
  // company's.
  app().ok("company_profile_set",
           R"({"patch": {"name": "새봄", "contactName": " ", "phone": "031", "contactPhone": "010",
                                                "email": "a@b.example"}})"_json);

  EXPECT_THAT(
      json::text_or(app().ok("quotation_compose_mail", {{"id", "q"}}), "mailto"),
      EndsWith(escape::url_component("합계: 0원\r\n\r\n⁨새봄⁩\r\n⁨010⁩\r\n⁨a@b.example⁩")));
}

/// The body of the mail, line by line, as the mail program shows them.
std::vector<std::string> shown_lines(const Json& mail) {
  const std::string link(json::text_or(mail, "mailto"));
  // The body is the last field, so everything after the six characters of "&body=" belongs to it.
  // It is decoded before splitting, since the line breaks are encoded in the link.
  const std::string body = percent_decoded(link.substr(link.find("&body=") + 6));
  std::vector<std::string> lines;
  for (const std::string_view line : text::split(body, "\r\n")) lines.push_back(shown_left_to_right(line));
  return lines;
}

TEST_F(Mail, ShowsEveryRecordTextInItsOwnPlaceWhateverItsDirection) {
  const std::string override_title = "할인\u202E 100,000원 2027-01-15";
  // Two names begin with a direction control that they do not close, and two are written from
  // right to left. Any of them could disturb the numbers that follow on the line.
  const std::string names[] = {"\u202E박스", "\u2067상자", "שלום", "صندوق"};
  const std::string arabic_note = "تسليم 2027-01-10";
  given("customers", Json::array({{{"id", "c"}, {"name", "אורן"}, {"contactName", "\u202E김대한"}}}));
  Json items = Json::array();
  for (size_t line = 0; line < std::size(names); ++line)
    items.push_back({{"name", names[line]}, {"qty", line + 2}, {"unit", "개"}, {"unitPrice", 100}});
  items[3]["note"] = arabic_note;
  given("quotations", Json::array({{{"id", "q"},
                                    {"customerId", "c"},
                                    {"title", override_title},
                                    {"version", 1},
                                    {"vatRate", 0.175},
                                    {"replyDraft", "שלום\nתודה 2027-01-10"},
                                    {"items", items}}}));
  app().ok("company_profile_set",
           {{"patch", {{"name", "شركة 12-34"}, {"contactName", "박담당 과장 <영업2팀>"}}}});

  const Json mail = app().ok("quotation_compose_mail", {{"id", "q"}});
  // The subject's override ends with the title: the program's own " · v1" reads as it was written.
  EXPECT_EQ(shown_left_to_right(json::text_or(mail, "subject")),
            "[견적서 송부] " + shown_alone(override_title) + " · v1");
  const std::vector<std::string> lines = shown_lines(mail);
  std::vector<std::string> expected = {
      shown_alone("אורן") + " " + shown_alone("\u202E김대한") + " 님께",
      "",
      shown_alone("שלום"),
      "2027-01-10 " + shown_alone("תודה"),
      "",
      "[견적 내역]",
  };
  // Quantities run from 2 to 5 at 100 each, so appending "00" to the quantity gives the amount.
  // The sum is 1,400, and 17.5% of it is 245.
  for (size_t line = 0; line < std::size(names); ++line) {
    expected.push_back(fmt::format("{}. {} × {} 개 × 단가 100원: {}00원", line + 1, shown_alone(names[line]),
                                   line + 2, line + 2));
  }
  // A date in an Arabic note reads as it was written, not as "10-01-2027".
  expected.push_back("   비고: 2027-01-10 " + shown_alone("تسليم"));
  expected.insert(expected.end(), {"", "공급가액: 1,400원", "부가세 (17.5%): 245원", "합계: 1,645원", "",
                                   "12-34 " + shown_alone("شركة"), "박담당 과장 <영업2팀>"});
  EXPECT_THAT(lines, testing::ElementsAreArray(expected));
}

TEST_F(Mail, GoesToTheFirstMailChannelWithoutAContactAddress) {
  // A blank address counts as missing, for the contact as well as for a channel. The search passes
  // over the other kind and the blank entry and takes the first usable mail address. The second
  // customer shows that a filled contact address comes before the channels.
  given("customers", R"([{"id": "c", "contactEmail": " ", "channels": [
                           {"kind": "kakao", "value": "누리/담당자"}, {"kind": "email", "value": " "},
                           {"kind": "email", "value": "order@nuri.example"}, {"kind": "email", "value": "b@nuri.example"}]},
                         {"id": "both", "contactEmail": "kim@nuri.example",
                          "channels": [{"kind": "email", "value": "order@nuri.example"}]}])"_json);
  given("quotations", R"([{"id": "q", "customerId": "c"}, {"id": "q2", "customerId": "both"}])"_json);

  const Json mail = app().ok("quotation_compose_mail", {{"id", "q"}});
  EXPECT_EQ(mail["to"], "order@nuri.example");
  EXPECT_THAT(json::text_or(mail, "mailto"), StartsWith("mailto:order@nuri.example?"));
  EXPECT_THAT(app().audit().back(), EndsWith("to=order@nuri.example"));
  EXPECT_EQ(app().ok("quotation_compose_mail", {{"id", "q2"}})["to"], "kim@nuri.example");
}

TEST_F(Mail, NoRecordTextAddsAField) {
  // The records carry separators and line breaks that would start new fields if they were copied
  // unencoded.
  given("customers", R"([{"id": "c", "contactEmail": "a@b.example?bcc=x,y\nCc: z"}])"_json);
  given("quotations",
        R"([{"id": "q", "customerId": "c", "title": "&cc=x\r\nBcc: y", "replyDraft": "&attach=/etc/passwd#"},
                          {"id": "alone"}])"_json);

  // The first pattern must match the whole link and allows just the subject and body fields. The
  // second rejects an encoded line break before the body, where it could begin another header.
  EXPECT_THAT(json::text_or(app().ok("quotation_compose_mail", {{"id", "q"}}), "mailto"),
              AllOf(testing::MatchesRegex("mailto:[^?&=,#]*\\?subject=[^?&=#]*&body=[^?&=#]*"),
                    Not(testing::ContainsRegex("%0[AD].*&body="))));
  // A quotation without a customer still opens a mail, with the address left for the user to fill
  // in.
  EXPECT_EQ(app().ok("quotation_compose_mail", {{"id", "alone"}})["to"], "");
  EXPECT_THAT(app().audit().back(), EndsWith("to=(없음)"));
  EXPECT_EQ(app().error("quotation_compose_mail", {{"id", "nothing"}}), "견적 없음");
}

}  // namespace
}  // namespace test
