// Drawing the list: one page of rows, with the selection, the badge and the page buttons around it.
import { all, byId, setText } from '../shared/dom.js';
import { html, render } from '../shared/html.js';
import { loadErrorRow } from '../shared/load-error.js';
import { STATE } from '../shared/state.js';
import { renderBatchBar } from './batch.js';
import { Listing } from './listing.js';
import { pageNumbers } from './paging.js';
import { clearRows, DATES, renderRows, rowBoxes } from './rows.js';
import { currentMode, QSTATE } from './state.js';

const MODE_TEXTS = {
  active: { name: '활성', date: '생성일', actions: '내보내기 / 이동', empty: '견적 없음' },
  trash: { name: '휴지통', date: '삭제일', actions: '복구 / 삭제', empty: '휴지통이 비어 있습니다' },
  archive: { name: '아카이브', date: '아카이브일', actions: '복귀', empty: '아카이브가 비어 있습니다' },
};

let listing = new Listing([], []);

/** Replaces the rows by a freshly fetched list. */
export function showQuotations(quotations) {
  QSTATE.sourceList = quotations;
  QSTATE.selectedIds.clear();
  // The date column sorts by the date it shows.
  listing = new Listing(quotations, STATE.customers, DATES[currentMode()].field);
  clearRows();
  applyQuoteFilterAndRender();
}

/** In place of the rows, why there are none to show. */
export function showQuotationsFailure(error) {
  showQuotations([]);
  setText('q-total', '');
  render(byId('q-rows'), loadErrorRow(error, byId('q-table').tHead.rows[0].cells.length));
}

export function applyQuoteFilterAndRender() {
  const { search, sortKey, sortDir, pageSize } = QSTATE;
  const mode = MODE_TEXTS[currentMode()];
  const isSearching = search.trim() !== '';
  const found = (QSTATE.filtered = listing.find(search, sortKey, sortDir));
  const lastPage = Math.max(1, Math.ceil(found.length / pageSize));
  QSTATE.page = Math.min(Math.max(QSTATE.page, 1), lastPage);
  const first = (QSTATE.page - 1) * pageSize;

  const searchTotal = `· ${found.length}건 (검색 결과, ${mode.name} 전체 ${QSTATE.sourceList.length}건)`;
  setText('q-total', isSearching ? searchTotal : `· ${mode.name} ${found.length}건`);
  setText('q-date-heading', mode.date);
  setText('q-actions-heading', mode.actions);
  markSortedHeader();
  renderRows(found.slice(first, first + pageSize), isSearching ? '검색 결과 없음' : mode.empty);
  render(byId('q-pages'), lastPage > 1 && pageButtons(QSTATE.page, lastPage));
  showSelection();
}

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
