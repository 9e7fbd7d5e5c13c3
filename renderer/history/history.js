// The screen "견적 이력": fetching its list and the sidebar's, and answering their controls.
import { closeQuotationDetail, openQuotation } from '../detail/detail.js';
import { loadCustomers } from '../quotation/customers.js';
import { revealInFolder } from '../quotation/export.js';
import { onChange } from '../shared/changes.js';
import {
  all,
  byId,
  delegate,
  delegateBusyClick,
  markActive,
  on,
  onActivate,
  onBusyClick,
  onClick,
  setText,
} from '../shared/dom.js';
import { activeScreen, onScreenEnter, switchTab } from '../shared/navigation.js';
import { showErrorToast } from '../shared/toast.js';
import { ROW_ACTIONS } from './row-actions.js';
import { quotationAt, rowBoxes } from './rows.js';
import { renderQuotesSidebar, showQuotesSidebarFailure, SIDEBAR_ENTRIES } from './sidebar.js';
import { currentMode, QSTATE, setMode } from './state.js';
import { applyQuoteFilterAndRender, showQuotations, showQuotationsFailure, showSelection } from './table.js';

const ASCENDING_FIRST = ['title', 'customer', 'status'];

// The mode that the user asked for last. QSTATE follows together with that mode's rows, so that a slow or
// failed fetch never leaves active quotations under the buttons of the trash.
let wantedMode = currentMode();
let latestFetch = 0;

/** The rows of the mode's list: each quotation without its lines, with its sums. */
async function fetchQuotations(mode) {
  const customers = loadCustomers().catch(() => {});
  const [quotations] = await Promise.all([window.api.quotation.rows(mode), customers]);
  return quotations;
}

export async function refreshQuotesSidebar() {
  try {
    const customers = loadCustomers().catch(() => {});
    const [newest] = await Promise.all([window.api.quotation.newestPerCustomer(SIDEBAR_ENTRIES), customers]);
    renderQuotesSidebar(newest);
  } catch (error) {
    showQuotesSidebarFailure(error);
  }
}

/** Fetches and draws the list, and the sidebar with it. */
export async function refreshQuotationList() {
  const mode = wantedMode;
  const ticket = ++latestFetch;
  try {
    const quotations = await fetchQuotations(mode);
    if (ticket !== latestFetch) return;
    if (mode !== currentMode()) QSTATE.page = 1;
    setMode(mode);
    showQuotations(quotations);
    await refreshQuotesSidebar();
  } catch (error) {
    if (ticket !== latestFetch) return;
    // Rows of another mode stay with their own buttons; rows of this one would pretend to be all there is.
    if (mode !== currentMode()) {
      wantMode(currentMode());
      return showErrorToast('견적 목록 불러오기 실패', error);
    }
    showQuotationsFailure(error);
    await refreshQuotesSidebar();
  }
}

function wantMode(mode) {
  wantedMode = mode;
  markActive(all('button', 'q-modes'), (button) => button.dataset.mode === mode);
}

function changeView(change) {
  Object.assign(QSTATE, { page: 1 }, change);
  applyQuoteFilterAndRender();
}

function sortBy(sortKey) {
  const ascending =
    sortKey === QSTATE.sortKey ? QSTATE.sortDir === 'desc' : ASCENDING_FIRST.includes(sortKey);
  changeView({ sortKey, sortDir: ascending ? 'asc' : 'desc' });
}

function select(boxes, selected) {
  for (const box of boxes) {
    box.checked = selected;
    if (selected) QSTATE.selectedIds.add(quotationAt(box).id);
    else QSTATE.selectedIds.delete(quotationAt(box).id);
  }
  showSelection();
}

async function showExportsRoot() {
  const path = await window.api.quotation.exportsRoot().catch(() => '');
  setText('q-exports-root', path);
  if (path) onBusyClick('q-open-exports', () => revealInFolder(path));
}

onScreenEnter('quotations', async () => {
  await closeQuotationDetail();
  await refreshQuotationList();
});

// A list that is not on screen is fetched when the screen is entered.
const refreshWhatShows = () =>
  activeScreen() === 'quotations' ? refreshQuotationList() : refreshQuotesSidebar();
for (const topic of ['quotations', 'customers', 'sampleData']) onChange(topic, refreshWhatShows);

delegate('q-modes', 'click', 'button', ({ dataset: { mode } }) => {
  if (mode === wantedMode) return;
  wantMode(mode);
  refreshQuotationList();
});
on('q-search', 'input', ({ target }) => changeView({ search: target.value }));
on('q-page-size', 'change', ({ target }) => changeView({ pageSize: Number(target.value) || 20 }));
onActivate('q-table', 'th[data-sort]', (header) => sortBy(header.dataset.sort));
delegate('q-pages', 'click', 'button', (button) => changeView({ page: Number(button.dataset.page) }));

on('q-select-all', 'change', () => select(rowBoxes(), byId('q-select-all').checked));
delegate('q-rows', 'change', 'input', (box) => select([box], box.checked));
delegateBusyClick('q-rows', 'button', (button) =>
  ROW_ACTIONS[currentMode()][button.dataset.action].run(quotationAt(button)),
);
onActivate('q-rows', 'tr.clickable', (row, { target }) => {
  if (!target.closest('.col-check, .col-actions')) openQuotation(quotationAt(row).id);
});

onClick('qs-all', () => switchTab('quotations'));
delegate('qs-list', 'click', '.qs-entry', (entry) => openQuotation(entry.dataset.id));

refreshQuotesSidebar();
showExportsRoot();
