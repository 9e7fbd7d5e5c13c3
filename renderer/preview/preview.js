// A quotation at a glance, in a window above the current screen.
import { openQuotation } from '../detail/detail.js';
import { customerName } from '../quotation/customers.js';
import { isObject, listOf, printedAmount, printedQuantity } from '../quotation/lines.js';
import { dayOf } from '../quotation/titles.js';
import { byId, on, onClick } from '../shared/dom.js';
import { fmt } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { closeModal, openModal } from '../shared/modal.js';
import { computeTotals, priceText } from '../shared/utils.js';

export { _wikiFindQuotationByLabel } from './lookup.js';

const MODAL = 'quote-preview-modal';

let shownId = null;

export function _qpvShow(quotation) {
  shownId = quotation.id;
  render(byId('qpv-content'), previewMarkup(quotation));
  openModal(MODAL);
}

export const _qpvHide = () => closeModal(MODAL);

function previewMarkup(quotation) {
  const { title, customerId, version, items, replyDraft, reply } = quotation;
  const rows = listOf(items).filter(isObject).map(lineRow);
  return html`<h2 id="qpv-title">${title || '제목없음'}</h2>
    <div class="row hint qpv-meta">
      <span>🏢 ${customerName(customerId) || '(고객사 미지정)'}</span>
      <span>v${version ?? 1}</span>
      <span>${dayOf(quotation)}</span>
    </div>
    <table>
      <thead>
        <tr>
          <th>#</th><th>항목</th><th>규격</th><th class="num">수량</th><th>단위</th>
          <th class="num">단가</th><th class="num">합계</th>
        </tr>
      </thead>
      <tbody>${rows.length > 0 ? rows : html`<tr><td colspan="7" class="empty">항목 없음</td></tr>`}</tbody>
    </table>
    ${totalsMarkup(quotation)}
    <details>
      <summary>회신 문안</summary>
      <div class="text-box">${replyDraft || reply || '(회신 문안 없음)'}</div>
    </details>`;
}

function lineRow(line, index) {
  const money = (value) => html`<td class="num">${Number(value) ? priceText(value) : '-'}</td>`;
  return html`<tr>
    <td>${index + 1}</td><td>${line.name}</td><td>${line.spec}</td>
    <td class="num">${fmt(printedQuantity(line))}</td><td>${line.unit}</td>
    ${money(line.unitPrice)}${money(printedAmount(line))}
  </tr>`;
}

function totalsMarkup({ items, vatRate }) {
  const { supply, vat, total } = computeTotals(items, vatRate);
  const figure = (label, value) => html`<span>${label}: <b>${fmt(value)}</b></span>`;
  return html`<div class="row end qpv-totals">
    ${figure('공급가액', supply)} ${figure('VAT', vat)} ${figure('합계', total)}
  </div>`;
}

onClick('qpv-open', () => {
  _qpvHide();
  openQuotation(shownId);
});
onClick('qpv-close', _qpvHide);
onClick('qpv-dismiss', _qpvHide);
onClick(MODAL, ({ target }) => target.id === MODAL && _qpvHide());
on(document, 'keydown', ({ key }) => key === 'Escape' && _qpvHide());
