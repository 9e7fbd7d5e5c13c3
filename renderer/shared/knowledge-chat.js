// A conversation with the knowledge graph, in an element of class `chat-log`.
import { addBubble } from './chat.js';
import { elementOf, onClick, onEnterKey, scrollToEnd } from './dom.js';
import { errorText } from './format.js';
import { html, markdown, render } from './html.js';

/**
 * Binds a chat's elements. Questions do not wait for each other: each answer lands in its own bubble.
 *
 *   log, input, send, clear   elements or ids; `clear` is optional
 *   scope()                   the scope of the next question
 *   waiting, fallbackNotice   replace the usual texts
 *   footer(result)            markup to show under an answer
 *   bubbleClass               a further class of every bubble
 */
export function bindKnowledgeChat({
  log,
  input,
  send,
  clear,
  scope,
  waiting = '⏳ 지식맵 검색 · AI 추론 중...',
  fallbackNotice = '⚠ 직접 매칭되는 엔티티 없음 — 일반 응답:',
  footer,
  bubbleClass = '',
}) {
  const [box, field] = [log, input].map(elementOf);

  async function ask() {
    const question = field.value.trim();
    if (!question) return;
    field.value = '';
    addBubble(box, `${bubbleClass} user`, question);
    const bubble = addBubble(box, `${bubbleClass} bot thinking`, waiting);
    try {
      const result = await window.api.graph.query(question, scope());
      const text = (result.fallback ? `${fallbackNotice}\n\n` : '') + (result.answer || '(답변 없음)');
      render(bubble, [markdown(text), footer?.(result)]);
      bubble.classList.replace('thinking', 'markdown');
    } catch (error) {
      bubble.textContent = `실패: ${errorText(error)}`;
      bubble.classList.replace('thinking', 'err');
    }
    scrollToEnd(box);
  }

  onClick(send, ask);
  onEnterKey(field, ask);
  if (clear) onClick(clear, () => resetChat(box, '대화가 초기화되었습니다.'));
}

/** Leaves only a centred hint, text or markup, which the next question removes. */
export function resetChat(log, hint) {
  render(elementOf(log), html`<p class="chat-hint">${hint}</p>`);
}
