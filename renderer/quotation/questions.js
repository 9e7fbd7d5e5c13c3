// The cards in which the owner answers what the model could not know.
import { delegate, delegateBusyClick, isEnterKey } from '../shared/dom.js';
import { html, update } from '../shared/html.js';
import { showErrorToast, showToast } from '../shared/toast.js';
import { isObject, listOf } from './lines.js';

const SUBMIT_CAPTION = '✓ 저장 및 적용';
const FIELD_LABELS = new Map([
  ['unitPrice', '단가'],
  ['qty', '수량'],
  ['spec', '규격'],
]);
/** The fields whose answer goes into a line, with why it may not have. */
const LINE_FIELDS = new Map([
  ['unitPrice', ['단가', '금액 하나를 읽을 수 없어']],
  ['costPrice', ['원가', '금액 하나를 읽을 수 없어']],
  ['qty', ['수량', '수량 하나를 읽을 수 없어']],
  ['spec', ['규격', '넣을 품목이 없어']],
]);
const TARGET_LABELS = new Map([
  ['itemPrice', '📦 품목 사전'],
  ['term', '📝 용어 사전'],
]);

export const unansweredOf = (questions) =>
  listOf(questions).filter((question) => isObject(question) && !question.answered);

/** For each host of cards: the questions that they show, with the quotation and what an answer runs. */
const shownCards = new WeakMap();

/**
 * What has been typed and not yet sent, by question id: it comes back whenever its question is shown again,
 * after another quotation or draft has been open. The ids stay when a draft is saved as a quotation.
 */
const typedAnswers = new Map();

/**
 * Draws a card for each unanswered question; `quotationId` is null for a draft. An answer runs
 * `onAnswer(send)`, which stores what has to be stored first and then calls `send(quotationId)`. That resolves
 * with the updated quotation, or with null after it has shown a failure. The cards come with each draft and
 * each opening, so a host's cards are updated, and their fields kept, rather than drawn anew.
 */
export function renderQuestionsUI(questions, quotationId, host, onAnswer) {
  const open = unansweredOf(questions);
  if (!shownCards.has(host)) listenTo(host);
  shownCards.set(host, { open, quotationId, onAnswer });
  update(host, [
    open.length > 0 &&
      html`<p class="questions-head">
        ❓ <b>AI 가 남긴 질문 ${open.length}개</b> · 답하면 회사 지식으로 영구 저장됩니다
      </p>`,
    open.map((question, index) => cardMarkup(question, index, quotationId)),
  ]);
}

function cardMarkup({ id, field, promoteAs, question }, index, quotationId) {
  const target = TARGET_LABELS.get(promoteAs) ?? '📚 메모';
  return html`<div class="question-card" data-index="${index}">
    <div class="row">
      <span class="question-badge">❓ ${FIELD_LABELS.get(field) ?? '기타'}</span>
      <span class="hint">답하면 → ${target} 에 저장${!quotationId && ' (견적도 자동 저장됨)'}</span>
    </div>
    <p class="question-text">${question}</p>
    <div class="row">
      <input class="grow" placeholder="답변을 입력하세요" aria-label="${question}" value="${typedAnswers.get(id)}" />
      <button class="primary">${SUBMIT_CAPTION}</button>
    </div>
  </div>`;
}

/** Each card's field and button act on the question that the card shows when they are used. */
function listenTo(host) {
  delegate(host, 'input', '.question-card input', (input) => {
    const { id } = shownCards.get(host).open[input.closest('.question-card').dataset.index];
    if (input.value) typedAnswers.set(id, input.value);
    else typedAnswers.delete(id);
  });
  delegate(host, 'keydown', '.question-card input', (input, event) => {
    if (isEnterKey(event)) input.closest('.question-card').querySelector('button').click();
  });
  delegateBusyClick(host, '.question-card button', async (button) => {
    const card = button.closest('.question-card');
    const input = card.querySelector('input');
    const { open, quotationId, onAnswer } = shownCards.get(host);
    const question = open[card.dataset.index];
    const answer = input.value.trim();
    if (!answer) return input.focus();
    if (!quotationId) button.textContent = '먼저 견적 저장 중...';
    try {
      await onAnswer((id) => {
        button.textContent = '저장 중...';
        return sendAnswer(id, question, answer);
      });
    } finally {
      button.textContent = SUBMIT_CAPTION;
    }
  });
}

async function sendAnswer(quotationId, question, answer) {
  try {
    const { ok, applied, savedTo, quotation } = await window.api.quotation.answerQuestion(
      quotationId,
      question.id,
      answer,
    );
    if (!ok) return null;
    typedAnswers.delete(question.id);
    showToast(answerNotice(question.field, applied, savedTo || '저장됨'));
    return quotation;
  } catch (error) {
    showErrorToast('답변 저장 실패', error);
    return null;
  }
}

/** The backend reads the amount; an answer in which it found none is kept, and leaves the line as it was. */
function answerNotice(field, applied, savedTo) {
  if (!LINE_FIELDS.has(field) || applied) return { title: '✅ 답변 저장됨', body: savedTo, ttl: 5000 };
  const [label, reason] = LINE_FIELDS.get(field);
  return {
    title: `⚠ 답변 저장됨 · ${label} 미적용`,
    body: `${reason} 견적에 넣지 않았습니다. 답변은 ${savedTo} 에 남았습니다.`,
    variant: 'warn',
    ttl: 8000,
  };
}
