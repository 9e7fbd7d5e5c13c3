// The table of the lines that changed, came or went between two versions.
import { lineHeadings } from '../quotation/line-table.js';
import { COST_CATEGORIES } from '../quotation/lines.js';
import { fmt } from '../shared/format.js';
import { html } from '../shared/html.js';
import { lineAmount, priceText } from '../shared/utils.js';

// `absent` is what an added or removed line shows for a missing value. Prices show every decimal they hold.
const PRICES = ['unitPrice', 'costPrice'];

const COLUMNS = [
  { field: 'name' },
  { field: 'spec' },
  { field: 'qty', look: 'num' },
  { field: 'unit' },
  { field: 'unitPrice', look: 'num', absent: '—' },
  { field: 'costPrice', look: 'num internal', absent: '—' },
  { field: 'costCategory', look: 'internal', absent: '—' },
  { field: 'amount', look: 'num', absent: '—' },
];

export function changedLinesTable({ modified, added, removed }) {
  const wholeLine = (line) => (column) => valueText(line, column.field, column.absent);
  const rows = [
    ...modified.map(({ prev, curr }) => ['changed', '변경', ({ field }) => changeMarkup(prev, curr, field)]),
    ...added.map(({ item }) => ['added', '+ 추가', wholeLine(item)]),
    ...removed.map(({ item }) => ['removed', '− 삭제', wholeLine(item)]),
  ];
  if (rows.length === 0) return '';
  return html`<h4>변경된 항목 비교</h4>
    <div class="table-scroll" tabindex="0" role="region" aria-label="변경된 항목 비교">
      <table class="diff">
        <thead><tr>${lineHeadings()}<th>상태</th></tr></thead>
        <tbody>${rows.map(rowMarkup)}</tbody>
      </table>
    </div>`;
}

function rowMarkup([kind, status, contentOf], index) {
  const cells = COLUMNS.map((column) => html`<td class="${column.look}">${contentOf(column)}</td>`);
  return html`<tr class="${kind}"><td>${index + 1}</td>${cells}<td class="nowrap">${status}</td></tr>`;
}

function changeMarkup(prev, curr, field) {
  const now = valueText(curr, field, '∅');
  if (shownValue(prev, field) === shownValue(curr, field)) return now;
  return html`<del>${valueText(prev, field, '∅')}</del> <ins>→ ${now}</ins>`;
}

/** A line's amount is the whole won that its documents print, whether stored or not. */
const shownValue = (line, field) => (field === 'amount' ? lineAmount(line) : (line?.[field] ?? null));

function valueText(line, field, absent) {
  const value = shownValue(line, field);
  if (value == null) return absent;
  if (field === 'costCategory') return COST_CATEGORIES.get(value) ?? value;
  if (typeof value !== 'number') return value;
  return PRICES.includes(field) ? priceText(value) : fmt(value);
}
