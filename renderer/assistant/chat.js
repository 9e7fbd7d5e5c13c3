// The assistant's conversation: the user's requests and the steps that answered them.
import { openQuotation } from '../detail/detail.js';
import { addBubble } from '../shared/chat.js';
import { byId, delegate } from '../shared/dom.js';
import { html } from '../shared/html.js';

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

const openButton = (id) =>
  html`<div class="jv-bubble-actions"><button class="primary small" data-quotation="${id}">견적 열기 →</button></div>`;

delegate(chat, 'click', '[data-quotation]', (button) => openQuotation(button.dataset.quotation));
