// The rows of the page that shows. Searching, sorting and paging refill the rows that are there, because
// building their buttons anew would cost more than all the rest of a keystroke.
import { statusText } from '../quotation/status.js';
import { all, byId, setText } from '../shared/dom.js';
import { refocus } from '../shared/focus.js';
import { fmt, today } from '../shared/format.js';
import { append, html, render } from '../shared/html.js';
import { ROW_ACTIONS } from './row-actions.js';
import { currentMode, QSTATE } from './state.js';

/** The date that the rows of each mode show. */
export const DATES = {
  active: { field: 'createdAt' },
  trash: { field: 'deletedAt', title: '삭제일' },
  archive: { field: 'archivedAt', title: '아카이브일' },
};

let shown = [];

/** The quotation of the row that holds `element`. */
export const quotationAt = (element) => shown[element.closest('tr').sectionRowIndex].quotation;

export const rowBoxes = () => all('input', 'q-rows');

/** Needed before rows of another mode are drawn. */
export function clearRows() {
  shown = [];
  render(byId('q-rows'), '');
}

/** The keyboard goes on from the row of the quotation, or from the search when the list does not show it. */
export function focusRowOf(id) {
  const index = shown.findIndex(({ quotation }) => quotation.id === id);
  refocus(byId('q-rows').rows[index] ?? byId('q-search'));
}

/** Takes rows of a Listing. */
export function renderRows(rows, emptyText) {
  const body = byId('q-rows');
  if (shown.length === 0) clearRows();
  shown = rows;
  if (rows.length === 0) return render(body, html`<tr><td colspan="9" class="empty">${emptyText}</td></tr>`);

  for (const surplus of [...body.rows].slice(rows.length)) surplus.remove();
  append(body, Array(rows.length - body.rows.length).fill(blankRow(currentMode())));
  rows.forEach((row, index) => fillRow(body.rows[index], row));
}

function blankRow(mode) {
  const { title } = DATES[mode];
  const look =
    mode === 'active' ? html`class="clickable" tabindex="0" title="클릭하여 상세 보기"` : html`class="faded"`;
  return html`<tr ${look}>
    <td class="col-check"><input type="checkbox" aria-label="선택" /></td>
    <td class="history-title"></td>
    <td class="history-customer ellipsis"></td>
    <td></td>
    <td class="num"></td>
    <td class="num"></td>
    <td class="ellipsis"></td>
    <td class="history-date" ${title && html`title="${title}"`}></td>
    <td class="col-actions">${ROW_ACTIONS[mode].map(actionButton)}</td>
  </tr>`;
}

const actionButton = ({ caption, title, look }, index) =>
  html`<button class="small ${look}" data-action="${index}" title="${title}">${caption}</button>`;

function fillRow(element, { quotation, customer }) {
  const { id, title, version, itemCount, totals, status } = quotation;
  const texts = [
    title ?? '',
    customer || '-',
    `v${version}`,
    itemCount,
    fmt(totals.supply),
    statusText(status),
    today(quotation[DATES[currentMode()].field]) || '-',
  ];
  texts.forEach((text, index) => setText(element.cells[index + 1], text));
  element.querySelector('.history-customer').title = customer ?? '';
  element.querySelector('input').checked = QSTATE.selectedIds.has(id);
}
