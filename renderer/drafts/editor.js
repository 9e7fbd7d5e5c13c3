// The editor under the tab bar, which always shows the active tab.
import { loadCustomers } from '../quotation/customers.js';
import { byId, on, onClick, setText, setVisible } from '../shared/dom.js';
import { options, render } from '../shared/html.js';
import { getActiveDraft, STATE } from '../shared/state.js';
import { refreshScopeTag } from './knowledge-query.js';
import { renderDraft } from './result.js';
import { renderDraftTabBar, tabChanged } from './tab-bar.js';
import { dropTab, isActive, isOpen, showSavedTime, UNTITLED } from './tabs.js';

export async function refreshCustomerSelect() {
  // The customers' screen says why they could not be read; a draft can still be written meanwhile.
  await loadCustomers().catch((error) => console.warn('[draft] 고객사 목록 실패:', error));
  const customers = STATE.customers.map(({ id, name }) => [id, name]);
  render(
    byId('new-customer'),
    options([['', '— 새 고객사로 저장 —'], ...customers], getActiveDraft()?.customerId),
  );
  refreshScopeTag();
  renderDraftTabBar();
}

export function renderWorkspace() {
  renderDraftTabBar();
  renderActiveDraftTab();
}

export function activateTab(tab) {
  if (!isOpen(tab)) return;
  STATE.activeDraftTabId = tab.id;
  renderWorkspace();
}

/** Closes a tab without a question. */
export function discardTab(tab) {
  const wasActive = isActive(tab);
  const removal = dropTab(tab);
  renderDraftTabBar();
  if (wasActive) renderActiveDraftTab();
  return removal;
}

export function renderActiveDraftTab() {
  const tab = getActiveDraft();
  setVisible('dt-empty', !tab);
  setVisible('dt-editor', tab);
  if (!tab) return;

  const select = byId('new-customer');
  select.value = tab.customerId ?? '';
  if (select.selectedIndex < 0) select.selectedIndex = 0;
  byId('new-customer-name').value = tab.customerName ?? '';
  byId('new-request').value = tab.requestText ?? '';
  showSavedTime(tab);
  refreshScopeTag();
  renderActivity();
  renderDraft(tab);
}

/** Lets the buttons show what the active tab is waiting for. */
export function renderActivity() {
  const tab = getActiveDraft();
  if (!tab) return;
  const button = byId('btn-draft');
  button.disabled = tab.aiRunning;
  button.classList.toggle('is-loading', tab.aiRunning);
  setText(button, tab.aiRunning ? '⏳ 생성 중...' : '🤖 AI 견적 초안 생성');
  setText('draft-status', tab.aiStatus);
  byId('draft-save').disabled = tab.saving;
  // What is typed now would reach neither the quotation nor the tab, which is about to close.
  byId('dt-editor').inert = tab.saving;
}

function changeActiveTab(fields) {
  const tab = getActiveDraft();
  if (tab) tabChanged(Object.assign(tab, fields));
}

on('new-customer', 'change', ({ target }) => {
  changeActiveTab({ customerId: target.value || null });
  refreshScopeTag();
});
on('new-customer-name', 'input', ({ target }) =>
  changeActiveTab({ customerName: target.value.trim() || null }),
);
on('new-request', 'input', ({ target }) => changeActiveTab({ requestText: target.value }));

onClick('draft-clear', () => {
  if (!confirm('이 드래프트의 내용을 비웁니다. (탭은 유지)')) return;
  changeActiveTab({
    title: UNTITLED,
    customerId: null,
    customerName: null,
    requestText: '',
    draft: null,
    aiStatus: '',
  });
  renderActiveDraftTab();
});
