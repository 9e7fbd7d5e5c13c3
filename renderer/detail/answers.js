// Answering the open questions of a stored quotation, and the new version that the last answer offers.
import { renderQuestionsUI, unansweredOf } from '../quotation/questions.js';
import { titleWithVersion } from '../quotation/titles.js';
import { showErrorToast, showToast } from '../shared/toast.js';

const OFFER =
  '모든 질문에 답하셨습니다.\nAI 가 답변을 반영해 새 버전을 자동으로 만들까요?\n(약 5~15초 · LLM API 호출)';

const REVISION_TEXT =
  '사장님이 위 질문에 답한 내용을 반영해 견적을 다시 작성해 주세요. ' +
  '답변은 이전 견적의 [확인된 정보] 섹션에 포함되어 있습니다. ' +
  '같은 항목은 답변 값을 그대로 사용하고, 새 질문은 자료가 정말 없을 때만 만드세요.';

/**
 * `open(id)` shows a quotation as it is stored while this one is shown, and answers whether it did: an answer
 * that ends after another quotation has been opened leaves that one as it is.
 */
export function setUpQuestions(sheet, open) {
  const { id, openQuestions } = sheet.quotation;
  renderQuestionsUI(openQuestions, id, sheet.takeOver('questions'), async (send) => {
    // An answer rewrites the stored lines. An edit of the lines in memory would then save the old ones over
    // them, so the body rests until the quotation has been opened again.
    sheet.part('body').inert = true;
    const updated = (await sheet.flush()) && (await send(id));
    if (!updated) return void (sheet.part('body').inert = false);
    if (!(await open(id))) return;
    if (unansweredOf(updated.openQuestions).length === 0 && confirm(OFFER)) await reviseFromAnswers(id, open);
  });
}

async function reviseFromAnswers(baseQuotationId, open) {
  const waiting = showToast({
    title: '✨ AI 가 답변 반영해 새 버전 생성 중...',
    body: '잠시만 기다려 주세요',
    ttl: 12000,
  });
  try {
    const { quotation } = await window.api.quotation.revise({ baseQuotationId, revisionText: REVISION_TEXT });
    showToast({ title: '✓ 새 버전 생성됨', body: titleWithVersion(quotation), ttl: 5000 });
    await open(quotation.id);
  } catch (error) {
    showErrorToast('새 버전 생성 실패', error, 7000);
  } finally {
    waiting?.close();
  }
}
