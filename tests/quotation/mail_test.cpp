#include "base/escape.h"
#include "engine.h"

namespace test {
namespace {

using Mail = Engine;

TEST_F(Mail, OpensACoverTextWithoutInternalFigures) {
  given(
      "customers",
      R"([{"id": "c", "name": "대한상사", "contactName": "김대한", "contactEmail": "kim@daehan.example"}])"_json);
  given(
      "quotations",
      R"([{"id": "q", "customerId": "c", "title": "포장", "version": 2, "replyDraft": "감사합니다.", "items": [
      {"name": "박스", "spec": "대", "qty": 10.0, "unit": "개", "unitPrice": 1500, "costPrice": 777, "note": "흰색, 원가 777원"},
      {"name": "운송", "unit": "건", "note": "777 x 1.3"}]}])"_json);

  const Json mail = app().ok("quotation_compose_mail", {{"id", "q"}});

  const std::string link =
      "mailto:kim@daehan.example?subject=" + escape::url_component("[견적서 송부] 포장 · v2") + "&body=" +
      escape::url_component(
          "대한상사 김대한 님께\r\n\r\n감사합니다.\r\n\r\n"
          "[견적 내역]\r\n1. 박스 (대) × 10 개 × 단가 1,500원: 15,000원\r\n   비고: 흰색, [내부]\r\n2. 운송 "
          "× 1 건: 별도 "
          "안내\r\n\r\n"
          "공급가액: 15,000원\r\n부가세: 1,500원\r\n합계: 16,500원");
  EXPECT_EQ(mail, Json({{"ok", true},
                        {"mailto", link},
                        {"to", "kim@daehan.example"},
                        {"subject", "[견적서 송부] 포장 · v2"}}));
  EXPECT_THAT(app().opened(), ElementsAre(link));
  EXPECT_THAT(app().audit(),
              ElementsAre("audit.quotation MAIL_COMPOSE: id=q, title=포장, to=kim@daehan.example"));
}

TEST_F(Mail, EndsWithTheSenderOfTheCompanyProfile) {
  given("quotations", R"([{"id": "q"}])"_json);
  app().ok("company_profile_set",
           R"({"patch": {"name": "새봄", "contactName": " ", "phone": "031", "contactPhone": "010",
                                                "email": "a@b.example"}})"_json);

  EXPECT_THAT(json::text_or(app().ok("quotation_compose_mail", {{"id", "q"}}), "mailto"),
              EndsWith(escape::url_component("합계: 0원\r\n\r\n새봄\r\n010\r\na@b.example")));
}

TEST_F(Mail, GoesToTheFirstMailChannelWithoutAContactAddress) {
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
  given("customers", R"([{"id": "c", "contactEmail": "a@b.example?bcc=x,y\nCc: z"}])"_json);
  given("quotations",
        R"([{"id": "q", "customerId": "c", "title": "&cc=x\r\nBcc: y", "replyDraft": "&attach=/etc/passwd#"},
                          {"id": "alone"}])"_json);

  EXPECT_THAT(json::text_or(app().ok("quotation_compose_mail", {{"id", "q"}}), "mailto"),
              AllOf(testing::MatchesRegex("mailto:[^?&=,#]*\\?subject=[^?&=#]*&body=[^?&=#]*"),
                    Not(testing::ContainsRegex("%0[AD].*&body="))));
  EXPECT_EQ(app().ok("quotation_compose_mail", {{"id", "alone"}})["to"], "");
  EXPECT_THAT(app().audit().back(), EndsWith("to=(없음)"));
  EXPECT_EQ(app().error("quotation_compose_mail", {{"id", "nothing"}}), "견적 없음");
}

}  // namespace
}  // namespace test
