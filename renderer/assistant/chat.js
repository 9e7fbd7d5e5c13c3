// The assistant's conversation: the user's requests and the steps that answered them.
import { openQuotation } from '../detail/detail.js';
import { addBubble } from '../shared/chat.js';
import { byId, delegate, delegateBusyClick } from '../shared/dom.js';
import { refocus } from '../shared/focus.js';
import { html, render } from '../shared/html.js';

const MAX_ARGUMENTS_LENGTH = 200;
const MAX_RESULT_LENGTH = 1000;
const TEXT_KINDS = { final: 'result', info: 'thinking', error: 'tool err' };

const chat = byId('jv-chat');
const placeholder = chat.firstElementChild;

export const jvChatClear = () => chat.replaceChildren(placeholder);

/** Takes a text or markup, and returns the bubble. */
export const jvAddBubble = (kind, content) =>
  addBubble(chat, `jv-bubble ${kind === 'user' ? kind : `bot ${kind}`}`, content);

export function jvAppendLog({ kind, name, args, result, hint, error, text }) {
  const report = (mark, detail) =>
    html`${mark} <span class="tool-name">${name}</span><pre class="output">${detail}</pre>`;
  if (kind === 'toolStart') {
    jvAddBubble('tool', report('▶', JSON.stringify(args ?? {}).slice(0, MAX_ARGUMENTS_LENGTH)));
  } else if (kind === 'toolResult') {
    const detail = JSON.stringify(result ?? null, null, 2).slice(0, MAX_RESULT_LENGTH);
    jvAddBubble('tool ok', [report('✓', detail), hint?.openQuotationId && openButton(hint.openQuotationId)]);
  } else if (kind === 'toolError') {
    jvAddBubble('tool err', report('✗', error));
  } else if (kind in TEXT_KINDS) {
    jvAddBubble(TEXT_KINDS[kind], text);
  }
}

/** What happens once the owner answers a card: set by the screen, which runs the answer. */
let answerCard = async () => null;
export const onApprovalAnswer = (handler) => (answerCard = handler);

/** After each card's answer, `onAnswer` gets the run's next answer, or null when it failed. */
const cardCallbacks = new WeakMap();

/** A call that waits for the owner: what it would write or read, with 실행 and 취소. Shown once per card. */
export function jvAddApproval(runId, { actionId, name, title, details }, onAnswer) {
  const shown = [...chat.querySelectorAll('.jv-approval')].some(
    (card) => card.dataset.run === runId && card.dataset.action === actionId,
  );
  if (shown) return;
  const card = jvAddBubble(
    'approval jv-approval',
    html`<div class="jv-approval-head">
        <span aria-hidden="true">⏸</span> 확인이 필요합니다 · <strong>${title}</strong>
        <span class="tool-name">${name}</span>
      </div>
      <dl class="jv-approval-details">
        ${(details ?? []).map(({ label, value }) => html`<dt>${label}</dt><dd>${value}</dd>`)}
      </dl>
      <div class="jv-bubble-actions row">
        <button class="primary small" data-approve="yes">실행</button>
        <button class="small" data-approve="no">취소</button>
      </div>`,
  );
  Object.assign(card.dataset, { run: runId, action: actionId });
  cardCallbacks.set(card, onAnswer);
}

delegateBusyClick(chat, '.jv-approval [data-approve]', async (button) => {
  const card = button.closest('.jv-approval');
  const approve = button.dataset.approve === 'yes';
  const actions = card.querySelector('.jv-bubble-actions');
  actions.querySelectorAll('button').forEach((each) => (each.disabled = true));
  const next = await answerCard(card.dataset.run, card.dataset.action, approve);
  // The call would have done other than this card said: nothing ran, and a new card follows.
  const replaced = next?.replaced === card.dataset.action;
  const outcome = replaced ? '↻ 바뀐 내용으로 다시 묻습니다' : approve ? '✓ 실행했습니다' : '✗ 취소했습니다';
  render(actions, html`<span tabindex="-1">${next ? outcome : '⚠ 처리하지 못했습니다'}</span>`);
  actions.classList.add('hint');
  card.classList.add('answered');
  cardCallbacks.get(card)?.(next);
  // On to the next card that waits, which the answer may have brought; else the answer reads where it stands.
  const waiting = chat.querySelector('.jv-approval:not(.answered) [data-approve="yes"]');
  refocus(waiting ?? actions.firstElementChild, card);
});

const openButton = (id) =>
  html`<div class="jv-bubble-actions"><button class="primary small" data-quotation="${id}">견적 열기 →</button></div>`;

delegate(chat, 'click', '[data-quotation]', (button) => openQuotation(button.dataset.quotation));
