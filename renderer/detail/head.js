// The top of the detail: which quotation this is, its status, and deleting it.
import { findStatus, QUOTE_STATUS, statusOrDraft, statusText } from '../quotation/status.js';
import { quotedTitle } from '../quotation/titles.js';
import { deleteQuotationWithUndo } from '../quotation/trash.js';
import { announceChange } from '../shared/changes.js';
import { hide, on, onBusyClick, setText } from '../shared/dom.js';
import { fmt, isolated, today } from '../shared/format.js';
import { options, render } from '../shared/html.js';
import { showErrorToast, showToast } from '../shared/toast.js';
import { computeTotals } from '../shared/utils.js';

export function setUpHead(sheet) {
  const { title, version } = sheet.quotation;
  setText(sheet.part('title'), `${isolated(title)} · v${version}`);
  setText(sheet.part('customer'), sheet.customer?.name || '-');
  showMeta(sheet);
  sheet.follow('edited', () => showMeta(sheet));

  render(sheet.part('status'), options(QUOTE_STATUS.map(({ key }) => [key, statusText(key)])));
  showStoredStatus(sheet);
  on(sheet.part('status'), 'change', ({ target }) => changeStatus(sheet, target.value));
  onBusyClick(sheet.part('delete'), () => deleteQuotation(sheet));
}

/** The day and the supply under the title, as the lines in memory add up. */
function showMeta(sheet) {
  const { createdAt, items, vatRate } = sheet.quotation;
  setText(
    sheet.part('meta'),
    `${today(createdAt)} · 공급가액 ${fmt(computeTotals(items, vatRate).supply)} 원`,
  );
}

function showStoredStatus(sheet) {
  const { key, color } = statusOrDraft(sheet.quotation.status);
  sheet.part('status').value = key;
  sheet.part('status').style.borderColor = color;
}

async function changeStatus(sheet, status) {
  if (!findStatus(status)) return;
  const { quotation } = sheet;
  try {
    await window.api.quotation.update(quotation.id, { status });
    quotation.status = status;
    showToast({ title: `${statusText(status)} 으로 변경됨`, body: quotation.title, ttl: 3500 });
    announceChange('quotations');
  } catch (error) {
    showErrorToast('상태 변경 실패', error);
  }
  showStoredStatus(sheet);
}

async function deleteQuotation(sheet) {
  const { quotation } = sheet;
  if (
    !confirm(`견적 ${quotedTitle(quotation)} v${quotation.version} 을(를) 삭제합니다. (5초 내 되돌리기 가능)`)
  )
    return;
  try {
    await deleteQuotationWithUndo(quotation);
    hide(sheet.panel);
  } catch (error) {
    showErrorToast('삭제 실패', error);
  }
}
