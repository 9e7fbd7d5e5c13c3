/*
 * Records the user's answer to an open question of a quotation. The answer closes the question,
 * goes into the quotation line it concerns where it fits, and is kept as knowledge. All changes
 * are made on copies gathered in one patch, so the loaded record stays as it was and a failure
 * before the final update leaves the quotation unchanged.
 */
#include "quotation/answers.h"

#include <algorithm>

#include "base/json.h"
#include "base/timestamp.h"
#include "quotation/cleanup.h"
#include "quotation/price_text.h"
#include "quotation/promotion.h"
#include "quotation/record.h"

namespace quotation {
namespace {

bool is_line_field(std::string_view field) {
  return field == "unitPrice" || field == "costPrice" || field == "qty" || field == "spec";
}

std::optional<size_t> line_index(const Json& quotation, const Json& question) {
  const Json::array_t& lines = json::list(quotation, "items");
  // A question without an index gets -1 and so belongs to no line; with three lines, 0 to 2 are
  // accepted and 3 is not.
  const std::int64_t index = json::integer_or(question, "itemIndex", -1);
  if (index < 0 || index >= std::ssize(lines) || !lines[index].is_object()) return std::nullopt;
  return index;
}

/// False, with the line unchanged, when the field wants a number and the answer is none.
bool apply_to_line(Json& line, std::string_view field, std::string_view answer) {
  if (field == "spec") {
    line[field] = answer;
    return true;
  }
  const bool is_price = field == "unitPrice" || field == "costPrice";
  const std::optional<double> number =
      read_figure(answer, is_price ? FigureKind::Price : FigureKind::Quantity).value;
  if (!number) return false;
  line[field] = *number;
  // The amount depends on the figures, so it is brought up to date with them; a new spec returns
  // earlier and leaves it alone.
  recompute_amount(line);
  return true;
}

}  // namespace

Result<Answered> answer_question(std::string_view quotation_id, std::string_view question_id,
                                 std::string_view answer) {
  const store::Record quotation = TRY(load(quotation_id));
  const Json::array_t& questions = json::list(*quotation, "openQuestions");
  const auto question = std::ranges::find_if(
      questions, [&](const Json& entry) { return store::id_equals(entry, question_id); });
  if (question == questions.end()) return fail("질문을 찾을 수 없습니다.");

  // The patch carries the whole list, the other questions included, with just this entry changed.
  Json patch = {{"openQuestions", questions}};
  patch["openQuestions"][question - questions.begin()].update(
      {{"answered", true}, {"answer", answer}, {"answeredAt", timestamp::utc()}});

  const std::string_view field = json::text_or(*question, "field", "general");
  const std::optional<size_t> index = line_index(*quotation, *question);
  // Null when the question names no line. Otherwise a copy, which holds the answer only if it
  // could be applied.
  Json line = index ? json::list(*quotation, "items")[*index] : Json();
  const bool applied = index && is_line_field(field) && apply_to_line(line, field, answer);
  if (applied) {
    patch["items"] = json::member(*quotation, "items");
    patch["items"][*index] = line;
  }

  // Knowledge first: keeping it twice does no harm, while a question that is closed cannot be answered again.
  const Knowledge knowledge = {
      .quotation = *quotation, .question = *question, .line = line, .answer = answer};
  // An answer meant for a line field that could not be applied, such as a quantity without a
  // readable number, is kept as a memo; applied answers and those to other fields are promoted.
  std::string saved_to = TRY(is_line_field(field) && !applied ? keep_as_memo(knowledge) : promote(knowledge));
  store::Record updated = TRY(update(quotation_id, patch));
  return Answered{.quotation = std::move(updated),
                  .field = std::string(field),
                  .saved_to = std::move(saved_to),
                  .applied = applied};
}

}  // namespace quotation
