#include "quotation/cleanup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ranges>

#include "base/json.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "quotation/price_text.h"
#include "quotation/totals.h"

namespace quotation {
namespace {

constexpr size_t MAX_OPEN_QUESTIONS = 3;

constexpr std::array CONFIRMATION_PHRASES = {
    "맞습니까",    "맞나요",        "맞는가",    "할까요",   "될까요",     "괜찮을까",
    "괜찮은가",    "포함하는 것이", "포함할까",  "추가할까", "변경하시겠", "진행해도",
    "이대로 진행", "표준 적용",     "기본 적용", "적용해도", "수정하시겠"};

/// Below the drafts screen's threshold, so that the owner is asked to check the line.
constexpr double READ_FROM_TEXT_CONFIDENCE = 0.4;

/// How many of the dropped elements an open question quotes, and how much of each.
constexpr size_t QUOTED_ELEMENTS = 3;
constexpr size_t QUOTED_CHARS = 40;

/// A figure that came as a text and did not read, and why: the owner is asked for it.
struct FigureDoubt {
  size_t line = 0;
  std::string field;
  std::string written;
  std::string doubt;
};
using FigureDoubts = std::vector<FigureDoubt>;

/// A figure under `key` that came as a text is replaced by what `read_figure` makes of it, or by null and a
/// doubt. Answers whether the text was more than a plain number, so that what was read from it wants
/// checking.
bool settle_figure(Json& line, const char* key, FigureKind kind, size_t index, FigureDoubts& doubts) {
  const auto written = json::text(line, key);
  if (!written) return false;
  const ReadFigure figure = read_figure(*written, kind);
  const bool needed_reading = !is_plain_number(*written);
  if (!figure.doubt.empty()) doubts.push_back({index, key, std::string(*written), figure.doubt});
  // The text goes with this write, and `written` with it.
  line[key] = json::or_null(figure.value);
  return needed_reading;
}

/// Null stands for a line of which nothing is known.
bool is_line(const Json& element) {
  return element.is_object() || element.is_null();
}

bool is_doubted(const FigureDoubts& doubts, size_t index, std::string_view key) {
  return std::ranges::any_of(
      doubts, [&](const FigureDoubt& doubt) { return doubt.line == index && doubt.field == key; });
}

/// A line without a unit price charges its amount as a lump sum, as the owner writes a discount; one that
/// came as a text is read as a price, and one that is no figure at all is asked about.
bool settle_lump_sum(Json& line, size_t index, FigureDoubts& doubts) {
  const Json& written = json::member(line, "amount");
  if (written.is_null() || written.is_number()) return false;
  if (written.is_string()) return settle_figure(line, "amount", FigureKind::Price, index, doubts);
  doubts.push_back(
      {index, "amount", std::string(text::first_chars(json::compact(written), QUOTED_CHARS)), "숫자가 아님"});
  line["amount"] = nullptr;
  return false;
}

void normalize_line(Json& line, size_t index, FigureDoubts& doubts) {
  bool was_read = settle_figure(line, "qty", FigureKind::Quantity, index, doubts);
  // A quantity that did not read stays empty rather than becoming one.
  if (!is_doubted(doubts, index, "qty")) line["qty"] = json::number_or(line, "qty", 1);
  if (!json::is_set(line, "unit")) line["unit"] = "건";

  was_read |= settle_figure(line, "unitPrice", FigureKind::Price, index, doubts);
  const std::optional<double> price = json::number(line, "unitPrice");
  if (!price) was_read |= settle_lump_sum(line, index, doubts);
  recompute_amount(line);
  const bool charged = price || json::number(line, "amount");
  if (!json::number(line, "confidence")) line["confidence"] = charged ? 1.0 : 0.4;

  const std::string_view category = json::text_or(line, "costCategory");
  if (category != "labor" && category != "overhead") line["costCategory"] = "material";
  was_read |= settle_figure(line, "costPrice", FigureKind::Price, index, doubts);
  if (!json::number(line, "costPrice") && !is_doubted(doubts, index, "costPrice"))
    line["costPrice"] = json::or_null(price);

  if (was_read) line["confidence"] = std::min(json::number_or(line, "confidence"), READ_FROM_TEXT_CONFIDENCE);
  for (const char* key : {"workHours", "hourlyRate", "itemId"}) line.emplace(key, nullptr);
}

/// The owner answers for a figure that did not read, on the draft screen, before anything is signed.
Json figure_question(const FigureDoubt& doubt, const Json& line) {
  const auto [label, asked] = doubt.field == "qty"         ? std::pair{"수량", "수량을"}
                              : doubt.field == "unitPrice" ? std::pair{"단가", "단가를"}
                              : doubt.field == "amount"    ? std::pair{"금액", "금액을"}
                                                           : std::pair{"원가", "원가를"};
  const std::string_view name = json::text_or(line, "name");
  return {{"id", fmt::format("q-{}-figure-{}-{}", timestamp::millis(), doubt.line, doubt.field)},
          {"itemIndex", doubt.line},
          // A lump sum's answer is its price for one.
          {"field", doubt.field == "amount" ? "unitPrice" : doubt.field},
          {"question",
           fmt::format("{}번 품목{}의 {} \"{}\" 을(를) 읽지 못해 비워 두었습니다({}). 정확한 {} 알려주세요.",
                       doubt.line + 1, name.empty() ? "" : fmt::format(" '{}'", name), label, doubt.written,
                       doubt.doubt, asked)},
          {"promoteAs", "note"},
          {"answered", false},
          {"answer", nullptr}};
}

/// Drops what cannot be a line, and answers what it dropped.
Json::array_t normalize_lines(Json& items, FigureDoubts& doubts) {
  if (!items.is_array()) items = Json::array();
  auto& lines = items.get_ref<Json::array_t&>();
  Json::array_t dropped;
  std::ranges::copy_if(lines, std::back_inserter(dropped), std::not_fn(is_line));
  std::erase_if(lines, std::not_fn(is_line));
  for (size_t i = 0; i < lines.size(); ++i) normalize_line(lines[i], i, doubts);
  return dropped;
}

/// The owner must hear of lines that the model wrote and the draft lost, or a quotation goes out short.
Json dropped_lines_question(const Json::array_t& dropped) {
  std::vector<std::string> quoted;
  for (const Json& element : dropped | std::views::take(QUOTED_ELEMENTS))
    quoted.emplace_back(text::first_chars(json::compact(element), QUOTED_CHARS));
  const std::string more = dropped.size() > QUOTED_ELEMENTS ? " 외" : "";
  return {
      {"id", fmt::format("q-{}-dropped", timestamp::millis())},
      {"itemIndex", nullptr},
      {"field", "general"},
      {"question", fmt::format("AI 응답의 품목 {}개를 품목으로 읽지 못해 뺐습니다 ({}{}). 빠진 품목이 없는지 "
                               "고객 요청과 맞춰 확인해주세요.",
                               dropped.size(), text::join(quoted, ", "), more)},
      {"promoteAs", "note"},
      {"answered", false},
      {"answer", nullptr}};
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
  FigureDoubts doubts;
  const Json::array_t dropped = normalize_lines(draft["items"], doubts);
  if (dropped.empty() && doubts.empty()) return;
  // Past the cap: these the owner must answer, whatever else the model asked.
  Json& questions = draft["openQuestions"];
  if (!questions.is_array()) questions = Json::array();
  if (!dropped.empty()) questions.push_back(dropped_lines_question(dropped));
  for (const FigureDoubt& doubt : doubts)
    questions.push_back(figure_question(doubt, draft["items"][doubt.line]));
}

void recompute_amount(Json& line) {
  const auto price = json::number(line, "unitPrice");
  if (!price) {
    line["amount"] = json::or_null(json::number(line, "amount"));
    return;
  }
  // A quantity left empty for the owner to give has no amount yet.
  if (line.contains("qty") && json::member(line, "qty").is_null()) {
    line["amount"] = nullptr;
    return;
  }
  const double amount = line_product(json::number_or(line, "qty", 1), *price);
  line["amount"] = std::isfinite(amount) ? Json(amount) : Json();
}

void keep_lump_sums(const Json& base, Json& draft) {
  const auto is_lump_sum = [](const Json& line) {
    return !json::number(line, "unitPrice") && json::number(line, "amount");
  };
  const auto is_blank = [](const Json& line) {
    return !json::is_set(line, "unitPrice") && !json::is_set(line, "amount");
  };
  const Json::array_t& before = json::list(base, "items");
  if (!json::member(draft, "items").is_array()) return;
  for (Json& line : draft["items"]) {
    if (!line.is_object() || !is_blank(line)) continue;
    const auto same_name = [&](const Json& old) {
      return is_lump_sum(old) && json::text_or(old, "name") == json::text_or(line, "name");
    };
    // A name that two lump sums of the base share names neither for sure.
    if (std::ranges::count_if(before, same_name) != 1) continue;
    line["amount"] = *std::ranges::find_if(before, same_name)->find("amount");
    line["confidence"] = std::min(json::number_or(line, "confidence", 1), READ_FROM_TEXT_CONFIDENCE);
  }
}

}  // namespace quotation
