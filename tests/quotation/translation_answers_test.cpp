// What a model hands back as a translation, through the driver: each answer is stored as it came, or refused
// with a text that says why.
#include <map>

#include "engine.h"

namespace test {
namespace {

// The second line's note and the first line's empty one matter to the cases below, as do the
// figures 30, M8, 10, 5 and the date: the translations repeat them, and the refusals quote fields
// of this quotation. A change to a text here has to be carried into translations() and into the
// expected refusals.
Json korean_quotation() {
  return R"({"id": "q", "version": 1, "title": "볼트 설치 견적",
    "replyDraft": "한빛정밀 담당자님, 요청하신 견적서를 보내드립니다. 검토 후 회신 부탁드립니다.",
    "terms": {"deliveryDate": "발주 후 30일 이내", "paymentTerms": "납품 후 현금 결제", "validUntil": "2025-01-31"},
    "items": [
      {"name": "볼트 M8", "spec": "스테인리스, 10개 묶음", "qty": 1, "unit": "묶음", "unitPrice": 50000, "note": ""},
      {"name": "설치", "spec": "현장 작업", "qty": 10, "unit": "식", "unitPrice": 1200, "note": "5일 이내 완료"}]})"_json;
}

/// The answer in the translator's form: the texts of a quotation, each line with its number.
Json answer_of(const Json& quotation) {
  // The reply and the three terms move to flat keys, so replyDraft becomes reply and
  // terms.deliveryDate becomes delivery. Each key read must be present, because operator[] on a
  // const Json cannot add a missing one.
  Json answer = {{"title", quotation["title"]},
                 {"reply", quotation["replyDraft"]},
                 {"delivery", quotation["terms"]["deliveryDate"]},
                 {"payment", quotation["terms"]["paymentTerms"]},
                 {"valid", quotation["terms"]["validUntil"]}};
  for (size_t i = 0; i < quotation["items"].size(); ++i) {
    const Json& line = quotation["items"][i];
    answer["items"].push_back({{"line", i + 1},
                               {"name", line["name"]},
                               {"spec", line["spec"]},
                               {"unit", line["unit"]},
                               {"note", line["note"]}});
  }
  return answer;
}

/// An answer from its texts: title, reply, delivery, payment, valid, then name, spec, unit and note of each
/// line.
Json answer(const std::vector<const char*>& texts) {
  Json quotation = {
      {"title", texts[0]},
      {"replyDraft", texts[1]},
      {"terms", {{"deliveryDate", texts[2]}, {"paymentTerms", texts[3]}, {"validUntil", texts[4]}}}};
  // Takes four texts at a time: 13 texts make two lines, from positions 5 to 8 and 9 to 12. One to
  // three texts left over are dropped without a word, and a list with no full line leaves "items"
  // out, which answer_of() needs, so at least nine texts must be given.
  for (size_t at = 5; at + 4 <= texts.size(); at += 4) {
    quotation["items"].push_back(
        {{"name", texts[at]}, {"spec", texts[at + 1]}, {"unit", texts[at + 2]}, {"note", texts[at + 3]}});
  }
  return answer_of(quotation);
}

/// A right translation into each of the languages.
const std::map<std::string, Json>& translations() {
  // Static, so the map lives until the program ends: the cases keep bare pointers to its keys as
  // their language codes. The texts write the same date in several orders and leave a Korean
  // company name inside the English reply, and all of them must still be accepted.
  static const std::map<std::string, Json> TRANSLATIONS = {
      {"en",
       answer({"Bolt installation quotation",
               "Dear 한빛정밀, please find the requested quotation attached. We look forward to your reply "
               "after review.",
               "Within 30 days of order", "Cash payment after delivery", "2025-01-31", "Bolt M8",
               "Stainless steel, bundle of 10", "bundle", "", "Installation", "On-site work", "set",
               "Completed within 5 days"})},
      {"fr",
       answer({"Devis d'installation de boulons",
               "Madame, Monsieur, veuillez trouver ci-joint le devis demandé. Nous attendons votre réponse "
               "après examen.",
               "Sous 30 jours après la commande", "Paiement comptant après livraison", "31/01/2025",
               "Boulon M8", "Acier inoxydable, lot de 10", "lot", "", "Installation", "Travaux sur site",
               "forfait", "Terminé sous 5 jours"})},
      {"ja", answer({"ボルト設置のお見積り",
                     "ご依頼いただいたお見積書をお送りいたします。ご確認の上、ご返信をお願いいたします。",
                     "発注後30日以内", "納品後に現金でお支払い", "2025年1月31日", "ボルト M8",
                     "ステンレス、10本入り", "束", "", "設置", "現場作業", "式", "5日以内に完了"})},
      {"zh-CN", answer({"螺栓安装报价单", "您好，随函附上您要求的报价单。请审阅后回复我们。", "下单后30天内",
                        "交货后现金付款", "2025-01-31", "螺栓 M8", "不锈钢，每捆10个", "捆", "", "安装",
                        "现场施工", "套", "5天内完成"})},
      {"vi",
       answer({"Báo giá lắp đặt bu lông",
               "Kính gửi quý công ty, chúng tôi xin gửi báo giá theo yêu cầu. Rất mong nhận được phản hồi "
               "của quý khách.",
               "Trong vòng 30 ngày sau khi đặt hàng", "Thanh toán tiền mặt sau khi giao hàng", "31/01/2025",
               "Bu lông M8", "Thép không gỉ, bó 10 cái", "bó", "", "Lắp đặt", "Thi công tại công trường",
               "gói", "Hoàn thành trong 5 ngày"})},
      {"hi", answer({"बोल्ट स्थापना कोटेशन", "नमस्ते, कृपया अनुरोधित कोटेशन संलग्न पाएं। समीक्षा के बाद कृपया हमें उत्तर दें।",
                     "ऑर्डर के 30 दिनों के भीतर", "डिलीवरी के बाद नकद भुगतान", "31-01-2025", "बोल्ट M8",
                     "स्टेनलेस स्टील, 10 का बंडल", "बंडल", "", "स्थापना", "साइट पर काम", "सेट", "5 दिनों में पूरा"})},
      {"ar",
       answer({"عرض سعر تركيب البراغي", "تحية طيبة، نرفق لكم عرض السعر المطلوب. نرجو مراجعته والرد علينا.",
               "خلال 30 يومًا من الطلب", "الدفع نقدًا بعد التسليم", "2025-01-31", "برغي M8",
               "فولاذ مقاوم للصدأ، حزمة من 10", "حزمة", "", "التركيب", "عمل في الموقع", "مجموعة",
               "يكتمل خلال 5 أيام"})},
      {"tr",
       answer({"Cıvata montajı teklifi",
               "Sayın yetkili, talep ettiğiniz teklifi ekte bulabilirsiniz. İnceledikten sonra yanıtınızı "
               "bekliyoruz.",
               "Siparişten sonra 30 gün içinde", "Teslimattan sonra nakit ödeme", "31.01.2025", "Cıvata M8",
               "Paslanmaz çelik, 10'lu demet", "demet", "", "Montaj", "Sahada çalışma", "takım",
               "5 gün içinde tamamlanır"})},
      {"ms", answer({"Sebut harga pemasangan bolt",
                     "Tuan/Puan, bersama-sama ini kami sertakan sebut harga yang diminta. Sila semak dan "
                     "maklumkan kepada kami.",
                     "Dalam tempoh 30 hari selepas pesanan", "Bayaran tunai selepas penghantaran",
                     "31/01/2025", "Bolt M8", "Keluli tahan karat, berkas 10", "berkas", "", "Pemasangan",
                     "Kerja di tapak", "set", "Siap dalam 5 hari"})},
  };
  return TRANSLATIONS;
}

/// The answer with some of its texts replaced, by JSON pointer.
Json with(Json answer, const std::vector<std::pair<const char*, Json>>& changes) {
  // The answer is taken by value, so the shared translations stay as they are. A pointer such as
  // /items/0 replaces the whole line with all its texts, and a mistyped key would be added instead
  // of reported.
  for (const auto& [pointer, value] : changes) answer[Json::json_pointer(pointer)] = value;
  return answer;
}

// The source handed back untranslated, as a base for answers in which only some texts were
// translated.
Json korean() {
  return answer_of(korean_quotation());
}

// The texts are borrowed pointers, so whatever they point to must outlive the case; only the
// answer is a copy of its own. kind does nothing but name the case in a failure.
struct Case {
  const char* kind;
  const char* lang;
  Json answer;
  /// The start of the refusal after "번역 실패: ", or nothing when the answer is stored.
  const char* refusal;
};

class TranslationAnswers : public Engine {
 protected:
  TranslationAnswers() { given("quotations", Json::array({korean_quotation()})); }

  // Runs one case against the stored quotation, and is called many times within a test.
  // Translations stored by earlier cases therefore stay in the record, and a failed ASSERT leaves
  // only this function, so the remaining cases still run.
  void check(const Case& test) {
    SCOPED_TRACE(test.kind);
    const Json before = stored("quotations");
    llm.will_answer(chat_json(test.answer));
    // Without force, a language that an earlier case had stored would be answered from the record,
    // and the scripted answer would never be judged.
    const Result<Json> translated = app().await(
        app().send("quotation_translate", {{"id", "q"}, {"targetLang", test.lang}, {"force", true}}));
    if (test.refusal) {
      // A translation stored by mistake has no error to read, so a fixed text stands in and makes
      // the mismatch readable.
      EXPECT_THAT(translated ? "(stored)" : translated.error(),
                  StartsWith(fmt::format("번역 실패: {}", test.refusal)));
      // Compares the whole table, so a refusal may neither add its own translation nor drop one
      // that an earlier case stored.
      EXPECT_EQ(stored("quotations"), before);
      return;
    }
    ASSERT_TRUE(translated) << translated.error();
    // Kept under the code exactly as it was asked for, which also holds for "de", a code answered
    // in English.
    const Json kept = stored("quotations")[0]["translations"][test.lang];
    EXPECT_EQ(kept["title"], test.answer["title"]);
    EXPECT_EQ(kept["reply"], test.answer["reply"]);
    EXPECT_EQ(kept["items"][1]["note"], test.answer["items"][1]["note"]);
  }
};

TEST_F(TranslationAnswers, AreStoredOnlyInTheLanguageAsked) {
  std::vector<Case> cases;
  // The code points into the static map and so stays valid for as long as the case is used.
  for (const auto& [lang, translation] : translations())
    cases.push_back({"right", lang.c_str(), translation, nullptr});

  const Json& english = translations().at("en");
  const std::vector<Case> wrong = {
      {"Chinese for Japanese", "ja", translations().at("zh-CN"),
       "번역 언어 불일치: 번역 응답이 중국어입니다 (요청 언어 일본어)."},
      {"Japanese for Chinese", "zh-CN", translations().at("ja"),
       "번역 언어 불일치: 'title' 의 번역에 일본어 가나가 있습니다 (요청 언어 중국어)."},
      {"English for French", "fr", english, "번역 언어 불일치: 번역 응답이 영어입니다 (요청 언어 프랑스어)."},
      {"French for Malay", "ms", translations().at("fr"),
       "번역 언어 불일치: 번역 응답이 프랑스어입니다 (요청 언어 말레이어)."},
      {"Turkish for Vietnamese", "vi", translations().at("tr"),
       "번역 언어 불일치: 번역 응답이 튀르키예어입니다 (요청 언어 베트남어)."},
      {"the Korean echoed with one word changed", "en",
       with(
           korean(),
           {{"/reply", "한빛정밀 담당자님, 요청하신 quotation 을 보내드립니다. 검토 후 회신 부탁드립니다."}}),
       "번역 언어 불일치: 'title' 이(가) 한국어 그대로입니다 (요청 언어 영어)."},
      {"only the title", "en", with(korean(), {{"/title", "Bolt installation quotation"}}),
       "번역 언어 불일치: 'reply' 이(가) 한국어 그대로입니다 (요청 언어 영어)."},
      {"only line 1", "en", with(korean(), {{"/items/0", english["items"][0]}}),
       "번역 언어 불일치: 'title' 이(가) 한국어 그대로입니다 (요청 언어 영어)."},
      {"all but the terms and a note", "fr",
       with(translations().at("fr"), {{"/delivery", "발주 후 30일 이내"},
                                      {"/payment", "납품 후 현금 결제"},
                                      {"/items/1/note", "5일 이내 완료"}}),
       "번역 언어 불일치: 'terms.deliveryDate' 이(가) 한국어 그대로입니다 (요청 언어 프랑스어)."},
      {"a Korean note", "fr", with(translations().at("fr"), {{"/items/1/note", "5일 이내 완료"}}),
       "번역 언어 불일치: 'items[1].note' 이(가) 한국어 그대로입니다 (요청 언어 프랑스어)."},
      {"kana in English", "en", with(english, {{"/items/0/name", "ボルト M8"}}),
       "번역 언어 불일치: 'items[0].name' 의 번역에 일본어 가나가 있습니다 (요청 언어 영어)."},
      {"a proper noun left as written", "en", with(english, {{"/items/1/name", "설치"}}), nullptr},
      {"English for a code we do not name", "de", english, nullptr},
  };
  cases.insert(cases.end(), wrong.begin(), wrong.end());
  for (const Case& test : cases) check(test);
}

// Carries figures of different kinds: a size (M8), counts (10), a decimal weight, a length, a
// percentage, days, and an amount written with 만, where 3만원 is 30,000 won. It has no terms, so the
// answers leave those three texts empty.
Json figures_quotation() {
  return R"({"id": "q", "version": 1, "title": "볼트 M8 10개 견적",
    "replyDraft": "요청하신 견적서를 보내드립니다. 3만원 할인이 포함되어 있습니다.",
    "items": [
      {"name": "볼트 M8 10개", "spec": "1.5kg", "unit": "묶음", "note": "5일 이내 납품"},
      {"name": "M8 볼트 10개", "spec": "길이 30mm, 10% 여유", "unit": "개", "note": ""}]})"_json;
}

TEST_F(TranslationAnswers, KeepEveryFigureWithItsUnit) {
  // Must keep the id q and come first in the table, as check() asks for q and reads the first
  // record.
  given("quotations", Json::array({figures_quotation()}));
  // Builds a right answer afresh on each call, so a refused case differs from it in one text and
  // can only fail for that text.
  const auto english = [](const std::vector<std::pair<const char*, Json>>& changes = {}) {
    return with(answer({"Quotation for 10 M8 bolts",
                        "Please find the requested quotation attached. It includes a discount of KRW 30,000.",
                        "", "", "", "M8 bolts, 10 pcs", "1.5 kg", "bundle", "Delivery within 5 days",
                        "10 M8 bolts", "Length 30 mm, 10% spare", "pcs", ""}),
                changes);
  };
  // A figure is judged by its value and by what it belongs to. 3만 equals 30 thousand, 30 000 and
  // 3万, but 3 million is a hundred times as much. "8 M10 bolts" reuses the digits of M8 and 10 yet
  // is refused for M10, and 30 cm is not 30 mm. A second 10 is refused because the source name
  // holds only one. The expected texts end in a space so that the quoted figure must end there:
  // "10 " does not match 100.
  const Case cases[] = {
      {"right", "en", english(), nullptr},
      {"in French forms", "fr",
       answer({"Devis pour 10 boulons M8",
               "Veuillez trouver ci-joint le devis demandé. Il comprend une remise de 30 000 wons.", "", "",
               "", "Boulons M8, 10 pièces", "1,5 kg", "lot", "Livraison sous 5 jours", "10 boulons M8",
               "Longueur 30 mm, 10 % de marge", "pièce", ""}),
       nullptr},
      {"with 万", "ja",
       answer({"M8ボルト10本のお見積り", "ご依頼のお見積書をお送りします。3万ウォンの割引が含まれています。",
               "", "", "", "M8ボルト 10本", "1.5kg", "束", "5日以内に納品", "M8ボルト 10本",
               "長さ30mm、10%の余裕", "本", ""}),
       nullptr},
      {"a number in words or in thousands", "en",
       english(
           {{"/items/0/note", "Delivery within five days"},
            {"/reply",
             "Please find the requested quotation attached. It includes a discount of 30 thousand won."}}),
       nullptr},
      {"a size changed beside a count kept", "en", english({{"/items/0/name", "Bolt M10, 10 pcs"}}),
       "번역 숫자 불일치: 'items[0].name' 의 번역에 원본에 없는 숫자 M10 "},
      {"figures swapped", "en", english({{"/items/1/name", "8 M10 bolts"}}),
       "번역 숫자 불일치: 'items[1].name' 의 번역에 원본에 없는 숫자 M10 "},
      {"a hundred times the discount", "en",
       english({{"/reply",
                 "Please find the requested quotation attached. It includes a discount of 3 million won."}}),
       "번역 숫자 불일치: 'reply' 의 번역에 원본에 없는 숫자 3 million won "},
      {"ten times the weight", "en", english({{"/items/0/spec", "15 kg"}}),
       "번역 숫자 불일치: 'items[0].spec' 의 번역에 원본에 없는 숫자 15 kg "},
      {"another unit", "en", english({{"/items/1/spec", "Length 30 cm, 10% spare"}}),
       "번역 숫자 불일치: 'items[1].spec' 의 번역에 원본에 없는 숫자 30 cm "},
      {"a count written twice", "en", english({{"/items/0/name", "M8 bolts, 10 pcs in 10 bundles"}}),
       "번역 숫자 불일치: 'items[0].name' 의 번역에 원본에 없는 숫자 10 "},
  };
  for (const Case& test : cases) check(test);
}

}  // namespace
}  // namespace test
