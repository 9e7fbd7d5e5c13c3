/*
 * Builds customers, items and quotations from nothing but their index, so that equal arguments
 * give equal records. Ids are hashes of kind and index, which lets a quotation name its customer
 * without a lookup in the store. Each list maker composes a record's own members and passes it
 * through one helper that adds the id and the time stamps. Names, prices and quantities repeat
 * with different periods, so that the lines vary.
 */
#include "generators.h"

#include "base/crypto.h"
#include "base/timestamp.h"

namespace bench {
namespace {

constexpr std::array PRODUCTS{"카탈로그 제작", "패키지 디자인", "샘플 출력",  "리플릿 제작",
                              "명함 인쇄",     "현수막 출력",   "스티커 제작"};

// The kind is hashed along with the index, so customer 0 and item 0 get different ids. The first
// 36 hex digits are kept and four of them overwritten with dashes, which gives groups of 8, 4, 4,
// 4 and 12.
std::string id_of(std::string_view kind, size_t index) {
  std::string id = crypto::to_hex(crypto::sha256(fmt::format("{} {}", kind, index))).substr(0, 36);
  id[8] = id[13] = id[18] = id[23] = '-';
  return id;
}

/// Made a quarter of an hour apart, from the beginning of 2025.
Json stored(std::string id, size_t index, Json record) {
  using namespace std::chrono;
  record["id"] = std::move(id);
  // Index 4 is stamped one hour after index 0, and index 96 a whole day after it, so a higher
  // index is always the newer record.
  record["createdAt"] = timestamp::utc(sys_days(2025y / 1 / 1) + minutes(15 * index) + 123456789ns);
  record["updatedAt"] = record["createdAt"];
  return record;
}

std::string product(size_t index) {
  return PRODUCTS[index % PRODUCTS.size()];
}

size_t price(size_t index) {
  // From 1,500 to 49,500 in steps of 500; index 97 starts again at 1,500.
  return 1500 + index % 97 * 500;
}

Json line(size_t index) {
  const size_t quantity = 1 + index % 50;
  return {{"name", product(index)},
          {"spec", "A4 양면 풀컬러"},
          {"qty", quantity},
          {"unit", "부"},
          {"unitPrice", price(index)},
          {"amount", quantity * price(index)},
          {"costPrice", price(index) * 6 / 10},
          {"costCategory", "material"},
          {"note", "기존 단가 적용"}};
}

}  // namespace

std::string customer_id(size_t index) {
  return id_of("customer", index);
}

std::string item_id(size_t index) {
  return id_of("item", index);
}

std::string quotation_id(size_t index) {
  return id_of("quotation", index);
}

std::vector<Json> customers(size_t count) {
  std::vector<Json> all;
  for (size_t index = 0; index < count; ++index) {
    const Json channel = {{"kind", "email"}, {"value", fmt::format("order@firm{}.example", index)}};
    all.push_back(stored(customer_id(index), index,
                         {{"name", fmt::format("한빛상사 {}", index)},
                          {"notes", "정기 발주 고객. 납기에 민감함."},
                          {"channels", Json::array({channel})}}));
  }
  return all;
}

std::vector<Json> items(size_t count) {
  std::vector<Json> all;
  for (size_t index = 0; index < count; ++index) {
    all.push_back(stored(item_id(index), index,
                         {{"code", fmt::format("IT-{:04}", index + 1)},
                          {"name", fmt::format("{} {}", product(index), index)},
                          {"category", "인쇄"},
                          {"defaultUnit", "부"},
                          {"defaultUnitPrice", price(index)}}));
  }
  return all;
}

std::vector<Json> quotations(size_t count, size_t lines, size_t customer_count) {
  std::vector<Json> all;
  for (size_t index = 0; index < count; ++index) {
    // With 200 customers, quotations 0 and 200 both go to customer 0, as versions 1 and 2. The
    // customer count must not be zero, as it divides the index.
    Json quotation = {
        {"customerId", customer_id(index % customer_count)},
        {"version", 1 + index / customer_count},
        {"parentQuotationId", nullptr},
        {"title", fmt::format("{} 견적 {}", product(index), index)},
        {"requestSummary", "카탈로그 수정과 긴급 납기"},
        {"requestText",
         "지난번 견적 기준으로 수량을 늘리고 납기를 조금 당겨 주세요. 옵션별 가격도 부탁드립니다."},
        {"terms",
         {{"deliveryDate", "영업일 7일"}, {"paymentTerms", "세금계산서, 30일"}, {"validUntil", "14일"}}},
        {"replyDraft", "요청하신 내용을 반영한 견적서를 보내드립니다. 검토 후 회신 부탁드립니다."},
        {"openQuestions", Json::array()},
        {"items", Json::array()},
        {"status", "draft"}};
    for (size_t number = 0; number < lines; ++number) quotation["items"].push_back(line(index + number));
    all.push_back(stored(quotation_id(index), index, std::move(quotation)));
  }
  return all;
}

}  // namespace bench
