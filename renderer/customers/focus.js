// Everything about one customer: its data, a chat and a map of its knowledge, and its quotations.
import { openQuotation } from '../detail/detail.js';
import { initCustKm } from '../maps/areas.js';
import { listOf } from '../quotation/lines.js';
import { byId, hide, onActivate, onClick, setText, show } from '../shared/dom.js';
import { errorText, today } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { bindKnowledgeChat, resetChat } from '../shared/knowledge-chat.js';
import { STATE } from '../shared/state.js';
import { bindCustomerForm, flushNotes, showCustomerForm } from './form.js';
import { getLanguages } from './languages.js';

const CHAT_HINT = html`이 고객사에 대해 질문하세요.<br />예: <i>"납기 조건은?"</i>, <i>"최근 견적 총액 추이는?"</i>`;

const chatScope = () => `customer:${STATE.selectedCustomerId}`;

/** Notes typed for the customer shown before must be stored first; while they cannot be, it stays. */
export async function openCustomerFocus(id) {
  if (await flushNotes()) return;
  STATE.selectedCustomerId = id;
  hide('cust-list-view');
  // Until this customer has arrived, the controls still hold the one shown before.
  hide('cust-focus');
  show('cust-focus-view');
  byId('cust-back').focus();
  let customer;
  try {
    let history, languages;
    [customer, history, languages] = await Promise.all([
      window.api.customer.find(id),
      window.api.customer.history(id),
      getLanguages(),
    ]);
    if (id !== STATE.selectedCustomerId) return;
    if (!customer) throw new Error('고객사 없음');
    showCustomerForm(customer, languages);
    renderHistory(history.quotations);
  } catch (error) {
    return alert(`고객사 정보 로드 실패: ${errorText(error)}`);
  }
  setText('cust-chat-scope', `· ${customer.name}`);
  resetChat('cust-chat', CHAT_HINT);
  byId('cust-question').value = '';
  show('cust-focus');
  await initCustKm(id, customer.name);
}

export function closeCustomerFocus() {
  hide('cust-focus-view');
  show('cust-list-view');
}

function renderHistory(quotations) {
  const entries = quotations.map(
    ({ id, title, version, createdAt, items, status }) =>
      html`<div class="list-item" tabindex="0" data-id="${id}">
        <div>${title} <span class="cust-version">v${version}</span></div>
        <div class="meta">${today(createdAt)} · ${listOf(items).length}개 항목 · ${status}</div>
      </div>`,
  );
  render(
    byId('cust-history'),
    entries.length > 0 ? entries : html`<div class="empty">견적 이력이 없습니다.</div>`,
  );
}

/** `onLeave` runs for the back button, and when the customer shown has been deleted. */
export function bindCustomerFocus({ onLeave }) {
  onClick('cust-back', onLeave);
  bindCustomerForm({ onDeleted: onLeave });
  onActivate('cust-history', '.list-item', (entry) => openQuotation(entry.dataset.id));
  bindKnowledgeChat({
    log: 'cust-chat',
    input: 'cust-question',
    send: 'cust-ask',
    clear: 'cust-chat-clear',
    scope: chatScope,
  });
}
