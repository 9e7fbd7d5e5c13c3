#include "quotation/cleanup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "base/json.h"
#include "base/timestamp.h"
#include "quotation/price_text.h"

namespace quotation {
namespace {

constexpr size_t MAX_OPEN_QUESTIONS = 3;

constexpr std::array CONFIRMATION_PHRASES = {
    "맞습니까",    "맞나요",        "맞는가",    "할까요",   "될까요",     "괜찮을까",
    "괜찮은가",    "포함하는 것이", "포함할까",  "추가할까", "변경하시겠", "진행해도",
    "이대로 진행", "표준 적용",     "기본 적용", "적용해도", "수정하시겠"};

/// The price under `key`. One that came as a text is replaced by its number.
std::optional<double> settle_price(Json& line, const char* key) {
  if (const auto written = json::text(line, key)) line[key] = json::or_null(read_number(*written));
  return json::number(line, key);
}

/// Null stands for a line of which nothing is known.
bool is_line(const Json& element) {
  return element.is_object() || element.is_null();
}

void normalize_line(Json& line) {
  line["qty"] = json::number_or(line, "qty", 1);
  if (!json::is_set(line, "unit")) line["unit"] = "건";

  const std::optional<double> price = settle_price(line, "unitPrice");
  recompute_amount(line);
  if (!json::number(line, "confidence")) line["confidence"] = price ? 1.0 : 0.4;

  const std::string_view category = json::text_or(line, "costCategory");
  if (category != "labor" && category != "overhead") line["costCategory"] = "material";
  if (!settle_price(line, "costPrice")) line["costPrice"] = json::or_null(price);

  for (const char* key : {"workHours", "hourlyRate", "itemId"}) line.emplace(key, nullptr);
}

void normalize_lines(Json& items) {
  if (!items.is_array()) items = Json::array();
  auto& lines = items.get_ref<Json::array_t&>();
  std::erase_if(lines, std::not_fn(is_line));
  std::ranges::for_each(lines, normalize_line);
}

void complete_question(Json& question, size_t position) {
  if (question.is_string()) question = {{"question", question}, {"itemIndex", nullptr}};
  if (!question.is_object()) return;
  question.emplace("id", fmt::format("q-{}-{}", timestamp::millis(), position));
  question.emplace("answered", false);
  question.emplace("answer", nullptr);
  question.emplace("field", "general");
  question.emplace("promoteAs", "note");
}

bool is_useful_question(const Json& question) {
  const std::string_view wording = json::text_or(question, "question");
  return json::is_true(question, "answered") ||
         std::ranges::none_of(CONFIRMATION_PHRASES,
                              [&](const char* phrase) { return wording.contains(phrase); });
}

void drop_confirmation_questions(Json::array_t& questions) {
  std::erase_if(questions, std::not_fn(is_useful_question));
}

void cap_open_questions(Json::array_t& questions, size_t limit) {
  Json::array_t kept;
  size_t open = 0;
  for (Json& question : questions) {
    if (json::is_true(question, "answered") || ++open <= limit) kept.push_back(std::move(question));
  }
  questions = std::move(kept);
}

/// Questions name their line by position, so they must follow when elements before it are dropped.
void follow_kept_lines(Json::array_t& questions, const Json::array_t& items) {
  for (Json& question : questions) {
    const std::int64_t index = json::integer_or(question, "itemIndex", -1);
    if (index < 0 || index >= std::ssize(items)) continue;
    const auto line = items.begin() + index;
    question["itemIndex"] = is_line(*line) ? Json(std::count_if(items.begin(), line, is_line)) : Json();
  }
}

}  // namespace

void normalize_draft(Json& draft) {
  if (json::member(draft, "openQuestions").is_array()) {
    auto& questions = draft["openQuestions"].get_ref<Json::array_t&>();
    for (size_t i = 0; i < questions.size(); ++i) complete_question(questions[i], i);
    drop_confirmation_questions(questions);
    cap_open_questions(questions, MAX_OPEN_QUESTIONS);
    follow_kept_lines(questions, json::list(draft, "items"));
  }
  normalize_lines(draft["items"]);
}

void recompute_amount(Json& line) {
  const auto price = json::number(line, "unitPrice");
  const double amount = json::number_or(line, "qty", 1) * price.value_or(0);
  line["amount"] = price && std::isfinite(amount) ? Json(amount) : Json();
}

}  // namespace quotation
