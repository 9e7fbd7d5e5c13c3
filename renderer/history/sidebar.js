// The shortcut list beside every screen: the newest quotation of each customer.
import { customerName } from '../quotation/customers.js';
import { findStatus } from '../quotation/status.js';
import { dayOf } from '../quotation/titles.js';
import { all, byId, markActive } from '../shared/dom.js';
import { html, render } from '../shared/html.js';
import { loadError } from '../shared/load-error.js';

export const SIDEBAR_ENTRIES = 12;

let shownId = null;

/** Takes the backend's newest active quotation of each customer, and the number of active ones. */
export function renderQuotesSidebar({ entries: newest, activeCount }) {
  const entries = newest.map(entryMarkup);
  const emptyText =
    activeCount > 0
      ? '표시할 회사별 최신 견적이 없습니다.'
      : html`아직 견적이 없습니다.<br />위 ✨ 새 견적 으로 시작`;
  render(byId('qs-list'), entries.length > 0 ? entries : html`<p class="hint">${emptyText}</p>`);
  markShownQuotation(shownId);
}

export function showQuotesSidebarFailure(error) {
  render(byId('qs-list'), loadError(error));
}

/** Puts the focus on the entry of the quotation; false when the sidebar does not list it. */
export function focusSidebarEntry(id) {
  const entry = all('.qs-entry', 'qs-list').find((each) => each.dataset.id === id);
  entry?.focus();
  return Boolean(entry);
}

/** Highlights the entry of the quotation in the detail view; null for none. */
export function markShownQuotation(id) {
  shownId = id;
  markActive(all('.qs-entry', 'qs-list'), (entry) => entry.dataset.id === id);
}

function entryMarkup(quotation) {
  const { id, customerId, title, version, status } = quotation;
  return html`<button class="qs-entry" data-id="${id}">
    <span class="qs-customer ellipsis">${customerName(customerId) || '-'}</span>
    <span class="ellipsis">${title || '제목없음'}</span>
    <span class="meta qs-meta">
      <span>v${version ?? 1}</span> <span>${dayOf(quotation)}</span> <span>${findStatus(status)?.mark}</span>
    </span>
  </button>`;
}
