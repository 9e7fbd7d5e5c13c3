// Drawing the list: one page of rows, with the selection, the badge and the page buttons around it.
import { listOf } from '../quotation/lines.js';
import { statusText } from '../quotation/status.js';
import { all, byId, setText } from '../shared/dom.js';
import { fmt, today } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { STATE } from '../shared/state.js';
import { computeTotals } from '../shared/utils.js';
import { renderBatchBar } from './batch.js';
import { Listing } from './listing.js';
import { pageNumbers } from './paging.js';
import { ROW_ACTIONS } from './row-actions.js';
import { currentMode, QSTATE } from './state.js';

const MODES = {
  active: { name: '활성', actions: '내보내기 / 이동', empty: '견적 없음', date: 'createdAt' },
  trash: {
    name: '휴지통',
    actions: '복구 / 삭제',
    empty: '휴지통이 비어 있습니다',
    date: 'deletedAt',
    dateTitle: '삭제일',
  },
  archive: {
    name: '아카이브',
    actions: '복귀',
    empty: '아카이브가 비어 있습니다',
    date: 'archivedAt',
    dateTitle: '아카이브일',
  },
};

let listing = new Listing([], []);

/** Replaces the rows by a freshly fetched list. */
export function showQuotations(quotations) {
  QSTATE.sourceList = quotations;
  QSTATE.selectedIds.clear();
  listing = new Listing(quotations, STATE.customers);
  applyQuoteFilterAndRender();
}

/** The quotation of the row that holds `element`. */
export const quotationAt = (element) => QSTATE.filtered[element.closest('tr').dataset.position].quotation;

export function applyQuoteFilterAndRender() {
  const { search, sortKey, sortDir, pageSize } = QSTATE;
  const mode = MODES[currentMode()];
  const isSearching = search.trim() !== '';
  const found = (QSTATE.filtered = listing.find(search, sortKey, sortDir));
  const lastPage = Math.max(1, Math.ceil(found.length / pageSize));
  QSTATE.page = Math.min(Math.max(QSTATE.page, 1), lastPage);
  const first = (QSTATE.page - 1) * pageSize;
  const rows = found.slice(first, first + pageSize).map((row, offset) => rowMarkup(row, first + offset));
  const noRows = html`<tr><td colspan="9" class="empty">${isSearching ? '검색 결과 없음' : mode.empty}</td></tr>`;

  const searchTotal = `· ${found.length}건 (검색 결과, ${mode.name} 전체 ${QSTATE.sourceList.length}건)`;
  setText('q-total', isSearching ? searchTotal : `· ${mode.name} ${found.length}건`);
  setText('q-actions-heading', mode.actions);
  markSortedHeader();
  render(byId('q-rows'), rows.length > 0 ? rows : noRows);
  render(byId('q-pages'), lastPage > 1 && pageButtons(QSTATE.page, lastPage));
  showSelection();
}

export const rowBoxes = () => all('input', 'q-rows');

export function showSelection() {
  const boxes = rowBoxes();
  const selectAll = byId('q-select-all');
  selectAll.checked = boxes.length > 0 && boxes.every((box) => box.checked);
  selectAll.indeterminate = !selectAll.checked && QSTATE.selectedIds.size > 0;
  renderBatchBar();
}

function markSortedHeader() {
  const direction = QSTATE.sortDir === 'asc' ? 'ascending' : 'descending';
  for (const header of all('th[data-sort]', 'q-table')) {
    header.setAttribute('aria-sort', header.dataset.sort === QSTATE.sortKey ? direction : 'none');
  }
}

function rowMarkup({ quotation, customer }, position) {
  const { id, title, version, items, status } = quotation;
  const mode = currentMode();
  const { date, dateTitle } = MODES[mode];
  const look =
    mode === 'active' ? html`class="clickable" tabindex="0" title="클릭하여 상세 보기"` : html`class="faded"`;
  return html`<tr data-position="${position}" ${look}>
    <td class="col-check"><input type="checkbox" aria-label="선택" ${QSTATE.selectedIds.has(id) && 'checked'} /></td>
    <td class="history-title">${title}</td>
    <td class="history-customer ellipsis" title="${customer}">${customer || '-'}</td>
    <td>v${version}</td>
    <td class="num">${listOf(items).length}</td>
    <td class="num">${fmt(computeTotals(items).supply)}</td>
    <td class="ellipsis">${statusText(status)}</td>
    <td class="history-date" ${dateTitle && html`title="${dateTitle}"`}>${today(quotation[date]) || '-'}</td>
    <td class="col-actions">${ROW_ACTIONS[mode].map(actionButton)}</td>
  </tr>`;
}

const actionButton = ({ caption, title, look }, index) =>
  html`<button class="small ${look}" data-action="${index}" title="${title}">${caption}</button>`;

function pageButtons(current, last) {
  const button = (page, caption, state) =>
    html`<button class="small" data-page="${page}" ${state}>${caption}</button>`;
  const numbered = (page) =>
    page ? button(page, page, page === current && html`aria-current="page"`) : html`<span>…</span>`;
  return html`${button(current - 1, '◀ 이전', current === 1 && 'disabled')}
    ${pageNumbers(current, last).map(numbered)}
    ${button(current + 1, '다음 ▶', current === last && 'disabled')}
    <span class="hint">${current} / ${last} 페이지</span>`;
}
