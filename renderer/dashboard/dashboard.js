// The start screen: four counters and the most recent quotations.
import { openQuotation } from '../detail/detail.js';
import { createNewDraftTab } from '../drafts/drafts.js';
import { onChange } from '../shared/changes.js';
import { byId, onActivate, onBusyClick, setText } from '../shared/dom.js';
import { fmt, today } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { onScreenEnter, switchTab } from '../shared/navigation.js';
import './update-check.js';

export async function refreshDashboard() {
  const summary = await window.api.dashboard.summary();
  setText('dash-customers', fmt(summary.customers));
  setText('dash-quotations', fmt(summary.quotations));
  setText('dash-drafts', fmt(summary.drafts));
  setText('dash-catalog', fmt(summary.items + summary.terms));
  render(byId('dash-recent'), recentRows(summary.recentQuotations));
}

function recentRows(quotations) {
  if (quotations.length === 0) {
    return html`<tr><td colspan="4" class="empty">아직 생성된 견적이 없습니다. "새 견적 만들기"를 눌러 시작하세요.</td></tr>`;
  }
  return quotations.map(
    ({ id, title, customerName, version, createdAt }) =>
      html`<tr class="clickable" tabindex="0" data-id="${id}" title="클릭하여 상세 보기">
        <td>${title}</td>
        <td>${customerName ?? '-'}</td>
        <td>v${version}</td>
        <td>${today(createdAt)}</td>
      </tr>`,
  );
}

onScreenEnter('dashboard', refreshDashboard);
onChange('quotations', refreshDashboard);
onChange('sampleData', refreshDashboard);

onActivate('dash-recent', 'tr[data-id]', (row) => openQuotation(row.dataset.id));
onBusyClick('btn-quick-new', async () => {
  await createNewDraftTab();
  switchTab('new');
});
