// The Korean text of the quotation: request, lines, terms and reply.
import { renderCostPanel } from '../quotation/cost-panel.js';
import { focusLastLine, renderLineTable } from '../quotation/line-table.js';
import { appendLine, newLine, removeLine } from '../quotation/lines.js';
import { on, onClick, setText, setVisible, show } from '../shared/dom.js';
import { html, render } from '../shared/html.js';
import { showToast } from '../shared/toast.js';
import { computeTotals, unitCost } from '../shared/utils.js';

const TERMS = [
  ['deliveryDate', '납기'],
  ['paymentTerms', '결제조건'],
  ['validUntil', '유효기간'],
];

export function setUpBody(sheet) {
  const { quotation } = sheet;
  const term = ([key, label]) =>
    html`<div><span class="hint">${label}: </span>${quotation.terms?.[key] || '-'}</div>`;
  setText(sheet.part('request'), quotation.requestText || '(기록 없음)');
  render(sheet.part('terms'), TERMS.map(term));
  sheet.takeOver('items');
  renderLines(sheet);

  onClick(sheet.part('add-item'), () => {
    appendLine(quotation, { ...newLine(), note: '' });
    sheet.edited();
    renderLines(sheet);
    focusLastLine(sheet.part('items'));
  });

  const reply = sheet.part('reply');
  reply.value = quotation.replyDraft ?? '';
  on(reply, 'input', () => {
    quotation.replyDraft = reply.value;
    sheet.edited();
  });
  onClick(sheet.part('copy-reply'), () => copyReply(reply.value));
}

function renderLines(sheet) {
  const host = sheet.part('items');
  renderLineTable(host, sheet.quotation.items, {
    nameTitle: '품목 사전 일치 시 단가/원가 자동 채움',
    removeCaption: '×',
    removeTitle: '이 라인 삭제',
    shownCost: (line) => unitCost(line) ?? line.unitPrice,
    onEdit() {
      // The panel lies above the table: it does not vanish under the cursor while a price is being retyped.
      if (renderCosts(sheet)) show(sheet.part('costs'));
      sheet.edited();
    },
    onRemove(index) {
      if (!confirm(`${index + 1}번 라인을 삭제할까요?`)) return;
      removeLine(sheet.quotation, index);
      sheet.edited('openQuestions');
      renderLines(sheet);
    },
  });
  setVisible(sheet.part('costs'), renderCosts(sheet));
}

/** True when there is something to sum up. */
function renderCosts(sheet) {
  const totals = computeTotals(sheet.quotation.items);
  renderCostPanel(sheet.part('costs'), totals, '0 원');
  return totals.supply > 0;
}

async function copyReply(text) {
  try {
    await navigator.clipboard.writeText(text);
    showToast('복사됨');
  } catch {
    alert('복사 실패');
  }
}
