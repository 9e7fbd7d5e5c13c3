/*
 * Checks quotation pages rendered as HTML, with the labels and number texts printed on them, by
 * searching each page for exact pieces of markup. A test writes a company profile to disk with
 * store_profile, renders with page_of and compares the result with fragments, table lines among
 * them built by row. The profile is no argument of the renderer but state shared through its file,
 * so it has to be stored before the render that should show it. The Labels tests render in each
 * supported language and compare the pages with the label texts.
 */
#include "exports/html.h"

#include <cmath>

#include "base/regex.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "company/company_profile.h"
#include "exports/labels.h"
#include "exports/number_text.h"
#include "exports/sample.h"

namespace test {
namespace {

/// The page without the line breaks and indentation between its elements.
std::string page_of(const Json& quotation, bool is_signed = false, std::string_view lang = "ko",
                    const Json& translation = Json(), const Json& customer = sample_customer()) {
  // Customer and translation go in by address, so even a null Json arrives as a pointer that is
  // not nullptr. A foreign language therefore still renders here without translated texts, where
  // nullptr itself would be refused, as the end of TranslationReplacesTextsByPosition shows.
  const std::string page =
      exports::render_quotation_html(quotation, &customer, "발행사", is_signed, lang, &translation).value();
  // Only white space that begins with a line break and stands directly between two tags is
  // removed. The break inside "로고\n인쇄" has letters around it, so it stays and can be compared.
  return Regex(R"((?<=>)\n\s*(?=<))").replace_all(page, "");
}

// Item and note go in unescaped, so a caller passes finished markup, and figures as they are
// printed, such as "1,850". Joining several calls also checks that the lines follow each other
// with nothing in between.
std::string row(int number, std::string_view item, std::string_view qty, std::string_view unit,
                std::string_view price, std::string_view amount, std::string_view note) {
  return fmt::format(R"(<tr><td class="num">{}</td><td>{}</td><td class="num">{}</td><td>{}</td>)"
                     R"(<td class="num">{}</td><td class="num">{}</td><td>{}</td></tr>)",
                     number, item, qty, unit, price, amount, note);
}

void store_profile(const Json& profile) {
  write_file(company_profile::profile_path(), json::compact(profile));
}

TEST(Html, KoreanPreviewShowsLinesTotalsAndTerms) {
  // A stamp is on file but the page is a draft, so the last check expects no image.
  store_profile({{"stampDataUrl", "data:stamp"}});
  const std::string page = page_of(sample_quotation());
  EXPECT_THAT(page, StartsWith(R"(<!DOCTYPE html><html lang="ko"><head>)"));
  EXPECT_THAT(page,
              HasSubstr(R"(<bdi>포장 견적</bdi> · v3 · 작성일 <span class="unbroken">2025-03-04</span>)"));
  EXPECT_THAT(page, HasSubstr("<strong>요약. </strong> <bdi>상자와 완충재</bdi></p>"));
  // 1200 × 1,850 gives 2,220,000 and 2.5 × 48,000 gives 120,000. The fourth line has an amount
  // without a unit price, which prints as "-".
  EXPECT_THAT(page, HasSubstr(row(1, R"(<bdi>상자</bdi> <span class="spec"><bdi>500×400</bdi></span>)",
                                  "1200", "개", "1,850", "2,220,000", "<bdi>로고\n인쇄</bdi>") +
                              row(2, "<bdi>완충재</bdi>", "2.5", "롤", "48,000", "120,000",
                                  "<bdi>[내부] / 당일 출고</bdi>") +
                              row(3, "<bdi>동판</bdi>", "1", "식", "90,000", "90,000", "") +
                              row(4, "<bdi>운송</bdi>", "1", "", "-", "70,000", "<bdi>[내부]</bdi>")));
  // The four amounts add up to 2,500,000, VAT at 10% adds 250,000, and both make 2,750,000. The
  // pattern fixes their order on the page too.
  EXPECT_THAT(page, testing::ContainsRegex(">2,500,000원<.*>250,000원<.*>2,750,000원<"));
  EXPECT_THAT(page, HasSubstr("납기</div><div><bdi>발주 후 14일</bdi></div>"));
  EXPECT_THAT(page, HasSubstr("<div class=\"reply\"><bdi>안녕하세요.\n\n감사합니다.</bdi></div>"));
  EXPECT_THAT(page, HasSubstr(R"(<section class="signature draft">)"));
  EXPECT_THAT(page, Not(HasSubstr("<img")));
}

TEST(Html, MissingAndMistypedValuesFallBack) {
  // Taken before the render because a page without a creation date shows today's. If midnight
  // passes in between, either this day or the one read afterwards matches.
  const std::string day_before = timestamp::format_local(R"(v1 · 작성일 <span class="unbroken">%Y-%m-%d)");
  // A fractional version reads as 1, the item 7 still gives a line with quantity 1 and dashes for
  // its prices, and a number as the customer's name counts as no name.
  const std::string page =
      page_of({{"version", 2.5}, {"items", {7}}, {"terms", "x"}}, true, "ko", Json(), {{"name", 7}});
  EXPECT_THAT(
      page,
      testing::AnyOf(HasSubstr(day_before),
                     HasSubstr(timestamp::format_local(R"(v1 · 작성일 <span class="unbroken">%Y-%m-%d)"))));
  EXPECT_THAT(page, HasSubstr(row(1, "", "1", "", "-", "-", "")));
  EXPECT_THAT(page, HasSubstr(R"(<div class="val"><bdi>발행사</bdi></div></div>)"));
  EXPECT_THAT(page, HasSubstr("(고객사 미지정)"));
  EXPECT_THAT(page, Not(testing::ContainsRegex("요약|고객 회신 문안|<img")));
}

TEST(Html, SignedPageCarriesTheProfile) {
  store_profile({{"name", " 새봄 "},
                 {"nameEn", "Saebom"},
                 {"bizRegNo", "123-45"},
                 {"ceo", " "},
                 {"fax", "02"},
                 {"website", "w.example"},
                 {"contactName", "박"},
                 {"contactEmail", "p@w.example"},
                 {"logoDataUrl", "data:image/png;base64,bG9nbw=="},
                 {"stampDataUrl", "data:image/png;base64,c2VhbA=="},
                 {"signatureDataUrl", "data:image/png;base64,c2lnbg=="}});
  const std::string page = page_of(sample_quotation(), true);
  // The ceo holds only a space, so nothing stands between the registration number and the line
  // break. Address, phone and email are absent and leave no stray separators either.
  EXPECT_THAT(
      page,
      HasSubstr(
          ">사업자: <bdi>123-45</bdi><br>F <bdi>02</bdi> · <bdi>w.example</bdi><br>담당: <bdi>박</bdi> / "
          "<bdi>p@w.example</bdi></div>"));
  EXPECT_THAT(
      page,
      HasSubstr(
          R"(<img class="sig-stamp-overlay" src="data:image/png;base64,c2VhbA==" alt="seal" />)"
          R"(<div class="sig-logo-wrap"><img class="sig-logo" src="data:image/png;base64,bG9nbw==" alt="logo" /></div>)"));
  EXPECT_THAT(
      page,
      HasSubstr(
          R"(>담당자: <bdi>박</bdi> <img class="sig-signature-inline" src="data:image/png;base64,c2lnbg==" alt="signature" /></div>)"));
  // The Korean page leaves the English name out, while the Arabic one below puts it first and adds
  // the Korean name, trimmed of its spaces, in brackets.
  EXPECT_THAT(page, Not(HasSubstr("Saebom")));

  const std::string arabic = page_of(sample_quotation(), true, "ar");
  EXPECT_THAT(arabic, HasSubstr(R"(<html lang="ar" dir="rtl">)"));
  EXPECT_THAT(arabic,
              HasSubstr(R"(<bdi>Saebom</bdi><span class="vendor-name-alt">(<bdi>새봄</bdi>)</span>)"));
  EXPECT_THAT(arabic, HasSubstr("<bdi>123-45</bdi>"));

  // Every text of the profile stands alone, the signer's in the details and beside the signature alike: on a
  // right-to-left page "박담당 과장 <영업2팀>" would otherwise read "<박담당 과장 >영업2팀".
  const std::string signer = "박담당 과장 &lt;영업2팀&gt;";
  store_profile({{"contactName", "박담당 과장 <영업2팀>"}, {"ceo", "홍 <대표>"}, {"phone", "(02) 123"}});
  const std::string signed_arabic = page_of(sample_quotation(), true, "ar");
  // Counts occurrences of a piece. Where the count with the bdi element equals the count without
  // it, no occurrence stands bare.
  const auto count = [&](const std::string& piece) {
    size_t found = 0;
    for (size_t at = signed_arabic.find(piece); at != std::string::npos;
         at = signed_arabic.find(piece, at + 1))
      ++found;
    return found;
  };
  EXPECT_EQ(count("<bdi>" + signer + "</bdi>"), 2);
  EXPECT_EQ(count(signer), 2);
  EXPECT_EQ(count("<bdi>홍 &lt;대표&gt;</bdi>"), count("홍 &lt;대표&gt;"));
  EXPECT_EQ(count("<bdi>(02) 123</bdi>"), count("(02) 123"));

  // A contact phone stored without a contact name does not reach even a signed page.
  store_profile({{"contactPhone", "010-77"}});
  EXPECT_THAT(page_of(sample_quotation(), true), Not(HasSubstr("010-77")));

  // As an earlier version kept them: any text at all.
  store_profile(
      {{"logoDataUrl", "https://tracker.example/l.png"}, {"stampDataUrl", "data:text/html;base64,PA=="}});
  // Neither a remote address nor a data URL of another type than an image becomes an image
  // element.
  EXPECT_THAT(page_of(sample_quotation(), true), Not(testing::ContainsRegex("<img|tracker")));
}

TEST(Html, DatesNeverBreakAndKeepTheirOrderFromRightToLeftWithSizes) {
  // One mark covers the whole run "50cm × 1.5m", and the phone number gets its own before the plus
  // sign, but the plain count "1,200" needs none. The last character shows that escaping still
  // happens around the inserted marks.
  const Json translation = {{"reply", "حتى 2027-01-15، مقاس 50cm × 1.5m، عدد 1,200، هاتف +82 10-1234 <"}};
  const std::string page = page_of(sample_quotation(), true, "ar", translation);
  const std::string date = R"(<span class="unbroken">2027-01-15</span>)";
  EXPECT_THAT(
      page, HasSubstr("حتى &lrm;" + date + "، مقاس &lrm;50cm × 1.5m، عدد 1,200، هاتف &lrm;+82 10-1234 &lt;"));
  // A text that is nothing but a date takes the class on its bdi element instead of a span inside
  // it.
  EXPECT_THAT(page, HasSubstr(R"(<bdi class="unbroken">2025-03-04</bdi>)"));
  const std::string english = page_of(sample_quotation(), true, "en", translation);
  // A left-to-right page gives an Arabic text its own direction, and its figures need the marks as much.
  EXPECT_THAT(english, HasSubstr("حتى &lrm;" + date + "،"));
  EXPECT_THAT(english, HasSubstr(R"(<bdi>포장 견적</bdi> · v3)"));
}

TEST(Html, TranslationReplacesTextsByPosition) {
  // An empty string is a translation and replaces the text, as the title and the first spec show.
  // A value that is missing or no string, such as the unit 1, leaves the quotation's own text, and
  // so do lines past the end of the translated items.
  const Json translation = {{"title", ""},
                            {"reply", "Hello"},
                            {"terms", {{"deliveryDate", "14 days"}}},
                            {"items",
                             {{{"name", "Box"}, {"spec", ""}, {"unit", 1}, {"note", "Cost: 1200 / logo"}},
                              {{"note", "[internal] / ships today"}}}}};
  const std::string page = page_of(sample_quotation(), false, "de", translation);
  EXPECT_THAT(page, HasSubstr(R"(<html lang="en">)"));
  EXPECT_THAT(page, HasSubstr("<title></title>"));
  // The part of the note that starts with "Cost:" is replaced by "[내부]" although it came with the
  // translation, and the part after the slash stays. "de" has no label set, so the page is
  // English.
  EXPECT_THAT(page, HasSubstr(row(1, "<bdi>Box</bdi>", "1200", "개", "1,850", "2,220,000",
                                  "<bdi>[내부] / logo</bdi>") +
                              row(2, "<bdi>완충재</bdi>", "2.5", "롤", "48,000", "120,000",
                                  "<bdi>[internal] / ships today</bdi>") +
                              row(3, "<bdi>동판</bdi>", "1", "식", "90,000", "90,000", "")));
  EXPECT_THAT(page, testing::ContainsRegex(">KRW 2,750,000<.*>14 days<.*>2025-04-03<.*>Hello<"));

  EXPECT_EQ(error_of(exports::render_quotation_html(Json(), nullptr, "", false, "en", nullptr)),
            "lang=en 이지만 translated 가 없습니다.");
}

TEST(Html, NoOutsideTextBecomesMarkup) {
  // Holds the characters that could end an attribute or open a tag or entity, and a pair of
  // braces, which must come out unchanged.
  const std::string evil = R"("'><x>&{})";
  const auto all = [&](std::initializer_list<const char*> keys) {
    Json object;
    for (const char* key : keys) object[key] = evil;
    return object;
  };
  store_profile(
      all({"name", "nameEn", "bizRegNo", "ceo", "address", "phone", "fax", "email", "website", "contactName",
           "contactPhone", "contactEmail", "logoDataUrl", "stampDataUrl", "signatureDataUrl"}));
  Json quotation = all({"title", "createdAt", "summary", "reply"});
  quotation["items"].push_back(all({"name", "spec", "unit", "note"}));
  quotation["terms"] = all({"deliveryDate", "paymentTerms", "validUntil"});

  // The second page also takes the hostile text as its language code, and the last two use the
  // quotation as its own translation, so translated fields carry it as well.
  for (const std::string& page :
       {page_of(quotation, true, "ko", Json(), all({"name"})), page_of(quotation, true, evil, quotation),
        page_of(quotation, true, "ar", quotation)}) {
    EXPECT_THAT(page, Not(HasSubstr("<x>")));
    EXPECT_THAT(page, HasSubstr("<title>&quot;&#39;&gt;&lt;x&gt;&amp;{}</title>"));
  }
}

TEST(Html, NumbersAreWholeWonWithinSixtyFourBits) {
  // Halves round away from zero, so -2.5 gives -3, and -0.4 gives "0" without a sign. NaN becomes
  // 0, and values beyond the 64-bit range stop at its ends.
  const std::pair<double, std::string> cases[] = {{1234567.5, "1,234,568"},
                                                  {999.4, "999"},
                                                  {-2.5, "-3"},
                                                  {-0.4, "0"},
                                                  {-123456, "-123,456"},
                                                  {NAN, "0"},
                                                  {1e300, "9,223,372,036,854,775,807"},
                                                  {-INFINITY, "-9,223,372,036,854,775,808"}};
  for (const auto& [amount, expected] : cases) EXPECT_EQ(exports::format_thousands(amount), expected);
  // Quantities are written without an exponent or thousands separators, with the same upper limit.
  EXPECT_EQ(exports::format_quantity(1e-7), "0.0000001");
  EXPECT_EQ(exports::format_quantity(1e300), "9223372036854775807");
}

TEST(Labels, EveryLanguageHasEveryText) {
  // These fields are filled so that the labels printed beside them appear on the signed page.
  store_profile({{"bizRegNo", "1"}, {"ceo", "김"}, {"contactName", "박"}});
  const Json sets = read_json(source_path("src/exports/texts/labels.json"));
  for (const std::string_view code : exports::LANGUAGES) {
    EXPECT_EQ(exports::labels::for_lang(code).lang_code, code);
    // The draft without a customer and the signed page are searched as one text, since a label may
    // stand on just one of them.
    const std::string pages = page_of(sample_quotation(), false, code, Json(), Json()) +
                              page_of(sample_quotation(), true, code, {{"summary", "상자와 완충재"}});
    // The Korean set gives the keys, so a key that another language lacks reads as empty and fails
    // here.
    for (const auto& [key, korean] : sets["ko"].items()) {
      // These three entries describe the language and are not looked for as page texts.
      if (key == "rtl" || key == "lang_name" || key == "flag") continue;
      const std::string label = text::replace_all(json::text_or(sets[code], key), "{rate}", "10%");
      EXPECT_TRUE(!label.empty() && pages.contains(label)) << code << " " << key;
    }
  }
  // Codes match exactly and with their case: "zh" is accepted for "zh-CN", but "zh-cn" falls back
  // to English.
  EXPECT_EQ(exports::labels::for_lang("zh").lang_code, "zh-CN");
  for (const char* code : {"zh-cn", "KO", ""}) EXPECT_EQ(exports::labels::for_lang(code).lang_code, "en");
}

TEST(Labels, TheVatLabelNamesTheQuotationsRate) {
  for (const std::string_view code : exports::LANGUAGES) {
    const exports::QuotationLabels label = exports::labels::for_lang(code);
    for (const auto& [rate, shown] : {std::pair{0.1, "10%"}, {0.175, "17.5%"}, {0.0, "0%"}, {0.05, "5%"}}) {
      Json quotation = sample_quotation();
      quotation["vatRate"] = rate;
      const std::string page = page_of(quotation, true, code, {{"summary", "요약"}});
      const std::string expected = text::replace_all(label.vat, "{rate}", shown);
      EXPECT_THAT(page, HasSubstr(fmt::format(R"(<td class="lbl">{}</td>)", expected)))
          << code << " " << rate;
      // Every language has to put the rate in brackets, which is what gives the search for a
      // leftover "(10%)" below its meaning.
      EXPECT_THAT(expected, HasSubstr(fmt::format("({})", shown)));
      if (rate != 0.1) {
        EXPECT_THAT(page, Not(HasSubstr("(10%)"))) << code << " " << rate;
      }
    }
  }
}

}  // namespace
}  // namespace test
